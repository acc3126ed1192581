/*
 * Runs the batch thread's page formatting, renaming and book paging on small generated pictures
 * and checks the files, progress values and errors that come out. Each test writes its pictures to
 * a temporary folder, sets a BatchRun worker's parameter and file lists, runs it and then reads
 * the cache folder back. The book split goes through a static function pointer, which the paging
 * test swaps for a fake steered by file-level variables. Those variables and the global scan
 * settings outlive a single run, so their values have to be set before the run that depends on
 * them.
 */
#include <QtTest>
#include <QImageReader>

#include <opencv2/core.hpp>

#include "batchfixture.h"
#include "customui/document/idocumentbottombar.h"
#include "iglobals.h"
#include "iimagetansformthread.h"

using namespace BatchFixture;

// Unified page format, renaming and book paging. The batch step is called directly on the test
// thread; the data folder lives in a temporary XDG_DATA_HOME.

namespace {

// The fake is reached through a plain function pointer and can carry no state of its own, so the
// tests steer it through these variables. Zero in all three means that every spread splits and no
// page is blank.
int fakeBlankRight = 0;
int fakeResult = 0;
// Compared with the picture's column count, so 0 switches the refusal off for any picture that has
// pixels.
int fakeRefusedWidth = 0; // a picture this wide holds no spread

// Stands in for the library's book split: the left and right halves of the page.
int fakeBookSplit(cv::Mat src, cv::Mat &, cv::Mat &left, cv::Mat &right, int pageSplit, int *blank, int trim,
                  int removeBlank, int fingerCot)
{
    // The fixed arguments are part of the check: if the worker passed another split mode, trim or
    // finger setting, each split would fail and the expected -l and -r files would be absent.
    if (pageSplit != 1 || trim != 2 || fingerCot != 0 || fakeResult < 0 || src.cols == fakeRefusedWidth)
        return -1;
    // colRange only makes a view on the source's pixels; clone gives each page its own memory, so
    // the pages stay valid once the source is released. A 200 wide spread gives columns 0 to 99
    // and 100 to 199.
    left = src.colRange(0, src.cols / 2).clone();
    right = src.colRange(src.cols / 2, src.cols).clone();
    // The engine marks a page blank only when asked to leave blank pages out.
    blank[1] = removeBlank == 1 ? fakeBlankRight : 0;
    return fakeResult;
}

} // namespace

