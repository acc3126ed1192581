#include <QtTest>

#include <QPainter>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "batchfixture.h"
#include "iimagetansformthread.h"
#include "ipicturefile.h"
#include "opencv/iopencvapi.h"
#include "turnedphoto.h"

using namespace BatchFixture;

// The batch step is called directly on the test thread, so progress and errors arrive at once
// and in order. The data folder, and with it the cache root, lives in a temporary XDG_DATA_HOME.

class TestIImageTansformThread : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;

    static QString cacheRoot()
    {
        return QStandardPaths::writableLocation(QStandardPaths::DataLocation) + "/cache";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        QCoreApplication::setApplicationName("Lumifold");
        QVERIFY(cacheRoot().startsWith(m_home.path()));
        g_mjpg_compress = 90;
    }

    void cleanup() { QDir(cacheRoot()).removeRecursively(); }

    void cacheFoldersNumberedAndRemovedWithTheRoot()
    {
        const QDate day(2026, 12, 13);
        const QString stem = cacheRoot() + "/2026-12-13-batch";
        QCOMPARE(IImageTansformThread::createCacheDir(day), stem + "1");
        QCOMPARE(IImageTansformThread::createCacheDir(day), stem + "2");
        QVERIFY(QDir().rmdir(stem + "1"));
        QCOMPARE(IImageTansformThread::createCacheDir(day), stem + "1"); // first free number
        QCOMPARE(IImageTansformThread::createCacheDir(day), stem + "3");
        QVERIFY(QDir(stem + "3").exists());

        IImageTansformThread worker(nullptr);
        QVERIFY(worker.batchAbortRequested()); // no batch call runs
        worker.setCacheDir(stem + "3");
        QCOMPARE(worker.cacheDir(), stem + "3");
        worker.stopBatchDocument();
        QVERIFY(!QDir(cacheRoot()).exists());
        QVERIFY(worker.cacheDir().isEmpty());
        QCOMPARE(IImageTansformThread::createCacheDir(day), stem + "1");

        // All 99 taken: nothing is reused and nothing is made.
        for (int n = 2; n <= 99; ++n)
            QVERIFY(QDir().mkpath(stem + QString::number(n)));
        QFile kept(stem + "99/IMG-1.jpg");
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();
        QVERIFY(IImageTansformThread::createCacheDir(day).isEmpty());
        QVERIFY(!QDir(stem + "100").exists());
        QVERIFY(QFile::exists(stem + "99/IMG-1.jpg"));
        QVERIFY(deleteParentDirectory(stem + "5"));
        QVERIFY(!QDir(cacheRoot()).exists());
    }

    void removalStaysInsideTheCacheRoot()
    {
        QTemporaryDir outside;
        QVERIFY(QDir().mkpath(outside.filePath("photos/2026-12-13")));
        QFile photo(outside.filePath("photos/2026-12-13/IMG-1.jpg"));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.close();
        QVERIFY(QDir().mkpath(cacheRoot()));
        QVERIFY(QFile::link(outside.filePath("photos"), cacheRoot() + "/link"));

        const QStringList refused{"", "no-slash", "/", outside.filePath("photos/2026-12-13/IMG-1.jpg"),
                                  cacheRoot() + "/link/2026-12-13/IMG-1.jpg", cacheRoot() + "/../../x",
                                  cacheRoot() + "/link/x"};
        for (const QString &path : refused)
            QVERIFY2(!deleteParentDirectory(path), qPrintable(path));
        QVERIFY(photo.exists());

        IImageTansformThread worker(nullptr);
        worker.setCacheDir(outside.filePath("photos/2026-12-13/IMG-1.jpg"));
        worker.stopBatchDocument();
        QVERIFY(photo.exists());
        QVERIFY(worker.cacheDir().isEmpty());

        // The cache root's batch folders go; the link, no batch folder, stays with the root.
        const QString batch = IImageTansformThread::createCacheDir(QDate(2026, 12, 13));
        QVERIFY(QDir().mkpath(batch + "/sub"));
        QVERIFY(!deleteParentDirectory(batch));
        QVERIFY(!QDir(batch).exists());
        QVERIFY(QFileInfo(cacheRoot() + "/link").isSymLink());
        QVERIFY(photo.exists());
        QVERIFY(QFile::remove(cacheRoot() + "/link"));
        QVERIFY(deleteParentDirectory(IImageTansformThread::createCacheDir(QDate(2026, 12, 13))));
        QVERIFY(!QDir(cacheRoot()).exists());
    }

    // A cache root that is a link is refused whole: removing through it would delete the folder
    // it points at.
    void aLinkedCacheRootIsRefused()
    {
        QTemporaryDir elsewhere;
        QFile mine(elsewhere.filePath("mine.txt"));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.close();
        QVERIFY(QDir().mkpath(QFileInfo(cacheRoot()).path()));
        QVERIFY(QFile::link(elsewhere.path(), cacheRoot()));
        const QString batch = IImageTansformThread::createCacheDir(QDate(2026, 12, 13));
        QVERIFY(!batch.isEmpty());
        QVERIFY(!deleteParentDirectory(batch));
        QVERIFY(!deleteParentDirectory(batch + "/IMG-1.jpg"));
        QVERIFY(QDir(batch).exists());
        QVERIFY(mine.exists());
        QVERIFY(QFile::remove(cacheRoot()));
    }

    void linksAboveTheCacheRootAreTheUsersOwn_data()
    {
        QTest::addColumn<bool>("linkedHome");
        QTest::newRow("linked_home") << true;
        QTest::newRow("linked_data_folder") << false;
    }

    // A home or ~/.local that is a link, or a data folder moved and linked back: the cache
    // behind them is the program's own and goes as usual.
    void linksAboveTheCacheRootAreTheUsersOwn()
    {
        QFETCH(bool, linkedHome);
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        const QString real = m_home.filePath("real");
        const QString link = linkedHome ? m_home.filePath("home-link") : QFileInfo(cacheRoot()).path();
        const QString aside = m_home.filePath("aside");
        const bool moved = QFileInfo::exists(link) && QDir().rename(link, aside);
        QVERIFY(QDir().mkpath(real));
        QVERIFY(QFile::link(real, link));
        if (linkedHome)
            qputenv("XDG_DATA_HOME", link.toUtf8());
        QVERIFY(cacheRoot().startsWith(link));

        QString batch = IImageTansformThread::createCacheDir(QDate(2026, 12, 13));
        QFile page(batch + "/IMG-1.jpg");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        const bool pageFolderRemoved = deleteParentDirectory(batch + "/IMG-1.jpg");
        const bool batchGone = !QDir(batch).exists();
        batch = IImageTansformThread::createCacheDir(QDate(2026, 12, 13));
        const bool rootRemoved = deleteParentDirectory(batch);
        const bool rootGone = !QDir(cacheRoot()).exists();

        qputenv("XDG_DATA_HOME", home);
        QVERIFY(QFile::remove(link));
        QVERIFY(QDir(real).removeRecursively());
        QVERIFY(!moved || QDir().rename(aside, link));
        QVERIFY(pageFolderRemoved);
        QVERIFY(batchGone);
        QVERIFY(rootRemoved);
        QVERIFY(rootGone);
    }

    void progressOfAJob_data()
    {
        QTest::addColumn<int>("entries");
        QTest::newRow("three") << 3;
        QTest::newRow("two hundred fifty") << 250;
    }

    // Code 0 writes every page again, unchanged, under its own name.
    void progressOfAJob()
    {
        QFETCH(int, entries);
        QTemporaryDir pages;
        BatchRun b;
        for (int i = 1; i <= entries; ++i) {
            const QString path = pages.filePath(QString("IMG-%1.png").arg(i));
            writePicture(path, 6, 4, QColor(10 * (i % 20), 40, 200));
            b.worker.m_filterFiles << QStringList{path};
        }
        b.worker.m_filterCode = 0;
        b.run();
        QCOMPARE(b.progress.size(), entries + 1);
        if (entries == 3) {
            QCOMPARE(b.progress, (QList<int>{1, 33, 66, 100}));
        } else {
            QCOMPARE(b.progress.mid(0, 4), (QList<int>{1, 1, 1, 1}));
            QCOMPARE(b.progress.at(125), 50);
            QCOMPARE(b.progress.last(), 100);
        }
        QVERIFY(std::is_sorted(b.progress.cbegin(), b.progress.cend()));
        QVERIFY(b.errors.isEmpty());
        QCOMPARE(fileNames(b.cache).size(), entries);
        QCOMPARE(QImage(b.cache + "/IMG-2.png").pixelColor(3, 2), QColor(20, 40, 200));
        QVERIFY(b.worker.m_filterFiles.isEmpty());
        QVERIFY(b.worker.batchAbortRequested());
    }

    void filters_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("channels");
        QTest::newRow("blackWhite") << 1 << 1;
        QTest::newRow("grey") << 2 << 1;
        QTest::newRow("seal") << 3 << 3;
    }

    // A light page on a dark desk: each colour mode writes the page at its size, the two page
    // treatments with the desk around the page whitened.
    void filters()
    {
        QFETCH(int, code);
        QFETCH(int, channels);
        QTemporaryDir pages;
        QImage page(300, 200, QImage::Format_RGB888);
        page.fill(QColor(40, 40, 40));
        {
            // Skewed, so its outline leaves part of its box empty and clearing follows the outline.
            QPainter painter(&page);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(235, 230, 225));
            painter.drawPolygon(QPolygon({QPoint(30, 20), QPoint(265, 28), QPoint(272, 182), QPoint(25, 175)}));
        }
        QVERIFY(page.save(pages.filePath("IMG-1.png")));
        QVERIFY(page.save(pages.filePath("IMG-2.jpg")));
        BatchRun b;
        b.worker.m_filterCode = code;
        b.worker.m_filterFiles = {{pages.filePath("IMG-1.png")}, {pages.filePath("IMG-2.jpg")}};
        b.run();
        QCOMPARE(b.progress, (QList<int>{1, 50, 100}));
        QCOMPARE(fileNames(b.cache), (QStringList{"IMG-1.png", "IMG-2.jpg"}));
        const QImage png(b.cache + "/IMG-1.png");
        QCOMPARE(png.size(), QSize(300, 200));
        QCOMPARE(png.isGrayscale(), channels == 1);
        QCOMPARE(QImage(b.cache + "/IMG-2.jpg").size(), QSize(300, 200));
        if (code != 2)
            QCOMPARE(png.pixelColor(5, 5), QColor(Qt::white));
    }

    // A page that cannot be read gives no file and is named; the others are kept and the job
    // ends with 100, so the workspace files them and names the page left out.
    void failedPagesAreReported()
    {
        QTemporaryDir pages;
        writePicture(pages.filePath("IMG-1.png"), 8, 8);
        QFile broken(pages.filePath("IMG-2.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        writePicture(pages.filePath("IMG-3.png"), 8, 8);

        BatchRun b;
        b.worker.m_rotationCode = 4;
        b.worker.m_rotationFiles = {{pages.filePath("IMG-1.png")}, {pages.filePath("IMG-2.png")},
                                    {pages.filePath("IMG-3.png")}};
        b.run();
        QCOMPARE(b.progress, (QList<int>{1, 33, 66, 100}));
        QCOMPARE(b.errors, (QList<IImageTansformThread::ErrorCode>{IImageTansformThread::NoPicture}));
        QCOMPARE(b.batchErrors, (QList<QPair<IImageTansformThread::ErrorCode, QString>>{
                                    {IImageTansformThread::NoPicture, pages.filePath("IMG-2.png")}}));
        QCOMPARE(fileNames(b.cache), (QStringList{"IMG-1.png", "IMG-3.png"}));

        // Without a cache folder nothing is written anywhere.
        BatchRun none;
        none.worker.m_cacheDir.clear();
        none.worker.m_filterFiles = {{pages.filePath("IMG-1.png")}};
        none.run();
        QCOMPARE(none.progress, (QList<int>{1, 99, 0}));
        QCOMPARE(none.errors.size(), 1);
    }

    void sameNamesFromTwoFoldersAreBothKept()
    {
        QTemporaryDir a, c;
        writePicture(a.filePath("IMG-1.png"), 8, 8, Qt::red);
        writePicture(c.filePath("IMG-1.png"), 8, 8, Qt::blue);
        BatchRun b;
        b.worker.m_filterFiles = {{a.filePath("IMG-1.png")}, {c.filePath("IMG-1.png")}};
        b.run();
        QCOMPARE(fileNames(b.cache), (QStringList{"IMG-1(1).png", "IMG-1.png"}));
        QCOMPARE(QImage(b.cache + "/IMG-1.png").pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(QImage(b.cache + "/IMG-1(1).png").pixelColor(0, 0), QColor(Qt::blue));
    }

    // Margins l, t, r, b: a 1000 x 800 page keeps columns 10 to 969 and rows 20 to 759. A spread
    // crops its left page with the first rectangle and its right page with the second.
    void crop()
    {
        QTemporaryDir pages;
        QImage page(1000, 800, QImage::Format_RGB888);
        page.fill(Qt::white);
        page.setPixelColor(10, 20, Qt::red);
        page.setPixelColor(969, 759, Qt::blue);
        page.setPixelColor(9, 20, Qt::black);
        QVERIFY(page.save(pages.filePath("IMG-4-l.png")));
        QVERIFY(page.save(pages.filePath("IMG-4-r.png")));

        BatchRun b;
        b.worker.m_cropRects = {QRect(10, 20, 30, 40), QRect(0, 0, 500, 0)};
        b.worker.m_cropFiles = {{pages.filePath("IMG-4-l.png"), pages.filePath("IMG-4-r.png")}};
        b.run();
        QCOMPARE(b.progress, (QList<int>{1, 100}));
        const QImage left(b.cache + "/IMG-4-l.png");
        QCOMPARE(left.size(), QSize(960, 740));
        QCOMPARE(left.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(left.pixelColor(959, 739), QColor(Qt::blue));
        QCOMPARE(QImage(b.cache + "/IMG-4-r.png").size(), QSize(500, 800));

        // Margins that leave nothing are a failed page, not a page of garbage.
        BatchRun bad;
        bad.worker.m_cropRects = {QRect(600, 0, 400, 0)};
        bad.worker.m_cropFiles = {{pages.filePath("IMG-4-l.png")}};
        bad.run();
        QCOMPARE(bad.progress, (QList<int>{1, 100}));
        QCOMPARE(bad.errors.size(), 1);
        QVERIFY(fileNames(bad.cache).isEmpty());
    }

    // One rule for every job: a phone photo stored sideways is processed as it is seen, as the
    // pages show and print it.
    void turnedPhotoIsProcessedUpright_data()
    {
        QTest::addColumn<QString>("job");
        QTest::newRow("filter") << "filter";
        QTest::newRow("crop") << "crop";
        QTest::newRow("rotation") << "rotation";
        QTest::newRow("balance") << "balance";
        QTest::newRow("format") << "format";
    }

    void turnedPhotoIsProcessedUpright()
    {
        QFETCH(QString, job);
        QTemporaryDir pages;
        const QString photo = pages.filePath("phone.jpg");
        TurnedPhoto::write(photo);
        QCOMPARE(IImageTansformThread::readPage(photo).cols, TurnedPhoto::kUpright.width());
        QCOMPARE(IPictureFile::read(photo).size(), TurnedPhoto::kUpright);
        BatchRun b;
        const QList<QStringList> files{{photo}};
        if (job == "filter") {
            b.worker.m_filterFiles = files;
        } else if (job == "crop") {
            b.worker.m_cropFiles = files;
            b.worker.m_cropRects = {QRect()};
        } else if (job == "rotation") {
            b.worker.m_rotationFiles = files;
        } else if (job == "balance") {
            b.worker.m_balanceFiles = files;
            b.worker.m_balanceSteps = {0, 0, 0, 0, 0};
        } else {
            b.worker.m_formatFiles = files;
            b.worker.m_formatParameters = QStringList{"20", "30", "100", "white", "0", "0", "1"}; // 78 x 118, fitted
        }
        b.run();
        QCOMPARE(b.progress.last(), 100);
        QVERIFY(TurnedPhoto::looksUpright(QImage(b.cache + "/phone.jpg")));
    }

    void rotationAndFlip_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("marker"); // where the top-left corner block ends up
        QTest::newRow("clockwise") << 1 << QSize(30, 40) << QPoint(27, 2);
        QTest::newRow("counter-clockwise") << 2 << QSize(30, 40) << QPoint(2, 37);
        QTest::newRow("half turn") << 3 << QSize(40, 30) << QPoint(37, 27);
        QTest::newRow("upside down") << 4 << QSize(40, 30) << QPoint(2, 27);
        QTest::newRow("mirror") << 5 << QSize(40, 30) << QPoint(37, 2);
        QTest::newRow("none") << 0 << QSize(40, 30) << QPoint(2, 2);
    }

    void rotationAndFlip()
    {
        QFETCH(int, code);
        QFETCH(QSize, size);
        QFETCH(QPoint, marker);
        QTemporaryDir pages;
        QImage page(40, 30, QImage::Format_RGB888);
        page.fill(Qt::white);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                page.setPixelColor(x, y, Qt::black);
        QVERIFY(page.save(pages.filePath("IMG-1.png")));

        BatchRun b;
        b.worker.m_rotationCode = code;
        b.worker.m_rotationFiles = {{pages.filePath("IMG-1.png")}};
        b.run();
        const QImage out(b.cache + "/IMG-1.png");
        QCOMPARE(out.size(), size);
        QCOMPARE(out.pixelColor(marker), QColor(Qt::black));
        QCOMPARE(out.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::white));
    }

    // One pass keeps its page buffers between pages: pages of one size and of another, with
    // different pixels, each come out as exactly their own turn.
    void rotationPassKeepsPagesApart()
    {
        QTemporaryDir pages;
        cv::RNG rng(3);
        QList<cv::Mat> sources;
        const QList<cv::Size> sizes{{40, 30}, {40, 30}, {30, 40}, {40, 30}};
        QList<QStringList> entries;
        for (int i = 0; i < sizes.size(); ++i) {
            cv::Mat m(sizes.at(i), CV_8UC3);
            rng.fill(m, cv::RNG::UNIFORM, 0, 256);
            const QString path = pages.filePath(QStringLiteral("IMG-%1.png").arg(i + 1));
            QVERIFY(cv::imwrite(path.toStdString(), m));
            sources << m;
            entries << QStringList{path};
        }
        const std::function<cv::Mat(const cv::Mat &)> expected[] = {
            [](const cv::Mat &m) { return m.clone(); },
            [](const cv::Mat &m) { cv::Mat o; cv::rotate(m, o, cv::ROTATE_90_CLOCKWISE); return o; },
            [](const cv::Mat &m) { cv::Mat o; cv::rotate(m, o, cv::ROTATE_90_COUNTERCLOCKWISE); return o; },
            [](const cv::Mat &m) { cv::Mat o; cv::rotate(m, o, cv::ROTATE_180); return o; },
            [](const cv::Mat &m) { cv::Mat o; cv::flip(m, o, 0); return o; },
            [](const cv::Mat &m) { cv::Mat o; cv::flip(m, o, 1); return o; },
        };
        for (int code = 0; code <= 5; ++code) {
            BatchRun b;
            b.worker.m_rotationCode = code;
            b.worker.m_rotationFiles = entries;
            b.run();
            QVERIFY(b.errors.isEmpty());
            for (int i = 0; i < sources.size(); ++i) {
                const cv::Mat out = cv::imread(QString(b.cache + "/IMG-%1.png").arg(i + 1).toStdString());
                const cv::Mat want = expected[code](sources.at(i));
                QVERIFY2(out.size() == want.size() && cv::norm(out, want, cv::NORM_INF) == 0,
                         qPrintable(QStringLiteral("code %1 page %2").arg(code).arg(i + 1)));
            }
        }
    }

    // Exposure and contrast, sharpness and hue/saturation each run only when their step is set.
    void colourBalance()
    {
        QTemporaryDir pages;
        writePicture(pages.filePath("IMG-1.png"), 20, 20, QColor(100, 100, 100));
        writePicture(pages.filePath("IMG-2.png"), 20, 20, QColor(200, 60, 60));
        BatchRun b;
        b.worker.m_balanceSteps = {2, 0, 0, 0, 0};
        b.worker.m_balanceFiles = {{pages.filePath("IMG-1.png")}};
        b.run();
        QCOMPARE(QImage(b.cache + "/IMG-1.png").pixelColor(10, 10), QColor(120, 120, 120));

        BatchRun hue;
        hue.worker.m_balanceSteps = {0, 0, -10, 0, 0}; // saturation off: grey
        hue.worker.m_balanceFiles = {{pages.filePath("IMG-2.png")}};
        hue.run();
        const QColor c = QImage(hue.cache + "/IMG-2.png").pixelColor(10, 10);
        QVERIFY2(qAbs(c.red() - c.green()) < 8 && qAbs(c.green() - c.blue()) < 8, qPrintable(c.name()));
        QVERIFY(hue.errors.isEmpty());
    }

    // The page's colour-balance operation, which works band by band over the cores, gives the
    // bytes of the steps one after another on the whole picture, for every kind of step and
    // their combinations, on a drawn page, a real photo (also as part of a larger picture) and
    // pictures no taller than a band; into a new result, its own memory and a display picture. The exposure and contrast table is checked for every pair.
    void colourBalanceEqualsTheStepsOneAfterAnother_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("exposure") << QList<int>{3, 0, 0, 0, 0};
        QTest::newRow("contrast") << QList<int>{0, 0, 0, -4, 0};
        QTest::newRow("sharpen") << QList<int>{0, 0, 0, 0, 4};
        QTest::newRow("blur") << QList<int>{0, 0, 0, 0, -7};
        QTest::newRow("hue and saturation") << QList<int>{0, 5, -3, 0, 0};
        QTest::newRow("levels and hue") << QList<int>{1, 0, 4, -1, 0};
        QTest::newRow("levels and sharpen") << QList<int>{2, 0, 0, 3, 1};
        QTest::newRow("levels and blur") << QList<int>{-2, 0, 0, 1, -10};
        QTest::newRow("every step") << QList<int>{2, 1, 3, 2, 1};
        QTest::newRow("highest") << QList<int>{10, -10, 10, 10, 10};
        QTest::newRow("lowest") << QList<int>{-10, 10, -10, -10, -10};
    }

    void colourBalanceEqualsTheStepsOneAfterAnother()
    {
        QFETCH(QList<int>, steps);
        const auto stepByStep = [](cv::Mat m, const QList<int> &v) {
            if (v[0] != 0 || v[3] != 0)
                m = IOpencvApi::cvAlphaBetaImage(m, v[3], v[0]);
            if (v[4] != 0)
                m = IOpencvApi::cvSharpenImage(m, v[4]);
            if (v[1] != 0 || v[2] != 0)
                m = IOpencvApi::cvHSLImage(m, v[1], v[2], 0);
            return m;
        };
        const auto same = [](const cv::Mat &a, const cv::Mat &b) {
            return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
        };

        // Print and colour patches on paper with noise, so the page has many colours, and rows
        // holding every byte value; the sizes divide into no whole number of bands.
        cv::Mat drawn(1301, 997, CV_8UC3, cv::Scalar(226, 233, 238));
        cv::RNG rng(46);
        for (int y = 40; y < 1100; y += 23)
            for (int x = 30; x < 960; x += 11 + rng.uniform(0, 9))
                cv::rectangle(drawn, cv::Rect(x, y, rng.uniform(3, 9), rng.uniform(5, 12)),
                              cv::Scalar(rng.uniform(0, 90), rng.uniform(0, 90), rng.uniform(0, 90)), -1);
        for (int i = 0; i < 12; ++i)
            cv::circle(drawn, cv::Point(rng.uniform(0, 997), rng.uniform(0, 1100)), rng.uniform(10, 60),
                       cv::Scalar(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256)), -1);
        cv::GaussianBlur(drawn, drawn, cv::Size(3, 3), 0);
        cv::Mat noise(drawn.size(), CV_8UC3);
        cv::randu(noise, 0, 6);
        drawn += noise;
        for (int y = 1150; y < 1301; ++y)
            for (int x = 0; x < 997; ++x)
                drawn.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x % 256), uchar((x + y) % 256), uchar(255 - x % 256));

        QList<QPair<QString, cv::Mat>> pictures{{"drawn", drawn},
                                                {"two rows", drawn.rowRange(1150, 1152).clone()},
                                                {"one row", drawn.rowRange(1200, 1201).clone()}};
        const std::string photoPath = std::string(FIXTURES_DIR) + "/real/a/andrewdcampbell_desk.jpg";
        const cv::Mat photo = cv::imread(photoPath, cv::IMREAD_COLOR); // without its EXIF turn
        if (!photo.empty()) {
            // A part of the photo, still inside it: the steps see the rows around it as the
            // filters see them there.
            pictures << qMakePair(QString("photo"), photo) << qMakePair(QString("part of photo"),
                                                                       photo(cv::Rect(301, 207, 1500, 1100)));
        } else {
            qWarning("real photo missing, only drawn pages compared: %s", photoPath.c_str());
        }

        cv::Mat out;
        for (const auto &p : pictures) {
            const cv::Mat before = p.second.clone();
            const cv::Mat want = stepByStep(p.second, steps);
            // Into a result of the same size (kept), and into the picture's own memory.
            IImageTansformThread::balancePageInto(p.second, out, steps);
            QVERIFY2(same(out, want), qPrintable(p.first));
            cv::Mat shared = p.second;
            IImageTansformThread::balancePageInto(p.second, shared, steps);
            QVERIFY2(same(shared, want) && same(p.second, before), qPrintable(p.first));
            // Into the memory of a display picture (B, G, R, opaque), as the preview does.
            cv::Mat four(p.second.size(), CV_8UC4, cv::Scalar::all(7));
            const uchar *memory = four.data;
            IImageTansformThread::balancePageInto(p.second, four, steps);
            cv::Mat wantFour;
            cv::cvtColor(want, wantFour, cv::COLOR_BGR2BGRA);
            QVERIFY2(four.data == memory && same(four, wantFour), qPrintable(p.first));
        }

        if (QByteArray(QTest::currentDataTag()) != "exposure")
            return;
        cv::Mat ramp(8, 300, CV_8UC3);
        for (int y = 0; y < ramp.rows; ++y)
            for (int x = 0; x < ramp.cols; ++x)
                ramp.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x), uchar(255 - x), uchar(x + y * 37));
        for (int e = -10; e <= 10; ++e)
            for (int c = -10; c <= 10; ++c) {
                const QList<int> levels{e, 0, 0, c, 0};
                QVERIFY2(same(IImageTansformThread::balancePage(ramp, levels), stepByStep(ramp, levels)),
                         qPrintable(QStringLiteral("exposure %1 contrast %2").arg(e).arg(c)));
            }
    }

    // A stop request ends the call after the current entry: progress 0, the whole cache root
    // gone, and every waiting job dropped.
    void stopWhileAJobRuns()
    {
        QTemporaryDir pages;
        BatchRun b;
        for (int i = 1; i <= 50; ++i) {
            const QString path = pages.filePath(QString("IMG-%1.png").arg(i));
            writePicture(path, 8, 8);
            b.worker.m_filterFiles << QStringList{path};
        }
        b.worker.m_cropFiles = {{pages.filePath("IMG-1.png")}};
        QObject::connect(&b.worker, &IImageTansformThread::sgScheduleValue, [&](int v) {
            if (v == 10)
                b.worker.stopBatchDocument();
        });
        b.run();
        QCOMPARE(b.progress.mid(b.progress.size() - 2), (QList<int>{10, 0}));
        QVERIFY(!QDir(cacheRoot()).exists());
        QVERIFY(b.worker.cacheDir().isEmpty());
        QVERIFY(b.worker.m_cropFiles.isEmpty());
        QVERIFY(b.worker.batchAbortRequested());
        for (int i = 1; i <= 50; ++i)
            QVERIFY(QFile::exists(pages.filePath(QString("IMG-%1.png").arg(i))));
    }

    // Through the entry point on the worker's own thread: a new numbered folder, then progress.
    void jobOnTheWorkerThread()
    {
        QTemporaryDir pages;
        writePicture(pages.filePath("IMG-1.png"), 8, 8);
        IImageTansformThread worker(nullptr);
        QSignalSpy progress(&worker, &IImageTansformThread::sgScheduleValue);
        const QString dir = worker.addRotaeImage(1, {{pages.filePath("IMG-1.png")}});
        QVERIFY(dir.startsWith(cacheRoot() + "/" + QDate::currentDate().toString("yyyy-MM-dd") + "-batch"));
        QTRY_VERIFY(!progress.isEmpty() && progress.last().first().toInt() == 100);
        QCOMPARE(worker.cacheDir(), dir);
        QVERIFY(QFile::exists(dir + "/IMG-1.png"));
        QTRY_VERIFY(worker.isFinished());
    }

    // With every folder of the day taken the job is refused: nothing made, nothing reused, and
    // the workspace hears of it.
    void jobRefusedWithoutAFreeFolder()
    {
        const QString stem = cacheRoot() + "/" + QDate::currentDate().toString("yyyy-MM-dd") + "-batch";
        for (int n = 1; n <= 99; ++n)
            QVERIFY(QDir().mkpath(stem + QString::number(n)));
        IImageTansformThread worker(nullptr);
        worker.setCacheDir(stem + "4");
        QSignalSpy progress(&worker, &IImageTansformThread::sgScheduleValue);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        QSignalSpy jobErrors(&worker, &IImageTansformThread::sgBatchError);
        QVERIFY(worker.addFilterImage(2, {{"/nowhere/IMG-1.png"}}).isEmpty());
        QTRY_COMPARE(progress.size(), 1);
        QCOMPARE(progress.first().first().toInt(), 0);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(jobErrors.size(), 1);
        QCOMPARE(worker.cacheDir(), stem + "4");
        QVERIFY(worker.m_filterFiles.isEmpty());
    }
};

QTEST_MAIN(TestIImageTansformThread)
#include "tst_iimagetansformthread_batch.moc"
