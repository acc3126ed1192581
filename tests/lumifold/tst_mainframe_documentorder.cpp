// test-label: xvfb
// test-link: fake_uvc
// A folder's pages in the running program, with only libuvc faked: one order in the page list,
// on the page-pair bar, in a PDF and in print (numbers read as numbers, each inserted spread
// after its page, also after the folder is opened again); "replace by scan" replaces one page
// and keeps every later scan; a scan into a folder that cannot be written is kept and named.
// Every page has a colour of its own, which is how a PDF page or a printed sheet is told apart.
// A few steps are saved beside the program as "order_<step>.png" for a look.
#include <QtTest>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>

#include <opencv2/core.hpp>

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "apptestmain.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "customui/document/ibatchframe.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/ifileswidget.h"
#include "customui/document/iocrwidget.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/scanner/iscanner.h"
#include "customui/scanner/iscannerrightbar.h"
#include "customui/scanner/iscannoticebar.h"
#include "fakeuvc.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "iuserfile.h"
#include "mainframe.h"
#include "scannerpagetest.h"
#include "service/iconfigureservice.h"

using namespace CameraFixture;

namespace {

const QSize kPreview(1600, 1200);
const QSize kStill(2400, 1800);

QColor colour(int i) { return QColor::fromHsv((i * 47) % 360, 255 - (i % 3) * 60, 230 - (i % 2) * 90); }

void writePage(const QString &path, const QColor &c)
{
    QImage page(60, 80, QImage::Format_RGB32);
    page.fill(c);
    QVERIFY(page.save(path));
}

// The camera sees a spread: its left half in one colour, its right half in another.
void streamSpread(const QColor &left, const QColor &right)
{
    QImage frame(kPreview, QImage::Format_RGB32);
    frame.fill(left);
    QPainter(&frame).fillRect(kPreview.width() / 2, 0, kPreview.width() / 2, kPreview.height(), right);
    FakeUvc::setFrames(kPreview.width(), kPreview.height(), {toJpeg(frame, 95)});
    FakeUvc::setFrames(kStill.width(), kStill.height(),
                       {toJpeg(frame.scaled(kStill, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 95)});
}

int splitHalves(cv::Mat picture, cv::Mat &, cv::Mat &left, cv::Mat &right, int, int *, int, int, int)
{
    left = picture(cv::Rect(0, 0, picture.cols / 2, picture.rows)).clone();
    right = picture(cv::Rect(picture.cols / 2, 0, picture.cols - picture.cols / 2, picture.rows)).clone();
    return 0;
}

// Which of the colours the picture's centre shows.
int nearest(const QImage &image, const QList<QColor> &colours)
{
    if (image.isNull())
        return -1;
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    int best = -1;
    int bestDistance = INT_MAX;
    for (int i = 0; i < colours.size(); ++i) {
        const QColor &e = colours.at(i);
        const int d = qAbs(c.red() - e.red()) + qAbs(c.green() - e.green()) + qAbs(c.blue() - e.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The colour of each page of a PDF, in page order, as indices into colours.
QList<int> pdfColours(const QString &pdf, const QList<QColor> &colours)
{
    QTemporaryDir out;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", "8", "-png", pdf, out.filePath("page")});
    p.waitForFinished(60000);
    QDir dir(out.path());
    QStringList pages = dir.entryList({"page*.png"}, QDir::Files, QDir::Name);
    QList<int> got;
    for (const QString &page : pages)
        got << nearest(QImage(dir.filePath(page)), colours);
    return got;
}

} // namespace

class TestDocumentOrder : public QObject
{
    Q_OBJECT
public:
    explicit TestDocumentOrder(IApplication *app) : m_app(app) {}

private:
    IApplication *m_app;
    QTemporaryDir m_out;
    QStringList m_told;
    QString m_saveName;
    QString m_proposed;

    MainFrame *frame() const { return m_app->mainFrame(); }
    IDocument *page() const { return frame()->document(); }
    IImgList *list() const { return page()->listWidget(); }
    // As a user picks the page to replace or insert after: its circle alone checked.
    void checkOnly(int row) const
    {
        for (int i = 0; i < list()->count(); ++i)
            list()->listItem(i)->setSelect(i == row);
    }
    IBatchFrame *batch() const { return page()->rightBar()->batchFrame(); }
    IDocumentBottomBar *bar() const { return page()->documentBoard()->bottomBar(); }
    IScanner *scanner() const { return frame()->scanner(); }
    IImageTansformThread *worker() const { return frame()->imageThread(); }


    void leaveScanner()
    {
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QCOMPARE(g_page_token, int(IBaseFrame::IDOCUMENT_TOKEN));
    }

    // The folder's pages in the list, as opening it from the folder list lists them.
    void openFolder(const QString &folder, int rows)
    {
        list()->deleteAll(true);
        worker()->addDocumentImages(folder);
        QTRY_COMPARE(list()->count(), rows);
        list()->setCurrentRow(0);
    }

    // Each row of the list as its file names, "left+right" for a spread.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i) {
            IImgListItem *item = list()->listItem(i);
            QString row = QFileInfo(item->filePath()).fileName();
            if (!item->filePath2().isEmpty())
                row += "+" + QFileInfo(item->filePath2()).fileName();
            out << row;
        }
        return out;
    }

    QStringList barRows() const
    {
        QStringList out;
        for (const QStringList &pair : bar()->imgPaths()) {
            QString row = QFileInfo(pair.value(0)).fileName();
            if (!pair.value(1).isEmpty())
                row += "+" + QFileInfo(pair.value(1)).fileName();
            out << row;
        }
        return out;
    }

    void clickTop(int id) { page()->topBar()->button(id)->click(); }

    void shoot(const QString &name)
    {
        QTest::qWait(300);
        QVERIFY(frame()->grab().save(QStringLiteral(LUMIFOLD_BIN_DIR "/../order_") + name + ".png"));
    }

    // Every page of the list through "Full-PDF" (each page fills its sheet) and through print;
    // both give their pages' colours in order. Batch mode is left afterwards.
    void exportAndPrint(const QString &name, const QList<QColor> &colours, QList<int> &pdf, QList<int> &printed)
    {
        if (list()->selectCount() != list()->count())
            list()->setSelectAll(true);
        QCOMPARE(list()->selectCount(), list()->count());
        clickTop(5);
        QCOMPARE(page()->batchPageIndex(), 5);
        batch()->ocrWidget()->button(5)->click();
        m_told.clear();
        m_saveName = m_out.filePath(name + ".pdf");
        batch()->ocrWidget()->button(7)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!batch()->jobRunning(), 60000);
        QCOMPARE(m_told, QStringList{QStringLiteral("文件处理完成\n") + m_saveName});
        pdf = pdfColours(m_saveName, colours);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString sheets = m_out.filePath(name + "-printed.pdf");
        printer.setOutputFileName(sheets);
        QVERIFY(page()->renderPrint(&printer).isEmpty());
        printed = pdfColours(sheets, colours);
        clickTop(12);
        QCOMPARE(page()->batchPageIndex(), 0);
    }

private slots:
    void initTestCase()
    {
        IDocument::hooks().ask = [](const QString &, QWidget *) { return int(QMessageBox::Yes); };
        IDocument::hooks().tell = [this](const QString &message, QWidget *) { m_told << message; };
        IDocument::hooks().saveFileName = [this](const QString &, const QString &proposed, QWidget *) {
            m_proposed = proposed;
            return m_saveName;
        };
        QTRY_VERIFY(frame() && frame()->isVisible());
        g_photo_format = QStringLiteral("jpg");
        g_create_folder_byDate = false;
        g_file_rule = 0;
        g_file_name1 = QStringLiteral("IMG");
        g_scanner_auto_preview = false;
        g_scanner_type = ISCANNER_TYPE_MANUAL;
        g_scanner_left_right_page = true;
        g_scanner_remove_white_page = false;
        g_scanner_old_book = false;
        IImageTansformThread::s_bookSpreadNoLaser = &splitHalves;
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(30);
        // A camera without laser lines: book scans go through the engine hook.
        FakeUvc::addDevice(tableDevice(0, {{1280, 960, {30}}, {1600, 1200, {15}}, {2400, 1800, {5}}}));
        streamSpread(Qt::gray, Qt::gray);
    }

    void cleanupTestCase() { IDocument::resetHooks(); }

    // page1 ... page20 in number order everywhere: the list, the pair bar, the PDF and print.
    void numbersReadAsNumbers()
    {
        const QString folder = g_photo_savepath + "order/";
        QVERIFY(QDir().mkpath(folder));
        QList<QColor> colours;
        QStringList expected;
        for (int i = 1; i <= 20; ++i) {
            colours << colour(i);
            expected << QStringLiteral("page%1.png").arg(i);
        }
        // Written out of order, and one name in capitals.
        for (int i = 20; i >= 1; --i)
            writePage(folder + (i == 3 ? QStringLiteral("PAGE3.png") : expected.at(i - 1)), colours.at(i - 1));
        expected[2] = QStringLiteral("PAGE3.png");

        openFolder(folder, 20);
        QCOMPARE(rows(), expected);
        QCOMPARE(IDocumentBottomBar::folderPairs(folder).size(), 20);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(QFileInfo(IDocumentBottomBar::folderPairs(folder).at(i).first()).fileName(), expected.at(i));

        QList<int> pdf, printed;
        QList<int> inOrder;
        for (int i = 0; i < 20; ++i)
            inOrder << i;
        list()->setSelectAll(true);
        QCOMPARE(list()->selectCount(), 20);
        clickTop(5);
        QCOMPARE(barRows(), expected);
        clickTop(12);
        exportAndPrint("order", colours, pdf, printed);
        // The document is proposed under its folder's name, in that folder.
        QCOMPARE(m_proposed, folder + "order.pdf");
        QCOMPARE(pdf, inOrder);
        QCOMPARE(printed, inOrder);
    }

    // "Insert a scan" twice after a spread: each inserted spread follows the page it was
    // inserted at, as a spread, in the list, after the folder is opened again, in the PDF and in
    // print.
    void insertedSpreadsStayAfterTheirPage()
    {
        const QString folder = g_photo_savepath + "book/";
        QVERIFY(QDir().mkpath(folder));
        const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan, Qt::black};
        writePage(folder + "IMG-2605-l.jpg", colours.at(0));
        writePage(folder + "IMG-2605-r.jpg", colours.at(1));
        writePage(folder + "IMG-2606.jpg", colours.at(6));
        openFolder(folder, 2);

        for (int visit = 0; visit < 2; ++visit) {
            checkOnly(0);
            ScannerPage::openScanner([this] { batch()->filesWidget()->button(1)->click(); });
            scanner()->rightBar()->button(int(ISCANNER_MODE_BOOK))->click();
            streamSpread(colours.at(2 + 2 * visit), colours.at(3 + 2 * visit));
            QTest::qWait(300);
            ScannerPage::scanOnce(scanner());
            leaveScanner();
            QTRY_COMPARE(list()->count(), 3 + visit);
        }
        const QStringList expected = {"IMG-2605-l.jpg+IMG-2605-r.jpg", "IMG-2605-i0-l.jpg+IMG-2605-i0-r.jpg",
                                      "IMG-2605-i1-l.jpg+IMG-2605-i1-r.jpg", "IMG-2606.jpg"};
        QCOMPARE(rows(), expected);
        shoot("inserted");
        openFolder(folder, 4);
        QCOMPARE(rows(), expected);

        QList<int> pdf, printed;
        exportAndPrint("book", colours, pdf, printed);
        const QList<int> inOrder = {0, 1, 2, 3, 4, 5, 6};
        QCOMPARE(pdf, inOrder);
        QCOMPARE(printed, inOrder);
        for (int id : {4, 5, 6, 7, 8, 11})
            QVERIFY(scanner()->rightBar()->isEnable(id));
    }

