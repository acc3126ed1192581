// test-label: xvfb
// test-link: fake_uvc
// The visualizer as a new user meets it, through the real window with only libuvc faked and the
// microphone a paced test tone: draw, type, erase, take photos with their annotations, cut a
// screenshot, flash a stroke, read with the line and the magnifier, spotlight, preview an area,
// record with a pause, and find the photos in the document workspace after leaving the page.
// Every state is saved beside the program under screens/ for a look.
#include <QtTest>

#include "apptestmain.h"
#include "recorderfixture.h"
#include "visualizerpagetest.h"
#include "board/item/itextelement.h"
#include "customui/document/idocument.h"
#include "customui/iimglist.h"
#include "customui/visualizer/icaptureframe.h"
#include "customui/visualizer/ireadassistframe.h"
#include "customui/visualizer/iselectpreviewwidget.h"
#include "customui/visualizer/ispotlightwidget.h"
#include "customui/visualizer/ivideorecordframe.h"
#include "customui/visualizer/ivisualizertypeframe.h"
#include "ffmpeg/icavinputstream.h"
#include "ffmpeg/iffmpegapi.h"
#include "iimagetansformthread.h"

using namespace VisualizerPage;

namespace {

// Stands in for the microphone: both the device name and the number are ignored, and a 440 Hz sine
// at 16000 samples a second is opened through FFmpeg's lavfi input. Without arealtime the filter
// would hand out samples as fast as they are read, and the sound would outrun the recording's
// clock. Returns FFmpeg's result, 0 or a negative error code. lavfi is found only once
// libavdevice's devices are registered.
int openTone(AVFormatContext **input, const QString &, int)
{
    return avformat_open_input(input, "sine=frequency=440:sample_rate=16000,arealtime",
                               av_find_input_format("lavfi"), nullptr);
}

} // namespace

// One long test slot between setup and cleanup, since each step builds on the board, tool and
// photo count the step before left behind. The helpers send input to the window and let Qt find
// the widget under the pointer, so a covered button does not get the click. A QVERIFY that fails
// inside a helper marks the test failed but returns from that helper only; the slot runs on to its
// own next check.
class TestIVisualizerTour : public Fixture
{
    Q_OBJECT
public:
    explicit TestIVisualizerTour(IApplication *app) : Fixture(app, QStringLiteral("ivisualizer_tour_")) {}

private:
    // Holds the ALSA configuration and the recorded videos, and is deleted with the test object.
    QTemporaryDir m_dir;
    // Paths read from the finish box, one added each time the exec hook runs.
    QStringList m_finished;

    QWindow *window() const { return frame()->windowHandle(); }
    // mapTo needs the main frame to be an ancestor of w.
    QPoint inWindow(QWidget *w, const QPoint &p) const { return w->mapTo(frame(), p); }

