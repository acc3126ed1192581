#ifndef IFIGUREMODE_H
#define IFIGUREMODE_H

#include "board/iboard_enum.h"
#include "board/model/imode.h"

// The scene figure tool. It keeps the figure kind it is given; drawing figures is not built yet.
class IFigureMode : public IMode
{
public:
    explicit IFigureMode(IBoard *board);

    // Kinds 19, 20, 21 and 22 (regular polygons) also set the vertex count.
    void setFigureType(IBOARD_ENUM::FigureType type);
    IBOARD_ENUM::FigureType figureType() const { return m_figureType; }
    bool isConfigured() const { return m_configured; }
    int polygonVertexCount() const { return m_vertexCount; }

private:
    IBOARD_ENUM::FigureType m_figureType = IBOARD_ENUM::FIGURE_NONE;
    bool m_configured = false;
    int m_vertexCount = 0;
};

#endif // IFIGUREMODE_H
