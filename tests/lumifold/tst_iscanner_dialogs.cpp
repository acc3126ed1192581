// test-link: fake_uvc
// The scanner page with its dialogs: the settings button opens the scan settings, whose merge
// choice reaches the page, and every camera open rebuilds the dialog's size list.
#include <QtTest>
#include <QComboBox>

#include <memory>

#include "camera/icamera.h"
#include "camerafixture.h"
#include "customui/scanner/iscanner.h"
#include "customui/scanner/iscannerrightbar.h"
#include "customui/scanner/iscannersettingframe.h"
#include "fakeuvc.h"
#include "iglobals.h"
#include "ilinuxusbdevice.h"
#include "service/iconfigureservice.h"

using namespace CameraFixture;

// Drives one IScanner page against a faked libuvc device and reads the outcome from its dialog,
// its certificate type and the stored settings. The first camera open creates the page and m_page
// keeps it, so the tests depend on their order: the first makes the settings button create the
// dialog, and the second needs that dialog to exist.
class TestIScannerDialogs : public QObject
{
    Q_OBJECT
    std::unique_ptr<IScanner> m_page;

    void openWithCamera(const std::vector<FakeUvc::FrameSize> &modes)
    {
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(30);
        FakeUvc::addDevice(tableDevice(0, modes));
        FakeUvc::setFrames(0, 0, {jpeg({640, 480}, Qt::darkGray)});
        // The spy has to exist before the page is shown or reopened, or a result sent during that
        // call would be missed and the wait below would time out.
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        if (!m_page) {
            m_page.reset(new IScanner(IBaseFrame::ISCANNER_TOKEN, nullptr));
            m_page->resize(1400, 900);
            m_page->show();
        } else {
            m_page->openCamera();
        }
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).value<IResult>(), IRESULT_OPENED);
    }

    static QStringList sizes(IScannerSettingFrame *frame)
    {
        QStringList texts;
        auto *box = frame->findChild<QComboBox *>();
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        g_page_token = IBaseFrame::ISCANNER_TOKEN;
        g_scanner_mode = ISCANNER_MODE_CERTIFICATE;
        g_scanner_certificates_merge = 1;
        g_scanner_capture_size = QSize(1600, 1200);
    }

    void cleanupTestCase()
    {
        // Page, camera and USB object are let go first, so a handle still counted at the end is
        // one that was opened and not closed.
        m_page.reset();
        ICamera::instance()->closeCamera();
        ILinuxUsbDevice::instance()->stop();
        QCOMPARE(FakeUvc::counters().handles, 0);
    }

    void theSettingsButtonOpensTheDialogAndItsMergeChoiceReachesThePage()
    {
        openWithCamera({{640, 480, {30}}, {1600, 1200, {15}}, {2592, 1944, {10}}});
        QCOMPARE(m_page->certificateType(), 0);
        QVERIFY(!m_page->scannerSettingFrame());

        bool shown = false;
        // The click below returns only when the modal dialog closes, so these steps are queued
        // beforehand and run in the dialog's event loop. A failed check leaves just the lambda,
        // hence the test of shown afterwards.
        QTimer::singleShot(0, this, [&] {
            IScannerSettingFrame *frame = m_page->scannerSettingFrame();
            QVERIFY(frame && frame->isVisible() && frame->isModal());
            shown = true;
            QCOMPARE(sizes(frame), QStringList({"1600x1200", "2592x1944"}));
            // Index 1 is 2592x1944, the width read back at the end; the camera's 640x480 is not
            // listed.
            frame->findChild<QComboBox *>()->setCurrentIndex(1);
            frame->button(IScannerSettingFrame::OPTION_MERGE_APART)->click();
            frame->close();
        });
        m_page->rightBar()->button(9)->click();
        QVERIFY(shown);
        QCOMPARE(m_page->certificateType(), 2);
        QCOMPARE(IConfigureService::instance()->readValue("scanner/capture_width").toInt(), 2592);
    }

    void aCameraOpenRebuildsTheSizeList()
    {
        IScannerSettingFrame *frame = m_page->scannerSettingFrame();
        QVERIFY(frame);
        ICamera::instance()->closeCamera();
        // The size picked earlier, 2592x1944, is missing from these modes, so the capture size
        // must move to 2048x1536.
        openWithCamera({{640, 480, {30}}, {2048, 1536, {15}}});
        QCOMPARE(sizes(frame), QStringList({"2048x1536"}));
        QCOMPARE(g_scanner_capture_size, QSize(2048, 1536));
        // The same dialog, kept by the page.
        QCOMPARE(m_page->scannerSettingFrame(), frame);
    }
};

QTEST_MAIN(TestIScannerDialogs)
#include "tst_iscanner_dialogs.moc"
