#ifndef IFIGUREMODE_H
#define IFIGUREMODE_H

#include <QRectF>

#include "board/iboard_enum.h"
#include "board/model/imode.h"

class IFigureElement;
class QGraphicsItem;

// Mirrors an item about its own axes, keeping the top-left corner of its scene bounding rectangle.
void flip(QGraphicsItem *item, Qt::Orientation orientation);

// Draws a scene figure of the chosen kind from press to release; a figure that was never
// dragged out is taken off again, so a click leaves nothing behind.
class IFigureMode final : public IMode
{
public:
    explicit IFigureMode(IBoard *board);

    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    void deviceUp(IDeviceEventArgs *args) override;
    void switchOn() override;
    void switchOff() override;

    // Kinds 19, 20, 21 and 22 (regular polygons) also set the vertex count.
    void setFigureType(IBOARD_ENUM::FigureType type);
    IBOARD_ENUM::FigureType figureType() const { return IBOARD_ENUM::FigureType(m_figureType); }
    bool isConfigured() const { return m_enabled; }
    int polygonVertexCount() const { return m_vertexCount; }
    bool keepFlag() const { return m_keep; }
    IFigureElement *currentFigure() const { return m_figure; }

    IFigureElement *createGeometry();
    // Negative extents turned positive; a rectangle with a zero extent is returned as it is.
    static QRectF reverseRect(const QRectF &rect);

private:
    template <class T>
    void adjustElement(T *element);
    QPointF scenePoint(IDeviceEventArgs *args) const;
    bool drawsFigure() const;
    void commit(ISlide *page);
    // Takes the current figure off the page and frees it.
    void takeOff(ISlide *page);

    IFigureElement *m_figure = nullptr;
    bool m_enabled = true;
    bool m_pressed = false;
    bool m_moved = false;
    int m_figureType = 16;
    int m_vertexCount = 3;
    bool m_keep = true;
};

#endif // IFIGUREMODE_H
