#ifndef IFIGUREPATHMODE_H
#define IFIGUREPATHMODE_H

#include "board/iboard_enum.h"
#include "board/model/imode.h"

// The path-layer figure tool (line, end arrow, circle, ellipse, rectangle, triangle). It keeps
// the figure kind it is given; drawing figures is not built yet.
class IFigurePathMode : public IMode
{
public:
    explicit IFigurePathMode(IBoard *board);

    void setFigureType(IBOARD_ENUM::FigureType type) { m_figureType = type; }
    IBOARD_ENUM::FigureType figureType() const { return m_figureType; }

private:
    IBOARD_ENUM::FigureType m_figureType = IBOARD_ENUM::FIGURE_NONE;
};

#endif // IFIGUREPATHMODE_H