    // Two save folders used in turn, scans into each: every scan takes a number past the pages its
    // folder already holds (spreads, inserted pages, other formats, counted names), so the book's
    // new pages follow its old ones when its folder is opened again; nothing there is renamed.
    void twoSaveFoldersInTurn()
    {
        const QString photos = g_photo_savepath;
        const QString book = photos + "book1/";
        const QString other = photos + "book2/";
        QVERIFY(QDir().mkpath(book));
        QVERIFY(QDir().mkpath(other));
        const QStringList old = {"IMG-2608-l.jpeg", "IMG-2608-r.jpeg", "IMG-2609-l.jpeg", "IMG-2609-r.jpeg",
                                 "IMG-2609-i0.png", "IMG-2610.jpg", "IMG-2611(1).jpg", "IMG-2612-l.jpeg",
                                 "IMG-2612-r.jpeg"};
        QMap<QString, QByteArray> before;
        for (int i = 0; i < old.size(); ++i) {
            writePage(book + old.at(i), colour(i));
            QFile file(book + old.at(i));
            QVERIFY(file.open(QIODevice::ReadOnly));
            before.insert(old.at(i), file.readAll());
        }
        IConfigureService::instance()->setFileCurrentName2("2604");
        // As the storage settings switch the pictures' folder.
        const auto scanInto = [this](const QString &folder, const QList<int> &modes) {
            g_photo_savepath = folder;
            frame()->loadFolderList(folder);
            ScannerPage::openScanner([this] { frame()->switchPage(IBaseFrame::ISCANNER_TOKEN, true); });
            for (int mode : modes) {
                scanner()->rightBar()->button(mode)->click();
                ScannerPage::scanOnce(scanner());
            }
            leaveScanner();
        };
        streamSpread(Qt::red, Qt::blue);
        scanInto(other, {ISCANNER_MODE_ORIGINAL, ISCANNER_MODE_ORIGINAL});
        scanInto(book, {ISCANNER_MODE_ORIGINAL, ISCANNER_MODE_BOOK});
        scanInto(other, {ISCANNER_MODE_ORIGINAL});
        g_photo_savepath = photos;

        QCOMPARE(QDir(other).entryList(QDir::Files, QDir::Name),
                 (QStringList{"IMG-2604.jpg", "IMG-2605.jpg", "IMG-2615.jpg"}));
        for (const QString &name : old) {
            QFile file(book + name);
            QVERIFY2(file.open(QIODevice::ReadOnly) && file.readAll() == before.value(name), qPrintable(name));
        }
        openFolder(book, 8);
        QCOMPARE(rows(), (QStringList{"IMG-2608-l.jpeg+IMG-2608-r.jpeg", "IMG-2609-l.jpeg+IMG-2609-r.jpeg",
                                      "IMG-2609-i0.png", "IMG-2610.jpg", "IMG-2611(1).jpg",
                                      "IMG-2612-l.jpeg+IMG-2612-r.jpeg", "IMG-2613.jpg",
                                      "IMG-2614-l.jpg+IMG-2614-r.jpg"}));
        QCOMPARE(QDir(book).entryList(QDir::Files).size(), old.size() + 3);
    }

