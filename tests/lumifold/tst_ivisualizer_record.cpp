// test-label: xvfb
// test-link: fake_uvc
// The screenshot frame and the screen recording through the real window and page: libuvc faked,
// the recorder real on this test's own X server, the microphone a paced test tone in place of an
// ALSA device (this machine has no sound card). Files are checked with ffprobe; the finish box
// and the opener are answered through the frame's hooks. Screens go beside the program.
#include <QtTest>
#include <QElapsedTimer>

#include "apptestmain.h"
#include "recorderfixture.h"
#include "visualizerpagetest.h"
#include "customui/iedittitle.h"
#include "customui/iitoolbutton.h"
#include "customui/visualizer/icaptureframe.h"
#include "customui/visualizer/ivideorecordframe.h"
#include "customui/visualizer/ivisualizertypeframe.h"
#include "ffmpeg/icavinputstream.h"
#include "ffmpeg/iffmpegapi.h"

using namespace VisualizerPage;

namespace {

// A paced 440 Hz tone in place of the camera's microphone.
int openTone(AVFormatContext **input, const QString &, int)
{
    // The arealtime filter holds the samples back to wall-clock speed. Without it the generator
    // would deliver as fast as it is read and the sound would outrun the recorded time. The device
    // name and the last argument are ignored, so the tone opens whatever device was asked for.
    return avformat_open_input(input, "sine=frequency=440:sample_rate=16000,arealtime",
                               av_find_input_format("lavfi"), nullptr);
}

// Looks a strip button up by its flag, not by its position. The tests use 0 for Back and 1 for
// Select; an unknown flag gives null, which the callers do not check for.
IIToolButton *stripButton(ICaptureFrame *frame, int flag)
{
    for (IIToolButton *b : frame->buttonStrip()->findChildren<IIToolButton *>())
        if (b->buttonFlag().toInt() == flag)
            return b;
    return nullptr;
}

} // namespace

// The slots share one page and run in the order they are declared. Later ones use what earlier
// ones left behind: the capture frame, the recording frame, the video folder. A slot moved forward
// or run alone may find these missing.
class TestIVisualizerRecord : public Fixture
{
    Q_OBJECT
public:
    explicit TestIVisualizerRecord(IApplication *app) : Fixture(app, QStringLiteral("ivisualizer_record_")) {}

private:
    // Holds the ALSA configurations and the recorded videos, and is removed with its contents when
    // the test object goes.
    QTemporaryDir m_dir;
    // Number of the last ALSA configuration written. Each change gets a new file name
    // (asound1.conf, asound2.conf), so a file already in use is not rewritten.
    int m_alsa = 0;
    // What the finish box was shown with, and what the opener was asked to open.
    QStringList m_boxPaths;
    QStringList m_opened;
    // Collects messages from two sources, the recorder's message hook and the frame's tell hook. A
    // test that counts entries depends on the list having been empty before.
    QStringList m_told;
    // The finish box's button to press while it runs: -1 none, else its index in the row.
    int m_boxButton = -1;

    QWidget *title() const { return frame()->editTitle(); }
    // Null until the camera button is first pressed with recording chosen. After that the same
    // frame is hidden and shown again.
    IVideoRecordFrame *recorder() const { return page()->videoRecordFrame(); }
    QString videoFolder() const { return m_dir.filePath(QStringLiteral("videos")); }

