// test-link: fake_uvc
// Stills of a camera that does not list the preview mode the scanner page asks for (1600 x 1200):
// the preview runs at another mode, and a document is still cut where it lies; a book photo the
// book engine refuses (a single page) is kept whole, in its place, and the page says so until the
// notice is closed. A scan whose folder cannot be synced is saved all the same, with a notice.
#include <QtTest>
#include <QAbstractButton>
#include <QPainter>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "apptestmain.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "cardfixture.h"
#include "customui/document/idocument.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/itimemsgbox.h"
#include "customui/scanner/iscanner.h"
#include "customui/scanner/iscannerrightbar.h"
#include "customui/scanner/iscannoticebar.h"
#include "fakeuvc.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iuserfile.h"
#include "mainframe.h"
#include "service/iconfigureservice.h"
#include "unsyncedfolder.h"

using namespace CameraFixture;
using namespace CardFixture;

namespace {

const std::vector<FakeUvc::FrameSize> kModes = {
    {640, 480, {30}}, {1280, 720, {30}}, {1920, 1080, {30}}, {2592, 1944, {15}}, {3264, 2448, {5}}};
const QSize kStill(3264, 2448);

// The photo of a single page: as it is, or placed on a dark desk of the still's size.
QImage pagePhoto(bool onDesk)
{
    const QImage photo(QStringLiteral(FIXTURES_DIR) + QStringLiteral("/real/c/leptonica_1555.007.jpg"));
    if (!onDesk || photo.isNull())
        return photo;
    QImage desk(kStill, QImage::Format_RGB32);
    desk.fill(QColor(28, 30, 33));
    QPainter painter(&desk);
    const QImage scaled = photo.scaledToHeight(kStill.height() * 9 / 10, Qt::SmoothTransformation);
    painter.drawImage((kStill.width() - scaled.width()) / 2, (kStill.height() - scaled.height()) / 2, scaled);
    return desk;
}

} // namespace

class TestIScannerStills : public QObject
{
    Q_OBJECT
public:
    explicit TestIScannerStills(IApplication *app) : m_app(app) {}

private:
    IApplication *m_app;
    QTemporaryDir m_photos;
    QStringList m_told;

    MainFrame *frame() const { return m_app->mainFrame(); }
    IScanner *page() const { return frame()->scanner(); }
    QAbstractButton *scanButton() const { return page()->rightBar()->button(10); }
    QString photoFolder() const { return m_photos.path() + QStringLiteral("/"); }

