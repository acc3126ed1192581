/*
 * Checks how two kinds of board element answer the property keys they share. The path element
 * takes no layer through its key but accepts a sound file and its ID, while a figure mirrors its
 * ID, layer and lock state in numbered QGraphicsItem data slots.
 */
#include <QtTest>

#include "board/path/ifigureelement.h"
#include "board/path/ipathelement.h"

using namespace IBOARD_ENUM;

namespace {
class Figure : public IFigureElement
{
public:
    // Returns a blank figure with none of this one's state, which is enough because no test here
    // copies a figure.
    IElement *deepCopy() const override { return new Figure; }
};
} // namespace

class TestIPathElement : public QObject
{
    Q_OBJECT
private slots:
    void pathElementAnswersOnlySoundAndLinkKeys()
    {
        QPainterPath line;
        line.lineTo(10, 10);
        IPathElement e(line);
        QCOMPARE(e.getLayer(), -9000000.0);
        QVERIFY(!e.getElementProperty(ELEMENT_TYPE).isValid());
        QVERIFY(!e.getElementProperty(ELEMENT_LAYER).isValid());
        // The write is dropped silently: the layer keeps its starting value.
        e.setElementProperty(ELEMENT_LAYER, 4.0);
        QCOMPARE(e.getLayer(), -9000000.0);

        e.setElementProperty(ELEMENT_SOUND_FILE, "/rec/take.mp3");
        QCOMPARE(e.soundFile(), QStringLiteral("/rec/take.mp3"));
        QVERIFY(e.soundFileID().endsWith(".mp3"));
        QCOMPARE(e.getElementProperty(ELEMENT_SOUND_FILE_ID).toString(), e.soundFileID());
        // An ID set explicitly replaces the one derived from the file.
        e.setElementProperty(ELEMENT_SOUND_FILE_ID, "fixed");
        QCOMPARE(e.soundFileID(), QStringLiteral("fixed"));

        e.setPos(3, 4);
        IElement *copy = e.deepCopy();
        auto *copyPath = dynamic_cast<IPathElement *>(copy);
        QVERIFY(copyPath);
        QCOMPARE(copyPath->path(), line);
        QCOMPARE(copyPath->pos(), QPointF(3, 4));
        QCOMPARE(copyPath->soundFile(), e.soundFile());
        // The copy was put in no scene, so the caller frees it.
        delete copyPath;
    }

    void figureKeepsIdentityInItsOwnKeys()
    {
        Figure f;
        QCOMPARE(f.type(), 65540);
        f.setId("fig");
        f.setLayer(2.5);
        f.setLocked(true);
        // Slot 0 holds the ID, slot 1 the layer and slot 3 the lock; the layer also sets the z
        // value.
        QCOMPARE(f.data(0).toString(), QStringLiteral("fig"));
        QCOMPARE(f.data(1).toDouble(), 2.5);
        QCOMPARE(f.zValue(), 2.5);
        QCOMPARE(f.data(3).toBool(), true);
        QCOMPARE(f.getElementProperty(ELEMENT_ID).toString(), QStringLiteral("fig"));
        QCOMPARE(f.getElementProperty(ELEMENT_LOCKED), QVariant(true));
    }
};

QTEST_MAIN(TestIPathElement)
#include "tst_ipathelement.moc"