    // A photo cut off while it was copied: listed without a picture, and the board says why.
    void damagedFileOnTheBoard()
    {
        const QString folder = g_photo_savepath + "damaged/";
        QVERIFY(QDir().mkpath(folder));
        writePage(folder + "a.jpg", Qt::red);
        QFile whole(folder + "a.jpg");
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile cut(folder + "b.jpg");
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.readAll().left(int(whole.size() / 2)));
        cut.close();
        openFolder(folder, 2);
        QListWidget *view = list();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(1)).center());
        QVERIFY(page()->documentBoard()->unreadableNote()->isVisible());
        QVERIFY(page()->documentBoard()->unreadableNote()->text().startsWith("b.jpg\n"));
        shoot("damaged");
    }

    // "Replace by scan", then scanning on: the first scan replaces the page, every later scan is
    // a page of its own; none overwrites another.
    void replaceOnceThenScanOn()
    {
        const QString folder = g_photo_savepath + "replace/";
        QVERIFY(QDir().mkpath(folder));
        const QList<QColor> colours = {Qt::gray, Qt::white, Qt::red, Qt::blue};
        writePage(folder + "P-1.jpg", colours.at(0));
        writePage(folder + "P-2.jpg", colours.at(1));
        openFolder(folder, 2);
        const int newPagesBefore = QDir(g_photo_savepath).entryList({"IMG-*.jpg"}, QDir::Files).size();

        checkOnly(0);
        ScannerPage::openScanner([this] { batch()->filesWidget()->button(0)->click(); });
        QCOMPARE(int(g_scanner_mode), int(ISCANNER_MODE_ORIGINAL));
        QVERIFY(!scanner()->rightBar()->isEnable(11));
        streamSpread(colours.at(2), colours.at(2));
        QTest::qWait(300);
        ScannerPage::scanOnce(scanner());
        streamSpread(colours.at(3), colours.at(3));
        QTest::qWait(300);
        ScannerPage::scanOnce(scanner());
        QCOMPARE(scanner()->imgList()->count(), 2);
        const QString second = scanner()->imgList()->listItem(1)->filePath();
        QVERIFY(second != folder + "P-1.jpg");
        // The page is replaced: the locked modes are free again for the scans that follow.
        QVERIFY(scanner()->rightBar()->isEnable(11));
        leaveScanner();

        QTRY_COMPARE(list()->count(), 3);
        QCOMPARE(list()->listItem(0)->filePath(), folder + "P-1.jpg");
        QCOMPARE(nearest(QImage(folder + "P-1.jpg"), colours), 2);
        QCOMPARE(list()->listItem(2)->filePath(), second);
        QCOMPARE(nearest(QImage(second), colours), 3);
        QCOMPARE(QDir(g_photo_savepath).entryList({"IMG-*.jpg"}, QDir::Files).size(), newPagesBefore + 1);
        QVERIFY(!g_take_photo.active);
    }

    // "Replace by scan" on a checked page and on a checked spread, and "Insert a scan", undone and
    // redone from the top bar: the folder holds the page's own bytes again, then the scan's, and
    // the list follows.
    void scanChangesAreUndone_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("rowsAfter");
        QTest::newRow("replace_page") << 0 << QStringList{"S-1.jpg"} << QStringList{"S-1.jpg", "S-9.jpg"};
        QTest::newRow("replace_spread") << 0 << QStringList{"S-1-l.jpg", "S-1-r.jpg"}
                                        << QStringList{"S-1-l.jpg+S-1-r.jpg", "S-9.jpg"};
        QTest::newRow("insert_spread") << 1 << QStringList{"S-1.jpg"}
                                       << QStringList{"S-1.jpg", "S-1-i0-l.jpg+S-1-i0-r.jpg", "S-9.jpg"};
    }

    void scanChangesAreUndone()
    {
        QFETCH(int, id);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, rowsAfter);
        const QString folder = g_photo_savepath + "undo-" + QTest::currentDataTag() + "/";
        QVERIFY(QDir().mkpath(folder));
        writePage(folder + pages.first(), Qt::gray);
        if (pages.size() > 1)
            writePage(folder + pages.at(1), Qt::white);
        writePage(folder + "S-9.jpg", Qt::black);
        openFolder(folder, 2);
        const auto contents = [&folder] {
            QMap<QString, QByteArray> files;
            for (const QString &name : QDir(folder).entryList(QDir::Files)) {
                QFile file(folder + name);
                files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
            }
            return files;
        };
        const QMap<QString, QByteArray> before = contents();
        const QStringList rowsBefore = rows();

        for (int i = 0; i < list()->count(); ++i)
            list()->listItem(i)->setSelect(false);
        list()->listItem(0)->indicator()->click();
        ScannerPage::openScanner([this, id] { batch()->filesWidget()->button(id)->click(); });
        if (id == 1)
            scanner()->rightBar()->button(int(ISCANNER_MODE_BOOK))->click();
        streamSpread(Qt::red, Qt::blue);
        QTest::qWait(300);
        ScannerPage::scanOnce(scanner());
        leaveScanner();
        QTRY_COMPARE(rows(), rowsAfter);
        const QMap<QString, QByteArray> scanned = contents();
        QVERIFY(scanned != before);
        // The scan's left side is red (a single page is the whole red and blue frame).
        const QImage shot(folder + rowsAfter.at(id).split('+').first());
        const QColor left = shot.pixelColor(shot.width() / 4, shot.height() / 2);
        QVERIFY2(left.red() > 180 && left.green() < 80 && left.blue() < 80, qPrintable(left.name()));

        m_told.clear();
        for (int round = 0; round < 2; ++round) {
            QVERIFY(page()->topBar()->button(10)->isEnabled());
            clickTop(10);
            QCOMPARE(contents(), before);
            QCOMPARE(rows(), rowsBefore);
            QVERIFY(page()->topBar()->button(11)->isEnabled());
            clickTop(11);
            QCOMPARE(contents(), scanned);
            QCOMPARE(rows(), rowsAfter);
        }
        QVERIFY(m_told.isEmpty());
    }

    // A photo folder that cannot be written (a file stands where its folder would be): the scan
    // is kept in the data folder, listed in the strip, and the page says where, until dismissed.
    void scanIntoAFolderThatCannotBeWritten()
    {
        const QString kept = g_photo_savepath;
        const QString blocker = m_out.filePath("blocker");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        g_photo_savepath = blocker + "/photo/";
        ScannerPage::openScanner([this] { frame()->switchPage(IBaseFrame::ISCANNER_TOKEN, true); });
        scanner()->rightBar()->button(int(ISCANNER_MODE_ORIGINAL))->click();
        m_told.clear();
        ScannerPage::scanOnce(scanner());
        const QString scan = scanner()->imgList()->listItem(0)->filePath();
        QVERIFY(scan.startsWith(IDataPath(QStringLiteral("unsaved"))));
        QVERIFY(QImage(scan).width() > 0);
        const QStringList notices = scanner()->noticeBar()->notices();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(blocker + "/photo/IMG-") && notices.first().contains(scan),
                 qPrintable(notices.first()));
        // Why, in the system's words: a file stands where the folder would be.
        QVERIFY2(notices.first().endsWith(QStringLiteral("\n\n系统报告的错误:") + QString::fromLocal8Bit(strerror(ENOTDIR))),
                 qPrintable(notices.first()));
        QVERIFY(scanner()->noticeBar()->isVisible());
        QVERIFY(m_told.isEmpty());
        scanner()->noticeBar()->dismiss();
        leaveScanner();
        g_photo_savepath = kept;
        QTRY_VERIFY(list()->count() > 0);
        QCOMPARE(list()->listItem(list()->count() - 1)->filePath(), scan);
    }

    // A disk that fills up: the page is kept aside and the message says the disk is full, with
    // what to do, as the PDF export's does.
    void scanOntoAFullDiskSaysSo()
    {
        static QString full;
        full = QDir(g_photo_savepath).absolutePath();
        const IUserFile::SyncFn sync = IUserFile::s_sync;
        // The write of a delayed allocation fails at the sync, as ext4 or NFS report a full disk.
        IUserFile::s_sync = [](int fd) {
            if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)).startsWith(full)) {
                errno = ENOSPC;
                return -1;
            }
            return ::fsync(fd);
        };
        ScannerPage::openScanner([this] { frame()->switchPage(IBaseFrame::ISCANNER_TOKEN, true); });
        scanner()->rightBar()->button(int(ISCANNER_MODE_ORIGINAL))->click();
        m_told.clear();
        ScannerPage::scanOnce(scanner());
        IUserFile::s_sync = sync;
        const QString scan = scanner()->imgList()->listItem(scanner()->imgList()->count() - 1)->filePath();
        QVERIFY(scan.startsWith(IDataPath(QStringLiteral("unsaved"))));
        const QStringList notices = scanner()->noticeBar()->notices();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(scan)
                     && notices.first().endsWith(QStringLiteral("\n\n磁盘空间不足:请释放空间或选择其他位置后重试")),
                 qPrintable(notices.first()));
        scanner()->noticeBar()->dismiss();
        leaveScanner();
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestDocumentOrder>(app); });
}

#include "tst_mainframe_documentorder.moc"
