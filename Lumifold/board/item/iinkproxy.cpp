/*
 * Tracks which ink pieces share a proxy through plain pointers, so a piece must remove itself
 * before it is destroyed.
 */
#include "board/item/iinkproxy.h"

#include "board/item/ipolygoninkelement.h"

void IInkProxy::addPolygon(IPolygonInkElement *piece)
{
    m_pieces.removeAll(piece);
    m_pieces.append(piece);
}

void IInkProxy::remove(IPolygonInkElement *piece)
{
    m_pieces.removeOne(piece);
}

bool IInkProxy::hasAlpha() const
{
    if (m_pieces.isEmpty())
        return false;
    return m_pieces.first()->color().alphaF() != 1.0;
}