    // A click where the user sees the widget.
    void press(QWidget *w)
    {
        QVERIFY(w && w->isVisible() && w->isEnabled());
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, inWindow(w, w->rect().center()));
        QApplication::processEvents();
    }

    void pressOnBoard(const QPoint &viewPoint)
    {
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, inWindow(board()->viewport(), viewPoint));
        QApplication::processEvents();
    }

    void dragOnBoard(const QPoint &from, const QPoint &to)
    {
        QWidget *view = board()->viewport();
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, inWindow(view, from));
        // Multiplying before dividing keeps the steps even and ends exactly on the target: 480
        // pixels go in steps of 40, and i = 12 gives "to" itself.
        for (int i = 1; i <= 12; ++i)
            QTest::mouseMove(window(), inWindow(view, from + (to - from) * i / 12));
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, inWindow(view, to));
        QApplication::processEvents();
    }

    void type(const QString &text)
    {
        for (const QChar c : text) {
            // Qt's key codes for ASCII letters are those of the capitals, so "o" is sent as Key_O
            // while the event's text keeps the small letter. Meant for ASCII text only.
            const int key = c.toUpper().unicode();
            QTest::sendKeyEvent(QTest::Press, window(), Qt::Key(key), QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, window(), Qt::Key(key), QString(c), Qt::NoModifier);
        }
        QApplication::processEvents();
    }

    // A photo through the large button; answers the saved picture.
    QImage photo()
    {
        // Counted before the press, so that a quick save is not missed. The wait is qWaitFor
        // because the QTRY macros return without a value, which a function answering a QImage
        // cannot do. On a timeout the null image fails the caller's size check.
        const int before = page()->photoPaths().size();
        press(bar()->button(12));
        if (!QTest::qWaitFor([&] { return page()->photoPaths().size() == before + 1; }, 20000))
            return QImage();
        return QImage(page()->photoPaths().last());
    }

    // A snapshot in the slide's order; call it again after a change, as the QTRY checks do on
    // every try.
    QList<ITextElement *> texts() const
    {
        QList<ITextElement *> list;
        for (IElement *e : board()->currentSlide()->elements())
            if (auto *t = dynamic_cast<ITextElement *>(e))
                list << t;
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString config = m_dir.filePath(QStringLiteral("asound.conf"));
        QVERIFY(RecorderFixture::writeAlsaConfig(config, RecorderFixture::alsaConfig(QStringLiteral("camera_Mic"))));
        // Set before the page opens, because ALSA looks at this variable when it loads its
        // configuration.
        qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());
        ICAVInputStream::hooks().openAudioInput = openTone;
        // Takes the place of the box's modal exec, which would wait for a click that no one makes.
        // The box is shown and its events are run so that the grab has a finished layout. The cast
        // relies on the hook being given an IVideoRecordMsgBox.
        IVideoRecordFrame::hooks().exec = [this](QDialog *box) {
            m_finished << static_cast<IVideoRecordMsgBox *>(box)->pathLabel()->text();
            box->show();
            QApplication::processEvents();
            box->grab().save(QStringLiteral(LUMIFOLD_BIN_DIR "/screens/ivisualizer_tour_12_finish_box.png"));
            box->hide();
            return 0;
        };
        // Reports success without opening anything outside the test.
        IVideoRecordFrame::hooks().open = [](const QString &) { return true; };
        IConfigureService::instance()->setVideoPath(m_dir.filePath(QStringLiteral("videos")));
        g_video_format = QStringLiteral("mp4");
        // Comes last, so that the hooks, the video folder and the format are in place when the
        // page starts.
        openPage(QStringLiteral("Tour"));
    }

    void cleanupTestCase()
    {
        // Also runs when the visit stopped halfway, so a recording may still be going and is ended
        // before the page and camera.
        IFFmpegApi::instance()->destoryRecord();
        // A full visit has already left for the document workspace; only one cut short still has
        // the page to close.
        if (g_page_token == IBaseFrame::IVISUALIZER_TOKEN)
            closePage();
        ILinuxUsbDevice::instance()->stop();
        // The exec hook captures this test object and must not outlive it.
        IVideoRecordFrame::resetHooks();
        ICAVInputStream::hooks() = ICAVInputStreamHooks();
    }

    // Tools are picked by toolbar number: 0 select, 1 pen, 5 text, 7 eraser, 9 screenshot, 10
    // flash, 11 reading, 12 the large button, 13 photo or recording, 14 spotlight, 15 area
    // preview.
    void aNewUsersVisit()
    {
        // Draw, type and erase.
        press(bar()->button(1));
        dragOnBoard(at(0.2, 0.3), at(0.6, 0.3));
        QCOMPARE(paths().size(), 1);
        QVERIFY(near(shown(at(0.4, 0.3)), Qt::red));
        press(bar()->button(5));
        pressOnBoard(at(0.3, 0.6));
        QTRY_COMPARE(texts().size(), 1);
        type(QStringLiteral("Tour"));
        QCOMPARE(texts().first()->toPlainText(), QStringLiteral("Tour"));
        shoot(QStringLiteral("01_drawn_and_typed"));
        press(bar()->button(7));
        // Crosses the stroke at (0.25, 0.3): the sheet must show there again, while (0.5, 0.3) on
        // the same stroke stays red.
        dragOnBoard(at(0.25, 0.25), at(0.25, 0.35));
        QVERIFY(near(shown(at(0.25, 0.3)), kSheet, 20));
        QVERIFY(near(shown(at(0.5, 0.3)), Qt::red));
        shoot(QStringLiteral("02_erased"));

        // A photo carries the annotations; a screenshot is cut to its selection.
        press(bar()->button(0));
        const QImage whole = photo();
        QCOMPARE(whole.size(), kFrame);
        // Pixel (960, 324), on the part of the stroke the eraser left.
        QVERIFY(near(whole.pixelColor(int(0.5 * 1920), int(0.3 * 1080)), Qt::red));
        press(bar()->button(9));
        ICaptureFrame *shot = page()->captureFrame();
        QVERIFY(shot && shot->isVisible());
        shoot(QStringLiteral("03_screenshot_frame"));
        const int before = page()->photoPaths().size();
        IIToolButton *select = nullptr;
        for (IIToolButton *b : shot->buttonStrip()->findChildren<IIToolButton *>())
            if (b->buttonFlag().toInt() == 1)
                select = b;
        // If no button carries flag 1, select is still null and press fails its check instead of
        // dereferencing it.
        press(select);
        QTRY_COMPARE_WITH_TIMEOUT(page()->photoPaths().size(), before + 1, 20000);
        const QImage cut(page()->photoPaths().last());
        QVERIFY(cut.width() < kFrame.width() && cut.height() < kFrame.height());

        // Flash mode: a stroke that goes by itself.
        press(bar()->button(10));
        press(bar()->button(1));
        // Counted afresh rather than taken as 1, so the check does not depend on how erasing
        // changed the paths.
        const int strokes = paths().size();
        dragOnBoard(at(0.2, 0.8), at(0.7, 0.8));
        QCOMPARE(paths().size(), strokes + 1);
        shoot(QStringLiteral("04_flash_stroke"));
        QTRY_COMPARE_WITH_TIMEOUT(paths().size(), strokes, 10000);
        // Flash mode off again, or the stroke drawn during the recording would vanish too.
        press(bar()->button(10));
        press(bar()->button(0));

        // Reading: the line, the magnifier, the mask, off.
        press(bar()->button(11));
        IReadAssistFrame *assist = page()->readAssist();
        QVERIFY(assist && assist->isVisible());
        QTest::mouseMove(window(), inWindow(assist, QPoint(assist->width() / 2, 400)));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, inWindow(assist, QPoint(assist->width() / 2, 400)));
        QVERIFY(assist->magnifier()->isVisible());
        QTRY_VERIFY(!assist->magnifier()->pixmap(Qt::ReturnByValue).isNull());
        shoot(QStringLiteral("05_reading_line_magnifier"));
        // The same button steps on: line with magnifier, then mask, then off.
        press(bar()->button(11));
        shoot(QStringLiteral("06_reading_mask"));
        press(bar()->button(11));
        QVERIFY(!assist->isVisible());

        // The spotlight, closed with its own button.
        press(bar()->button(14));
        QVERIFY(page()->spotlight()->isVisible());
        shoot(QStringLiteral("07_spotlight"));
        press(page()->spotlight()->closeButton());
        QVERIFY(!page()->spotlight()->isVisible());

        // The area preview: only the dragged area, a click gives the whole picture back.
        press(bar()->button(15));
        ISelectPreviewWidget *preview = page()->selectPreview();
        QVERIFY(preview->isVisible());
        // Away from the window's edge, where a press would resize the frameless window.
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, inWindow(preview, QPoint(30, 30)));
        // Ends at a tenth of the preview's size, (192, 108) on one of 1920 by 1080; both must
        // exceed the starting 30. The area holds the dark surround, so the centre of the board
        // turns from sheet to grey.
        QTest::mouseMove(window(), inWindow(preview, QPoint(preview->width() / 10, preview->height() / 10)));
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, inWindow(preview, QPoint(preview->width() / 10, preview->height() / 10)));
        QVERIFY(preview->previewActive());
        QTRY_VERIFY(near(shown(at(0.5, 0.5)), QColor(70, 70, 75), 20));
        shoot(QStringLiteral("08_area_preview"));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, inWindow(preview, QPoint(500, 500)));
        QVERIFY(!preview->previewActive());
        // The click only dropped the area; the preview itself stays up until its button is pressed
        // again.
        press(bar()->button(15));
        QVERIFY(!preview->isVisible());

        // A recording with a pause, drawn on while it runs.
        press(bar()->button(13));
        shoot(QStringLiteral("09_choice"));
        // From here the large button opens the recording frame instead of taking a photo, so
        // photo() no longer works.
        press(page()->typeFrame()->button(1));
        press(bar()->button(12));
        IVideoRecordFrame *record = page()->videoRecordFrame();
        QVERIFY(record && record->isVisible());
        shoot(QStringLiteral("10_record_placing"));
        press(record->startButton());
        QVERIFY(IFFmpegApi::instance()->isRecording());
        press(bar()->button(1));
        dragOnBoard(at(0.3, 0.45), at(0.7, 0.55));
        // The label must be caught while it reads exactly one second, so keep the steps since the
        // start button short.
        QTRY_COMPARE_WITH_TIMEOUT(record->clockLabel()->text(), QStringLiteral("00 : 00 : 01"), 5000);
        shoot(QStringLiteral("11_recording"));
        press(record->pauseButton());
        QTest::qWait(800);
        press(record->resumeButton());
        QTest::qWait(800);
        press(record->stopButton());
        QVERIFY(!record->isVisible());
        // The path arrives through the exec hook once the recording is finished, and the file is
        // probed only then.
        QTRY_COMPARE_WITH_TIMEOUT(m_finished.size(), 1, 30000);
        QVERIFY(RecorderFixture::probe(m_finished.first()).ok);

        // Leaving the page: the photos are in the document workspace's list.
        const QStringList photos = page()->photoPaths();
        // The whole picture and the screenshot; the recording adds none.
        QCOMPARE(photos.size(), 2);
        IImgList *list = frame()->document()->listWidget();
        // Taken before the switch, so the check counts only what leaving the page adds.
        const int listed = list->count();
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), listed + 2, 20000);
        QTest::qWait(500);
        shoot(QStringLiteral("13_document_workspace"));
    }
};

int main(int argc, char **argv)
{
    // The test is built by a callback because it needs the application object, which
    // runInApplication passes in.
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIVisualizerTour>(app); });
}

#include "tst_ivisualizer_tour.moc"
