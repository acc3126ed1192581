/*
 * Builds ink strokes from pieces or from text and checks what comes back as text, geometry, colour
 * and properties. A stroke is a group item whose child pieces hold the ink, so most tests fill one
 * through addPiece or setInkPoints and read it back through piecesOf and getInkPoints. The tests
 * cover round trips, where bad text stops the reading, the cutting of translucent overlaps, and
 * how remnants behave on rebuild and copy. No state passes from one test to the next, since the
 * strokes are local to their tests.
 */
#include <QtTest>

#include "board/item/iinkelement.h"
#include "board/item/ipolygoninkelement.h"

using namespace IBOARD_ENUM;

namespace {

// Joining the group makes the stroke the parent item, which deletes the piece with itself, so
// callers get a borrowed pointer. The link back to the stroke is a separate step, made by
// setInkElement.
IPolygonInkElement *addPiece(IInkElement &stroke, const QLineF &line, double width, const QColor &color)
{
    auto *piece = new IPolygonInkElement(line, width, false, false);
    piece->setColor(color);
    stroke.addToGroup(piece);
    piece->setInkElement(&stroke);
    return piece;
}

// childItems returns children in stacking order, which for equal z values is the order of
// insertion; the tests rely on this when they index first, last or at(1). The type check has to
// come before the static_cast, which verifies nothing itself.
QList<IPolygonInkElement *> piecesOf(const IInkElement &stroke)
{
    QList<IPolygonInkElement *> pieces;
    for (QGraphicsItem *child : stroke.childItems())
        if (child->type() == ITEM_POLYGON_INK)
            pieces.append(static_cast<IPolygonInkElement *>(child));
    return pieces;
}

} // namespace

class TestIInkElement : public QObject
{
    Q_OBJECT
private slots:
    void freshStroke()
    {
        IInkElement stroke;
        // 36 characters is a UUID in text form: 32 hex digits and four hyphens, without the braces
        // that QUuid adds by default.
        QCOMPARE(stroke.getId().size(), 36);
        QVERIFY(!stroke.getId().contains('{'));
        // Id, layer and lock are mirrored in data slots 0, 1 and 3, where code holding a plain
        // QGraphicsItem can read them.
        QCOMPARE(stroke.data(0).toString(), stroke.getId());
        QVERIFY(!stroke.isLocked());
        QCOMPARE(stroke.getLayer(), 0.0);
        QCOMPARE(stroke.kind(), 0);
        QVERIFY(stroke.flags() & QGraphicsItem::ItemIsSelectable);
        QVERIFY(!(stroke.flags() & QGraphicsItem::ItemIsMovable));
        QCOMPARE(stroke.getElementProperty(ELEMENT_TYPE).toInt(), 65538);
        QVERIFY(!stroke.inkColor().isValid());
        QVERIFY(stroke.getInkPoints().isEmpty());
        QCOMPARE(IInkElement(2).kind(), 2);

        stroke.setLayer(4);
        stroke.setLocked(true);
        QCOMPARE(stroke.data(1).toDouble(), 4.0);
        // The layer doubles as the z value, so changing it restacks the stroke.
        QCOMPARE(stroke.zValue(), 4.0);
        QCOMPARE(stroke.data(3).toBool(), true);
    }

    void textRoundTrip()
    {
        IInkElement stroke;
        addPiece(stroke, QLineF(1, 2, 3, 4), 5, Qt::red);
        addPiece(stroke, QLineF(3, 4, 8.5, 4.25), 5, Qt::red);
        const QString text = stroke.getInkPoints();
        // The fields of a piece are x1, y1, x2, y2, two 0/1 fields, width and colour, closed by a
        // semicolon. The colour is written with its alpha first, so Qt::red becomes #ffff0000.
        QCOMPARE(text, QStringLiteral("1,2,3,4,0,0,5,#ffff0000;3,4,8.5,4.25,0,0,5,#ffff0000;"));

        IInkElement read;
        // The extra semicolon leaves an empty part at the end, which must not become a piece: two
        // pieces come back and the text is unchanged.
        read.setInkPoints(text + ";", QColor(), QString(), QString());
        QCOMPARE(read.getInkPoints(), text);
        QCOMPARE(piecesOf(read).size(), 2);
        QCOMPARE(piecesOf(read).first()->inkElement(), &read);
        QCOMPARE(piecesOf(read).first()->polygon(), piecesOf(stroke).first()->polygon());
    }