class TestIImageTansformThread : public QObject
{
    Q_OBJECT
private:
    // Deleted with its contents when the test object goes, so it lasts through all the tests that
    // use the data folder.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase makes Qt Test skip the test functions, so nothing gets
        // written outside the temporary folder.
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        QCoreApplication::setApplicationName("Lumifold");
        g_mjpg_compress = 90;
        // The two densities differ on purpose: bookPaging reads both back from a written JPEG, and
        // a swap of horizontal and vertical would show there.
        g_dpi_h = 300;
        g_dpi_v = 200;
    }

    void cleanup()
    {
        // Qt Test calls this after each test function and each data row, also after a failed one,
        // so no row finds pages of the one before. The path is looked up anew and follows the
        // environment and application name set in initTestCase.
        QDir(QStandardPaths::writableLocation(QStandardPaths::DataLocation) + "/cache").removeRecursively();
    }

    void formatPage_data()
    {
        // The parameters are width and height in mm, dpi, background colour, two placement values
        // (0 start, 1 centre, 2 end) and the scaling mode: 0 only shrinks what is too large, 1
        // scales to fit with the proportions kept, 2 stretches to the whole page.
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QRect>("drawn");
        // 10 x 10 mm at 254 dpi is a 100 x 100 page.
        QTest::newRow("small centred unscaled") << QStringList{"10", "10", "254", "white", "1", "1", "0"}
                                                << QSize(20, 10) << QRect(40, 45, 20, 10);
        // The far corner is page size less picture size: 100 - 20 = 80 across and 100 - 10 = 90
        // down.
        QTest::newRow("small at bottom right") << QStringList{"10", "10", "254", "white", "2", "2", "0"}
                                               << QSize(20, 10) << QRect(80, 90, 20, 10);
        // The width decides the scale: 400 to 100 is a quarter, so the height of 100 becomes 25.
        QTest::newRow("large shrunk at top left") << QStringList{"10", "10", "254", "white", "0", "0", "0"}
                                                  << QSize(400, 100) << QRect(0, 0, 100, 25);
        // The 20 x 10 picture grows five times to 100 x 50, which leaves (100 - 50) / 2 = 25 rows
        // above it.
        QTest::newRow("fit centred") << QStringList{"10", "10", "254", "white", "1", "1", "1"} << QSize(20, 10)
                                     << QRect(0, 25, 100, 50);
        QTest::newRow("stretch") << QStringList{"10", "10", "254", "white", "0", "0", "2"} << QSize(20, 10)
                                 << QRect(0, 0, 100, 100);
    }

    void formatPage()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QSize, source);
        QFETCH(QRect, drawn);
        QImage picture(source, QImage::Format_RGB888);
        picture.fill(Qt::red);
        const QImage page = IImageTansformThread::formatPage(picture, parameters);
        QCOMPARE(page.size(), QSize(100, 100));
        QCOMPARE(page.format(), QImage::Format_RGB888);
        // 254 dots per inch divided by 0.0254 m per inch is 10000 dots per metre.
        QCOMPARE(page.dotsPerMeterX(), 10000);
        // Every pixel is compared, so a picture that is one pixel off or has blended edges fails.
        // A QRect at 40 with width 20 contains x from 40 to 59.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                QCOMPARE(page.pixelColor(x, y), QColor(drawn.contains(x, y) ? Qt::red : Qt::white));
    }

    // 210 x 297 mm at 300 dpi is 2480 x 3507; the density goes into the written page.
    void formatJob()
    {
        QTemporaryDir pages;
        writePicture(pages.filePath("IMG-1.png"), 100, 50, Qt::red);
        // An empty file with a picture's name: it exists but cannot be decoded.
        QFile broken(pages.filePath("IMG-2.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.close();
        BatchRun b;
        b.worker.m_formatParameters = QStringList{"210", "297", "300", "#ffffff", "1", "1", "0"};
        b.worker.m_formatFiles = {{pages.filePath("IMG-1.png")}};
        b.run();
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. Progress starts at 1 and reaches 100 after the only entry.
        QCOMPARE(b.progress, (QList<int>{1, 100}));
        const QImage page(b.cache + "/IMG-1.png");
        // 297 / 25.4 * 300 is 3507.87, so the page size is cut down to whole pixels and not
        // rounded.
        QCOMPARE(page.size(), QSize(2480, 3507));
        QCOMPARE(page.dotsPerMeterX(), 11811);
        // The 100 x 50 picture is centred: (2480 - 100) / 2 = 1190 and (3507 - 50) / 2 = 1728 in
        // whole numbers. This is its top left pixel, and the next check looks one pixel to the
        // left of it.
        QCOMPARE(page.pixelColor(1190, 1728), QColor(Qt::red));
        QCOMPARE(page.pixelColor(1189, 1728), QColor(Qt::white));
        // Formatting a single file by its path has to give the same page size as the batch.
        QCOMPARE(b.worker.formatImage(pages.filePath("IMG-1.png")).size(), QSize(2480, 3507));

        // The same worker runs again, so the old progress has to go. The errors are not cleared: a
        // count of 1 afterwards also shows that the first run reported none.
        b.progress.clear();
        b.worker.m_formatFiles = {{pages.filePath("IMG-2.png")}};
        b.run();
        QCOMPARE(b.progress, (QList<int>{1, 100}));
        QCOMPARE(b.errors.size(), 1);
    }

    void rename_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("names");
        // All rows start at 7. One by one uses the 7 itself, while even gives 8, 10, 12 and odd
        // gives 9, 11, 13, so odd moves past a start number that is already odd. The lists are in
        // text order, where IMG-10 comes before IMG-8.
        QTest::newRow("one by one") << 0 << QStringList{"IMG-7.png", "IMG-8.png", "IMG-9.png"};
        QTest::newRow("even") << 1 << QStringList{"IMG-10.png", "IMG-12.png", "IMG-8.png"};
        QTest::newRow("odd") << 2 << QStringList{"IMG-11.png", "IMG-13.png", "IMG-9.png"};
    }

    void rename()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, names);
        QTemporaryDir pages;
        for (const char *n : {"a.png", "b.png", "c.png"})
            writePicture(pages.filePath(n), 4, 4);
        BatchRun b;
        b.worker.m_renameParameters = QStringList{"IMG", "7", QString::number(mode)};
        b.worker.m_renameFiles = {{pages.filePath("a.png")}, {pages.filePath("b.png"), ""}, {pages.filePath("c.png")}};
        b.run();
        QCOMPARE(fileNames(b.cache), names);
        QCOMPARE(b.progress.last(), 100);
        // Copied byte for byte.
        QFile original(pages.filePath("a.png")), copy(b.cache + "/" + names.at(mode == 0 ? 0 : 2));
        QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
    }

    // A spread keeps its pair as -l and -r with the first page's extension; a copy that finds
    // its target taken fails without touching it.
    void renameSpreads()
    {
        QTemporaryDir pages;
        writePicture(pages.filePath("x.png"), 4, 4);
        writePicture(pages.filePath("y.jpg"), 4, 4);
        writePicture(pages.filePath("z.png"), 4, 4);
        BatchRun b;
        b.worker.m_renameParameters = QStringList{"IMG", "7", "1"};
        b.worker.m_renameFiles = {{pages.filePath("x.png"), pages.filePath("y.jpg")}};
        b.run();
        // From 7 the even mode goes to 8, and both pages share that number. The second page was
        // y.jpg and still ends in .png.
        QCOMPARE(fileNames(b.cache), (QStringList{"IMG-8-l.png", "IMG-8-r.png"}));

        BatchRun same;
        same.worker.m_renameParameters = QStringList{"IMG", "7", "5"}; // a mode that never advances
        // Both entries come to the name IMG-7.png, so the second copy finds it taken. That costs
        // one error, and progress still goes through 50 to 100.
        same.worker.m_renameFiles = {{pages.filePath("x.png")}, {pages.filePath("z.png")}};
        same.run();
        QCOMPARE(fileNames(same.cache), QStringList{"IMG-7.png"});
        QCOMPARE(QImageReader(same.cache + "/IMG-7.png").format(), QByteArray("png"));
        QCOMPARE(same.errors.size(), 1);
        QCOMPARE(same.progress, (QList<int>{1, 50, 100}));
    }

    void bookPaging()
    {
        QTemporaryDir pages;
        QImage spread(200, 100, QImage::Format_RGB888);
        spread.fill(Qt::white);
        // Black left and white right halves let the written pages be told apart by their
        // brightness.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                spread.setPixelColor(x, y, Qt::black);
        QVERIFY(spread.save(pages.filePath("a.b.jpg")));
        QVERIFY(spread.save(pages.filePath("c.png")));

        // The pointer is static and shared by all workers, so the library's function is kept here
        // and put back at the end of the test.
        const auto library = IImageTansformThread::s_bookSpreadNoLaser;
        IImageTansformThread::s_bookSpreadNoLaser = &fakeBookSplit;
        fakeResult = 0;
        fakeBlankRight = 0;
        BatchRun b;
        b.worker.m_bookPagingFiles = {{pages.filePath("a.b.jpg"), pages.filePath("c.png")}};
        b.run();
        // Only the last suffix goes: the rest of a numbered name stays.
        QCOMPARE(fileNames(b.cache), (QStringList{"a.b-l.jpg", "a.b-r.jpg", "c-l.png", "c-r.png"}));
        // Progress counts entries and not pages: the two photos form one entry, so there is no
        // step at 50.
        QCOMPARE(b.progress, (QList<int>{1, 100}));
        // JPEG is lossy, so black and white are checked with a margin and not for exact values.
        QVERIFY(QImage(b.cache + "/a.b-l.jpg").pixelColor(50, 50).value() < 30);
        QVERIFY(QImage(b.cache + "/a.b-r.jpg").pixelColor(50, 50).value() > 225);
        QFile jpeg(b.cache + "/a.b-l.jpg");
        QVERIFY(jpeg.open(QIODevice::ReadOnly));
        // In a JFIF header the density follows 13 bytes of markers, length, identifier and
        // version: unit 1 for dots per inch, then 0x012c = 300 and 0x00c8 = 200, high byte first.
        // The explicit length is needed because the bytes include a zero.
        QCOMPARE(jpeg.read(18).mid(13), QByteArray("\x01\x01\x2c\x00\xc8", 5)); // 300 x 200 dpi

        // A blank right page is kept as scans keep it, and left out where the scan settings
        // leave blank pages out; a failed split is reported per page.
        fakeBlankRight = 1;
        for (const bool removeBlank : {false, true}) {
            const bool setting = g_scanner_remove_white_page;
            g_scanner_remove_white_page = removeBlank;
            BatchRun blank;
            blank.worker.m_bookPagingFiles = {{pages.filePath("c.png")}};
            blank.run();
            // Put back before the checks, since a failing QCOMPARE returns from the function at
            // once.
            g_scanner_remove_white_page = setting;
            const QStringList expected =
                removeBlank ? QStringList{"c-l.png"} : QStringList{"c-l.png", "c-r.png"};
            QCOMPARE(fileNames(blank.cache), expected);
            QVERIFY(blank.errors.isEmpty());
        }

        // A photo the engine refuses is named and kept whole, as the file it is, under its own
        // name: between the spreads before and after it in the result's order.
        fakeResult = -1;
        BatchRun failed;
        failed.worker.m_bookPagingFiles = {{pages.filePath("a.b.jpg"), pages.filePath("c.png")}};
        failed.run();
        QCOMPARE(failed.errors.size(), 2);
        // The plain error list carries the general code, while batchErrors names the precise one
        // together with the photo's path.
        QCOMPARE(failed.errors.first(), IImageTansformThread::NoPicture);
        QCOMPARE(failed.batchErrors,
                 (QList<QPair<IImageTansformThread::ErrorCode, QString>>{
                     {IImageTansformThread::BookCaptureFailed, pages.filePath("a.b.jpg")},
                     {IImageTansformThread::BookCaptureFailed, pages.filePath("c.png")}}));
        QCOMPARE(failed.progress, (QList<int>{1, 100}));
        QCOMPARE(fileNames(failed.cache), (QStringList{"a.b.jpg", "c.png"}));
        for (const QString &name : {QStringLiteral("a.b.jpg"), QStringLiteral("c.png")}) {
            QFile source(pages.filePath(name)), kept(failed.cache + "/" + name);
            QVERIFY(source.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
            QVERIFY(source.readAll() == kept.readAll());
        }
        // A single page (narrower than a spread) among spreads.
        QVERIFY(QDir().mkpath(pages.filePath("book")));
        QVERIFY(spread.save(pages.filePath("book/b.png")));
        QVERIFY(spread.copy(0, 0, 100, 100).save(pages.filePath("book/c.png")));
        QVERIFY(spread.save(pages.filePath("book/d1.png")));
        fakeResult = 0;
        fakeBlankRight = 0;
        // Only the 100 wide c.png matches; the spreads beside it are 200 wide and split as usual.
        fakeRefusedWidth = 100;
        BatchRun between;
        between.worker.m_bookPagingFiles = {
            {pages.filePath("book/b.png")}, {pages.filePath("book/c.png")}, {pages.filePath("book/d1.png")}};
        between.run();
        QStringList order;
        // folderPairs rebuilds the pairs from the files in the cache, so this checks that the
        // names alone bring back the order. value(1) gives an empty string where an entry has no
        // second page, which leaves nothing after the bar for c.png.
        for (const QStringList &pair : IDocumentBottomBar::folderPairs(between.cache))
            order << QFileInfo(pair.value(0)).fileName() + "|" + QFileInfo(pair.value(1)).fileName();
        QCOMPARE(order, (QStringList{"b-l.png|b-r.png", "c.png|", "d1-l.png|d1-r.png"}));
        fakeRefusedWidth = 0;

        // An unreadable page is named and left out like a page that cannot be split.
        QFile broken(pages.filePath("d.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        fakeResult = 0;
        BatchRun unreadable;
        unreadable.worker.m_bookPagingFiles = {{pages.filePath("d.png")}, {pages.filePath("c.png")}};
        unreadable.run();
        // A file that cannot be read gets NoPicture and not BookCaptureFailed, and unlike a
        // refused photo it leaves no copy in the cache. The entry after it is still split.
        QCOMPARE(unreadable.batchErrors,
                 (QList<QPair<IImageTansformThread::ErrorCode, QString>>{
                     {IImageTansformThread::NoPicture, pages.filePath("d.png")}}));
        QCOMPARE(unreadable.progress, (QList<int>{1, 50, 100}));
        QCOMPARE(fileNames(unreadable.cache), (QStringList{"c-l.png", "c-r.png"}));
        IImageTansformThread::s_bookSpreadNoLaser = library;
    }
};

// The moc file is included by hand because the Q_OBJECT class is defined in a source file and not
// in a header; it has to come after the class.
QTEST_MAIN(TestIImageTansformThread)
#include "tst_iimagetansformthread_pages.moc"
