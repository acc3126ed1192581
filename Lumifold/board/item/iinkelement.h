#ifndef IINKELEMENT_H
#define IINKELEMENT_H

#include <QColor>
#include <QList>
#include <QString>

#include "board/item/iabstractgraphicselement.h"

class IPolygonInkElement;

// One pen stroke: a group whose children are its ink pieces. It is the element a page lists;
// id, layer and lock live in its own data keys 0, 1 and 3. Pieces that the point eraser made
// from the remaining parts of cut pieces are listed as remnants.
class IInkElement : public IAbstractGraphicsElementGroup
{
public:
    explicit IInkElement(QGraphicsItem *parent = nullptr);
    IInkElement(int kind, QGraphicsItem *parent = nullptr);
    ~IInkElement() override = default;

    void initializeProperty();

    IElement *deepCopy() const override;
    void setId(const QString &id) override;
    QString getId() const override;
    void setLayer(double layer) override;
    double getLayer() const override;
    void setLocked(bool locked) override;
    bool isLocked() const override;
    void setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value) override;
    QVariant getElementProperty(IBOARD_ENUM::ElementStype key) override;
    void copyItemParameters(IElement *target) const override;

    void setInkColor(const QColor &color);
    QColor inkColor() const;
    QString inkImagePath() const;
    QString inkImagePathID() const;
    // Rebuilds the pieces at the new width; remnants keep the shape the eraser left them.
    void setInkThickness(double thickness);
    double inkThickness() const { return m_thickness; }
    int kind() const { return m_kind; }
    // The text forms of the pieces, remnants included where they still have a segment.
    QString getInkPoints();
    // Adds one piece per part of the points text; a malformed part ends the reading.
    void setInkPoints(QString points, QColor color, QString imagePath, QString imagePathId);

    QList<QGraphicsItem *> remnants() const { return m_remnants; }
    void addRemnant(QGraphicsItem *piece);
    void removeRemnant(QGraphicsItem *piece) { m_remnants.removeAll(piece); }

    // The pieces' shapes mapped into the stroke's own coordinates (the rule of IElement); a
    // selected stroke is its whole bounding rectangle.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return IBOARD_ENUM::ITEM_INK_STROKE; }

private:
    IPolygonInkElement *firstPiece() const;

    int m_kind = 0;
    double m_thickness = 0.0;
    QList<QGraphicsItem *> m_remnants;
};

#endif // IINKELEMENT_H
