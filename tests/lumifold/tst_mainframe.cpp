/*
 * Drives the application's real main window from inside a running event loop and checks window
 * states, page switching, dragging, resizing and shutdown. The tests click title bar buttons or
 * send mouse events to the title bar and the native window, then read back geometry, button
 * visibility and the globals the application keeps. Key, drag-area and unplug decisions are also
 * checked directly through static functions, with tables of inputs. One window serves every test,
 * so the slots depend on their order: the first sees the launch state, most put back what they
 * change, and the last closes the window.
 */
#include <QtTest>
#include <QStackedLayout>
#include <QScreen>
#include <QLayout>

#include "apptestmain.h"
#include "customui/document/idocument.h"
#include "customui/framelesswidget.h"
#include "customui/iedittitle.h"
#include "customui/isettingframe.h"
#include "customui/scanner/iscanner.h"
#include "customui/visualizer/ivisualizer.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "ilinuxusbdevice.h"
#include "mainframe.h"
#include "service/iconfigureservice.h"

// Runs inside the application's own event loop, against the window IApplication::exec builds.
class TestMainFrame : public QObject
{
    Q_OBJECT
public:
    // Borrows the application; nothing here deletes it.
    explicit TestMainFrame(IApplication *app) : m_app(app) {}

private:
    IApplication *m_app;
    // Looked up on each call instead of being cached in the constructor, so the tests follow
    // whatever window the application holds at that moment.
    MainFrame *frame() const { return m_app->mainFrame(); }
    IEditTitle *title() const { return frame()->editTitle(); }
    // Gives null when the id has no button or the widget is not a QAbstractButton. The tests click
    // the result without a check, so pass only ids of real buttons.
    QAbstractButton *titleButton(int id) const { return qobject_cast<QAbstractButton *>(title()->button(id)); }
    // Asks whether the button is hidden relative to the title bar, not whether it is on screen.
    // The answer therefore stays meaningful while the window itself is minimised or not yet
    // exposed.
    bool shown(int id) const { return title()->button(id)->isVisibleTo(title()); }

