/*
 * Checks the pieces that ink strokes are made of. A piece turns a line segment and a pen width
 * into a capsule polygon, paints it with a brush and no pen, and writes itself as one line of
 * text. Pieces are tied together by a proxy that lists them and lives exactly as long as it has
 * pieces, so the order of deletes matters in the cases about it. The last case copies a piece
 * filled with a picture and compares what is taken over and what is not.
 */
#include <QtTest>

#include "board/item/iinkproxy.h"
#include "board/item/ipolygoninkelement.h"

using namespace IBOARD_ENUM;

namespace {

// Compares x and y separately, so the tolerance is a small square around the point and not a
// circle.
bool near(const QPointF &a, const QPointF &b, double eps = 1e-6)
{
    return qAbs(a.x() - b.x()) < eps && qAbs(a.y() - b.y()) < eps;
}

} // namespace

class TestIPolygonInkElement : public QObject
{
    Q_OBJECT
private slots:
    void capsuleGeometry()
    {
        // A pen width of 4 gives a radius of 2 on all sides of the segment, hence a box from -2 to
        // 12 across and -2 to 2 down.
        const QPolygonF band = Q_LINE_TO_POLYGON(QLineF(0, 0, 10, 0), 4);
        const QRectF box = band.boundingRect();
        QVERIFY(qAbs(box.left() + 2) < 1e-6 && qAbs(box.right() - 12) < 1e-6);
        QVERIFY(qAbs(box.top() + 2) < 1e-6 && qAbs(box.bottom() - 2) < 1e-6);
        // The order of the points is fixed as well: the outline starts beside the first end of the
        // line and goes straight to the second.
        QVERIFY(near(band.at(0), QPointF(0, -2)));
        QVERIFY(near(band.at(1), QPointF(10, -2)));
        QVERIFY(band.isClosed());
        QVERIFY(band.containsPoint(QPointF(11.5, 0), Qt::OddEvenFill));
        // The point lies inside the bounding box but about 2.7 from the end at (10, 0), which is
        // more than the radius of 2.
        QVERIFY(!band.containsPoint(QPointF(11.9, 1.9), Qt::OddEvenFill)); // rounded end, not square

        // A slanted segment: every point of the capsule lies within w/2 of the segment.
        const QLineF slant(3, 7, 40, -12);
        for (const QPointF &p : Q_LINE_TO_POLYGON(slant, 6)) {
            const QPointF d = slant.p2() - slant.p1();
            // Projects the point onto the segment. Clamping to 0 and 1 makes points on the round
            // caps measure against the nearer end, not against the line extended beyond it.
            const double t = qBound(0.0, QPointF::dotProduct(p - slant.p1(), d) / QPointF::dotProduct(d, d), 1.0);
            QVERIFY(qAbs(QLineF(p, slant.pointAt(t)).length() - 3.0) < 1e-3);
        }
    }

    void zeroLengthSegmentIsACircle()
    {
        // Without a length the segment has no direction to set the sides off from, yet a single
        // tap must still leave a dot of the pen's width.
        const QPolygonF circle = Q_LINE_TO_POLYGON(QLineF(5, 5, 5, 5), 4);
        QVERIFY(circle.size() > 8);
        QVERIFY(circle.isClosed());
        for (const QPointF &p : circle)
            QVERIFY(qAbs(QLineF(QPointF(5, 5), p).length() - 2.0) < 1e-6);
        QVERIFY(qAbs(circle.boundingRect().width() - 4) < 1e-6);
    }

    void colourSetsBrushPenAndTranslucency()
    {
        IPolygonInkElement piece(QLineF(0, 0, 10, 0), 4);
        piece.setColor(Qt::red);
        QCOMPARE(piece.pen().style(), Qt::NoPen);
        QCOMPARE(piece.brush().style(), Qt::SolidPattern);
        QCOMPARE(piece.brush().color(), QColor(Qt::red));
        QVERIFY(!piece.isTranslucent());

        // An alpha below 255 makes the piece translucent. The pen colour is transparent too, so
        // the outline adds nothing on top of the fill.
        piece.setColor(QColor(255, 0, 0, 128));
        QVERIFY(piece.isTranslucent());
        QCOMPARE(piece.pen().color(), QColor(Qt::transparent));
        QCOMPARE(piece.brush().color(), QColor(255, 0, 0, 128));
        QCOMPARE(piece.color(), QColor(255, 0, 0, 128));
    }

    void textForm()
    {
        IPolygonInkElement piece(QLineF(1, 2, 3, 4), 5, true, true);
        piece.setColor(Qt::red);
        QCOMPARE(piece.getContent(), QStringLiteral("1,2,3,4,0,1,5,#ffff0000;"));
        // Replacing the outline clears the sixth field from 1 to 0, while the segment, width and
        // colour are written as before.
        piece.setPolygon(QPolygonF(QRectF(0, 0, 1, 1)));
        QCOMPARE(piece.getContent(), QStringLiteral("1,2,3,4,0,0,5,#ffff0000;"));

        IPolygonInkElement fine(QLineF(0.1234567, 1e-7, 100000.4, 2), 2.5);
        // The colour is written with alpha first: 64, 16, 32 and 48 become 40, 10, 20 and 30 in
        // hexadecimal.
        fine.setColor(QColor(16, 32, 48, 64));
        // Every digit that the number needs to read back as itself, and no more.
        QCOMPARE(fine.getContent(), QStringLiteral("0.1234567,1e-07,100000.4,2,1,0,2.5,#40102030;"));
        QCOMPARE(fine.type(), int(ITEM_POLYGON_INK));
        // The number is one above QGraphicsItem::UserType (65536). It is spelled out here so that
        // a renumbered enum is noticed.
        QCOMPARE(fine.getElementProperty(ELEMENT_TYPE).toInt(), 65537);
    }