    // The scanner page on a camera of the five modes streaming this picture at every size.
    void openOn(const QImage &picture)
    {
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(30);
        FakeUvc::addDevice(tableDevice(0, kModes));
        FakeUvc::setFrames(0, 0, {toJpeg(picture, 90)});
        QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
        frame()->switchPage(IBaseFrame::ISCANNER_TOKEN, true);
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).value<IResult>(), IRESULT_OPENED);
        QCOMPARE(g_scanner_capture_size, kStill);
    }

    void scanOnce()
    {
        QTRY_VERIFY(scanButton()->isEnabled());
        scanButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(scanButton()->isEnabled(), 60000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_photos.isValid());
        IConfigureService::instance()->setPhotoPath(photoFolder());
        g_photo_format = QStringLiteral("jpg");
        g_create_folder_byDate = false;
        g_file_rule = 0;
        g_file_name1 = QStringLiteral("Scan");
        g_scanner_auto_preview = false;
        g_scanner_type = ISCANNER_TYPE_MANUAL;
        g_take_photo = TakePhoto();
        IDocument::hooks().tell = [this](const QString &message, QWidget *) { m_told << message; };
    }

    void init()
    {
        for (const QString &name : QDir(photoFolder()).entryList(QDir::Files))
            QFile::remove(photoFolder() + name);
        IConfigureService::instance()->setFileCurrentName2(QStringLiteral("7"));
        m_told.clear();
    }

    void cleanup() { page()->imgList()->deleteAll(true); }

    // The scans go to the workspace's worker when the page is left: it ends before the test does.
    void cleanupTestCase()
    {
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QTRY_VERIFY_WITH_TIMEOUT(!frame()->imageThread()->isRunning(), 20000);
    }

    // The outline is found on the preview's own frames: scaled from their size, the sheet is cut
    // whole from the still, not a corner of it.
    void documentCutAtThePreviewsRealSize()
    {
        const cv::RotatedRect sheet({1632, 1224}, {1500, 1060}, 12);
        openOn(cardFrame(kStill, {sheet}));
        page()->rightBar()->button(ISCANNER_MODE_DOCUMENT)->click();
        QTRY_VERIFY(!ICamera::instance()->autoEdgeData().isEmpty());
        QVERIFY(ICamera::instance()->autoEdgeFrameSize() != QSize(1600, 1200));
        ITimeMsgBox::instance()->hide();
        scanOnce();
        QCOMPARE(page()->imgList()->count(), 1);
        const QImage saved(photoFolder() + QStringLiteral("Scan-7.jpg"));
        QVERIFY(!saved.isNull());
        QVERIFY2(qAbs(saved.width() - sheet.size.width) < 0.05 * sheet.size.width,
                 qPrintable(QString::number(saved.width())));
        QVERIFY2(qAbs(saved.height() - sheet.size.height) < 0.05 * sheet.size.height,
                 qPrintable(QString::number(saved.height())));
    }

    void refusedBookPhotoIsKeptWhole_data()
    {
        QTest::addColumn<bool>("onDesk");
        QTest::newRow("photo_as_is") << false;
        QTest::newRow("photo_on_a_dark_desk") << true;
    }

    void refusedBookPhotoIsKeptWhole()
    {
        QFETCH(bool, onDesk);
        const QImage photo = pagePhoto(onDesk);
        if (photo.isNull())
            QSKIP("real photos absent");
        openOn(photo);
        page()->rightBar()->button(ISCANNER_MODE_BOOK)->click();
        QCOMPARE(int(g_scanner_mode), int(ISCANNER_MODE_BOOK));
        scanOnce();

        const QString kept = photoFolder() + QStringLiteral("Scan-7.jpg");
        QTRY_COMPARE(page()->imgList()->count(), 1);
        QCOMPARE(page()->imgList()->listItem(0)->filePath(), kept);
        QCOMPARE(page()->imgList()->listItem(0)->filePath2(), QString());
        QCOMPARE(QImage(kept).size(), kStill);
        const IScanNoticeBar *notices = page()->noticeBar();
        QTRY_COMPARE(notices->notices().size(), 1);
        QVERIFY2(notices->notices().first().contains(QDir::toNativeSeparators(kept)), qPrintable(notices->notices().first()));
        QVERIFY(notices->isVisible());

        // The next scan is numbered after it: it took its place in the order.
        scanOnce();
        QTRY_COMPARE(page()->imgList()->count(), 2);
        QCOMPARE(page()->imgList()->listItem(1)->filePath(), photoFolder() + QStringLiteral("Scan-8.jpg"));
        // Its notice joins the first one, until the user closes them.
        QTRY_COMPARE(notices->notices().size(), 2);
        QVERIFY(m_told.isEmpty());
        page()->noticeBar()->dismiss();
    }

    // A scan in its folder whose folder cannot be synced is saved: listed from its folder, a notice
    // naming it, and not kept again elsewhere.
    void scanWhoseFolderIsNotSyncedIsWarned()
    {
        QImage page(kStill, QImage::Format_RGB32);
        page.fill(QColor(230, 228, 220));
        openOn(page);
        this->page()->rightBar()->button(ISCANNER_MODE_ORIGINAL)->click();
        UnsyncedFolder::path() = QDir(photoFolder()).absolutePath();
        IUserFile::s_sync = &UnsyncedFolder::sync;
        scanOnce();
        IUserFile::s_sync = &::fsync;
        const QString saved = photoFolder() + QStringLiteral("Scan-7.jpg");
        QTRY_COMPARE(this->page()->imgList()->count(), 1);
        QCOMPARE(this->page()->imgList()->listItem(0)->filePath(), saved);
        const IScanNoticeBar *notices = this->page()->noticeBar();
        QTRY_COMPARE(notices->notices().size(), 1);
        QCOMPARE(notices->notices().first(), IUserFile::notSyncedMessage({saved}));
        QCOMPARE(QDir(IDataPath(QStringLiteral("unsaved"))).entryList(QDir::Files), QStringList());
        this->page()->noticeBar()->dismiss();
    }

    // A rendered spread whose left page is blank, scanned in Book mode: both pages, as Split
    // spreads gives of the same photo; the right page alone when blank pages are set to go.
    void blankPageAsSplitSpreadsGivesIt_data()
    {
        QTest::addColumn<bool>("removeBlank");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("both") << false << QStringList{"Scan-7-l.jpg", "Scan-7-r.jpg"};
        QTest::newRow("blank_left_dropped") << true << QStringList{"Scan-7-r.jpg"};
    }

    void blankPageAsSplitSpreadsGivesIt()
    {
        QFETCH(bool, removeBlank);
        QFETCH(QStringList, files);
        const QImage photo(QStringLiteral(FIXTURES_DIR "/synthetic-books/nolaser-m2-blank-left/photo.jpg"));
        if (photo.isNull())
            QSKIP("rendered book scenes absent");
        const bool setting = g_scanner_remove_white_page;
        g_scanner_remove_white_page = removeBlank;
        g_scanner_left_right_page = true;
        openOn(photo);
        page()->rightBar()->button(ISCANNER_MODE_BOOK)->click();
        scanOnce();
        g_scanner_remove_white_page = setting;
        QTRY_COMPARE(page()->imgList()->count(), 1);
        QCOMPARE(QDir(photoFolder()).entryList(QDir::Files, QDir::Name), files);
        QVERIFY(m_told.isEmpty());
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIScannerStills>(app); });
}

#include "tst_iscanner_stills.moc"