    // Delivers one left-button event straight to the title bar. sendEvent is synchronous, so the
    // handler has finished when this returns and the caller can check its effect at once.
    void sendTitleMouse(QEvent::Type type, QPoint pos)
    {
        // Qt's convention for mouse events: a move names no causing button but reports the left
        // one as held, while a release names the left button and reports none held. A handler that
        // tests buttons() during a move relies on this.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // The global position is worked out at the time of sending, so after a move has shifted
        // the window the same local point maps to a different place on the screen.
        QMouseEvent e(type, QPointF(pos), title()->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(title(), &e);
    }

    // Common starting point for tests that need a maximised window, whatever state the previous
    // test left. A failing check in here returns only from this helper; the calling test carries
    // on.
    void backToMaximised()
    {
        // Going through the plain state first makes showMaximized a real state change even when
        // the window is already maximised or full screen.
        frame()->setWindowState(Qt::WindowNoState);
        frame()->showMaximized();
        QTRY_VERIFY(frame()->isMaximized());
        // The state flag can change before the geometry does, so both are waited for. The drag
        // test computes its expected rectangle from this geometry.
        QTRY_COMPARE(frame()->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    }

private slots:
    // Has to run first: it checks the state right after launch, before any test has switched a
    // page or changed the window.
    void launchedWindow()
    {
        QVERIFY(frame());
        QCOMPARE(frame()->objectName(), QStringLiteral("mainframe"));
        QVERIFY(frame()->windowFlags() & Qt::FramelessWindowHint);
        QTRY_VERIFY(frame()->isMaximized());
        // The application forwards the mouse events of this native window to the resizer.
        QCOMPARE(frame()->windowHandle()->objectName(), QStringLiteral("mainframeWindow"));

        QStackedLayout *stack = frame()->stackedLayout();
        // The stack order is the page numbering used throughout: index 0 is the document page, 1
        // the scanner, 2 the visualizer, and g_page_token follows the same numbers. Reordering the
        // stack breaks the switching tests.
        QCOMPARE(stack->count(), 3);
        QCOMPARE(stack->widget(0), static_cast<QWidget *>(frame()->document()));
        QCOMPARE(stack->widget(1), static_cast<QWidget *>(frame()->scanner()));
        QCOMPARE(stack->widget(2), static_cast<QWidget *>(frame()->visualizer()));
        QCOMPARE(stack->currentIndex(), 0);
        QCOMPARE(g_page_token, 0);
        QCOMPARE(frame()->document()->token(), IBaseFrame::IDOCUMENT_TOKEN);
        QCOMPARE(frame()->scanner()->token(), IBaseFrame::ISCANNER_TOKEN);
        QCOMPARE(frame()->visualizer()->token(), IBaseFrame::IVISUALIZER_TOKEN);
        QCOMPARE(frame()->layout()->itemAt(0)->widget(), static_cast<QWidget *>(title()));
        // The cast drops the fraction, and the window has to truncate the same way. With a rate of
        // 1.25, for example, 70 gives 87.5 and the expected height is 87.
        QCOMPARE(title()->height(), int(70 * IGHEIGHTRATE));
        QCOMPARE(frame()->minimumSize(), QSize(int(1200 * IGSQUARERATE), int(750 * IGSQUARERATE)));
        QCOMPARE(m_app->scanner(), frame()->scanner());
        QCOMPARE(m_app->document(), frame()->document());
        QCOMPARE(m_app->visualizer(), frame()->visualizer());

        QVERIFY(titleButton(IEditTitle::BUTTON_DOCUMENT)->isChecked());
        // The two buttons swap places: a maximised window offers full screen, any other state
        // offers maximise. The drag and full-screen tests check the same pairing.
        QVERIFY(shown(IEditTitle::BUTTON_FULLSCREEN));
        QVERIFY(!shown(IEditTitle::BUTTON_MAXIMIZE));

        // The worker's six results reach the pages (a disconnect succeeds only for a connection
        // that exists; each is made again at once).
        IImageTansformThread *worker = frame()->imageThread();
        QVERIFY(worker);
        QCOMPARE(worker->parent(), frame());
        IScanner *scanner = frame()->scanner();
        IDocument *document = frame()->document();
        IVisualizer *visualizer = frame()->visualizer();
        const auto wired = [worker](auto signal, auto *page, auto slot) {
            if (!QObject::disconnect(worker, signal, page, slot))
                return false;
            QObject::connect(worker, signal, page, slot);
            return true;
        };
        QVERIFY(wired(&IImageTansformThread::sgError, scanner, &IScanner::slScannerError));
        QVERIFY(wired(&IImageTansformThread::sgScannerImage, scanner, &IScanner::slScannerImage));
        QVERIFY(wired(&IImageTansformThread::sgFolderList, document, &IDocument::slFolderList));
        QVERIFY(wired(&IImageTansformThread::sgDocumentImage, document, &IDocument::slDocumentImage));
        QVERIFY(wired(&IImageTansformThread::sgScheduleValue, document, &IDocument::slScheduleValue));
        QVERIFY(wired(&IImageTansformThread::sgVisualizerImage, visualizer, &IVisualizer::slVisualizerImage));
    }

    void titleButtonsSwitchPages()
    {
        titleButton(IEditTitle::BUTTON_SCANNER)->click();
        QCOMPARE(g_page_token, 1);
        QCOMPARE(frame()->stackedLayout()->currentIndex(), 1);
        QVERIFY(titleButton(IEditTitle::BUTTON_SCANNER)->isChecked());
        // click() does nothing on a disabled button, so the second click below would prove nothing
        // if the switch had left this one disabled.
        QVERIFY(titleButton(IEditTitle::BUTTON_SCANNER)->isEnabled());

        // The page already on view: no switch, so the title bar keeps its mark.
        frame()->switchPage(IBaseFrame::ISCANNER_TOKEN, true);
        titleButton(IEditTitle::BUTTON_SCANNER)->click();
        QCOMPARE(frame()->stackedLayout()->currentIndex(), 1);

        titleButton(IEditTitle::BUTTON_VISUALIZER)->click();
        QCOMPARE(g_page_token, 2);
        QCOMPARE(frame()->stackedLayout()->currentIndex(), 2);

        // A switch from elsewhere marks the page in the title bar only when asked to.
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, false);
        // The page has changed while the title bar still marks the visualizer, so the mark and the
        // current page may differ when the second argument is false.
        QCOMPARE(g_page_token, 0);
        QVERIFY(titleButton(IEditTitle::BUTTON_VISUALIZER)->isChecked());
        frame()->switchPage(IBaseFrame::ISCANNER_TOKEN, true);
        QVERIFY(titleButton(IEditTitle::BUTTON_SCANNER)->isChecked());
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QVERIFY(titleButton(IEditTitle::BUTTON_DOCUMENT)->isChecked());
        QCOMPARE(frame()->stackedLayout()->currentIndex(), 0);

        // 3 is one past the last page, so the title bar has to ignore it and leave the document
        // button checked.
        title()->switchPage(3);
        QVERIFY(titleButton(IEditTitle::BUTTON_DOCUMENT)->isChecked());
    }

    void pageButtonsDisable()
    {
        // Only the three page buttons are affected. Close has to stay usable while page switching
        // is blocked.
        title()->setButtonEnable(false);
        for (int id : {IEditTitle::BUTTON_SCANNER, IEditTitle::BUTTON_DOCUMENT, IEditTitle::BUTTON_VISUALIZER})
            QVERIFY(!title()->button(id)->isEnabled());
        QVERIFY(title()->button(IEditTitle::BUTTON_CLOSE)->isEnabled());
        title()->setButtonEnable(true);
        QVERIFY(title()->button(IEditTitle::BUTTON_SCANNER)->isEnabled());
    }

    void twainModeHidesPagesSettingsAndClose()
    {
        // Minimise and full screen remain in this mode. The second half checks that leaving it
        // brings back all five hidden buttons, and the message of a failed check is the id of the
        // button.
        title()->switchTwainMode(true);
        for (int id : {IEditTitle::BUTTON_SCANNER, IEditTitle::BUTTON_DOCUMENT, IEditTitle::BUTTON_VISUALIZER,
                       IEditTitle::BUTTON_SETTING, IEditTitle::BUTTON_CLOSE})
            QVERIFY2(!shown(id), qPrintable(QString::number(id)));
        QVERIFY(shown(IEditTitle::BUTTON_MINIMIZE));
        QVERIFY(shown(IEditTitle::BUTTON_FULLSCREEN));
        title()->switchTwainMode(false);
        for (int id : {IEditTitle::BUTTON_SCANNER, IEditTitle::BUTTON_DOCUMENT, IEditTitle::BUTTON_VISUALIZER,
                       IEditTitle::BUTTON_SETTING, IEditTitle::BUTTON_CLOSE})
            QVERIFY2(shown(id), qPrintable(QString::number(id)));
    }

    void settingsButtonOpensOneDialog()
    {
        // Holds only while no earlier test has opened the settings; it shows that the dialog is
        // created on the first click and not with the window.
        QVERIFY(frame()->findChildren<ISettingFrame *>().isEmpty());
        // Shown without its modal loop, which would hold this test.
        ISettingFrame::hooks().exec = [](QDialog *d) {
            d->show();
            return 0;
        };
        titleButton(IEditTitle::BUTTON_SETTING)->click();
        ISettingFrame *dialog = frame()->settingFrame();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->parent(), frame());
        dialog->hide();
        titleButton(IEditTitle::BUTTON_SETTING)->click();
        // The second click has to reuse the hidden dialog. Comparing the pointer and counting the
        // window's children together rule out a second one being made beside it.
        QCOMPARE(frame()->settingFrame(), dialog);
        QCOMPARE(frame()->findChildren<ISettingFrame *>().size(), 1);
        dialog->hide();
        ISettingFrame::resetHooks();
    }

