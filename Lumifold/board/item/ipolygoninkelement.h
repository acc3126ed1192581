#ifndef IPOLYGONINKELEMENT_H
#define IPOLYGONINKELEMENT_H

#include <QColor>
#include <QLineF>
#include <QPolygonF>
#include <QString>

#include "board/item/iabstractgraphicselement.h"

class IInkElement;
class IInkProxy;

constexpr double PI = 3.141592653589793;

// The capsule of a segment at full width w: a band along it with half-circle ends; a segment of
// length 0 gives a circle of radius w / 2.
QPolygonF Q_LINE_TO_POLYGON(const QLineF &line, const double &width);

// One short segment of a pen stroke, filled as a capsule in the ink colour or a picture. It
// remembers the segment and width it was built from, its stroke and the proxy it shares with
// the stroke's other pieces while the stroke is drawn.
class IPolygonInkElement : public IAbstractPolygonInkElement
{
public:
    explicit IPolygonInkElement(QGraphicsItem *parent = nullptr);
    explicit IPolygonInkElement(const QPolygonF &polygon, QGraphicsItem *parent = nullptr);
    IPolygonInkElement(const QLineF &line, double width);
    // Starts a proxy of its own and joins it.
    IPolygonInkElement(const QLineF &line, double width, bool translucent, bool spare);
    ~IPolygonInkElement() override;

    void initialize() {}

    // Solid brush of the colour; translucent ink gets a transparent pen, opaque ink none.
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setPixmap(const QPixmap &pixmap);
    // Stores the picture path and its id; loads nothing.
    void setImage(QString path, QString pathId);
    QString getImagePath() const { return m_imagePath; }
    QString getImagePathID() const { return m_imagePathId; }

    IInkElement *inkElement() const { return m_inkElement; }
    void setInkElement(IInkElement *stroke) { m_inkElement = stroke; }
    IInkProxy *inkProxy() const { return m_proxy; }
    // Leaves the current proxy and joins proxy (never null).
    void setInkProxy(IInkProxy *proxy);
    // Leaves the proxy; the last piece to leave deletes it.
    void clearStroke();

    // Clears the spare flag.
    void setPolygon(const QPolygonF &polygon);
    QLineF rawLine() const { return m_rawLine; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    // The segment and width the piece's text form carries.
    void setRawLine(const QLineF &line, double width);
    bool isTranslucent() const { return m_translucent; }
    bool isSpare() const { return m_spare; }
    // "x1,y1,x2,y2,translucent,spare,width,#aarrggbb;"
    QString getContent() const;

    QRectF boundingRect() const override;
    // The bounding rectangle: a piece is hit anywhere within it.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return IBOARD_ENUM::ITEM_POLYGON_INK; }
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

private:
    IInkElement *m_inkElement = nullptr;
    IInkProxy *m_proxy = nullptr;
    bool m_translucent = false;
    bool m_spare = false;
    QLineF m_rawLine = QLineF(0, 0, 0, 0);
    double m_width = 0.0;
    QString m_imagePath;
    QString m_imagePathId;
    QColor m_color;
};

#endif // IPOLYGONINKELEMENT_H
