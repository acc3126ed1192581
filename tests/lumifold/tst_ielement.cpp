/*
 * Checks the element interface through three small concrete classes based on a polygon, a pixmap
 * and a path. The tests set state by one route and read it back by another: typed setters against
 * QGraphicsItem data, and keyed setElementProperty calls against the typed getters. Elements are
 * built fresh inside the tests and never placed on a page, so the tests share no state and may run
 * in any order. The second half holds the key table to its conversions, its ignored writes and its
 * matrix text format.
 */
#include <QtTest>

#include <type_traits>

#include "board/item/iabstractgraphicselement.h"

using namespace IBOARD_ENUM;

// Deleting through the interface must not compile: elements die through their Qt item.
static_assert(!std::is_destructible<IElement>::value, "IElement destructor must stay protected");

namespace {

class PolygonElement : public IAbstractPolygonInkElement
{
public:
    using IAbstractPolygonInkElement::IAbstractPolygonInkElement;
    int type() const override { return ITEM_POLYGON_INK; }
    // Carries over the points only. Position, layer, lock, sound and link are the business of
    // copyItemParameters, so a full duplicate needs both calls.
    IElement *deepCopy() const override { return new PolygonElement(polygon()); }
};

class PixmapElement : public IAbstractGraphicsPixmapElemnt
{
public:
    // Returns a blank element with nothing taken from the source, so this class cannot serve to
    // check copying.
    IElement *deepCopy() const override { return new PixmapElement; }
};

class PathElement : public IAbstractPathElement
{
public:
    IElement *deepCopy() const override { return new PathElement; }
};

} // namespace