    void shapeIsTheBoundingRectangle()
    {
        IPolygonInkElement piece(QLineF(0, 0, 10, 10), 2);
        QCOMPARE(piece.boundingRect(), piece.polygon().boundingRect());
        QVERIFY(piece.shape().contains(QPointF(9, 1))); // a corner outside the capsule still hits
    }

    // Run under AddressSanitizer too: the proxy must die exactly once, with its last piece.
    void proxyLivesWithItsPieces()
    {
        // Allocated with new because the pieces decide the proxy's lifetime: each delete takes the
        // piece off the list, and the last one deletes the proxy as well. The proxy itself must
        // not be deleted here.
        auto *a = new IPolygonInkElement(QLineF(0, 0, 1, 0), 1);
        auto *b = new IPolygonInkElement(QLineF(1, 0, 2, 0), 1);
        auto *c = new IPolygonInkElement(QLineF(2, 0, 3, 0), 1);
        auto *proxy = new IInkProxy;
        for (IPolygonInkElement *p : {a, b, c})
            p->setInkProxy(proxy);
        QCOMPARE(proxy->polygons(), (QList<IPolygonInkElement *>{a, b, c}));
        delete a;
        delete c;
        QCOMPARE(proxy->polygons(), QList<IPolygonInkElement *>{b});
        QCOMPARE(b->inkProxy(), proxy);
        delete b; // deletes the proxy

        // Joining another proxy leaves the first, which dies when it empties.
        auto *d = new IPolygonInkElement(QLineF(0, 0, 1, 0), 1, false, false);
        // This pointer is good only until the piece joins another proxy. The move empties the old
        // proxy, which deletes itself.
        IInkProxy *own = d->inkProxy();
        QVERIFY(own);
        QCOMPARE(own->polygons().size(), 1);
        auto *other = new IInkProxy;
        d->setInkProxy(other);
        QCOMPARE(d->inkProxy(), other);
        delete d;
    }

    void proxyListsEachPieceOnce()
    {
        IPolygonInkElement opaque(QLineF(0, 0, 1, 0), 1);
        IPolygonInkElement clear(QLineF(0, 0, 1, 0), 1);
        opaque.setColor(Qt::red);
        clear.setColor(QColor(0, 0, 255, 100));
        // The pieces live on the stack here, and so does the proxy, so it must not be left to
        // delete itself. The pieces are listed with addPolygon() alone, and clear() empties the
        // list before the scope ends.
        IInkProxy proxy;
        QVERIFY(!proxy.hasAlpha());
        proxy.addPolygon(&opaque);
        proxy.addPolygon(&clear);
        proxy.addPolygon(&opaque);
        // The opaque piece was added before and after the translucent one, yet it is listed once
        // and behind it.
        QCOMPARE(proxy.polygons(), (QList<IPolygonInkElement *>{&clear, &opaque}));
        QVERIFY(proxy.hasAlpha());
        proxy.remove(&clear);
        QVERIFY(!proxy.hasAlpha());
        // Removing a piece that is not listed changes nothing.
        proxy.remove(&clear);
        QCOMPARE(proxy.polygons().size(), 1);
        // A copied proxy starts without pieces and belongs to the caller.
        IInkProxy *copy = proxy.deepCopy();
        QVERIFY(copy->polygons().isEmpty());
        delete copy;
        proxy.clear();
    }

    void deepCopyOfAPicturePiece()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("fill.png");
        QImage fill(4, 4, QImage::Format_ARGB32);
        fill.fill(Qt::green);
        QVERIFY(fill.save(path));

        IPolygonInkElement piece(QLineF(1, 1, 20, 5), 6, false, true);
        piece.setColor(Qt::white);
        piece.setImage(path, QStringLiteral("pic-1"));
        piece.setPixmap(QPixmap(path));
        piece.setLayer(3);
        piece.setTransform(QTransform::fromScale(2, 2));

        // deepCopy() hands over an object without an owner, so the unique_ptr deletes it, and with
        // it the proxy of which it is the sole piece.
        std::unique_ptr<IPolygonInkElement> copy(static_cast<IPolygonInkElement *>(piece.deepCopy()));
        QCOMPARE(copy->polygon(), piece.polygon());
        QCOMPARE(copy->rawLine(), piece.rawLine());
        QCOMPARE(copy->width(), 6.0);
        QCOMPARE(copy->getImagePath(), path);
        QCOMPARE(copy->getImagePathID(), QStringLiteral("pic-1"));
        QCOMPARE(copy->brush().style(), Qt::TexturePattern);
        QVERIFY(!copy->brush().texture().isNull());
        QVERIFY(copy->isSpare());
        QCOMPARE(copy->getLayer(), 3.0);
        QCOMPARE(copy->transform(), QTransform::fromScale(2, 2));
        // A proxy shared with the original would tie the lifetimes and the lists of both pieces
        // together.
        QVERIFY(copy->inkProxy() && copy->inkProxy() != piece.inkProxy());
        QCOMPARE(copy->inkProxy()->polygons(), QList<IPolygonInkElement *>{copy.get()});
        // The copy belongs to no stroke and no scene until its caller places it.
        QVERIFY(!copy->inkElement() && !copy->scene());
    }
};

QTEST_MAIN(TestIPolygonInkElement)
#include "tst_ipolygoninkelement.moc"
