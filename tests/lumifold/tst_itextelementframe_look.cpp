// test-label: xvfb
// Screenshots of a text element selected with its frame and handles, being edited (dotted line,
// caret) and locked (unlock handle only). They are written to LUMIFOLD_SCREENS_DIR when set, else
// to "screens" beside the test program.
#include <QtTest>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/ipixmapitem.h"
#include "board/item/itextelement.h"
#include "board/item/itextframebutton.h"

namespace {

// The page frame with its handle images, as the page gives them.
class HandleFrame : public ICommonTextElementFrame
{
public:
    HandleFrame() : ICommonTextElementFrame(false, nullptr)
    {
        for (ITextFrameButton *b : {m_leftMidButton, m_rightMidButton, m_bottomRightButton, m_topLeftButton,
                                    m_topRightButton, m_bottomLeftButton})
            b->setFileName(QStringLiteral(":/itemframe/resize.svg"), 1.0);
        m_unlockButton->setFileName(QStringLiteral(":/itemframe/lock.svg"), 1.0);
    }
    // Gives the lock's centre or the bottom-right handle's, in scene coordinates. It works for a
    // hidden handle too, so a test can look at the place where nothing should be drawn.
    QPointF handleCentre(bool unlock) const
    {
        return (unlock ? m_unlockButton : m_bottomRightButton)->sceneBoundingRect().center();
    }
};

} // namespace

// Each row builds its own board, brings the text into one state, saves a picture of the board and
// then checks pixels of that same picture. The file is saved before the pixel checks, so it is
// there to look at when one of them fails.
class TestITextElementFrameLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QByteArray dir = qgetenv("LUMIFOLD_SCREENS_DIR");
        m_dir = dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/screens")
                              : QString::fromLocal8Bit(dir);
        // This also succeeds when the folder is already there, so repeated runs write over their
        // earlier pictures.
        QVERIFY(QDir().mkpath(m_dir));
    }

    void textFrame_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("selected") << 0;
        QTest::newRow("editing") << 1;
        QTest::newRow("locked") << 2;
    }

    void textFrame()
    {
        QFETCH(int, state);
        IBoard board(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        board.resize(640, 480);
        auto *page = new ISlide(&board);
        board.insert(page, true);
        auto *frame = new HandleFrame;
        page->setSceneElementFrame(frame);
        auto *video = new IPixmapItem(board.size());
        // The picture item has to be in place as the board's video element before setVideoImage is
        // called below.
        video->setZValue(IBOARD_ENUM::Z_VIDEO);
        board.setVideoElement(video);
        board.show();
        board.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&board));
        QVERIFY(board.transform().isIdentity());

        QImage picture(640, 480, QImage::Format_RGB32);
        // One flat colour behind everything, so that any pixel that differs from it must have been
        // drawn on top.
        picture.fill(QColor(236, 233, 226));
        board.setVideoImage(picture);

        auto *text = new ITextElement(QStringLiteral("Chapter 3: the margins of the page"));
        QFont font = text->font();
        font.setPointSize(20);
        text->setFont(font);
        text->setDefaultTextColor(QColor(30, 40, 120));
        text->setTextWidth(300);
        // Locked before it is selected, so the frame shows the right handles from the start.
        text->setLocked(state == 2);
        page->add(text);
        // The place is chosen in view pixels and mapped back, so the text lands at the same spot
        // in the picture wherever the scene's origin is.
        text->setPos(board.mapToScene(QPoint(160, 170)));
        board.setSelected(text, true);
        auto *frameItem = dynamic_cast<ITextElementFrame *>(board.sceneElementFrame());
        // Confirms that the board uses the frame with the handle images and not one of its own.
        QCOMPARE(frameItem, frame);
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->isLocked(), state == 2);
        if (state == 1) {
            frame->textItemBeginEdit();
            QVERIFY(text->hasFocus());
        }
        // Leaves time for the layout, the focus change and pending repaints before the picture is
        // taken.
        QTest::qWait(50);
        QApplication::processEvents();

        const QImage shot = board.grab().toImage();
        QVERIFY(shot.save(QDir(m_dir).filePath(QStringLiteral("text_frame_%1.png").arg(QTest::currentDataTag()))));

        // Along the top line: blue everywhere when solid, with gaps when dotted.
        const QRectF line = frame->mapRectToScene(QRectF(frame->getTopLeftArea().center(),
                                                          frame->getBottomRightArea().center()));
        const QPoint start = board.mapFromScene(line.topLeft());
        int blue = 0, other = 0;
        // Looks at 180 pixels, starting 20 in from the corner to keep away from its handle and
        // ending well before the far end of a frame around a text 300 wide.
        for (int x = start.x() + 20; x < start.x() + 200; ++x) {
            // Blue has to exceed red by more than 60. The background has less blue than red, so it
            // counts as other.
            const QColor c = shot.pixelColor(x, start.y());
            (c.blue() > c.red() + 60 ? blue : other) += 1;
        }
        QVERIFY(blue > 0);
        // Up to 20 odd pixels of the 180 are let through for a solid line; a dotted one must leave
        // more than that. The locked frame is expected to be solid as well.
        QCOMPARE(other > 20, state == 1);
        // The bottom-right handle shows unless locked; the lock shows only when locked.
        const auto drawn = [&](const QRectF &sceneRect) {
            // A scene rectangle maps to a polygon in the view, hence the bounding rectangle. The
            // right and bottom of a QRect are its last pixels, so both loops include them.
            const QRect r = board.mapFromScene(sceneRect).boundingRect();
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (shot.pixelColor(x, y) != QColor(236, 233, 226))
                        return true;
            return false;
        };
        // Just inside the frame's corner, where only the handle's disc can be.
        const QPointF corner = frame->handleCentre(false);
        // The patch of 2 by 2 lies up and left of the corner, off both frame lines, so the line
        // itself cannot be taken for the handle.
        QCOMPARE(drawn(QRectF(corner - QPointF(5, 5), QSizeF(2, 2))), state != 2);
        const QPointF lock = frame->handleCentre(true);
        QCOMPARE(drawn(QRectF(lock - QPointF(5, 5), QSizeF(10, 10))), state == 2);
    }

private:
    QString m_dir;
};

QTEST_MAIN(TestITextElementFrameLook)
#include "tst_itextelementframe_look.moc"
