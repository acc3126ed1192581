#ifndef IINKPROXY_H
#define IINKPROXY_H

#include <QList>

class IPolygonInkElement;

// The pieces of one stroke while it is drawn, in joining order. Shared by those pieces and never
// owning them: the last piece that leaves the proxy deletes it.
class IInkProxy
{
public:
    IInkProxy() = default;
    virtual ~IInkProxy() = default;

    // A piece is listed once; adding it again moves it to the end.
    void addPolygon(IPolygonInkElement *piece);
    void remove(IPolygonInkElement *piece);
    QList<IPolygonInkElement *> polygons() const { return m_pieces; }
    void clear() { m_pieces.clear(); }
    // Whether the first piece's ink is translucent.
    bool hasAlpha() const;
    // A new, empty proxy owned by the caller.
    IInkProxy *deepCopy() { return new IInkProxy; }

private:
    QList<IPolygonInkElement *> m_pieces;
};

#endif // IINKPROXY_H
