#ifndef ISCANNERITEM_H
#define ISCANNERITEM_H

#include <QGraphicsItem>
#include <QRect>
#include <QSize>

class IBoard;
class IDeviceEventArgs;

// The overlay over the scanner page's live picture: in the selected-area scan mode (6) the
// dragged rectangle and a hint, in the book mode (5) the book guide, in the identity-card mode (7)
// which card side to place. The null rectangle means that nothing is selected.
class IScannerItem : public QGraphicsItem
{
public:
    IScannerItem(IBoard *board, const QSize &size, QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setSize(const QSize &size);
    QSize size() const { return m_size; }
    // Stored as given, also when its right edge lies left of its left edge.
    void setScannerArea(const QRect &area);
    QRect scannerArea() const { return m_area; }
    // 6 also clears the area.
    void setScannerMode(int mode);
    int scannerMode() const { return m_mode; }
    // 0 front, 1 back, 2 both cards split from one picture.
    void setCertificateType(int side);
    int certificateType() const { return m_side; }

    // Only the selected-area mode reacts: the press point is one corner, the pointer the other.
    void deviceDown(IDeviceEventArgs *args);
    void deviceMove(IDeviceEventArgs *args);
    void deviceUp(IDeviceEventArgs *) {}

    // The hint of a scan mode and card side, in its source form; empty where nothing is written.
    static QString hintSource(int mode, int side);

private:
    QPoint scenePoint(IDeviceEventArgs *args) const;

    IBoard *m_board;
    QSize m_size;
    QRect m_area;
    int m_mode = 4;
    int m_side = 0;
    int m_pressX = 0;
    int m_pressY = 0;
};

#endif // ISCANNERITEM_H
