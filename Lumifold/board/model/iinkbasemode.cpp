/*
 * Builds the ink piece for one stroke segment, filled with a colour or with a picture. Both
 * factories shape the piece from line and width, set its z value, then hand it to their own fill
 * step; only the colour step is virtual, so a derived mode can change that one.
 */
#include "board/model/iinkbasemode.h"

#include "board/item/ipolygoninkelement.h"

IInkBaseMode::IInkBaseMode() : IMode(nullptr)
{
}

IInkBaseMode::IInkBaseMode(IBoard *board) : IMode(board)
{
}

void IInkBaseMode::switchOff()
{
    // The base call empties the device list and does not touch the cursor.
    m_cursor = QCursor(Qt::ArrowCursor);
    IMode::switchOff();
}

void IInkBaseMode::initializePolygonElement(IPolygonInkElement *piece, const QColor &color)
{
    piece->setColor(color);
}

void IInkBaseMode::initializeImgPolygonElement(IPolygonInkElement *piece, const QPixmap &pixmap)
{
    piece->setColor(Qt::white);
    piece->setPixmap(pixmap);
}

IPolygonInkElement *IInkBaseMode::lineToPolygonInkElement(const QLineF &line, double width,
                                                          const QColor &color)
{
    auto *piece = new IPolygonInkElement(line, width);
    piece->setZValue(IBOARD_ENUM::Z_POLYGON_INK);
    initializePolygonElement(piece, color);
    return piece;
}

IPolygonInkElement *IInkBaseMode::lineToImgPolygonInkElement(const QLineF &line, double width,
                                                             const QPixmap &pixmap)
{
    auto *piece = new IPolygonInkElement(line, width);
    piece->setZValue(IBOARD_ENUM::Z_POLYGON_INK);
    initializeImgPolygonElement(piece, pixmap);
    return piece;
}
