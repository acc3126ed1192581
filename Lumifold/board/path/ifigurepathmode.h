#ifndef IFIGUREPATHMODE_H
#define IFIGUREPATHMODE_H

#include <QRectF>

#include "board/iboard_enum.h"
#include "board/model/imode.h"

class IPathElement;

// The path-layer figure tool: one line, end arrow, circle, ellipse, rectangle or triangle per
// press, drag and release.
class IFigurePathMode final : public IMode
{
public:
    explicit IFigurePathMode(IBoard *board);

    void deviceDown(IDeviceEventArgs *args) override;
    void deviceMove(IDeviceEventArgs *args) override;
    void deviceUp(IDeviceEventArgs *args) override;
    void switchOn() override;
    void switchOff() override;
    virtual IPathElement *createGeometry();
    // Same corners with a non-negative size; a zero width or height leaves the rectangle as is.
    virtual QRectF reverseRect(const QRectF &rect);

    void setFigureType(IBOARD_ENUM::FigureType type) { m_figureType = type; }
    IBOARD_ENUM::FigureType figureType() const { return m_figureType; }
    IPathElement *currentElement() const { return m_element; }
    bool isPressed() const { return m_pressed; }

    static QString cursorFile(int kind);

private:
    QPointF scenePoint(IDeviceEventArgs *args) const;
    bool isDrawnKind() const;

    bool m_pressed = false;
    IPathElement *m_element = nullptr;
    IBOARD_ENUM::FigureType m_figureType = IBOARD_ENUM::FIGURE_NONE;
};

#endif // IFIGUREPATHMODE_H