    // An ALSA configuration whose hinted device carries the camera's name, or none.
    void useAlsa(const QString &hinted)
    {
        const QString config = m_dir.filePath(QStringLiteral("asound%1.conf").arg(++m_alsa));
        // As in every helper here, a failed check only returns from the helper: the test is marked
        // failed, but the calling slot goes on.
        QVERIFY(RecorderFixture::writeAlsaConfig(config, RecorderFixture::alsaConfig(hinted)));
        qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());
    }

    // Hands the event straight to the widget, without any search for the widget under the pointer.
    // The drag therefore keeps reaching the frame whatever lies on top of it; windowDrag() is for
    // the cases where that search matters.
    static void send(QWidget *w, QEvent::Type type, const QPoint &p)
    {
        // Follows Qt's convention: a move has no causing button but reports the left one as held,
        // while a release names the left button and no longer reports it as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, p, w->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // A left-button drag through the window, so the window system picks the widget under it.
    void windowDrag(const QPoint &fromGlobal, const QPoint &toGlobal)
    {
        // Events sent to the QWindow go through Qt's own choice of child widget, which passes over
        // widgets that are transparent for mouse events. Sending to a widget directly would not
        // test that.
        QWindow *window = frame()->windowHandle();
        const QPoint a = frame()->mapFromGlobal(fromGlobal);
        const QPoint b = frame()->mapFromGlobal(toGlobal);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, a);
        // Ten equal steps, the last landing exactly on b. For a drag of (200, 40) the pointer
        // moves by (20, 4) each time.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window, a + (b - a) * i / 10);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, b);
        QApplication::processEvents();
    }

    // Picks what the camera button (12) will do next: button 1 of the type frame selects
    // recording, button 0 a photo. The type is read back, as later steps would otherwise open the
    // wrong frame.
    void chooseRecording(bool recording)
    {
        click(bar()->button(13));
        click(page()->typeFrame()->button(recording ? 1 : 0));
        QCOMPARE(page()->typeFrame()->takeType(), recording ? 1 : 0);
    }

    // The selection centred in the frame.
    static QRect centred(const QWidget *w, const QSize &size)
    {
        // Each half is cut to an integer separately. 800 x 600 in a 1200 x 800 frame starts at
        // (200, 100). With an odd size this matters: 641 in 1200 gives 600 - 320 = 280, while
        // (1200 - 641) / 2 would give 279.
        return QRect(w->width() / 2 - size.width() / 2, w->height() / 2 - size.height() / 2, size.width(),
                     size.height());
    }

    // The state expected whenever the frame opens, the first time or again: 800 x 600 centred, its
    // preset (index 3) checked, the clock at zero. Nothing from an earlier use may survive.
    void checkPlacing()
    {
        IVideoRecordFrame *r = recorder();
        QVERIFY(r && r->isVisible() && r->painterState());
        QCOMPARE(r->geometry(), QRect(QPoint(0, 0), page()->size()));
        QCOMPARE(r->getSelectRect(), centred(r, QSize(800, 600)));
        QVERIFY(r->presetButtons().at(3)->isChecked());
        QCOMPARE(r->clockLabel()->text(), QStringLiteral("00 : 00 : 00"));
        QVERIFY(r->sizeBar()->isVisible() && r->startButton()->isVisible() && !r->videoBar()->isVisible());
        // Only the two camera buttons are locked while the frame is open. The drawing tools stay
        // usable, unlike with the screenshot frame, which disables the whole bar.
        QVERIFY(!bar()->button(12)->isEnabled() && !bar()->button(13)->isEnabled());
        QVERIFY(bar()->button(1)->isEnabled());
        QVERIFY(!title()->isEnabled());
        // While placing, the frame must receive the mouse itself; it lets the mouse through only
        // once the recording runs.
        QVERIFY(!r->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // The frame is hidden, not destroyed, so the tests may keep their pointer to it. Everything
    // locked on opening has to be usable again.
    void checkClosed()
    {
        QVERIFY(!recorder()->isVisible());
        QVERIFY(!recorder()->sizeBar()->isVisible() && !recorder()->videoBar()->isVisible());
        QVERIFY(bar()->button(12)->isEnabled() && bar()->button(13)->isEnabled());
        QVERIFY(title()->isEnabled());
    }

    // Start on the shown frame: the recording runs.
    void start()
    {
        // Needs the frame open with its Start button showing. The recorder has to be running by
        // the time the click returns, so the checks below do not wait.
        QTest::mouseClick(recorder()->startButton(), Qt::LeftButton);
        QVERIFY(IFFmpegApi::instance()->isRecording());
        QVERIFY(recorder()->videoBar()->isVisible());
    }

    // The file a finish announcement named, once it is complete.
    QString finishedFile(QSignalSpy &finished)
    {
        // The spy must exist before the recording is stopped, or the signal could be missed. A
        // signal already caught is used at once; otherwise up to 30 seconds are allowed and a
        // timeout gives an empty path.
        if (finished.isEmpty() && !finished.wait(30000))
            return QString();
        // Taking the entry out of the spy lets the same spy wait for the next recording without
        // returning this path again.
        return finished.takeFirst().first().toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The ALSA configuration and all hooks are set before the page opens, so nothing in the
        // page can run with the real ones.
        useAlsa(QStringLiteral("camera_Mic"));
        ICAVInputStream::hooks().openAudioInput = openTone;
        IFFmpegApi::messageHook() = [this](const QString &text) { m_told << text; };
        // Stands in for the modal exec(): it records the path, presses the chosen button and
        // returns, so no test blocks waiting for a user.
        IVideoRecordFrame::hooks().exec = [this](QDialog *box) {
            auto *finish = static_cast<IVideoRecordMsgBox *>(box);
            m_boxPaths << finish->pathLabel()->text();
            // The box has to be shown and its events handled before it is grabbed, so that the
            // picture has the final layout.
            box->show();
            QApplication::processEvents();
            box->grab().save(QStringLiteral(LUMIFOLD_BIN_DIR "/screens/ivisualizer_record_finish_box.png"));
            // The buttons come in child order: index 0 opens the file, index 1 its directory. An
            // index outside the row just hides the box.
            const QList<IIToolButton *> row = box->findChildren<IIToolButton *>();
            if (m_boxButton >= 0 && m_boxButton < row.size())
                row.at(m_boxButton)->click();
            else
                box->hide();
            return 0;
        };
        // Reports success without starting any program; the tests then compare the recorded paths.
        IVideoRecordFrame::hooks().open = [this](const QString &path) {
            m_opened << path;
            return true;
        };
        IVideoRecordFrame::hooks().tell = [this](const QString &message, QWidget *) { m_told << message; };
        IConfigureService::instance()->setVideoPath(videoFolder());
        g_video_format = QStringLiteral("mp4");
        openPage(QStringLiteral("Record"));
    }

    void cleanupTestCase()
    {
        IFFmpegApi::instance()->destoryRecord();
        closePage();
        // These hooks hold lambdas that capture this object, so they are taken back while it is
        // still alive.
        IVideoRecordFrame::resetHooks();
        ICAVInputStream::hooks() = ICAVInputStreamHooks();
    }

    void screenshotFrameCropsThePhotoToTheSelection()
    {
        chooseRecording(false);
        // A zoom other than 1.0 is set first, otherwise the check that opening the frame resets it
        // would prove nothing.
        board()->scalex(1.5);
        click(bar()->button(9));
        ICaptureFrame *shot = page()->captureFrame();
        QVERIFY(shot && shot->isVisible());
        // The zoom is back at 100 % and the frame lies over the picture.
        QCOMPARE(board()->scaleValue(), 1.0);
        const QRectF video = board()->videoEleGlobalBoundingRect();
        QCOMPARE(shot->geometry(), QRect(page()->mapFromGlobal(video.topLeft().toPoint()), video.size().toSize()));
        QCOMPARE(shot->getSelectRect(), centred(shot, QSize(800, 600)));
        QVERIFY(!bar()->isEnabled() && !title()->isEnabled());
        const QRect s = shot->getSelectRect();
        QWidget *strip = shot->buttonStrip();
        QVERIFY(strip->isVisible());
        // QRect::right() is left + width - 1. For a selection at (200, 100) of 800 x 600 it is
        // 999, so a strip 200 wide sits at x = 999 - 200 - 2 = 797.
        QCOMPARE(strip->pos(), QPoint(s.right() - strip->width() - 2, s.bottom() - strip->height() - 2));
        shoot(QStringLiteral("screenshot_frame"));

        // Dragged 100 px left: the strip hides for the drag and comes back at the new corner.
        send(shot, QEvent::MouseButtonPress, s.center());
        // The drag is made of two moves so that the strip can be checked halfway, with the button
        // still down.
        send(shot, QEvent::MouseMove, s.center() - QPoint(50, 0));
        QVERIFY(!strip->isVisible());
        // Measured from the press point, not from the previous move: the selection ends 100 px to
        // the left, not 150.
        send(shot, QEvent::MouseMove, s.center() - QPoint(100, 0));
        send(shot, QEvent::MouseButtonRelease, s.center() - QPoint(100, 0));
        // Only the position may change; a drag from the centre must not resize the selection.
        const QRect moved = shot->getSelectRect();
        QCOMPARE(moved, s.translated(-100, 0));
        QVERIFY(strip->isVisible());
        QCOMPARE(strip->pos(), QPoint(moved.right() - strip->width() - 2, moved.bottom() - strip->height() - 2));

        // Select: the photo is the selection in camera pixels.
        const double scale = double(kFrame.width()) / board()->videoEleBoundingRect().width();
        // The selection's corner goes from the frame to global, to the viewport, to the scene, and
        // then relative to the picture's own corner. Leaving out a step would shift the expected
        // crop.
        const QPoint inVideo = board()->viewport()->mapFromGlobal(shot->mapToGlobal(moved.topLeft()));
        const QPointF scene = board()->mapToScene(inVideo) - board()->videoEleBoundingRect().topLeft();
        // The corner is rounded first and scaled afterwards: with a scale of 2, 10.4 becomes 10
        // and then 20, where scaling first would give 20.8.
        const QRect expected(int(qRound(scene.x()) * scale), int(qRound(scene.y()) * scale),
                             int(moved.width() * scale), int(moved.height() * scale));
        const int photos = page()->photoPaths().size();
        click(stripButton(shot, 1));
        QVERIFY(!shot->isVisible());
        QVERIFY(bar()->isEnabled() && title()->isEnabled());
        // The photo is added some time after the click, so its arrival is awaited; the frame
        // itself must already be closed.
        QTRY_COMPARE_WITH_TIMEOUT(page()->photoPaths().size(), photos + 1, 20000);
        const QImage photo(page()->photoPaths().last());
        // Within a pixel: the scene rectangle of the selection is rounded before it is scaled.
        QVERIFY2(qAbs(photo.width() - expected.width()) <= 1 && qAbs(photo.height() - expected.height()) <= 1,
                 qPrintable(QString("%1x%2").arg(photo.width()).arg(photo.height())));
        // The desk's corner and the sheet's edge where the camera picture has them.
        const QImage camera = documentFrame(kFrame).copy(expected);
        // The corner points lie 5 px inside, so a photo one pixel smaller than expected still
        // contains them. The tolerance of 30 allows for small colour differences.
        for (const QPoint &p : {QPoint(5, 5), QPoint(photo.width() / 2, photo.height() / 2),
                                QPoint(photo.width() - 5, photo.height() - 5)})
            QVERIFY2(near(photo.pixelColor(p), camera.pixelColor(p), 30), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));

        // Back closes without a photo; the photo hot key takes the selection like Select.
        click(bar()->button(9));
        QCOMPARE(shot->getSelectRect(), centred(shot, QSize(800, 600)));
        click(stripButton(shot, 0));
        QVERIFY(!shot->isVisible() && bar()->isEnabled());
        click(bar()->button(9));
        // The slot is called directly because the bar is disabled while the frame is open, so its
        // button could not be clicked.
        page()->slBoardToolBarClick(false, 12);
        QVERIFY(!shot->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(page()->photoPaths().size(), photos + 2, 20000);
        const QSize centredPhoto = QImage(page()->photoPaths().last()).size();
        QVERIFY(qAbs(centredPhoto.width() - int(800 * scale)) <= 1 && qAbs(centredPhoto.height() - int(600 * scale)) <= 1);
        // Three openings but only two new photos: the one closed with Back added none.
        QCOMPARE(page()->photoPaths().size(), photos + 2);
    }

    void screenshotStripAndSmallPicture()
    {
        ICaptureFrame *shot = page()->captureFrame();
        QVERIFY(shot);
        // Kept because the frame is made smaller below and has to go back over the picture for the
        // steps after that.
        const QRect geometry = shot->geometry();
        click(bar()->button(9));
        // A selection whose last column is at most the strip's width + 1: the strip at its left.
        QWidget *strip = shot->buttonStrip();
        const int w = strip->width();
        // With a strip 200 wide, a right edge of 201 would put it at 201 - 200 - 2 = -1, so it
        // goes to the left edge plus 2. An edge of 202 gives 0, and 500 gives 298.
        struct Case { int right; int x; };
        for (const Case &c : {Case{w + 1, 2}, Case{w + 2, w + 2 - w - 2}, Case{w + 300, 300 - 2}}) {
            // The two-point constructor includes both corners, so right() is exactly c.right.
            shot->setSelectRect(QRect(QPoint(0, 100), QPoint(c.right, 500)));
            shot->setButtonsVisible(true);
            QCOMPARE(strip->x(), c.x);
        }
        // A picture smaller than 800 x 600: the selection is held inside it.
        shot->setGeometryx(QRect(geometry.topLeft(), QSize(600, 400)));
        // Showing the frame works the selection out anew. 800 x 600 does not fit into 600 x 400,
        // so the selection becomes the whole frame.
        shot->setFrameVisible(true);
        QCOMPARE(shot->getSelectRect(), QRect(0, 0, 600, 400));
        shot->setGeometryx(geometry);

        // No camera: Select takes nothing and the frame stays.
        ICamera::instance()->closeCamera();
        const int photos = page()->photoPaths().size();
        click(stripButton(shot, 1));
        QVERIFY(shot->isVisible());
        // Photos arrive late, so an unchanged count means something only after a short wait.
        QTest::qWait(300);
        QCOMPARE(page()->photoPaths().size(), photos);
        click(stripButton(shot, 0));
        // The spy is created before the camera opens so that the result cannot slip by.
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        page()->openCamera();
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 20000);
        // The result signal alone is not enough: the following tests need pictures, so the first
        // one is awaited here.
        QTRY_VERIFY(!ICamera::instance()->captureImage(false).isNull());
    }

    void recordingFramePlacesWithPresetsAndQuits()
    {
        chooseRecording(true);
        // Shows that the frame is made on demand, which holds only if no earlier slot has opened
        // it.
        QVERIFY(!recorder());
        click(bar()->button(12));
        checkPlacing();
        IVideoRecordFrame *r = recorder();
        const QRect s = r->getSelectRect();
        QWidget *sizeBar = r->sizeBar();
        QCOMPARE(sizeBar->pos(), QPoint(s.right() - sizeBar->width() - 2, s.bottom() - sizeBar->height() - 2));
        // Start is centred on the middle of the first and last pixel: for 200 to 999 that is 1199
        // / 2 = 599, so a button 100 wide starts at 549.
        QCOMPARE(r->startButton()->pos(), QPoint((s.left() + s.right()) / 2 - r->startButton()->width() / 2,
                                                 (s.top() + s.bottom()) / 2 - r->startButton()->height() / 2));
        shoot(QStringLiteral("placing"));

        // Indexed by preset flag; flag 0 is the whole frame.
        const QSize sizes[] = {r->size(), QSize(1024, 768), QSize(1080, 720), QSize(800, 600), QSize(640, 480)};
        // 800 x 600 (flag 3) is left out as checkPlacing() has just covered it. Ending on 640 x
        // 480 gives Quit a changed state to reset.
        for (int flag : {1, 2, 0, 4}) {
            QTest::mouseClick(r->presetButtons().at(flag), Qt::LeftButton);
            QCOMPARE(r->getSelectRect(), centred(r, sizes[flag]));
            for (int i = 0; i < 5; ++i)
                QCOMPARE(r->presetButtons().at(i)->isChecked(), i == flag);
            QVERIFY(sizeBar->isVisible());
        }
        shoot(QStringLiteral("placing_640"));

        // Quit, and shown again: 800 x 600, preset 800*600.
        QTest::mouseClick(r->quitButton(), Qt::LeftButton);
        checkClosed();
        click(bar()->button(12));
        checkPlacing();

        // Stop while only placing: the frame closes, nothing was recording and no box follows.
        QSignalSpy finished(IFFmpegApi::instance(), &IFFmpegApi::sgRecordVideo);
        r->stopVideoRecord();
        checkClosed();
        // An announcement would come later through the event loop, so half a second is given
        // before counting none.
        QTest::qWait(500);
        QCOMPARE(finished.count(), 0);
        QVERIFY(m_boxPaths.isEmpty());
        // A Start sent while the Start button is hidden starts nothing.
        emit r->startButton()->clicked(false);
        // Emitting clicked() goes past the hidden button itself, so the refusal has to come from
        // the code connected to it.
        QVERIFY(!IFFmpegApi::instance()->isRecording());
    }

    void recordingCountsPausesDrawsAndFinishes()
    {
        click(bar()->button(12));
        IVideoRecordFrame *r = recorder();
        checkPlacing();
        // An odd-sized area is recorded at the even size above it.
        r->setSelectRect(QRect(300, 200, 641, 481));
        r->setButtonsVisible(true);
        QSignalSpy finished(IFFmpegApi::instance(), &IFFmpegApi::sgRecordVideo);
        // Index 0 is "Open file", which the exec hook presses as soon as the box comes up.
        m_boxButton = 0;
        m_opened.clear();

        QElapsedTimer recorded;
        QTest::mouseClick(r->startButton(), Qt::LeftButton);
        recorded.start();
        QVERIFY(IFFmpegApi::instance()->isRecording());
        QVERIFY(r->videoBar()->isVisible() && !r->sizeBar()->isVisible() && !r->startButton()->isVisible());
        QVERIFY(!r->painterState());
        // From here on the frame only draws on top; this attribute is what lets the pen stroke
        // below reach the board.
        QVERIFY(r->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(title()->isEnabled());
        QVERIFY(!bar()->button(12)->isEnabled() && !bar()->button(13)->isEnabled());
        QVERIFY(r->pauseButton()->isVisible() && !r->resumeButton()->isVisible());

        // The clock counts and the brackets go blue, then green.
        QTRY_COMPARE_WITH_TIMEOUT(r->clockLabel()->text(), QStringLiteral("00 : 00 : 01"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(r->bracketColor(), QColor(0, 0, 255), 3000);
        shoot(QStringLiteral("recording"));
        QTRY_COMPARE_WITH_TIMEOUT(r->bracketColor(), QColor(0, 255, 0), 5000);

        // A pen stroke through the frame reaches the board.
        bar()->button(1)->click();
        const int strokes = paths().size();
        const QPoint a = r->mapToGlobal(r->getSelectRect().center() - QPoint(100, 0));
        const QPoint b = r->mapToGlobal(r->getSelectRect().center() + QPoint(100, 40));
        // widgetAt() passes over mouse-transparent widgets, so it must find the board although the
        // frame covers it.
        QCOMPARE(QApplication::widgetAt(a), board()->viewport());
        windowDrag(a, b);
        QCOMPARE(paths().size(), strokes + 1);
        shoot(QStringLiteral("recording_stroke"));

        // Paused, the clock stands; resumed, it goes on from there.
        QTest::mouseClick(r->pauseButton(), Qt::LeftButton);
        QElapsedTimer paused;
        paused.start();
        QVERIFY(r->resumeButton()->isVisible() && !r->pauseButton()->isVisible());
        const int atPause = r->elapsedSeconds();
        const QString shown = r->clockLabel()->text();
        shoot(QStringLiteral("paused"));
        // Two seconds are longer than one step of the clock, so a clock still running would show a
        // changed text.
        QTest::qWait(2000);
        QCOMPARE(r->clockLabel()->text(), shown);
        QCOMPARE(r->elapsedSeconds(), atPause);
        QTest::mouseClick(r->resumeButton(), Qt::LeftButton);
        // Measured around both clicks, so that the time paused can be taken off the total below.
        const double pause = paused.elapsed() / 1000.0;
        QVERIFY(!r->resumeButton()->isVisible() && r->pauseButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(r->elapsedSeconds() > atPause, 5000);
        QTest::qWait(1000);

        QTest::mouseClick(r->stopButton(), Qt::LeftButton);
        // The time that should be in the file. With 9.0 s since Start and 2.1 s of pause, 6.9 s
        // are expected.
        const double seconds = recorded.elapsed() / 1000.0 - pause;
        checkClosed();
        QVERIFY(!r->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(r->clockLabel()->text(), QStringLiteral("00 : 00 : 00"));
        QVERIFY(r->presetButtons().at(3)->isChecked());

        // The box shows once the file is complete, and "Open file" opens that very file.
        const QString path = finishedFile(finished);
        QVERIFY(!path.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(m_boxPaths.size(), 1, 5000);
        QCOMPARE(m_boxPaths.last(), path);
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(videoFolder()).absolutePath());
        // The opener gets the canonical path, so the comparison uses that too and not the path as
        // announced.
        QCOMPARE(m_opened, QStringList{QFileInfo(path).canonicalFilePath()});
        QVERIFY(m_told.isEmpty());

        const RecorderFixture::Probe file = RecorderFixture::probe(path);
        QVERIFY(file.ok);
        const QJsonObject video = file.stream(QStringLiteral("video"));
        QCOMPARE(video.value("codec_name").toString(), QStringLiteral("h264"));
        // 641 x 481 was selected; the encoder's usual chroma format needs even sides, so each
        // grows by one instead of losing a column or a row.
        QCOMPARE(video.value("width").toInt(), 642);
        QCOMPARE(video.value("height").toInt(), 482);
        const QList<double> pictures = file.times(0);
        // n pictures span n - 1 intervals: 51 pictures over 5 seconds are a rate of 10, not 10.2.
        // The pause must leave no gap in these times, or the rate would drop.
        const double rate = (pictures.size() - 1) / (pictures.last() - pictures.first());
        QVERIFY2(rate > 8.5 && rate < 10.5, qPrintable(QString::number(rate)));
        const double duration = file.format.value("duration").toString().toDouble();
        // Half a second is less than the pause of two seconds, so a pause that ended up in the
        // file would fail here.
        QVERIFY2(qAbs(duration - seconds) < 0.5, qPrintable(QString("%1 s in the file, %2 s recorded").arg(duration).arg(seconds)));
        const QJsonObject sound = file.stream(QStringLiteral("audio"));
        QCOMPARE(sound.value("codec_name").toString(), QStringLiteral("aac"));
        // The rate of the test tone, which shows that the sound came from openTone() and was not
        // resampled.
        QCOMPARE(sound.value("sample_rate").toString(), QStringLiteral("16000"));

        // The next recording starts with the clock at zero again.
        click(bar()->button(12));
        QCOMPARE(r->clockLabel()->text(), QStringLiteral("00 : 00 : 00"));
        QTest::mouseClick(r->quitButton(), Qt::LeftButton);
    }

    // Each size preset is the size of the video written.
    void presetSizesAreRecordedAsNamed()
    {
        // Index 0 stays empty: the whole-frame preset has no fixed size and is not tested here.
        const QSize sizes[] = {QSize(), QSize(1024, 768), QSize(1080, 720), QSize(800, 600), QSize(640, 480)};
        chooseRecording(true);
        // No button is pressed, so the hook only hides the box after each recording.
        m_boxButton = -1;
        for (int flag : {1, 2, 3, 4}) {
            click(bar()->button(12));
            IVideoRecordFrame *r = recorder();
            QTest::mouseClick(r->presetButtons().at(flag), Qt::LeftButton);
            QCOMPARE(r->presetButtons().at(flag)->text(),
                     QStringLiteral("%1*%2").arg(sizes[flag].width()).arg(sizes[flag].height()));
            // A new spy for each preset, created before the recording starts, so a path belongs to
            // the size just recorded.
            QSignalSpy finished(IFFmpegApi::instance(), &IFFmpegApi::sgRecordVideo);
            start();
            QTest::qWait(1200);
            QTest::mouseClick(r->stopButton(), Qt::LeftButton);
            const QString path = finishedFile(finished);
            QVERIFY(!path.isEmpty());
            const RecorderFixture::Probe file = RecorderFixture::probe(path);
            QVERIFY(file.ok);
            const QJsonObject video = file.stream(QStringLiteral("video"));
            QCOMPARE(QSize(video.value("width").toInt(), video.value("height").toInt()), sizes[flag]);
        }
        // The boxes of these recordings were noted too; they are dropped so that later tests can
        // expect an empty list.
        m_boxPaths.clear();
    }

    // A preset the page cannot hold would be recorded at another size than it says: on a small
    // page (the window at its smallest) it is not offered.
    void presetsThePageCannotHoldAreNotOffered()
    {
        chooseRecording(true);
        const QRect start = frame()->geometry();
        frame()->resize(frame()->minimumSize());
        // The window system may apply the new size later, so it is awaited before the frame is
        // opened over the page.
        QTRY_COMPARE(frame()->size(), frame()->minimumSize());
        click(bar()->button(12));
        IVideoRecordFrame *r = recorder();
        // The condition the next check rests on: at least 600 high, so 800 x 600 fits, but under
        // 720, so 1080 x 720 and 1024 x 768 do not.
        QVERIFY2(r->height() >= 600 && r->height() < 720, qPrintable(QString::number(r->height())));
        // Flag 0 fits by definition, as it takes the page's own size; 3 and 4 are the two sizes
        // low enough.
        for (int flag = 0; flag < 5; ++flag)
            QCOMPARE(r->presetButtons().at(flag)->isEnabled(), flag == 0 || flag >= 3);
        QVERIFY(r->presetButtons().at(3)->isChecked());
        // A click on a preset not offered must change neither the selection nor the checked
        // button.
        QTest::mouseClick(r->presetButtons().at(2), Qt::LeftButton);
        QCOMPARE(r->getSelectRect().size(), QSize(800, 600));
        QVERIFY(r->presetButtons().at(3)->isChecked());
        shoot(QStringLiteral("presets_small_page"));
        QTest::mouseClick(r->quitButton(), Qt::LeftButton);

        // The window goes back to its old size, both for the later tests and to see that the
        // presets are offered again on reopening.
        frame()->setGeometry(start);
        QTRY_COMPARE(frame()->size(), start.size());
        click(bar()->button(12));
        for (QToolButton *preset : r->presetButtons())
            QVERIFY(preset->isEnabled());
        QVERIFY(r->presetButtons().at(3)->isChecked());
        QTest::mouseClick(r->quitButton(), Qt::LeftButton);
    }

    void finishBoxOpensOnlyWhatExists()
    {
        // Needs the recording frame made by an earlier slot. The box is used here without being
        // shown, by clicking its buttons directly.
        IVideoRecordMsgBox *box = recorder()->finishBox();
        const QList<IIToolButton *> row = box->findChildren<IIToolButton *>();
        QCOMPARE(row.size(), 3);
        m_boxButton = -1;
        // "Open directory": the video folder by its canonical path; a file gone opens nothing.
        struct Case { int button; QString label; QStringList opened; };
        const QString gone = m_dir.filePath(QStringLiteral("gone.mp4"));
        // canonicalFilePath() is empty for a path that does not exist, so the folder has to be
        // there by now.
        const QString folder = QFileInfo(videoFolder()).canonicalFilePath();
        // The last case names the folder by a detour: "/../videos" must be resolved before it
        // reaches the opener. An empty label, like a missing file, opens nothing.
        for (const Case &c : {Case{1, gone, {folder}}, Case{0, gone, {}}, Case{0, QString(), {}},
                              Case{0, videoFolder() + QStringLiteral("/../videos"), {folder}}}) {
            m_opened.clear();
            box->pathLabel()->setText(c.label);
            row.at(c.button)->click();
            QCOMPARE(m_opened, c.opened);
        }

        // A file that could not be finished gets a message, never the box.
        IFFmpegApi *api = IFFmpegApi::instance();
        QSignalSpy finished(api, &IFFmpegApi::sgRecordVideo);
        m_boxPaths.clear();
        m_told.clear();
        click(bar()->button(12));
        start();
        // The failure is emitted by hand with the running recording's own path, so the frame takes
        // it as its own.
        emit api->sgRecordFailed(api->outputPath());
        QCOMPARE(m_told.size(), 1);
        QVERIFY(m_told.first().contains(QFileInfo(api->outputPath()).fileName()));
        recorder()->stopVideoRecord();
        // The recording still finishes normally after the made-up failure. Waiting for it keeps
        // its signal apart from the next recording's.
        QVERIFY(!finishedFile(finished).isEmpty());
        // With the main window off no box is shown; a file of another recorder is not announced.
        click(bar()->button(12));
        start();
        frame()->setEnabled(false);
        recorder()->stopVideoRecord();
        QVERIFY(!finishedFile(finished).isEmpty());
        frame()->setEnabled(true);
        // The path is not one this frame recorded, so the announcement must be ignored even though
        // the window is enabled again.
        emit api->sgRecordVideo(videoFolder());
        // Covers all three announcements: the failed recording, the one with the window disabled
        // and the foreign path.
        QVERIFY(m_boxPaths.isEmpty());
        QCOMPARE(m_told.size(), 1);
        m_told.clear();
    }

    void aPageDestroyedWhileRecordingSavesWithoutTheBox()
    {
        // A page of its own, without the main window.
        auto *other = new IVisualizer(IBaseFrame::IVISUALIZER_TOKEN, nullptr);
        // Large enough for the default 800 x 600 selection.
        other->resize(1200, 800);
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other));
        other->typeFrame()->button(1)->setChecked(true);
        // Calls the slot as the camera button would, since the click helpers work on the main
        // window's page.
        other->slBoardToolBarClick(false, 12);
        IVideoRecordFrame *r = other->videoRecordFrame();
        QVERIFY(r && r->isVisible());
        QCOMPARE(r->geometry(), other->rect());
        QVERIFY(!other->toolBar()->button(12)->isEnabled());
        QSignalSpy finished(IFFmpegApi::instance(), &IFFmpegApi::sgRecordVideo);
        m_boxPaths.clear();
        QTest::mouseClick(r->startButton(), Qt::LeftButton);
        QVERIFY(IFFmpegApi::instance()->isRecording());
        QTest::qWait(1200);
        // No Stop is pressed: destroying the page has to end the recording itself, and at once, as
        // the next line does not wait.
        delete other;
        QVERIFY(!IFFmpegApi::instance()->isRecording());
        // The spy listens to the recorder, which outlives the page, so the file can still be
        // announced after the deletion.
        const QString path = finishedFile(finished);
        QVERIFY(RecorderFixture::probe(path).ok);
        QTest::qWait(300);
        QVERIFY(m_boxPaths.isEmpty());
    }

    void leavingThePageAndUnplugStopAndSave()
    {
        QSignalSpy finished(IFFmpegApi::instance(), &IFFmpegApi::sgRecordVideo);
        // The third button of the box, which neither opens the file nor the directory.
        m_boxButton = 2;
        m_boxPaths.clear();
        click(bar()->button(12));
        start();
        QTest::qWait(1500);
        // Left while paused.
        QTest::mouseClick(recorder()->pauseButton(), Qt::LeftButton);
        // Leaving must stop a paused recording as well as a running one, and the file must still
        // be complete.
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QVERIFY(!recorder()->isVisible());
        QVERIFY(!IFFmpegApi::instance()->isRecording());
        QString path = finishedFile(finished);
        QVERIFY(RecorderFixture::probe(path).ok);
        QTRY_COMPARE(m_boxPaths, QStringList{path});

        openPage(QStringLiteral("Record"));
        chooseRecording(true);
        click(bar()->button(12));
        start();
        QTest::qWait(1500);
        // The camera and its microphone leave.
        useAlsa(QString());
        // The configuration without the camera's name is in place before the unplug is announced,
        // so the recorder sees its microphone gone as it would on a real unplug.
        QVERIFY(IFFmpegApi::instance()->deviceDropped());
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        // Sent with the open camera's own key, so that it counts as this camera leaving.
        emit ILinuxUsbDevice::instance()->connectionChanged(false, g_camera_info.deviceKey);
        QTRY_VERIFY(!recorder()->isVisible());
        QVERIFY(!IFFmpegApi::instance()->isRecording());
        path = finishedFile(finished);
        QVERIFY(RecorderFixture::probe(path).ok);
        // Waits for the camera's answer to the unplug, so that it does not arrive during the
        // cleanup.
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 20000);
        useAlsa(QStringLiteral("camera_Mic"));
    }
};

int main(int argc, char **argv)
{
    // The test object is made inside the callback because the fixture needs the application
    // object, which exists only there.
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIVisualizerRecord>(app); });
}

#include "tst_ivisualizer_record.moc"
