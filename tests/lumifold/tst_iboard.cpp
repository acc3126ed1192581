/*
 * Builds boards the way the pages do and drives them with hand-built mouse, wheel, pinch and key
 * events, then checks modes, zoom, picture placement, scan area and annotations. PageBoard sets up
 * a shown board of fixed size with a slide, a video item and a starting mode. Input goes to the
 * viewport, the board passes it to the current mode, and a HandleSpy counts what that mode's
 * handle announces. Positions are given in scene coordinates and mapped to the view when needed,
 * since zoom and new frames shift the mapping.
 */
#include <QtTest>
#include <QStyleOptionGraphicsItem>
#include <QScreen>
#include <QApplication>

#include <QGestureEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPinchGesture>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/ielementframe.h"
#include "board/item/ipixmapitem.h"
#include "board/item/iscanneritem.h"
#include "board/item/itextelementframe.h"
#include "board/model/imodemanage.h"
#include "board/model/inonemode.h"
#include "board/model/iobjecterasemode.h"
#include "board/model/ipencilmode.h"
#include "board/model/ipointerasemode.h"
#include "board/model/iselectormode.h"
#include "board/model/itextmode.h"
#include "board/path/ipatherasemode.h"
#include "board/path/itextpathmode.h"
#include "board/model/iscannerareamode.h"
#include "board/path/ipathelement.h"
#include "board/path/ipencilpathmode.h"
#include "board/path/iselectorpathmode.h"
#include "board/model/ifiguremode.h"
#include "board/path/ifigurepathmode.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/itextelement.h"
#include "customui/itimemsgbox.h"
#include "iglobals.h"

namespace {

// A board built the way the pages build theirs.
struct PageBoard
{
    explicit PageBoard(IBOARD_ENUM::SceneDisplayMode display, QSize size = QSize(800, 800))
        : board(display)
    {
        board.resize(size);
        // The slide goes in before the video element, so that the element has a page to be added
        // to at once. boardBeforeItsPage() covers the other order.
        board.insert(new ISlide(&board), true);
        board.setCameraResolution(QSizeF(1920, 1080));
        board.setCameraPadingMargin(0, 0, 0, 0, 0);
        // Takes the board's size as the space a frame is fitted into, so the resize above has to
        // come first.
        video = new IPixmapItem(board.size());
        video->setZValue(IBOARD_ENUM::Z_VIDEO);
        board.setVideoElement(video);
        board.setMode(display == IBOARD_ENUM::SCENE_DISPLAY_SCANNER ? IBOARD_ENUM::MODE_SCANNER_AREA
                                                                    : IBOARD_ENUM::MODE_PATH_SELECTOR);
        board.show();
        // Mapping between scene, view and screen is dependable once the window is up. A
        // constructor cannot end the running test, hence just a warning.
        if (!QTest::qWaitForWindowExposed(&board))
            qWarning("board not shown");
        // Fixes the size once the window is shown, because the expected numbers below are worked
        // out for exactly this size.
        board.setMinimumSize(size);
        board.setMaximumSize(size);
    }

    // Gives null on a board without an overlay, so a test that relies on it has to check first.
    IScannerItem *overlay() const { return dynamic_cast<IScannerItem *>(board.scannerItem()); }

