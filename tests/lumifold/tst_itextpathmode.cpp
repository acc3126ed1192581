/*
 * Checks that text typed over a video picture becomes a filled outline on the slide, and that the
 * region eraser can take it off again. The fixture shows a board with one slide, half-transparent
 * blue ink and a video rectangle, and sends scene points to a mode's down, move and up handlers. A
 * press converts what the open editor holds, and the release opens the emptied editor at the new
 * point, so text is typed between a release and the next press. The drawn result is judged by
 * painting the element on a transparent image and reading its pixels.
 */
#include <QtTest>

#include <QFontMetrics>
#include <QGraphicsRectItem>
#include <QPainter>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/itextelement.h"
#include "board/model/imodemanage.h"
#include "board/path/ipatherasemode.h"
#include "board/path/itextpathelement.h"
#include "board/path/itextpathmode.h"

using namespace IBOARD_ENUM;

namespace {

struct TextPathBoard
{
    TextPathBoard() : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(1000, 800);
        slide = new ISlide(&board);
        board.insert(slide, true);
        board.state()->setInkColor(Qt::blue);
        board.state()->setInkOpacity(128);
        board.show();
        QApplication::setActiveWindow(&board);
        if (!QTest::qWaitForWindowExposed(&board))
            qWarning("board not shown");
        video = new QGraphicsRectItem(0, 0, 600, 400);
        // With its size of 600 x 400 the picture covers x 50 to 650 and y 50 to 450; the clipping
        // test relies on the right edge at 650.
        video->setPos(50, 50);
        board.setVideoElement(video);
        mode = board.modeManage()->textPathMode();
    }

    // The body runs before the members are destroyed, so the item is deleted while the board still
    // exists.
    ~TextPathBoard() { delete video; }

    // Takes 0 for down, 1 for move and anything else for up. The scene point is mapped back to
    // view coordinates, which ISlidePoint gets here, and no mouse event is attached.
    void send(IModeBase *m, int what, const QPointF &scenePoint)
    {
        IDeviceEventArgs args(ISlidePoint(board.mapFromScene(scenePoint)), nullptr, 175);
        if (what == 0)
            m->deviceDown(&args);
        else if (what == 1)
            m->deviceMove(&args);
        else
            m->deviceUp(&args);
    }

    void click(const QPointF &scenePoint)
    {
        send(mode, 0, scenePoint);
        send(mode, 2, scenePoint);
    }

    QList<ITextPathElement *> texts() const
    {
        QList<ITextPathElement *> list;
        for (IElement *e : slide->elements())
            if (auto *t = dynamic_cast<ITextPathElement *>(e))
                list.append(t);
        return list;
    }

    // The element painted on a transparent picture as large as the scene.
    QImage render(ITextPathElement *e) const
    {
        // The painter has no transform, so the element's own coordinates land one to one on the
        // pixels and can be compared with scene points.
        QImage img(1000, 800, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        e->paint(&p, nullptr, nullptr);
        return img;
    }

    IBoard board;
    ISlide *slide = nullptr;
    QGraphicsRectItem *video = nullptr;
    ITextPathMode *mode = nullptr;
};

// Rows of the picture holding ink, between x0 and x1.
QSet<int> inkRows(const QImage &img, int x0, int x1)
{
    // One inked pixel is enough for a row. The column x1 is left out: 651 to 1000 reads 651 up to
    // 999.
    QSet<int> rows;
    for (int y = 0; y < img.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qAlpha(img.pixel(x, y)) > 0) {
                rows.insert(y);
                break;
            }
    return rows;
}

} // namespace

class TestITextPathMode : public QObject
{
    Q_OBJECT
private slots:
    void typedLinesBecomeOneFilledOutline()
    {
        TextPathBoard b;
        b.mode->switchOn();
        QCOMPARE(b.board.viewport()->cursor().shape(), Qt::IBeamCursor);
        b.click(QPointF(100, 100));
        ITextElement *editor = b.mode->editor();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->pos(), QPointF(100, 100));
        QCOMPARE(editor->font().family(), QStringLiteral("Arial"));
        QCOMPARE(b.board.state()->textElement(), editor);
        // The empty line in the middle must keep its height, which the row checks below measure.
        editor->setPlainText(QStringLiteral("ab\n\ncd"));

        QSignalSpy added(b.slide, &ISlide::sgElementsAddedEvent);
        // Only the press is sent here, to show that the conversion happens before the release.
        b.send(b.mode, 0, QPointF(300, 300));
        QCOMPARE(b.texts().size(), 1);
        QCOMPARE(added.count(), 1);
        ITextPathElement *t = b.texts().first();
        QCOMPARE(t->text(), QStringLiteral("ab\n\ncd"));
        // The outline starts 2 right of the click and 25 below it. The y value is the first
        // baseline, which the row checks take as 125.
        QCOMPARE(t->point(), QPointF(102, 125));
        QCOMPARE(t->font(), editor->font());
        QCOMPARE(t->pathType(), IPathElement::Text);
        QCOMPARE(t->getId().size(), 36);
        QVERIFY(editor->toPlainText().isEmpty()); // converted once

