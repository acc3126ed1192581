#include "board/model/ifiguremode.h"

IFigureMode::IFigureMode(IBoard *board) : IMode(board)
{
}

void IFigureMode::setFigureType(IBOARD_ENUM::FigureType type)
{
    m_figureType = type;
    m_configured = true;
    switch (type) {
    case IBOARD_ENUM::FIGURE_REGULAR_TRIANGLE: m_vertexCount = 3; break;
    case IBOARD_ENUM::FIGURE_REGULAR_PENTAGON: m_vertexCount = 5; break;
    case IBOARD_ENUM::FIGURE_REGULAR_HEXAGON: m_vertexCount = 6; break;
    case IBOARD_ENUM::FIGURE_REGULAR_OCTAGON: m_vertexCount = 8; break;
    default: break;
    }
}