class TestIElement : public QObject
{
    Q_OBJECT
private slots:
    void freshElementIsEmpty()
    {
        PolygonElement e(QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(4, 0), QPointF(0, 3)}));
        QCOMPARE(e.polygon().size(), 3);
        QCOMPARE(e.getLayer(), 0.0);
        QVERIFY(!e.isLocked());
        QVERIFY(e.getId().isEmpty());
        // Type 0 together with an invalid value is the state of an element that has no link.
        QCOMPARE(int(e.actionLinkType()), 0);
        QVERIFY(!e.actionLinkValue().isValid());
        QVERIFY(e.soundFile().isEmpty() && e.soundFileID().isEmpty());
    }

    void idLayerAndLockLiveInTheItem()
    {
        PolygonElement e;
        e.setId(QStringLiteral("abc"));
        e.setLayer(5);
        e.setLocked(true);
        // Reading through data() pins the storage: code that knows only the QGraphicsItem can find
        // id, layer and lock under these keys.
        QCOMPARE(e.data(ELEMENT_ID).toString(), QStringLiteral("abc"));
        QCOMPARE(e.data(ELEMENT_LAYER).toDouble(), 5.0);
        QCOMPARE(e.data(ELEMENT_LOCKED).toBool(), true);
        QCOMPARE(e.getLayer(), 5.0);
        QCOMPARE(e.zValue(), 0.0); // the page sets z, not setLayer
    }

    void soundFileIdIsUuidDotSuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tail");
        QTest::newRow("wav") << "/tmp/notes/voice.wav" << ".wav";
        QTest::newRow("no_suffix") << "/tmp/notes/voice" << ".";
        // The dot belongs to the folder, not to the file name, so the suffix is empty and the id
        // ends in a bare dot.
        QTest::newRow("dotted_folder") << "/tmp/a.b/voice" << ".";
        // Only the part after the last dot counts, so "tar" is dropped.
        QTest::newRow("double_suffix") << "take.tar.mp3" << ".mp3";
    }

    void soundFileIdIsUuidDotSuffix()
    {
        QFETCH(QString, path);
        QFETCH(QString, tail);
        PixmapElement e;
        e.setSoundFile(path);
        const QString first = e.soundFileID();
        QCOMPARE(e.soundFile(), path);
        // A UUID without braces is 32 hex digits and 4 hyphens, 36 characters. The "wav" row
        // therefore expects 40 and the rows without a suffix 37.
        QCOMPARE(first.size(), 36 + tail.size());
        QVERIFY(first.endsWith(tail));
        QVERIFY(!first.contains('{') && !first.contains('}'));
        // Setting the same path again must still make a new id, so an id stands for one assignment
        // and not for the path.
        e.setSoundFile(path);
        QVERIFY(e.soundFileID() != first);
        // The id can be cleared on its own; the path stays.
        e.setSoundFileID(QString());
        QVERIFY(e.soundFileID().isEmpty());
        QCOMPARE(e.soundFile(), path);
    }

    void copyItemParametersCopiesPlacementButNotId()
    {
        PolygonElement source;
        source.setId("source");
        source.setLayer(3.25);
        source.setLocked(true);
        source.setPos(10, 20);
        source.setTransform(QTransform::fromScale(2, 3));
        source.setSoundFile("/x/y.ogg");
        source.setActionLinkType(ActionTypes(4), QVariant(QStringList{"a", "b"}));

        PolygonElement target;
        target.setId("target");
        target.setTransform(QTransform::fromTranslate(7, 7)); // replaced, not combined
        source.copyItemParameters(&target);
        QCOMPARE(target.getId(), QStringLiteral("target"));
        QCOMPARE(target.getLayer(), 3.25);
        QVERIFY(target.isLocked());
        QCOMPARE(target.pos(), QPointF(10, 20));
        QCOMPARE(target.transform(), QTransform::fromScale(2, 3));
        QCOMPARE(target.soundFile(), source.soundFile());
        // The path is copied but the target gets an id of its own, so two elements never share one
        // sound id after a copy.
        QVERIFY(target.soundFileID() != source.soundFileID());
        QCOMPARE(int(target.actionLinkType()), 4);
        QCOMPARE(target.actionLinkValue().toStringList(), QStringList({"a", "b"}));

        // A null target must be accepted quietly; the test passes here by simply returning.
        source.copyItemParameters(nullptr);
    }

    void copyItemParametersIgnoresOtherKinds()
    {
        PixmapElement source;
        source.setLayer(9);
        source.setPos(3, 3);
        source.setSoundFile("a.wav");
        // Source and target are of different kinds, so the call must leave the target wholly at
        // its defaults, even for layer and position, which both kinds have.
        PathElement target;
        source.copyItemParameters(&target);
        QCOMPARE(target.getLayer(), 0.0);
        QCOMPARE(target.pos(), QPointF());
        QVERIFY(target.soundFile().isEmpty());
    }

    void deepCopyIsOwnedByTheCaller()
    {
        PolygonElement e(QPolygonF(QVector<QPointF>{QPointF(1, 1), QPointF(2, 2)}));
        IElement *copy = e.deepCopy();
        // The cast goes sideways from the interface to the Qt base. It is needed for the cleanup
        // below, because the interface's protected destructor rules out deleting through copy.
        auto *item = dynamic_cast<QGraphicsPolygonItem *>(copy);
        QVERIFY(item && !item->scene());
        QCOMPARE(item->polygon(), e.polygon());
        delete item;
    }

    // Property table of the element kinds.

    void typeIdAndLockByKey()
    {
        PolygonElement e;
        // 65537 is QGraphicsItem::UserType (65536) plus 1. The type is read-only, so the write of
        // 5 below must have no effect.
        QCOMPARE(e.getElementProperty(ELEMENT_TYPE).toInt(), 65537);
        e.setElementProperty(ELEMENT_TYPE, 5);
        QCOMPARE(e.getElementProperty(ELEMENT_TYPE).toInt(), 65537);
        e.setElementProperty(ELEMENT_ID, "id-1");
        QCOMPARE(e.getId(), QStringLiteral("id-1"));
        QCOMPARE(e.getElementProperty(ELEMENT_ID).toString(), QStringLiteral("id-1"));
        e.setElementProperty(ELEMENT_LOCKED, true);
        QCOMPARE(e.getElementProperty(ELEMENT_LOCKED), QVariant(true));
    }

    void layerKeySetsLayerAndZ()
    {
        PolygonElement e;
        e.setElementProperty(ELEMENT_LAYER, 3.5);
        QCOMPARE(e.getLayer(), 3.5);
        // Unlike setLayer, which leaves z at 0, writing the layer by key also moves the item in
        // the stacking order.
        QCOMPARE(e.zValue(), 3.5);
        QCOMPARE(e.getElementProperty(ELEMENT_LAYER).toDouble(), 3.5);
    }

    void positionKeys()
    {
        PolygonElement e;
        e.setPos(10, 20);
        e.setElementProperty(ELEMENT_POS_X, 40);
        QCOMPARE(e.pos(), QPointF(40, 20));
        // Text is converted to a number, and writing one axis keeps the other.
        e.setElementProperty(ELEMENT_POS_Y, "5");
        QCOMPARE(e.pos(), QPointF(40, 5));
        QCOMPARE(e.getElementProperty(ELEMENT_POS_X).toDouble(), 40.0);
        QCOMPARE(e.getElementProperty(ELEMENT_POS_Y).toDouble(), 5.0);
    }

    void matrixKeyRoundTripDoesNotMoveTheElement()
    {
        PolygonElement e(QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(1, 1)}));
        e.setPos(10, 20);
        // The text holds the item's transform alone; the position (10, 20) does not show up in its
        // last two numbers.
        QCOMPARE(e.getElementProperty(ELEMENT_MATRIX).toString(), QStringLiteral("matrix(1, 0, 0, 1, 0, 0)"));

        e.setTransform(QTransform(2, 0, 0, 2, 5, 6));
        // The point (1, 1) maps to (2+5, 2+6) = (7, 8), and the position makes it (17, 28). If the
        // position leaked into the text, writing it back would add it twice and shift the element.
        const QPointF drawnAt = e.mapToScene(QPointF(1, 1));
        const QString text = e.getElementProperty(ELEMENT_MATRIX).toString();
        QCOMPARE(text, QStringLiteral("matrix(2, 0, 0, 2, 5, 6)"));
        e.setElementProperty(ELEMENT_MATRIX, text);
        QCOMPARE(e.mapToScene(QPointF(1, 1)), drawnAt);
    }

    void matrixKeyReadsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTransform>("expected");
        // Fewer than six parts gives the identity, not a scale of 2 with no offset.
        QTest::newRow("four_parts_identity") << "matrix(2, 0, 0, 2)" << QTransform();
        QTest::newRow("bare_numbers") << "2,0,0,2,5,5" << QTransform(2, 0, 0, 2, 5, 5);
        QTest::newRow("extra_parts_ignored") << "matrix(1, 0, 0, 1, 3, 4, 99)" << QTransform(1, 0, 0, 1, 3, 4);
        // A part that is no number reads as 0 and the rest is kept; here that happens to give the
        // identity. A nan or inf, by contrast, discards the whole matrix.
        QTest::newRow("word_is_zero") << "matrix(1, x, 0, 1, 0, 0)" << QTransform();
        QTest::newRow("nan_rejected") << "matrix(nan, 0, 0, 1, 0, 0)" << QTransform();
        QTest::newRow("inf_rejected") << "matrix(1, 0, 0, 1, inf, 0)" << QTransform();
        QTest::newRow("empty") << "" << QTransform();
    }

    void matrixKeyReadsText()
    {
        QFETCH(QString, text);
        QFETCH(QTransform, expected);
        PolygonElement e;
        // Starts from a scale of 7 so that rows expecting the identity prove the transform was
        // reset, not merely left alone.
        e.setTransform(QTransform::fromScale(7, 7));
        e.setElementProperty(ELEMENT_MATRIX, text);
        QCOMPARE(e.transform(), expected);
    }

    void matrixTextUsesSixteenDigits()
    {
        PolygonElement e;
        QCOMPARE(e.fromMatrix(QMatrix(1, 0, 0, 1, 10, 20)), QStringLiteral("matrix(1, 0, 0, 1, 10, 20)"));
        // 16 significant digits turn 1/3 into sixteen threes, while 0.1 stays short and does not
        // show its binary rounding error.
        QCOMPARE(e.fromMatrix(QMatrix(1.0 / 3, 0.1, -2.5, 1e+20, 123456789.125, 0)),
                 QStringLiteral("matrix(0.3333333333333333, 0.1, -2.5, 1e+20, 123456789.125, 0)"));
        const QMatrix m(0.7071067811865476, 0.7071067811865475, -0.7071067811865475, 0.7071067811865476, 3, 4);
        // The sine and cosine of 45 degrees differ in their last digit here, so fewer digits in
        // the text would break this round trip.
        QCOMPARE(e.fromString(e.fromMatrix(m)), m);
    }

    void soundAndLinkKeys()
    {
        PolygonElement e;
        e.setElementProperty(ELEMENT_SOUND_FILE, "/s/a.wav"); // kinds write sound only through setSoundFile
        e.setElementProperty(ELEMENT_SOUND_FILE_ID, "x");
        QVERIFY(e.soundFile().isEmpty() && e.soundFileID().isEmpty());
        e.setSoundFile("/s/b.wav");
        QCOMPARE(e.getElementProperty(ELEMENT_SOUND_FILE).toString(), QStringLiteral("/s/b.wav"));
        QCOMPARE(e.getElementProperty(ELEMENT_SOUND_FILE_ID).toString(), e.soundFileID());

        e.setElementProperty(ELEMENT_ACTION_TYPE, 3);
        QCOMPARE(e.getElementProperty(ELEMENT_ACTION_TYPE), QVariant(3));
        const QVariantList list{1, "two", 3.0};
        e.setElementProperty(ELEMENT_ACTION_VALUE, list);
        QCOMPARE(e.getElementProperty(ELEMENT_ACTION_VALUE).toList(), list);
    }

    void unansweredKeysAreInvalid()
    {
        PolygonElement e;
        // These keys have no answer for a polygon element: reading gives an invalid QVariant, and
        // writing must not spill into position or layer, as checked after the loop.
        for (int key : {2, 6, 9, 17, 29, 32, 40}) {
            QVERIFY2(!e.getElementProperty(ElementStype(key)).isValid(), qPrintable(QString::number(key)));
            e.setElementProperty(ElementStype(key), 1);
        }
        QCOMPARE(e.pos(), QPointF());
        QCOMPARE(e.getLayer(), 0.0);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below or the
// meta-object code is missing at link time.
QTEST_MAIN(TestIElement)
#include "tst_ielement.moc"