    void dragArea_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("drags");
        // The title bar is 1920 by 70 here, and a band of 8 pixels at the left, top and right does
        // not drag. Columns 8 to 1911 are accepted, since 1920 - 8 = 1912 is the first one
        // refused. The bottom has no band: row 69, the last, still drags.
        QTest::newRow("left_band") << QPoint(5, 20) << false;
        QTest::newRow("inside") << QPoint(20, 20) << true;
        QTest::newRow("first_inner_corner") << QPoint(8, 8) << true;
        QTest::newRow("top_band") << QPoint(400, 7) << false;
        QTest::newRow("right_band") << QPoint(1912, 20) << false;
        QTest::newRow("last_inner_column_and_row") << QPoint(1911, 69) << true;
    }
    void dragArea()
    {
        QFETCH(QPoint, pos);
        QFETCH(bool, drags);
        QCOMPARE(IEditTitle::isInDragArea(pos, QSize(1920, 70)), drags);
    }

    void draggingMaximisedWindowRestoresItFirst()
    {
        // The restored rectangle is the maximised one drawn in by 300 at each side and 100 at top
        // and bottom: 1920 - 600 = 1320 wide, 1040 - 200 = 840 high.
        QCOMPARE(IEditTitle::restoredGeometry(QRect(0, 0, 1920, 1040)), QRect(300, 100, 1320, 840));

        // The offscreen screen is small: let the restored rectangle through unclamped.
        const QSize minimum = frame()->minimumSize();
        frame()->setMinimumSize(100, 100);
        backToMaximised();
        QSignalSpy moved(title(), &IEditTitle::sgMove);
        // Column 5 lies in the left band, so no drag starts. The move then goes to (30, 40), which
        // is inside the drag area, showing that the place of the press decides and not where the
        // pointer goes later.
        sendTitleMouse(QEvent::MouseButtonPress, QPoint(5, 20));
        QVERIFY(!title()->isDragging());
        sendTitleMouse(QEvent::MouseMove, QPoint(30, 40));
        QVERIFY(moved.isEmpty());
        QVERIFY(frame()->isMaximized());
        sendTitleMouse(QEvent::MouseButtonRelease, QPoint(30, 40));

        // This press is inside the drag area. The single move that follows both restores the
        // window and shifts it by the pointer's travel, (130 - 100, 40 - 20) = (30, 20), the
        // offset expected below.
        sendTitleMouse(QEvent::MouseButtonPress, QPoint(100, 20));
        QVERIFY(title()->isDragging());
        sendTitleMouse(QEvent::MouseMove, QPoint(130, 40));
        sendTitleMouse(QEvent::MouseButtonRelease, QPoint(130, 40));
        QVERIFY(!title()->isDragging());
        // Exactly one signal for the one accepted move: neither the refused drag above nor the
        // press and release add any.
        QCOMPARE(moved.count(), 1);
        QVERIFY(!frame()->isMaximized());
        const QRect restored = IEditTitle::restoredGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        QTRY_COMPARE(frame()->geometry(), restored.translated(30, 20));
        QVERIFY(shown(IEditTitle::BUTTON_MAXIMIZE));
        QVERIFY(!shown(IEditTitle::BUTTON_FULLSCREEN));

        // A double click maximises again.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            sendTitleMouse(type, QPoint(60, 20));
        // The loop above repeats what Qt delivers for a real double click, where the second press
        // arrives as MouseButtonDblClick in place of an ordinary press.
        QTRY_VERIFY(frame()->isMaximized());
        QVERIFY(!shown(IEditTitle::BUTTON_MAXIMIZE));
        QVERIFY(shown(IEditTitle::BUTTON_FULLSCREEN));
        frame()->setMinimumSize(minimum);
    }

    // The application hands the window's mouse events to the resizer.
    void bordersResizeTheWindow_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("travel");
        QTest::addColumn<QRect>("expected");
        // Pressed 3 pixels from the right edge of a 500 by 400 window. Only the horizontal travel
        // counts: the width becomes 500 + 40 = 540, and the 30 downwards is ignored.
        QTest::newRow("right_edge") << QPoint(497, 200) << QPoint(40, 30) << QRect(100, 100, 540, 400);
        // Both directions count at a corner, and the opposite corner stays put: x goes 100 - 20 =
        // 80 while the width grows to 520, so the right side remains at 600; likewise y becomes 90
        // and the height 410.
        QTest::newRow("top_left_corner") << QPoint(2, 2) << QPoint(-20, -10) << QRect(80, 90, 520, 410);
        QTest::newRow("inside_moves_nothing") << QPoint(250, 200) << QPoint(40, 30) << QRect(100, 100, 500, 400);
    }
    void bordersResizeTheWindow()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, travel);
        QFETCH(QRect, expected);
        const QSize minimum = frame()->minimumSize();
        // Lowered because the window's normal minimum could keep it from taking the 500 by 400
        // size the rows are based on. It is put back at the end.
        frame()->setMinimumSize(100, 100);
        frame()->setWindowState(Qt::WindowNoState);
        frame()->setGeometry(100, 100, 500, 400);
        // The press positions are relative to this exact size, so the geometry must have settled
        // before any event is sent.
        QTRY_COMPARE(frame()->geometry(), QRect(100, 100, 500, 400));

        QWindow *window = frame()->windowHandle();
        // Targets the native window instead of the widget, because that is the object whose events
        // the application forwards. Positions are local to the window.
        const auto send = [window](QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
            QMouseEvent e(type, QPointF(pos), QPointF(window->mapToGlobal(pos)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(window, &e);
        };
        QSignalSpy adjusted(FramelessWidget::instance(), &FramelessWidget::sgAdjustSize);
        send(QEvent::MouseButtonPress, press, Qt::LeftButton);
        send(QEvent::MouseMove, press + travel, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, press + travel, Qt::NoButton);
        QTRY_COMPARE(frame()->geometry(), expected);
        // Compares two booleans: the resize signal must be absent exactly when the row expects
        // unchanged geometry.
        QCOMPARE(adjusted.isEmpty(), expected == QRect(100, 100, 500, 400));
        frame()->setMinimumSize(minimum);
    }

    void fullScreenAndBack()
    {
        backToMaximised();
        titleButton(IEditTitle::BUTTON_FULLSCREEN)->click();
        QTRY_VERIFY(frame()->isFullScreen());
        QVERIFY(shown(IEditTitle::BUTTON_MAXIMIZE));
        QVERIFY(!shown(IEditTitle::BUTTON_FULLSCREEN));
        titleButton(IEditTitle::BUTTON_MAXIMIZE)->click();
        QTRY_VERIFY(frame()->isMaximized());
        QVERIFY(!frame()->isFullScreen());
        QVERIFY(shown(IEditTitle::BUTTON_FULLSCREEN));
        QVERIFY(!shown(IEditTitle::BUTTON_MAXIMIZE));
    }

    void restoringAfterMinimiseReturnsToTheStoredState()
    {
        backToMaximised();
        titleButton(IEditTitle::BUTTON_FULLSCREEN)->click();
        QTRY_VERIFY(frame()->isFullScreen());
        titleButton(IEditTitle::BUTTON_MINIMIZE)->click();
        // Minimising has to record the state it leaves, because the window's own state no longer
        // tells the restore where to return to.
        QVERIFY(frame()->oldWindowState() & Qt::WindowFullScreen);
        QVERIFY(frame()->windowState() & Qt::WindowMinimized);
        // Restored from the task bar into a plain frame: back to full screen.
        frame()->setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(frame()->isFullScreen());

        // Overwrites the record by hand. The window was last full screen, so ending up maximised
        // shows that the restore follows the stored value and not the window's past.
        frame()->setOldWidowState(Qt::WindowMaximized);
        frame()->setWindowState(Qt::WindowMinimized);
        frame()->setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(frame()->isMaximized());
        QVERIFY(!frame()->isFullScreen());
        titleButton(IEditTitle::BUTTON_MAXIMIZE)->click();
    }

    void hotkey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("hotkey");
        QTest::addColumn<bool>("matches");
        QTest::newRow("ctrl_p") << int(Qt::Key_P) << int(Qt::ControlModifier) << "Ctrl+P" << true;
        // The modifiers have to match as well as the key, so P alone must not trigger Ctrl+P.
        QTest::newRow("plain_p_is_not_ctrl_p") << int(Qt::Key_P) << int(Qt::NoModifier) << "Ctrl+P" << false;
        QTest::newRow("f5") << int(Qt::Key_F5) << int(Qt::NoModifier) << "F5" << true;
        QTest::newRow("ctrl_shift_s") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << "Ctrl+Shift+S" << true;
        // Refused although key and text agree, so a plain Space never counts as the window's
        // hotkey.
        QTest::newRow("space_left_to_the_page") << int(Qt::Key_Space) << int(Qt::NoModifier) << "Space" << false;
    }
    void hotkey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, hotkey);
        QFETCH(bool, matches);
        QCOMPARE(MainFrame::isTakePhotoHotkey(key, Qt::KeyboardModifiers(modifiers), hotkey), matches);
    }

    void zoomKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("language");
        QTest::addColumn<double>("factor");
        QTest::newRow("plus") << int(Qt::Key_Plus) << int(QLocale::English) << 1.1;
        QTest::newRow("minus") << int(Qt::Key_Minus) << int(QLocale::Russian) << 0.9;
        // Some keys zoom only under one language: sharp s enlarges for German and Shift shrinks
        // for Mongolian. The English rows below give the same keys and expect no zoom.
        QTest::newRow("sharp_s_german") << int(Qt::Key_ssharp) << int(QLocale::German) << 1.1;
        QTest::newRow("shift_mongolian") << int(Qt::Key_Shift) << int(QLocale::Mongolian) << 0.9;
        QTest::newRow("sharp_s_english") << int(Qt::Key_ssharp) << int(QLocale::English) << 0.0;
        QTest::newRow("shift_english") << int(Qt::Key_Shift) << int(QLocale::English) << 0.0;
        QTest::newRow("other_key") << int(Qt::Key_A) << int(QLocale::German) << 0.0;
    }
    void zoomKeys()
    {
        QFETCH(int, key);
        QFETCH(int, language);
        QFETCH(double, factor);
        // 0.0 means the key does not zoom. QCOMPARE is tolerant for doubles, which suits 1.1 and
        // 0.9, but against 0.0 only an exact zero matches.
        QCOMPARE(MainFrame::zoomFactor(key, QLocale::Language(language)), factor);
    }

    void unplug_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("closes");
        // Device keys are compared without regard to case: 0A1B:2C3D reported by the watcher is
        // the camera recorded as 0a1b:2c3d.
        QTest::newRow("document_same_key_other_case") << 0 << false << "0A1B:2C3D" << true;
        QTest::newRow("scanner_same_key") << 1 << false << "0a1b:2c3d" << true;
        QTest::newRow("visualizer_same_key") << 2 << false << "0a1b:2c3d" << true;
        QTest::newRow("scanner_plugged_in") << 1 << true << "0a1b:2c3d" << false;
        QTest::newRow("scanner_another_device") << 1 << false << "1111:2c3d" << false;
    }
    void unplug()
    {
        QFETCH(int, page);
        QFETCH(bool, connected);
        QFETCH(QString, key);
        QFETCH(bool, closes);
        // True needs both a removal and the key of the camera in use; a device being plugged in,
        // or another one leaving, gives false.
        QCOMPARE(MainFrame::isCameraUnplugged(connected, key, QStringLiteral("0a1b:2c3d")), closes);
        QVERIFY(!MainFrame::isCameraUnplugged(false, key, QString())); // no camera in use

        frame()->switchPage(IBaseFrame::ITOKEN(page), true);
        // Through the watcher's signal: closing the camera resets the record of the camera in use.
        g_camera_info.deviceKey = QStringLiteral("0a1b:2c3d");
        emit ILinuxUsbDevice::instance()->connectionChanged(connected, key);
        QCOMPARE(g_camera_info.deviceKey, QStringLiteral("0a1b:2c3d")); // queued
        // Runs the event loop so that the queued slot gets its turn. Without the wait the record
        // would still be set in every row.
        QTest::qWait(20);
        QCOMPARE(g_camera_info.deviceKey.isEmpty(), closes);
        // Losing the camera must not move the user to another page.
        QCOMPARE(g_page_token, page);
        // Rows that do not close the camera leave the made-up key behind; clearing it keeps the
        // next row and the closing test independent.
        g_camera_info = ICameraInfo();
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
    }

    // Last: closing ends the run.
    void closingClosesTheCameraWritesTheSettingsAndEndsTheWorker()
    {
        g_take_photo_hotkey = QStringLiteral("Ctrl+K");
        g_camera_info.deviceKey = QStringLiteral("0a1b:2c3d");
        // With the old file gone, the hotkey read back below can only have been written by the
        // close.
        QFile::remove(IConfigureService::settingsFilePath());
        // The guarded pointer turns null when the worker is destroyed, which lets the test watch
        // for deletion without touching a dead object.
        QPointer<IImageTansformThread> worker = frame()->imageThread();
        worker->pushVisualizerData(VisualizerData()); // a handed-over photo keeps it running
        QVERIFY(worker->isRunning());

        frame()->close();
        // Checked without waiting: the camera must be closed and the settings written by the time
        // close() returns. Only the worker's end is waited for.
        QVERIFY(g_camera_info.deviceKey.isEmpty());
        QSettings file(IConfigureService::settingsFilePath(), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("hotkey/take_photo")).toString(), QStringLiteral("Ctrl+K"));
        QTRY_VERIFY(worker.isNull());
        // The window has to drop its own pointer too, otherwise the second close would reach a
        // deleted thread.
        QVERIFY(!frame()->imageThread());
        frame()->close(); // again, as a window system may: the worker is not touched twice
    }
};

int main(int argc, char **argv)
{
    // The test needs a live application, so a factory is passed in place of an object. It hands
    // over a unique_ptr, which makes the runner the owner of the test.
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestMainFrame>(app); });
}

#include "tst_mainframe.moc"