    IBoard board;
    IPixmapItem *video = nullptr;
};

// Counts a mode's press, move and release announcements and the last released point.
struct HandleSpy
{
    // The connections capture this and have no context object, so they last as long as the handle.
    // The spy must not be moved or destroyed while the handle can still announce something.
    explicit HandleSpy(IModeEventHandle *handle)
    {
        QObject::connect(handle, &IModeEventHandle::devicePress, [this](IDeviceArgs *) { ++presses; });
        QObject::connect(handle, &IModeEventHandle::deviceMove, [this](IDeviceArgs *a) {
            ++moves;
            lastMove = a->getDeviceEventArgs()->point.toPoint();
        });
        QObject::connect(handle, &IModeEventHandle::deviceRelease, [this](IDeviceArgs *a) {
            ++releases;
            released = a->getDeviceEventArgs()->point.toPoint();
        });
    }
    int presses = 0, moves = 0, releases = 0;
    QPoint lastMove, released;
};

void mouse(QWidget *viewport, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // A release leaves no button held. A move reports no changed button but keeps the given one in
    // the held set, which makes it a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// The result holds for the current zoom and scroll position, so it has to be worked out again
// after either changes.
QPoint viewOf(const IBoard &board, QPointF scenePoint)
{
    return board.mapFromScene(scenePoint);
}

QString noticeText(const IBoard &board)
{
    return board.zoomNotice()->label()->text();
}

QImage frame(QSize size, QColor colour = Qt::darkGreen)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestIBoard : public QObject
{
    Q_OBJECT

private slots:
    // Switches QStandardPaths to its test locations, so files stored through it stay apart from
    // the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void scannerAndVisualizerBoards()
    {
        PageBoard scanner(IBOARD_ENUM::SCENE_DISPLAY_SCANNER);
        QCOMPARE(scanner.board.modeType(), IBOARD_ENUM::MODE_SCANNER_AREA);
        QVERIFY(dynamic_cast<IScannerAreaMode *>(scanner.board.mode()));
        // Before any frame the overlay covers the whole board.
        QVERIFY(scanner.overlay());
        QCOMPARE(scanner.overlay()->size(), QSize(800, 800));
        QVERIFY(scanner.overlay()->isVisible());
        QCOMPARE(scanner.overlay()->scene(), scanner.board.currentSlide());
        // The tool defaults every board starts with.
        IBoardState *state = scanner.board.state();
        QCOMPARE(state->inkColor(), QColor(Qt::red));
        QCOMPARE(state->inkThickness(), 5.0);
        QCOMPARE(state->pointEraserSize(), QSizeF(100, 100));
        QCOMPARE(state->figureBackground(), QColor(Qt::blue));
        QCOMPARE(scanner.board.screenSize(), QSizeF(QGuiApplication::primaryScreen()->geometry().size()));
        // The page's text frame knows its board.
        auto *textFrame = dynamic_cast<ICommonTextElementFrame *>(scanner.board.sceneElementFrame());
        QVERIFY(textFrame);
        QCOMPARE(textFrame->board(), &scanner.board);

        PageBoard visualizer(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        QCOMPARE(visualizer.board.modeType(), IBOARD_ENUM::MODE_PATH_SELECTOR);
        QCOMPARE(visualizer.board.mode(),
                 static_cast<IModeBase *>(visualizer.board.modeManage()->selectorPathMode()));
        QVERIFY(!visualizer.board.scannerItem());
        // With no overlay the query still answers, with an empty polygon.
        QVERIFY(visualizer.board.scannerArea().isEmpty());
    }

    void modeSwitching()
    {
        IBoard board(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        board.insert(new ISlide(&board), true);
        IModeManage *manage = board.modeManage();
        IPencilPathMode *pen = manage->pencilPathMode();
        IDeviceEventArgs press(ISlidePoint(5, 5), nullptr, 175);

        board.setMode(IBOARD_ENUM::MODE_PATH_PEN);
        manage->onDeviceDown(&press);
        // The press leaves a record for device 175 in the pen. That record is the probe below: it
        // survives choosing the same mode again and is gone after a switch off and on.
        QVERIFY(pen->isFirstPoint(175));
        board.setMode(IBOARD_ENUM::MODE_PATH_PEN); // switched on again, not off
        QVERIFY(pen->isFirstPoint(175));
        // A number without a tool keeps the pen but switches it off and on.
        board.setMode(IBOARD_ENUM::ModeType(7));
        QCOMPARE(int(board.modeType()), 7);
        QCOMPARE(board.mode(), static_cast<IModeBase *>(pen));
        QVERIFY(pen->devicesDown().isEmpty());

        // Figure numbers configure their tool before it becomes current.
        board.setMode(IBOARD_ENUM::MODE_FIGURE_PENTAGON);
        // The number 5 is not set by the test, so it must come from setMode() itself.
        QCOMPARE(manage->figureMode()->polygonVertexCount(), 5);
        board.setMode(IBOARD_ENUM::MODE_PATH_ELLIPSE);
        QCOMPARE(manage->figurePathMode()->figureType(), IBOARD_ENUM::FIGURE_ELLIPSE);

        // 0 after 9: the overlay hides and events reach the none mode only.
        board.setMode(IBOARD_ENUM::MODE_SCANNER_AREA);
        // Fetched while its mode is current and used after the switch to check that the item was
        // hidden rather than deleted.
        IScannerItem *overlay = manage->scannerAreaMode()->scannerItem();
        QVERIFY(overlay && overlay->isVisible());
        board.setMode(IBOARD_ENUM::MODE_NONE);
        QVERIFY(!overlay->isVisible());
        QCOMPARE(board.mode(), static_cast<IModeBase *>(manage->noneMode()));
        HandleSpy none(manage->noneMode()->eventHandle());
        manage->onDeviceDown(&press);
        manage->onDeviceUp(&press);
        // The none mode announces neither the press nor the release to its listeners.
        QCOMPARE(none.presses + none.releases, 0);

        // A disabled mode gets nothing and the event copy stays unaccepted.
        board.setMode(IBOARD_ENUM::MODE_PATH_PEN);
        pen->setEnabled(false);
        QMouseEvent mouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        IDeviceEventArgs args(ISlidePoint(5, 5), &mouseEvent, 175);
        // A Qt event starts out accepted, so without this the check below could not tell whether
        // the mode had touched it.
        args.event->ignore();
        manage->onDeviceDown(&args);
        QVERIFY(!args.event->isAccepted());
        QVERIFY(pen->devicesDown().isEmpty());
        pen->setEnabled(true);
        // The same arguments are sent again, so the different result comes from the mode being
        // enabled.
        manage->onDeviceDown(&args);
        QVERIFY(args.event->isAccepted());
    }

    void boardOwnsItsToolsAndState()
    {
        auto *board = new IBoard(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        board->insert(new ISlide(board), true);
        board->setMode(IBOARD_ENUM::MODE_PATH_PEN);
        const IModeManage *m = board->modeManage();
        const QList<IModeBase *> modes{m->noneMode(), m->textMode(), m->pencilMode(), m->figureMode(),
                                       m->selectorMode(), m->pointEraseMode(), m->objectEraseMode(),
                                       m->scannerAreaMode(), m->textPathMode(), m->pathEraseMode(),
                                       m->pencilPathMode(), m->figurePathMode(), m->selectorPathMode()};
        // Every mode's event handle goes with its mode.
        QList<QPointer<QObject>> owned{board->state()};
        for (IModeBase *mode : modes)
            owned << mode->eventHandle();
        // The state plus 13 mode handles.
        QCOMPARE(owned.size(), 14);
        delete board;
        for (int i = 0; i < owned.size(); ++i)
            QVERIFY2(owned.at(i).isNull(), qPrintable(QString("object %1 outlives its board").arg(i)));
    }

    void modeDeviceBookkeeping()
    {
        IBoard board(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        IPencilPathMode *pen = board.modeManage()->pencilPathMode();
        HandleSpy spy(pen->eventHandle());
        IDeviceEventArgs a(ISlidePoint(1, 1), nullptr, 175);
        IDeviceEventArgs other(ISlidePoint(1, 1), nullptr, 3);
        pen->deviceDown(&a);
        // A second press of a device already down is not announced again, so presses stays at 1.
        pen->deviceDown(&a);
        pen->deviceMove(&other); // not down: no announcement
        // A release from a device that is not down is dropped in the same way as its move.
        pen->deviceUp(&other);
        pen->deviceMove(&a);
        pen->deviceUp(&a);
        QCOMPARE(spy.presses, 1);
        QCOMPARE(spy.moves, 1);
        QCOMPARE(spy.releases, 1);

        pen->setCursor(QStringLiteral("/nonexistent/cursor.png"), 32, 32);
        // A cursor picture that cannot be loaded leaves the mode with the plain arrow.
        QCOMPARE(pen->cursor().shape(), Qt::ArrowCursor);
    }

    void videoElementBounds()
    {
        IPixmapItem item(QSize(1600, 1200));
        QCOMPARE(item.boundingRect(), QRectF(0, 0, 1600, 1200));
        item.setImage(frame(QSize(1920, 1080)));
        // The frame is fitted with its proportions kept: 1600 / 1920 is smaller than 1200 / 1080,
        // so the width decides and the height becomes 1080 × 1600 / 1920 = 900.
        QCOMPARE(item.boundingRect(), QRectF(0, 0, 1600, 900));
        item.runCopyImage();
        QVERIFY(item.image().isNull());
        // Without an image the bounds go back to the full target size.
        QCOMPARE(item.boundingRect(), QRectF(0, 0, 1600, 1200));
        QVERIFY(!item.hasOpenGL());
    }

    void framesReachTheViewport()
    {
        PageBoard page(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        page.board.setVideoImage(QImage()); // ignored
        QCOMPARE(page.board.videoEleBoundingRect(), QRectF(0, 0, 800, 800));
        page.board.setVideoImage(frame(QSize(1920, 1080), Qt::red));
        // 800 / 1920 × 1080 = 450, so the lower 350 rows of the square board stay free of the
        // picture.
        QCOMPARE(page.board.videoEleBoundingRect(), QRectF(0, 0, 800, 450));

        const QImage grab = page.board.viewport()->grab().toImage();
        const QPoint centre = viewOf(page.board, QPointF(400, 225));
        QCOMPARE(QColor(grab.pixel(centre)), QColor(Qt::red));
        // Aspect kept: below the picture the board shows no frame.
        const QPoint below = viewOf(page.board, QPointF(400, 600));
        QVERIFY(QColor(grab.pixel(below)) != QColor(Qt::red));

        // A frame of the known size leaves the view where it is; after the camera closed, the
        // first frame centres the picture again.
        page.board.scalex(2.0);
        // Looks at a corner of the scene, so that a later centring shows up as a changed position.
        page.board.centerOn(QPointF(0, 0));
        const QPoint moved = viewOf(page.board, QPointF(0, 0));
        page.board.setVideoImage(frame(QSize(1920, 1080), Qt::blue));
        QCOMPARE(viewOf(page.board, QPointF(0, 0)), moved);
        // Drops the image, so the next frame counts as a first one although its size is the same
        // as before.
        page.board.runCopyImage();
        QVERIFY(page.video->image().isNull());
        page.board.setVideoImage(frame(QSize(1920, 1080), Qt::blue));
        QVERIFY(viewOf(page.board, QPointF(0, 0)) != moved);
    }

    // Panels, the screenshot frame and the magnifier place themselves with this rectangle.
    void videoRectInScreenCoordinates_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("zoom_1") << 1.0;
        QTest::newRow("zoom_2") << 2.0;
    }
    void videoRectInScreenCoordinates()
    {
        QFETCH(double, zoom);
        static_assert(std::is_same<decltype(std::declval<IBoard>().videoEleGlobalBoundingRect()), QRectF>::value,
                      "a rectangle in screen coordinates with integral values");
        PageBoard page(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        page.board.setVideoImage(frame(QSize(1920, 1080)));
        page.board.scalex(zoom);
        const QRectF global = page.board.videoEleGlobalBoundingRect();
        // At zoom 2 this is 1600 × 900, larger than the 800 × 800 board: the rectangle is not cut
        // to the visible part.
        QCOMPARE(global.size(), QSizeF(800 * zoom, 450 * zoom));
        const QPoint topLeft = page.board.viewport()->mapToGlobal(viewOf(page.board, QPointF(0, 0)));
        QCOMPARE(global.topLeft(), QPointF(topLeft));

        IBoard bare(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        // A board that has no video element answers with a zero rectangle.
        QCOMPARE(bare.videoEleGlobalBoundingRect(), QRectF(0, 0, 0, 0));
    }

    // The watermark over the live picture lands where the saved picture carries it: the per-cent
    // position of the shown picture, the font scaled by shown width over the camera's width.
    void watermarkOverTheLivePicture_data()
    {
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QRect>("shown");
        QTest::newRow("half_width") << QSize(960, 960) << QRect(0, 0, 960, 540);
        QTest::newRow("wide_board") << QSize(1600, 1200) << QRect(0, 0, 1600, 900);
    }
    void watermarkOverTheLivePicture()
    {
        QFETCH(QSize, target);
        QFETCH(QRect, shown);
        // The camera data is global, so it is kept here and put back at the end of the test.
        const ICameraInfo savedCamera = g_camera_info;
        g_camera_info.resolution = CameraResolution(1920, 1080, 30);
        // The item takes the watermark's text, font, colour and position from these globals when
        // it paints, so they have to be set before paint().
        g_watermark_enable = g_watermark_words_enable = true;
        g_watermark_date_enable = false;
        g_watermark_content = "WWWW";
        g_watermark_font_name = "DejaVu Sans";
        g_watermark_font_point = 48;
        g_watermark_font_color = "#000000";
        g_watermark_content_transparent = 100;
        g_watermark_content_x = 25;
        g_watermark_content_y = 50;

        IPixmapItem item(target);
        item.setImage(frame(QSize(1920, 1080), Qt::white));
        QCOMPARE(item.boundingRect(), QRectF(shown));
        QImage drawn(target, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            QStyleOptionGraphicsItem option;
            item.paint(&painter, &option, nullptr);
        }

        // The same text drawn by hand with the numbers the saved picture uses.
        const double factor = shown.width() / 1920.0;
        const int x = int(shown.width() * 25 / 100), y = int(50 * shown.height() / 100);
        QImage expected(target, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            QFont font("DejaVu Sans");
            font.setPointSizeF(48 * factor);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // The rectangle runs from the start point to the picture's lower right corner, so a
            // long text wraps at the picture's edge rather than at the edge of the image.
            painter.drawText(QRect(x, y, shown.width() - x, shown.height() - y),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, "WWWW");
        }
        // Returns the smallest rectangle around all pixels darker than mid-grey, or an empty one
        // if there are none. Pale pixels at smoothed glyph edges do not count.
        auto ink = [](const QImage &image) {
            QRect box;
            for (int r = 0; r < image.height(); ++r)
                for (int c = 0; c < image.width(); ++c)
                    if (qGray(image.pixel(c, r)) < 128)
                        box |= QRect(c, r, 1, 1);
            return box;
        };
        const QRect text = ink(drawn);
        QVERIFY(!text.isEmpty());
        QCOMPARE(text, ink(expected));
        // The slack allows for the blank space fonts leave to the left of a glyph and above it.
        QVERIFY(text.left() >= x && text.left() < x + 10 && text.top() >= y && text.top() < y + text.height());
        // a 48-point text at the shown scale: its glyphs are about that many pixels high
        const double em = 48 * factor * drawn.logicalDpiY() / 72.0;
        QVERIFY2(text.height() > 0.5 * em && text.height() < 1.2 * em, qPrintable(QString::number(text.height())));

        // An empty text draws only the picture.
        g_watermark_words_enable = false;
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            QStyleOptionGraphicsItem option;
            item.paint(&painter, &option, nullptr);
        }
        QVERIFY(ink(drawn).isEmpty());
        g_watermark_enable = false;
        g_camera_info = savedCamera;
    }

    void zoomClampAndNotice()
    {
        PageBoard page(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        IBoard &board = page.board;
        ITimeMsgBox *notice = board.zoomNotice();
        QCOMPARE(notice->parentWidget(), static_cast<QWidget *>(&board));
        QVERIFY(notice->isHidden());
        // Sets the zoom directly to a value near the limit, so one step crosses it: 9.5 × 1.1 =
        // 10.45 is cut to 10. At the lower end 0.06 × 0.5 = 0.03 is raised to 0.05.
        board.setTransform(QTransform::fromScale(9.5, 9.5));
        board.scalex(1.1);
        QCOMPARE(board.scaleValue(), 10.0);
        board.scalex(1.1);
        QCOMPARE(board.scaleValue(), 10.0);
        board.setTransform(QTransform::fromScale(0.06, 0.06));
        board.scalex(0.5);
        QVERIFY(qFuzzyCompare(board.scaleValue(), 0.05));

        board.setCameraShowsize(QSizeF(1600, 900));
        board.resetTransformx();
        QCOMPARE(board.scaleValue(), 1.0);
        // The notice relates the shown width to the camera's: 1600 / 1920 is 83 per cent, although
        // the view's own scale is 1.
        QCOMPARE(noticeText(board), QStringLiteral("83%"));
        QVERIFY(notice->isVisible());
        // The notice is a child of the board, so its position is relative to the board and not to
        // the screen.
        QCOMPARE(notice->pos(), ITimeMsgBox::centredIn(board.rect(), notice->size()));
        // Opaque for a second, then a one-second fade.
        QTRY_VERIFY_WITH_TIMEOUT(notice->fadeAnimation(), 3000);
        QCOMPARE(notice->fadeAnimation()->duration(), 1000);

        // The true zoom survives a rotation, where the scale entry alone is 0.
        board.setTransform(QTransform().rotate(90).scale(2, 2));
        QVERIFY(qFuzzyCompare(board.viewScale(), 2.0));
    }

    void scanAreaDragAndOverlay()
    {
        PageBoard page(IBOARD_ENUM::SCENE_DISPLAY_SCANNER);
        IBoard &board = page.board;
        board.setScannerMode(6);
        IScannerItem *overlay = page.overlay();
        QCOMPARE(overlay->cursor().shape(), Qt::CrossCursor);

        QWidget *vp = board.viewport();
        mouse(vp, QEvent::MouseButtonPress, viewOf(board, QPointF(100, 50)));
        mouse(vp, QEvent::MouseMove, viewOf(board, QPointF(200, 150)));
        mouse(vp, QEvent::MouseMove, viewOf(board, QPointF(300, 250)));
        mouse(vp, QEvent::MouseButtonRelease, viewOf(board, QPointF(300, 250)));
        QCOMPARE(overlay->scannerArea(), QRect(QPoint(100, 50), QPoint(300, 250)));
        // A QRect built from two points includes both, so its width is 300 - 100 + 1 = 201.
        QCOMPARE(board.scannerArea(), QPolygonF(QRectF(100, 50, 201, 201)));
        // The polygon made from a rectangle is closed: its first corner is repeated as the fifth
        // point.
        QCOMPARE(board.scannerArea().size(), 5);
        QCOMPARE(vp->cursor().shape(), Qt::CrossCursor);

        // Dragging up and left is kept as dragged.
        mouse(vp, QEvent::MouseButtonPress, viewOf(board, QPointF(300, 250)));
        mouse(vp, QEvent::MouseMove, viewOf(board, QPointF(120, 80)));
        mouse(vp, QEvent::MouseButtonRelease, viewOf(board, QPointF(120, 80)));
        // The area keeps its start as the left edge, here 300 with a right edge of 120, so width()
        // is negative. Code that needs a size has to normalise the rectangle first.
        QCOMPARE(overlay->scannerArea().left(), 300);
        QCOMPARE(overlay->scannerArea().right(), 120);

        // Mode 4 keeps the area and ignores presses; mode 6 clears it.
        board.setScannerMode(4);
        QCOMPARE(overlay->cursor().shape(), Qt::ArrowCursor);
        const QRect kept = overlay->scannerArea();
        mouse(vp, QEvent::MouseButtonPress, viewOf(board, QPointF(10, 10)));
        mouse(vp, QEvent::MouseMove, viewOf(board, QPointF(50, 50)));
        mouse(vp, QEvent::MouseButtonRelease, viewOf(board, QPointF(50, 50)));
        QCOMPARE(overlay->scannerArea(), kept);
        board.setScannerMode(6);
        QCOMPARE(overlay->scannerArea(), QRect());

        // Switching to 9 again clears the area as well.
        overlay->setScannerArea(QRect(1, 1, 10, 10));
        board.setMode(IBOARD_ENUM::MODE_PATH_PEN);
        QVERIFY(!overlay->isVisible());
        board.setMode(IBOARD_ENUM::MODE_SCANNER_AREA);
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->scannerArea(), QRect());
    }

    void overlayTexts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("text");
        QTest::newRow("area") << 6 << 0 << QStringLiteral("请 手 动 框 选 区 域");
        QTest::newRow("card_front") << 7 << 0 << QStringLiteral("请 放 证 件 正 面, 继 续 扫 描");
        QTest::newRow("card_back") << 7 << 1 << QStringLiteral("请 放 证 件 反 面, 继 续 扫 描");
        QTest::newRow("card_split") << 7 << 2 << QStringLiteral("区 域 内 证 件 将 被 拆 分");
        QTest::newRow("card_unknown_side") << 7 << 3 << QString();
        QTest::newRow("document") << 4 << 0 << QString();
        QTest::newRow("book") << 5 << 0 << QString();
        // The side matters in mode 7 alone; with side 1 this mode still shows no text.
        QTest::newRow("raw") << 8 << 1 << QString();
    }

    void overlayTexts()
    {
        QFETCH(int, mode);
        QFETCH(int, side);
        QFETCH(QString, text);
        // The lookup is static and needs no board; a combination it does not know gives an empty
        // string.
        QCOMPARE(IScannerItem::hintSource(mode, side), text);
    }

    void refitScalesTheSelectedArea()
    {
        PageBoard page(IBOARD_ENUM::SCENE_DISPLAY_SCANNER);
        IBoard &board = page.board;
        board.setScannerMode(6);
        board.setVideoImage(frame(QSize(1600, 1200))); // fits as 800 x 600
        QCOMPARE(page.overlay()->size(), QSize(800, 600));
        page.overlay()->setScannerArea(QRect(QPoint(100, 60), QPoint(300, 240)));
        // A frame of another shape re-fits the picture to 800 x 450: the area follows it.
        board.setVideoImage(frame(QSize(1920, 1080)));
        QCOMPARE(page.overlay()->size(), QSize(800, 450));
        // The width stays 800 and the height goes from 600 to 450, so the x values remain and the
        // y values shrink by 0.75: 60 becomes 45 and 240 becomes 180.
        QCOMPARE(page.overlay()->scannerArea(), QRect(QPoint(100, 45), QPoint(300, 180)));
    }

    void boardBeforeItsPage()
    {
        IBoard board(IBOARD_ENUM::SCENE_DISPLAY_SCANNER);
        auto *video = new IPixmapItem(QSize(400, 300));
        board.setVideoElement(video); // no page yet: kept, not added
        board.resize(640, 480);
        board.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&board), "board not shown");
        // A frame may arrive before there is a page; the element must take it without a slide.
        board.setVideoImage(frame(QSize(640, 480)));
        auto *slide = new ISlide(&board);
        board.insert(slide, true);
        // Inserting the slide as the current one also adds the video element the board had kept.
        QCOMPARE(video->scene(), slide);
        QVERIFY(board.getVideoRectRender(1, 1).size() == QSize(400, 300));
    }

    void pointerRouting()
    {
        PageBoard page(IBOARD_ENUM::SCENE_DISPLAY_SCANNER);
        IBoard &board = page.board;
        board.setVideoImage(frame(QSize(1920, 1080))); // picture 800 x 450 in an 800 x 800 board
        QWidget *vp = board.viewport();
        QSignalSpy clicks(&board, &IBoard::sgClickOnBoard);

        // Mode 9: a press outside the picture is a click on the board and nothing more.
        board.setScannerMode(6);
        // The picture ends at y 450, so y 600 is on the board but outside the picture.
        mouse(vp, QEvent::MouseButtonPress, viewOf(board, QPointF(100, 600)));
        mouse(vp, QEvent::MouseMove, viewOf(board, QPointF(200, 700)));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(page.overlay()->scannerArea(), QRect());
        // Ends this press, so that none is left open when the pen part begins.
        mouse(vp, QEvent::MouseButtonRelease, viewOf(board, QPointF(200, 700)));

        // Mode 5: leaving the picture ends the stroke at the last inside point.
        board.setMode(IBOARD_ENUM::MODE_PATH_PEN);
        HandleSpy pen(board.modeManage()->pencilPathMode()->eventHandle());
        mouse(vp, QEvent::MouseButtonPress, viewOf(board, QPointF(100, 100)));
        mouse(vp, QEvent::MouseMove, viewOf(board, QPointF(100, 400)));
        // This point is outside the picture, so the stroke is released at (100, 400). The real
        // release that follows adds no second one.
        mouse(vp, QEvent::MouseMove, viewOf(board, QPointF(100, 600)));
        mouse(vp, QEvent::MouseButtonRelease, viewOf(board, QPointF(100, 650)));
        QCOMPARE(pen.presses, 1);
        QCOMPARE(pen.moves, 1);
        QCOMPARE(pen.releases, 1);
        QCOMPARE(pen.released, viewOf(board, QPointF(100, 400)));

        // The right button reaches no mode.
        mouse(vp, QEvent::MouseButtonPress, viewOf(board, QPointF(100, 100)), Qt::RightButton);
        mouse(vp, QEvent::MouseButtonRelease, viewOf(board, QPointF(100, 100)), Qt::RightButton);
        QCOMPARE(pen.presses, 1);
        // The counts still stand at the values of the left-button stroke.
        QCOMPARE(pen.releases, 1);

        // The wheel zooms in every mode.
        QWheelEvent wheel(QPointF(400, 200), vp->mapToGlobal(QPoint(400, 200)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &wheel);
        // An angle delta of 120 is one notch of a usual wheel, and one notch up multiplies the
        // zoom by 1.1.
        QVERIFY(qFuzzyCompare(board.scaleValue(), 1.1));

        // A pinch zooms only in mode 1.
        QPinchGesture pinch;
        // Sets nothing but the last scale factor, so the 2.2 expected below, 1.1 × 2.0, shows that
        // the board zooms by that one.
        pinch.setLastScaleFactor(2.0);
        QGestureEvent gestureIn5({&pinch});
        QApplication::sendEvent(&board, &gestureIn5);
        QVERIFY(qFuzzyCompare(board.scaleValue(), 1.1));
        board.setMode(IBOARD_ENUM::MODE_PATH_SELECTOR);
        QGestureEvent gestureIn1({&pinch});
        QApplication::sendEvent(&board, &gestureIn1);
        QVERIFY(qFuzzyCompare(board.scaleValue(), 2.2));

        // A double click on the picture resets the view.
        mouse(vp, QEvent::MouseButtonDblClick, viewOf(board, QPointF(400, 225)));
        QCOMPARE(board.scaleValue(), 1.0);

        // Arrow keys are left to the page.
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(&board, &left);
        // A key event starts out accepted, so this shows that the board ignored it, which is what
        // lets Qt offer it to the parent.
        QVERIFY(!left.isAccepted());
    }

    void panningInSelectMode()
    {
        PageBoard page(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        IBoard &board = page.board;
        board.setVideoImage(frame(QSize(1920, 1080)));
        QWidget *vp = board.viewport();
        auto drag = [&](QPoint from, QPoint to) {
            mouse(vp, QEvent::MouseButtonPress, from);
            mouse(vp, QEvent::MouseMove, to);
            mouse(vp, QEvent::MouseButtonRelease, to);
        };

        // While the whole page fits the view it stays centred: there is nothing to pan to.
        const QPoint centred = viewOf(board, QPointF(0, 0));
        drag(QPoint(400, 200), QPoint(430, 220));
        QCOMPARE(viewOf(board, QPointF(0, 0)), centred);

        // Zoomed in, the picture follows the pointer.
        board.scalex(2.0);
        const QPoint start(400, 300);
        // The scene point under the pointer. After the drag it must lie under the new pointer
        // position, so the view moves one pixel per pixel at any zoom.
        const QPointF grabbed = board.mapToScene(start);
        drag(start, start + QPoint(30, 20));
        QCOMPARE(board.mapToScene(start + QPoint(30, 20)), grabbed);
        // Other modes leave the view where it is.
        board.setMode(IBOARD_ENUM::MODE_PATH_PEN);
        const QPoint before = viewOf(board, QPointF(0, 0));
        drag(start, start + QPoint(-40, 10));
        QCOMPARE(viewOf(board, QPointF(0, 0)), before);
        // Back to the mode that pans; otherwise the check with the text below would pass for the
        // wrong reason.
        board.setMode(IBOARD_ENUM::MODE_PATH_SELECTOR);

        // A press on a text element does not pan.
        auto *text = new ITextElement(QStringLiteral("note"));
        board.currentSlide()->add(text);
        text->setPos(board.mapToScene(start));
        // Aims at the middle of the text, since its origin alone might not hit anything.
        const QPoint onText = board.mapFromScene(text->mapToScene(text->boundingRect().center()));
        mouse(vp, QEvent::MouseButtonPress, onText);
        mouse(vp, QEvent::MouseMove, onText + QPoint(40, 0));
        mouse(vp, QEvent::MouseButtonRelease, onText + QPoint(40, 0));
        // The value from the pen part still applies, because nothing has moved the view since.
        QCOMPARE(viewOf(board, QPointF(0, 0)), before);
    }

    // One rule keeps the live picture, the text menu, the text toolbar and its palette in reach.
    void keptOnTheArea_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("kept");
        QTest::newRow("inside_stays") << QRectF(100, 100, 200, 100) << QRectF(100, 100, 200, 100);
        // The right edge would be at 900 and the lower one at 650, so the rectangle moves back by
        // 100 and 50. Its size does not change.
        QTest::newRow("past_right_and_bottom") << QRectF(700, 550, 200, 100) << QRectF(600, 500, 200, 100);
        QTest::newRow("past_left_and_top") << QRectF(-50, -20, 200, 100) << QRectF(0, 0, 200, 100);
        QTest::newRow("exactly_the_area") << QRectF(0, 0, 800, 600) << QRectF(0, 0, 800, 600);
        QTest::newRow("larger_leaving_a_gap_left") << QRectF(100, 0, 1000, 600) << QRectF(0, 0, 1000, 600);
        // The right edge is at 500 and leaves a gap up to 800, so the rectangle moves right until
        // its edges meet: 800 - 1000 = -200.
        QTest::newRow("larger_leaving_a_gap_right") << QRectF(-500, 0, 1000, 600) << QRectF(-200, 0, 1000, 600);
        // A rectangle larger than the area may stick out on all sides, as long as it leaves no
        // gap.
        QTest::newRow("larger_covering_stays") << QRectF(-100, -50, 1000, 700) << QRectF(-100, -50, 1000, 700);
    }

    void keptOnTheArea()
    {
        QFETCH(QRectF, rect);
        QFETCH(QRectF, kept);
        QCOMPARE(IBoard::keptOn(rect, QRectF(0, 0, 800, 600)), kept);
    }

    void annotationRender()
    {
        PageBoard page(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        IBoard &board = page.board;
        board.setVideoImage(frame(QSize(1920, 1080), Qt::red));
        QImage empty = board.getVideoRectRender(1, 1);
        QCOMPARE(empty.size(), QSize(800, 450));
        QCOMPARE(empty.format(), QImage::Format_ARGB32);
        // Looks at every seventh pixel in both directions. One that is not transparent would mean
        // the red live picture had got into the annotations.
        bool transparent = true;
        for (int y = 0; y < empty.height() && transparent; y += 7)
            for (int x = 0; x < empty.width(); x += 7)
                if (qAlpha(empty.pixel(x, y)) != 0) { transparent = false; break; }
        QVERIFY(transparent);
        // The picture is left out of the render but must still be visible on the board afterwards.
        QVERIFY(page.video->isVisible());

        // An annotation shows; the visible text frame does not, and is shown again afterwards.
        // A path element paints with what its kind sets on the painter: here a plain fill.
        struct FilledPath : IPathElement
        {
            void paint(QPainter *p, const QStyleOptionGraphicsItem *o, QWidget *w) override
            {
                p->setPen(Qt::NoPen);
                p->setBrush(brush());
                IPathElement::paint(p, o, w);
            }
        };
        auto *path = new FilledPath();
        QPainterPath square;
        square.addRect(100, 100, 50, 50);
        path->setPath(square);
        path->setBrush(Qt::blue);
        board.currentSlide()->add(path);
        ISceneElementFrame *textFrame = board.sceneElementFrame();
        auto *frameItem = dynamic_cast<ITextElementFrame *>(textFrame);
        frameItem->setRect(300, 300, 80, 80);
        textFrame->showFrame(true);
        const QImage withInk = board.getVideoRectRender(2, 2);
        QCOMPARE(withInk.size(), QSize(1600, 900));
        // The render is twice the scene size, so the square from 100 to 150 covers 200 to 300 and
        // this pixel is its middle.
        QCOMPARE(QColor(withInk.pixel(250, 250)), QColor(Qt::blue));
        QCOMPARE(qAlpha(withInk.pixel(0, 0)), 0);
        QVERIFY(textFrame->isVisible());
    }

    void selectionAndElements()
    {
        PageBoard page(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        IBoard &board = page.board;
        auto *text = new ITextElement(QStringLiteral("t"));
        auto *path = new IPathElement();
        board.currentSlide()->add(text);
        board.currentSlide()->add(path);
        board.setSelected(text, true);
        QCOMPARE(board.sceneElementFrame()->delegated(), static_cast<QGraphicsItem *>(text));
        // A selected text goes to the scene's own text frame and must not turn up in the general
        // element frame.
        QVERIFY(board.elementFrame()->eventSource().isEmpty());
        board.setSelected(path, true);
        // Just the path is listed; the text selected earlier is not carried over.
        QCOMPARE(board.elementFrame()->eventSource(), QList<QGraphicsItem *>{path});
        QVERIFY(board.elementFrame()->isVisible());
    }

    void validElements_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("valid");
        for (int t : {65538, 65540, 65541, 65545, 65546, 65547, 65548, 65550, 65551, 65552})
            QTest::newRow(qPrintable(QString::number(t))) << t << true;
        // The accepted numbers are not one range: 65539 and 65549 lie between accepted ones, while
        // 65537 and 65553 are just outside them.
        for (int t : {65537, 65539, 65549, 65553, 8, 0})
            QTest::newRow(qPrintable(QString::number(t))) << t << false;
    }

    void validElements()
    {
        QFETCH(int, type);
        QFETCH(bool, valid);
        struct Typed : QGraphicsRectItem
        {
            int kind = 0;
            // Lets one plain item report any number, which shows that the check goes by type() and
            // not by the class.
            int type() const override { return kind; }
        } item;
        item.kind = type;
        QCOMPARE(IBoard::isValidElement(&item), valid);
        QVERIFY(!IBoard::isValidElement(nullptr));
    }
};

QTEST_MAIN(TestIBoard)
#include "tst_iboard.moc"
