#ifndef IFIGUREELEMENT_H
#define IFIGUREELEMENT_H

#include <QColor>
#include <QPainterPath>

#include "board/item/iabstractgraphicselement.h"

// Base of the scene figures: outline pen, a solid or two-colour gradient fill, line style and
// thickness. Id, layer and lock live under item data keys 0, 1 and 3, and the layer is also the
// z value. Each figure supplies its own geometry and deepCopy.
class IFigureElement : public IAbstractGraphicsShapeElement
{
public:
    enum LineStyle { Solid = 1, Dash = 2, Dot = 3, DashDot = 4, DashDotDot = 5 };
    enum FillKind { NoFill = 0, SolidFill = 1, GradientFill = 2 };

    explicit IFigureElement(QGraphicsItem *parent = nullptr);

    int type() const override { return IBOARD_ENUM::ITEM_FIGURE; }
    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    void copyItemParameters(IElement *target) const override;

    // Widths of 1.0 or less give 2.0.
    virtual void setThicness(double thickness);
    void setId(const QString &id) override;
    QString getId() const override;
    void setLayer(double layer) override;
    double getLayer() const override;
    void setLocked(bool locked) override;
    bool isLocked() const override;
    void setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value) override;
    QVariant getElementProperty(IBOARD_ENUM::ElementStype key) override;

    int figureType() const { return m_figureType; }
    void initialize();
    void setForeground(const QColor &color);
    // Solids always take transparent white.
    void setBackground(const QColor &color);
    void setGradientBackground(const QColor &start, const QColor &end, Qt::BrushStyle direction);
    void setFigureOpacity(double opacity);
    QRectF adjustBoundingRect(QRectF rect) const;
    void setLineStyle(LineStyle style);
    // Prepares the painter's brush and pen for a subclass's paint.
    void setStyle(QPainter *painter);

    QColor backgroundColor() const { return m_background; }
    int fillKind() const { return m_fillKind; }
    int gradientDirection() const { return m_gradientDirection; }
    QPainterPath path() const { return m_path; }

    static bool isSolidType(int figureType);

protected:
    void setFigureTypeValue(int type) { m_figureType = type; }

    QPainterPath m_path;
    QColor m_background;
    QColor m_gradientStart;
    QColor m_gradientEnd;
    int m_fillKind = NoFill;
    int m_gradientDirection = Qt::NoBrush;
    int m_figureType = 0;
};

#endif // IFIGUREELEMENT_H