        const QFontMetrics fm(t->font());
        // Lines are one font height plus 1 apart. With a font height of 28, for example, the third
        // baseline would lie at 125 + 2 * 29 = 183.
        const int lineHeight = fm.height() + 1;
        const QImage img = b.render(t);
        const QSet<int> rows = inkRows(img, 90, 400);
        // "ab" on the first baseline, an empty line, "cd" two line heights lower.
        QVERIFY(rows.contains(125 - fm.ascent() / 2));
        QVERIFY(rows.contains(125 + 2 * lineHeight - fm.ascent() / 2));
        // The rows between the descent of "ab" and the ascent of "cd" must be empty. The few rows
        // left out at both ends allow for soft glyph edges.
        for (int y = 125 + fm.descent() + 2; y < 125 + 2 * lineHeight - fm.ascent() - 1; ++y)
            QVERIFY2(!rows.contains(y), qPrintable(QString::number(y)));
        // Filled in the ink colour at the ink opacity, without a stroke.
        int maxAlpha = 0;
        // Glyph edges are only partly covered and therefore fainter, so the strongest pixel stands
        // for the true fill. Its alpha may differ by 2 from 128 through rounding.
        QColor strongest;
        for (int y = 100; y < 200; ++y)
            for (int x = 100; x < 200; ++x)
                if (qAlpha(img.pixel(x, y)) > maxAlpha) {
                    maxAlpha = qAlpha(img.pixel(x, y));
                    strongest = img.pixelColor(x, y);
                }
        QVERIFY2(qAbs(maxAlpha - 128) <= 2, qPrintable(QString::number(maxAlpha)));
        QCOMPARE(strongest.red(), 0);
        QVERIFY(strongest.blue() > 240);
        QCOMPARE(t->penx().style(), Qt::NoPen);
        QCOMPARE(t->brushx().color(), QColor(0, 0, 255, 128));

        // The release opens the editor at the new point, emptied.
        b.send(b.mode, 2, QPointF(300, 300));
        QCOMPARE(editor->pos(), QPointF(300, 300));
        QCOMPARE(b.mode->editor(), editor);
    }

    void partOutsideTheLivePictureIsErased()
    {
        TextPathBoard b;
        // The text starts near x 560, and ten wide letters carry it well past the picture's right
        // edge at 650.
        b.click(QPointF(560, 200));
        b.mode->editor()->setPlainText(QStringLiteral("WWWWWWWWWW"));
        b.send(b.mode, 0, QPointF(300, 300));
        ITextPathElement *t = b.texts().value(0);
        QVERIFY(t);
        // The bounds still reach beyond 700 although nothing is painted there, so the cut shows in
        // the pixels and not in boundingRect().
        QVERIFY(t->boundingRect().right() > 700);
        const QImage img = b.render(t);
        QVERIFY(!inkRows(img, 560, 650).isEmpty());
        QVERIFY(inkRows(img, 651, 1000).isEmpty());
    }

    void regionEraserRubsItOut()
    {
        TextPathBoard b;
        b.click(QPointF(100, 100));
        b.mode->editor()->setPlainText(QStringLiteral("ab"));
        // Switching off converts the typed text just as a press does, and hides the editor.
        b.mode->switchOff();
        QVERIFY(!b.mode->editor()->isVisible());
        QCOMPARE(b.texts().size(), 1);
        ITextPathElement *t = b.texts().first();
        QSignalSpy removed(b.slide, &ISlide::sgElementsRemovedEvent);
        IPathEraseMode *eraser = b.board.modeManage()->pathEraseMode();
        // An eraser of 200 x 200 centred on two letters covers them whole, so the element has to
        // go entirely and not just lose a part.
        b.board.state()->setPointEraserSize(QSizeF(200, 200));
        const QPointF centre = t->sceneBoundingRect().center();
        b.send(eraser, 0, centre);
        b.send(eraser, 1, centre + QPointF(1, 0));
        b.send(eraser, 2, centre + QPointF(1, 0));
        QVERIFY(b.texts().isEmpty());
        // The whole gesture of down, move and up may report the removal just once.
        QCOMPARE(removed.count(), 1);
    }

    void emptyEditorAndRepeatedEndsCreateNothing()
    {
        TextPathBoard b;
        b.send(b.mode, 0, QPointF(100, 100)); // no editor yet
        b.send(b.mode, 2, QPointF(100, 100));
        b.send(b.mode, 0, QPointF(200, 200)); // an empty editor
        QVERIFY(b.texts().isEmpty());
        b.send(b.mode, 2, QPointF(200, 200));
        b.mode->editor()->setPlainText(QStringLiteral("once"));
        // This converts "once" and empties the editor. The press and the endTextEdit() that follow
        // find nothing to convert, so the count stays at 1.
        b.mode->switchOff();
        b.mode->switchOn();
        b.send(b.mode, 0, QPointF(300, 300));
        b.mode->endTextEdit();
        QCOMPARE(b.texts().size(), 1);
    }

    void deepCopyRebuildsFromDefaults()
    {
        ITextPathElement source;
        QFont big(QStringLiteral("Arial"));
        // A size far from the default makes the outline differ from one built with default values.
        big.setPixelSize(40);
        source.setFont(big);
        source.setPoint(QPointF(30, 60));
        source.setText(QStringLiteral("xy"));
        source.setColor(Qt::red);
        auto *copy = static_cast<ITextPathElement *>(source.deepCopy());
        QVERIFY(copy->getId() != source.getId());
        QCOMPARE(copy->text(), source.text());
        QCOMPARE(copy->font(), big);
        QCOMPARE(copy->point(), QPointF(30, 60));
        QCOMPARE(copy->color(), QColor(Qt::red));
        // The copy carries the font and the point, yet its outline is still that of a new element
        // given just the text.
        QCOMPARE(copy->path(), ITextPathElement(QStringLiteral("xy")).path());
        QVERIFY(copy->path() != source.path());
        // Setting the same text again rebuilds the outline from the copied font and point, so it
        // must not be skipped as unchanged.
        copy->setText(copy->text());
        QCOMPARE(copy->path(), source.path());
        // The copy was put on no slide, so the test deletes it.
        delete copy;
    }
};

QTEST_MAIN(TestITextPathMode)
#include "tst_itextpathmode.moc"