    void numbersReadBackExactly()
    {
        IInkElement stroke;
        const QLineF line(123456.789, -0.1, 1.0 / 3, 98765.4321);
        // 0.1 + 0.2 is 0.30000000000000004 as a double. Written with fewer than 17 significant
        // digits it would read back as 0.3 and fail the exact comparison below.
        const double width = 0.1 + 0.2;
        addPiece(stroke, line, width, Qt::red);
        IInkElement read;
        read.setInkPoints(stroke.getInkPoints(), QColor(), QString(), QString());
        QCOMPARE(piecesOf(read).size(), 1);
        const IPolygonInkElement *piece = piecesOf(read).first();
        // Exact, not fuzzy: a stroke saved and read again is the same stroke.
        QVERIFY(piece->rawLine().x1() == line.x1() && piece->rawLine().y1() == line.y1());
        QVERIFY(piece->rawLine().x2() == line.x2() && piece->rawLine().y2() == line.y2());
        QVERIFY(piece->width() == width);
        QCOMPARE(read.getInkPoints(), stroke.getInkPoints());
    }

    // Pieces far past any board cost minutes to cut from each other; the reading stops there.
    void textPastTheBoardStopsWithItsMessage_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::newRow("huge_width") << "0,0,10,0,0,0,1e8,#80ff0000;";
        // Lies just above the limit: width 1000 in the leading piece of the test is still taken,
        // 1000.5 is not.
        QTest::newRow("wider_than_a_page") << "0,0,10,0,0,0,1000.5,#80ff0000;";
        QTest::newRow("far_start") << "-1e12,0,10,0,0,0,5,#80ff0000;";
        // 3e9 is a finite number, so it is its size that ends the reading. The opaque colour shows
        // that the limit does not depend on translucency.
        QTest::newRow("far_end") << "0,0,10,3e9,0,0,5,#ffff0000;";
        QTest::newRow("infinite_width") << "0,0,10,0,0,0,inf,#ffff0000;";
    }
    void textPastTheBoardStopsWithItsMessage()
    {
        QFETCH(QString, piece);
        IInkElement stroke;
        QTest::ignoreMessage(QtDebugMsg, "Create InkElement data format error!");
        // The widest piece taken comes first.
        stroke.setInkPoints("1,2,3,4,0,0,1000,#80ff0000;" + piece + "7,7,9,9,0,0,5,#ff0000;", QColor(), QString(),
                            QString());
        // Reading ends at the bad piece, so the valid one after it is missing too. The fifth field
        // went in as 0 and comes out as 1 for this translucent colour, while opaque pieces in the
        // other tests keep 0.
        QCOMPARE(stroke.getInkPoints(), QStringLiteral("1,2,3,4,1,0,1000,#80ff0000;"));
    }

    void malformedTextStopsWithItsMessage()
    {
        IInkElement stroke;
        QTest::ignoreMessage(QtDebugMsg, "Create InkElement data format error!");
        // The second part has seven fields, as its colour is missing. The third is well formed but
        // is not reached, which leaves one piece.
        stroke.setInkPoints("1,2,3,4,0,0,5,#ff0000;1,2,3,4,0,0,5;7,7,9,9,0,0,5,#ff0000;", QColor(), QString(), QString());
        QCOMPARE(piecesOf(stroke).size(), 1);
        QCOMPARE(stroke.getInkPoints(), QStringLiteral("1,2,3,4,0,0,5,#ffff0000;"));
    }

    // A number that is not finite, or a negative width, is refused like any malformed part.
    void unusableNumbersEndTheReading_data()
    {
        QTest::addColumn<QString>("part");
        // NaN compares false with any number, so a plain check for "too small" or "too large"
        // would let it through; it needs a row of its own.
        QTest::newRow("nan_width") << "1,2,3,4,0,0,nan,#ffff0000";
        QTest::newRow("infinite_width") << "1,2,3,4,0,0,inf,#ffff0000";
        QTest::newRow("negative_width") << "1,2,3,4,0,0,-5,#ffff0000";
        QTest::newRow("nan_coordinate") << "nan,2,3,4,0,0,5,#ffff0000";
        QTest::newRow("infinite_coordinate") << "1,2,3,-inf,0,0,5,#ffff0000";
    }
    void unusableNumbersEndTheReading()
    {
        QFETCH(QString, part);
        IInkElement stroke;
        QTest::ignoreMessage(QtDebugMsg, "Create InkElement data format error!");
        stroke.setInkPoints("1,2,3,4,0,0,5,#ffff0000;" + part + ";7,7,9,9,0,0,5,#ffff0000;", QColor(), QString(),
                            QString());
        QCOMPARE(stroke.getInkPoints(), QStringLiteral("1,2,3,4,0,0,5,#ffff0000;"));
        // isValid asks for a width and height above zero, which a NaN among the coordinates would
        // spoil.
        QVERIFY(stroke.boundingRect().isValid());
    }

    void translucentTextPiecesDoNotOverlap_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("cut");
        QTest::newRow("alpha_128") << "#80ff0000" << true;
        QTest::newRow("opaque") << "#ffff0000" << false;
    }

    void translucentTextPiecesDoNotOverlap()
    {
        QFETCH(QString, colour);
        QFETCH(bool, cut);
        IInkElement stroke;
        // The first line covers x from 0 to 10 and the second from 8 to 20, both 6 wide, so (9, 0)
        // lies in both and (15, 0) in the second alone. Drawn twice, translucent ink would look
        // darker there.
        stroke.setInkPoints(QStringLiteral("0,0,10,0,0,0,6,%1;8,0,20,0,0,0,6,%1;").arg(colour), QColor(), QString(), QString());
        const QList<IPolygonInkElement *> pieces = piecesOf(stroke);
        QCOMPARE(pieces.size(), 2);
        // The cut is taken from the later piece; the first keeps its full outline in both rows.
        QCOMPARE(pieces.first()->polygon(), Q_LINE_TO_POLYGON(QLineF(0, 0, 10, 0), 6));
        const QPointF overlap(9, 0);
        QCOMPARE(pieces.last()->polygon().containsPoint(overlap, Qt::OddEvenFill), !cut);
        QVERIFY(pieces.last()->polygon().containsPoint(QPointF(15, 0), Qt::OddEvenFill));
    }

    void colourKeyRecoloursEveryPiece()
    {
        IInkElement stroke;
        addPiece(stroke, QLineF(0, 0, 5, 0), 2, Qt::blue);
        addPiece(stroke, QLineF(5, 0, 9, 0), 2, Qt::blue);
        stroke.setPos(10, 20);
        stroke.setElementProperty(ELEMENT_INK_COLOR, QStringLiteral("#80ff0000"));
        for (IPolygonInkElement *piece : piecesOf(stroke)) {
            QVERIFY(piece->isTranslucent());
            QCOMPARE(piece->brush().color(), QColor(255, 0, 0, 128));
        }
        // The colour key reads back without alpha, although #80ff0000 was set. The alpha has its
        // own key as a fraction: 0x80 is 128, and 128 / 255 is about 0.502.
        QCOMPARE(stroke.getElementProperty(ELEMENT_INK_COLOR).toString(), QStringLiteral("#ff0000"));
        QCOMPARE(stroke.getElementProperty(ELEMENT_INK_ALPHA).toDouble(), 128 / 255.0);
        stroke.setElementProperty(ELEMENT_LAYER, 7.5);
        QCOMPARE(stroke.getLayer(), 7.5);
        QCOMPARE(stroke.pos(), QPointF(10, 20));
        stroke.setElementProperty(ELEMENT_POS_X, 40);
        QCOMPARE(stroke.pos(), QPointF(40, 20));
        stroke.setElementProperty(ELEMENT_INK_POINTS, QStringLiteral("1,1,2,2,0,0,1,#ff000000;"));
        // Setting the points key leaves the pieces as they were: replacing them would give one
        // piece, appending would give three.
        QCOMPARE(piecesOf(stroke).size(), 2);
    }

    void thicknessKeyVersusRebuild()
    {
        IInkElement stroke;
        IPolygonInkElement *whole = addPiece(stroke, QLineF(0, 0, 10, 0), 4, Qt::red);
        // A remnant is given its outline directly instead of having it computed from a line. The
        // raw line set afterwards records the remaining segment and its width.
        auto *remnant = new IPolygonInkElement(QPolygonF(QRectF(20, -2, 3, 4)), &stroke);
        remnant->setColor(Qt::red);
        remnant->setRawLine(QLineF(20, 0, 22, 0), 4);
        stroke.addRemnant(remnant);
        const QPolygonF remnantShape = remnant->polygon();
        stroke.setTransform(QTransform::fromScale(2, 1));

        // The property key just stores the number: the outline stays at width 4 until
        // setInkThickness rebuilds it.
        stroke.setElementProperty(ELEMENT_INK_THICKNESS, 8.0);
        QCOMPARE(stroke.getElementProperty(ELEMENT_INK_THICKNESS).toDouble(), 8.0);
        QCOMPARE(whole->polygon(), Q_LINE_TO_POLYGON(QLineF(0, 0, 10, 0), 4));

        stroke.setInkThickness(8);
        QCOMPARE(whole->polygon(), Q_LINE_TO_POLYGON(QLineF(0, 0, 10, 0), 8));
        QCOMPARE(whole->width(), 8.0);
        // Erased ink does not come back: the remnant keeps what the eraser left.
        QCOMPARE(remnant->polygon(), remnantShape);
        QCOMPARE(stroke.transform(), QTransform::fromScale(2, 1));
        // The same pointers in the same order show that the rebuild changes pieces in place.
        QCOMPARE(piecesOf(stroke), (QList<IPolygonInkElement *>{whole, remnant}));
    }

    void remnantsTravelInTextAndCopies_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("kind_0") << 0;
        QTest::newRow("kind_2") << 2;
    }

    void remnantsTravelInTextAndCopies()
    {
        QFETCH(int, kind);
        IInkElement stroke(kind);
        IPolygonInkElement *a = addPiece(stroke, QLineF(0, 0, 10, 0), 4, Qt::red);
        auto *r = new IPolygonInkElement(QPolygonF(QRectF(12, -2, 6, 4)), &stroke);
        r->setColor(Qt::red);
        r->setRawLine(QLineF(14, 0, 16, 0), 4);
        stroke.addRemnant(r);
        auto *sliver = new IPolygonInkElement(QPolygonF(QRectF(20, 1, 3, 1)), &stroke); // no segment left
        sliver->setColor(Qt::red);
        stroke.addRemnant(sliver);
        IPolygonInkElement *b = addPiece(stroke, QLineF(30, 0, 40, 0), 4, Qt::red);

        // The sliver has no raw line and so adds nothing to the text, but it does appear in the
        // copy below, which therefore has four pieces.
        QCOMPARE(stroke.getInkPoints(), a->getContent() + r->getContent() + b->getContent());

        stroke.setLayer(2);
        stroke.setInkThickness(4);
        stroke.setTransform(QTransform::fromTranslate(3, 3));
        std::unique_ptr<IInkElement> copy(static_cast<IInkElement *>(stroke.deepCopy()));
        // Copying must leave the source's own transform as it was.
        QCOMPARE(stroke.transform(), QTransform::fromTranslate(3, 3));
        QCOMPARE(copy->transform(), QTransform::fromTranslate(3, 3));
        QVERIFY(copy->getId() != stroke.getId());
        QCOMPARE(copy->getLayer(), 2.0);
        QCOMPARE(copy->kind(), kind);
        QCOMPARE(copy->inkThickness(), 4.0);
        const QList<IPolygonInkElement *> copied = piecesOf(*copy);
        QCOMPARE(copied.size(), 4);
        QCOMPARE(copy->remnants().size(), 2);
        QVERIFY(copy->remnants().contains(copied.at(1)) && copy->remnants().contains(copied.at(2)));
        QCOMPARE(copied.at(1)->polygon(), r->polygon());
        QCOMPARE(copied.at(1)->brush().color(), QColor(Qt::red));
        QCOMPARE(copied.at(0)->inkElement(), copy.get());
        QCOMPARE(copy->getInkPoints(), stroke.getInkPoints());
    }

    void copyParametersOnlyOntoStrokes()
    {
        IInkElement stroke;
        IPolygonInkElement piece(QLineF(0, 0, 1, 0), 1);
        stroke.setLayer(9);
        stroke.copyItemParameters(&piece);
        QCOMPARE(piece.getLayer(), 0.0);
        // Null is accepted; the check is that the call returns.
        stroke.copyItemParameters(nullptr);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without
// it the meta-object would be undefined at link time.
QTEST_MAIN(TestIInkElement)
#include "tst_iinkelement.moc"
