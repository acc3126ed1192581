#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>

#include "bmpfiles.h"
#include "iimagetansformthread.h"
#include "ipdfpicture.h"
#include "ipicturefile.h"
#include "service/iconfigureservice.h"

// The worker's list loading is called directly on the test thread, so its signals arrive at
// once and in order. Scale factors are pinned to 1.

namespace {

void writePicture(const QString &path, int w = 40, int h = 30, QColor colour = Qt::gray)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    QVERIFY(image.save(path));
}

// A PNG of a signature, a header stating w x h grey pixels, no data and an end: small on disk, huge
// when decoded.
QByteArray pngHeaderOnly(quint32 w, quint32 h)
{
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char b : bytes) {
            c ^= quint8(b);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    const auto be32 = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const auto chunk = [&](const char *type, const QByteArray &data) {
        const QByteArray body = QByteArray(type) + data;
        return be32(quint32(data.size())) + body + be32(crc32(body));
    };
    const QByteArray header = be32(w) + be32(h) + QByteArray("\x08\x00\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray())
           + chunk("IEND", QByteArray());
}

// A little-endian TIFF of a header stating w x h grey pixels in one strip that is not there.
QByteArray tiffHeaderOnly(quint32 w, quint32 h)
{
    const auto le = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char(v >> (8 * i));
        return out;
    };
    // tag, type (3 short, 4 long), value; a short value fills the first half of its field
    const QList<QList<quint32>> entries = {{256, 4, w},   {257, 4, h},   {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                                           {273, 4, 200}, {277, 3, 1}, {278, 4, h}, {279, 4, w * h}};
    QByteArray tiff = QByteArray("II*\0", 4) + le(8, 4) + le(quint32(entries.size()), 2);
    for (const QList<quint32> &e : entries)
        tiff += le(e[0], 2) + le(e[1], 2) + le(1, 4) + le(e[2], 4);
    return tiff + le(0, 4);
}

// Tells whether anything opened the named pipe for reading while it watched; that reader gets
// an end of file at once instead of blocking.
class PipeWatch
{
public:
    explicit PipeWatch(const QString &pipe)
        : m_pipe(QFile::encodeName(pipe))
        , m_thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    {
    }
    ~PipeWatch() { stop(); }
    bool stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_opened;
    }

private:
    QByteArray m_pipe;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

} // namespace

class TestIImageTansformThread : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;

    static QStringList names(const QList<QPair<QString, QString>> &entries)
    {
        QStringList out;
        for (const auto &e : entries)
            out << QFileInfo(e.first).fileName() + (e.second.isEmpty() ? QString() : "+" + QFileInfo(e.second).fileName());
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        IConfigureService::instance()->readConfigure();
        IGWIDTHRATE = IGHEIGHTRATE = IGSQUARERATE = 1.0;
    }

    void spreadRule_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("spread");
        QTest::newRow("pair") << "/p/IMG-7-l.jpg" << "/p/IMG-7-r.jpg" << true;
        QTest::newRow("right first") << "/p/IMG-7-r.jpg" << "/p/IMG-7-l.jpg" << false;
        QTest::newRow("other number") << "/p/IMG-7-l.jpg" << "/p/IMG-8-r.jpg" << false;
        QTest::newRow("case") << "/p/IMG-7-L.jpg" << "/p/IMG-7-R.jpg" << false;
        QTest::newRow("folder renamed with the page") << "/a-l/IMG-7-l.jpg" << "/a-r/IMG-7-r.jpg" << true;
        // A folder whose name holds "-l" must not keep its own pages apart.
        QTest::newRow("folder holding -l") << "/my-library/IMG-7-l.jpg" << "/my-library/IMG-7-r.jpg" << true;
        QTest::newRow("clash counters") << "/p/IMG-7-l(1).jpg" << "/p/IMG-7-r(1).jpg" << true;
        // A prefix holding "-l": saved as its own right page, or as the older naming gave it.
        QTest::newRow("prefix holding -l") << "/p/my-lib-7-l.jpg" << "/p/my-lib-7-r.jpg" << true;
        QTest::newRow("prefix holding -l, older name") << "/p/my-lib-7-l.jpg" << "/p/my-rib-7-r.jpg" << true;
        QTest::newRow("two folders") << "/a/IMG-7-l.jpg" << "/b/IMG-7-r.jpg" << false;
        // Two files inserted as one spread keep their own formats.
        QTest::newRow("two formats") << "/p/IMG-7-i0-l.png" << "/p/IMG-7-i0-r.jpg" << true;
        QTest::newRow("two formats, other page") << "/p/IMG-7-i0-l.png" << "/p/IMG-7-i1-r.jpg" << false;
    }

    void spreadRule()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, spread);
        QCOMPARE(IImageTansformThread::isSpread(left, right), spread);
    }

    void folderWalkPairsSpreadsAndScalesThumbnails()
    {
        QTemporaryDir dir;
        for (const char *name : {"IMG-10.jpg", "IMG-2.jpg", "IMG-1.jpg", "IMG-7-l.jpg", "IMG-7-r.jpg", "IMG-9-l.jpg"})
            writePicture(dir.filePath(name), 400, 300);
        QFile(dir.filePath("notes.txt")).open(QIODevice::WriteOnly);
        QFile broken(dir.filePath("IMG-11.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();

        IImageTansformThread worker(nullptr);
        QList<QPair<QString, QString>> entries;
        QList<QSize> sizes;
        connect(&worker, &IImageTansformThread::sgDocumentImage, this, [&](QImage a, QString p, QImage b, QString q) {
            entries.append({p, q});
            sizes << a.size() << b.size();
        });
        // The list knows while the folder's pages are still coming.
        QList<QPair<bool, int>> filling;
        connect(&worker, &IImageTansformThread::sgDocumentListFilling, this,
                [&](bool on) { filling.append({on, int(entries.size())}); });
        worker.m_folderToList = dir.path() + "/";
        worker.m_folderReload = true;
        worker.LoadDocumentImages();
        QCOMPARE(filling, (QList<QPair<bool, int>>{{true, 0}, {false, 6}}));

        QCOMPARE(names(entries), (QStringList{"IMG-1.jpg", "IMG-2.jpg", "IMG-7-l.jpg+IMG-7-r.jpg", "IMG-9-l.jpg",
                                              "IMG-10.jpg", "IMG-11.png"}));
        QCOMPARE(entries.first().first, dir.filePath("IMG-1.jpg"));
        QCOMPARE(sizes.at(0), QSize(120, 90)); // 400x300 fitted into 139x90
        QCOMPARE(sizes.at(1), QSize(0, 0));
        QCOMPARE(sizes.at(4), QSize(69, 51)); // each page of a spread fits into 69x90
        QCOMPARE(sizes.at(5), QSize(69, 51));
        QCOMPARE(sizes.at(10), QSize(0, 0)); // unreadable picture: still listed, null thumbnail
        QVERIFY(worker.m_folderToList.isEmpty());
        QVERIFY(!worker.m_folderReload);
        QVERIFY(!worker.m_listLoadRunning);

        // A folder that does not exist lists nothing and the request is consumed.
        entries.clear();
        worker.m_folderToList = dir.filePath("gone/");
        worker.LoadDocumentImages();
        QVERIFY(entries.isEmpty());
        QVERIFY(worker.m_folderToList.isEmpty());
    }

    void newFolderRequestStopsTheWalk()
    {
        QTemporaryDir first, second;
        for (int i = 1; i <= 5; ++i)
            writePicture(first.filePath(QString("IMG-%1.jpg").arg(i)));
        writePicture(second.filePath("IMG-1.jpg"));

        IImageTansformThread worker(nullptr);
        QStringList paths;
        connect(&worker, &IImageTansformThread::sgDocumentImage, this, [&](QImage, QString p) {
            paths << p;
            if (paths.size() == 2) {
                // What addDocumentImages stores, without starting the thread.
                QMutexLocker lock(&worker.m_mutex);
                worker.m_folderToList = second.path();
                worker.m_folderReload = true;
            }
        });
        worker.m_folderToList = first.path();
        worker.LoadDocumentImages();
        QCOMPARE(paths, (QStringList{first.filePath("IMG-1.jpg"), first.filePath("IMG-2.jpg")}));
        QCOMPARE(worker.m_folderToList, second.path());

        worker.LoadDocumentImages();
        QCOMPARE(paths.last(), second.filePath("IMG-1.jpg"));
        QCOMPARE(paths.size(), 3);
    }

    void scansAreServedDuringAWalk()
    {
        QTemporaryDir dir, photos;
        for (int i = 1; i <= 4; ++i)
            writePicture(dir.filePath(QString("IMG-%1.jpg").arg(i)));
        IImageTansformThread worker(nullptr);
        QStringList events;
        connect(&worker, &IImageTansformThread::sgDocumentImage, this, [&](QImage, QString p) {
            events << QFileInfo(p).fileName();
            if (events.size() == 1) {
                ScannerData scan;
                scan.stillImage = QImage(20, 20, QImage::Format_RGB888);
                scan.stillImage.fill(Qt::white);
                scan.photoFormat = "png";
                scan.photo.photoFolder = photos.path() + "/";
                scan.photo.prefix = "SCAN";
                scan.photo.rule = 3;
                QMutexLocker lock(&worker.m_mutex);
                worker.m_scannerQueue.append(scan);
                worker.m_serveQueuesDuringLoad = worker.m_listLoadRunning.load();
            }
        });
        connect(&worker, &IImageTansformThread::sgScannerImage, this,
                [&](QImage, QString p) { events << "scan:" + QFileInfo(p).fileName(); });
        worker.m_folderToList = dir.path();
        worker.LoadDocumentImages();
        QCOMPARE(events, (QStringList{"IMG-1.jpg", "scan:SCAN.png", "IMG-2.jpg", "IMG-3.jpg", "IMG-4.jpg"}));
        QVERIFY(worker.m_scannerQueue.isEmpty());
    }

    void folderList()
    {
        QTemporaryDir root;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QDir r(root.path());
        for (const QString &n : {QString("a"), QString("b-empty"), QString("c-other"), today})
            QVERIFY(r.mkdir(n));
        writePicture(root.filePath("a/IMG-1.jpg"));
        writePicture(root.filePath(today + "/IMG-1.jpg"));
        writePicture(root.filePath(today + "/IMG-2.jpg"));
        writePicture(root.filePath("IMG-9.jpg"));
        QFile other(root.filePath("c-other/readme.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        for (bool byDate : {true, false}) {
            // The setting taken when the list was asked for counts, not the global's value now.
            g_create_folder_byDate = !byDate;
            IImageTansformThread worker(nullptr);
            worker.m_folderListByDate = byDate;
            QList<QPair<QString, bool>> folders;
            QList<QSize> thumbs;
            QStringList pages;
            connect(&worker, &IImageTansformThread::sgFolderList, this, [&](QImage t, QString p, bool todayFlag) {
                folders.append({p, todayFlag});
                thumbs << t.size();
            });
            connect(&worker, &IImageTansformThread::sgDocumentImage, this,
                    [&](QImage, QString p) { pages << QFileInfo(p).fileName(); });
            worker.m_folderListRoot = root.path() + "/";
            worker.LoadDocumentImages();

            const QString base = root.path() + "/";
            QCOMPARE(folders, (QList<QPair<QString, bool>>{{base + today, byDate}, {base + "a", false}}));
            QCOMPARE(thumbs.first(), QSize(43, 60));
            // Without date folders the scans lie in the root itself.
            QCOMPARE(pages, byDate ? (QStringList{"IMG-1.jpg", "IMG-2.jpg"}) : QStringList{"IMG-9.jpg"});
            QVERIFY(worker.m_folderListRoot.isEmpty());
            // Only the truly empty folder goes; one holding any file stays.
            QVERIFY(!r.exists("b-empty"));
            QVERIFY(QFile::exists(root.filePath("c-other/readme.txt")));
        }
        g_create_folder_byDate = false;

        // A root written without its closing separator (an edited settings file) lists the same.
        IImageTansformThread worker(nullptr);
        worker.m_folderListByDate = true;
        QStringList folders;
        connect(&worker, &IImageTansformThread::sgFolderList, this,
                [&](QImage, QString p, bool) { folders << p; });
        worker.m_folderListRoot = root.path();
        worker.LoadDocumentImages();
        QCOMPARE(folders, (QStringList{root.filePath(today), root.filePath("a")}));
    }

    // A folder's icon is the page its list starts with, numbers read as numbers.
    void folderIconIsItsFirstPage()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("book"));
        writePicture(root.filePath("book/page10.jpg"), 40, 30, Qt::red);
        writePicture(root.filePath("book/page2.jpg"), 40, 30, Qt::blue);
        IImageTansformThread worker(nullptr);
        QImage icon;
        connect(&worker, &IImageTansformThread::sgFolderList, this, [&](QImage t, QString, bool) { icon = t; });
        worker.m_folderListRoot = root.path();
        worker.LoadDocumentImages();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.pixelColor(icon.width() / 2, icon.height() / 2).blue() > 200);
    }

    // Only regular files are opened (a link to a named pipe would block the worker), and a
    // picture stating more pixels than the limit is refused from its header, with a log line.
    void hostileFilesAreListedUnreadable()
    {
        QTemporaryDir dir;
        const QString pages = dir.filePath("photos/pages");
        QVERIFY(QDir().mkpath(pages));
        writePicture(pages + "/IMG-1.png", 400, 300);
        const QString pipe = dir.filePath("pipe");
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(pipe, pages + "/IMG-2.png"));
        QFile bomb(pages + "/IMG-3.png");
        QVERIFY(bomb.open(QIODevice::WriteOnly));
        bomb.write(pngHeaderOnly(30000, 30000));
        bomb.close();
        QVERIFY(QDir().mkpath(dir.filePath("photos/onlypipe")));
        QVERIFY(QFile::link(pipe, dir.filePath("photos/onlypipe/IMG-1.png")));

        IImageTansformThread worker(nullptr);
        QMap<QString, QSize> thumbs;
        connect(&worker, &IImageTansformThread::sgDocumentImage, this,
                [&](QImage a, QString p, QImage, QString) { thumbs[QFileInfo(p).fileName()] = a.size(); });
        QStringList folders;
        connect(&worker, &IImageTansformThread::sgFolderList, this,
                [&](QImage a, QString p, bool) { folders << QFileInfo(p).fileName() + (a.isNull() ? "-" : "+"); });

        PipeWatch watch(pipe);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a regular file.*onlypipe/IMG-1.png"));
        worker.m_folderListRoot = dir.filePath("photos/");
        worker.LoadDocumentImages();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a regular file.*IMG-2.png"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("30000 x 30000 pixels is past the limit.*IMG-3.png"));
        worker.m_folderToList = pages + "/";
        worker.m_folderReload = true;
        worker.LoadDocumentImages();
        QVERIFY(!watch.stop());

        QCOMPARE(folders, (QStringList{"onlypipe-", "pages+"}));
        QCOMPARE(thumbs.value("IMG-1.png"), QSize(120, 90));
        QVERIFY(thumbs.contains("IMG-2.png") && thumbs.value("IMG-2.png").isEmpty());
        QVERIFY(thumbs.contains("IMG-3.png") && thumbs.value("IMG-3.png").isEmpty());
    }

    // The pixel limit is judged before any decoder runs, TIFF pages included; a picture whose
    // size cannot be told (here a Sun raster, which OpenCV alone would decode) is not decoded.
    void pictureSizeJudgedBeforeDecoding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: a 60 x 40 picture written by OpenCV
        QTest::addColumn<bool>("read");
        QTest::newRow("tiff_page") << "page.tiff" << QByteArray() << true;
        QTest::newRow("tiff_past_the_limit") << "big.tiff" << tiffHeaderOnly(12000, 9000) << false;
        QTest::newRow("size_unknown") << "page.ras" << QByteArray() << false;
    }

    void pictureSizeJudgedBeforeDecoding()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (bytes.isEmpty()) {
            QVERIFY(cv::imwrite(path.toStdString(), cv::Mat(40, 60, CV_8UC3, cv::Scalar(10, 20, 30))));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QCOMPARE(IPictureFile::mayOpen(path), read);
        const cv::Mat page = IImageTansformThread::readPage(path);
        QCOMPARE(page.empty(), !read);
        QCOMPARE(IPictureFile::read(path).isNull(), !read);
        if (read)
            QCOMPARE(IPictureFile::read(path).size(), QSize(60, 40));
    }

    // A file cut off before its end gives no picture, though both decoders would make one of
    // it (the rest grey or black): refused before decoding, for the list, the board and the
    // batch jobs alike, and said why. Whole files, and data after a JPEG's end, are read.
    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cut"); // whole, half, "eoi" (all but the end marker), "tail" (bytes added)
        QTest::addColumn<int>("problem"); // what problem() says
        QTest::addColumn<int>("readProblem"); // what read() says
        QTest::newRow("jpeg_whole") << "a.jpg" << "whole" << int(IPictureFile::Readable) << int(IPictureFile::Readable);
        QTest::newRow("jpeg_half") << "a.jpg" << "half" << int(IPictureFile::Incomplete) << int(IPictureFile::Incomplete);
        QTest::newRow("jpeg_without_end_marker") << "a.jpg" << "eoi" << int(IPictureFile::Incomplete)
                                                 << int(IPictureFile::Incomplete);
        QTest::newRow("jpeg_data_after_the_end") << "a.jpg" << "tail" << int(IPictureFile::Readable)
                                                 << int(IPictureFile::Readable);
        QTest::newRow("progressive_jpeg_whole") << "p.jpeg" << "whole" << int(IPictureFile::Readable)
                                                << int(IPictureFile::Readable);
        QTest::newRow("progressive_jpeg_half") << "p.jpeg" << "half" << int(IPictureFile::Incomplete)
                                               << int(IPictureFile::Incomplete);
        QTest::newRow("bmp_whole") << "a.bmp" << "whole" << int(IPictureFile::Readable) << int(IPictureFile::Readable);
        QTest::newRow("bmp_half") << "a.bmp" << "half" << int(IPictureFile::Incomplete) << int(IPictureFile::Incomplete);
        // The PNG decoder fails on a cut file by itself.
        QTest::newRow("png_half") << "a.png" << "half" << int(IPictureFile::Readable) << int(IPictureFile::Damaged);
        QTest::newRow("missing") << "gone.jpg" << "none" << int(IPictureFile::Missing) << int(IPictureFile::Missing);
        QTest::newRow("empty") << "a.jpg" << "empty" << int(IPictureFile::Empty) << int(IPictureFile::Empty);
    }

    void damagedFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, cut);
        QFETCH(int, problem);
        QFETCH(int, readProblem);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (cut != "none") {
            cv::Mat picture(300, 400, CV_8UC3);
            cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
            std::vector<int> params;
            if (name.startsWith("p."))
                params = {cv::IMWRITE_JPEG_PROGRESSIVE, 1};
            std::vector<uchar> encoded;
            QVERIFY(cv::imencode(("." + QFileInfo(name).suffix()).toStdString(), picture, encoded, params));
            QByteArray bytes(reinterpret_cast<const char *>(encoded.data()), int(encoded.size()));
            if (cut == "half")
                bytes.truncate(bytes.size() / 2);
            else if (cut == "eoi")
                bytes.chop(2);
            else if (cut == "tail")
                bytes += QByteArray(100, 'x');
            else if (cut == "empty")
                bytes.clear();
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const bool readable = readProblem == IPictureFile::Readable;
        QCOMPARE(int(IPictureFile::problem(path)), problem);
        QCOMPARE(IPictureFile::mayOpen(path), problem == IPictureFile::Readable);
        IPictureFile::Problem why = IPictureFile::Readable;
        QCOMPARE(IPictureFile::read(path, &why).isNull(), !readable);
        QCOMPARE(int(why), readProblem);
        QCOMPARE(IPictureFile::readThumbnail(path, QSize(40, 30), Qt::KeepAspectRatio, &why).isNull(), !readable);
        QCOMPARE(int(why), readProblem);
        QCOMPARE(IImageTansformThread::readPage(path).empty(), !readable);
    }

    // One judgement of BMP files for every reader: the board and list (Qt), the batch jobs
    // (OpenCV) and the PDF export. Each header kind Qt reads as it is meant is read whole, rows
    // top-down and a last row without its padding too, pixel for pixel; a header Qt would read
    // as another kind (it then decodes rows that are not there, whatever memory held) and data
    // shorter than its rows are refused, a crafted size included.
    void bmpFilesReadWholeOrRefused_data()
    {
        using namespace BmpFiles;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("problem");
        QByteArray sizeStatedLarger = file(40, 33, 21);
        sizeStatedLarger.replace(2, 4, little(sizeStatedLarger.size() + 2, 4));
        const QByteArray oldest = file(12, 33, 21);
        QTest::newRow("windows_header") << file(40, 33, 21) << int(IPictureFile::Readable);
        QTest::newRow("oldest_header") << oldest << int(IPictureFile::Readable);
        QTest::newRow("second_os2_header") << file(64, 33, 21) << int(IPictureFile::Readable);
        QTest::newRow("fifth_windows_header") << file(124, 33, 21) << int(IPictureFile::Readable);
        QTest::newRow("rows_top_down") << file(40, 33, 21, true) << int(IPictureFile::Readable);
        QTest::newRow("last_row_without_padding") << file(40, 33, 21, false, false) << int(IPictureFile::Readable);
        QTest::newRow("file_size_stated_larger") << sizeStatedLarger << int(IPictureFile::Readable);
        QTest::newRow("unknown_header_no_rows") << file(20, 200, 150).left(34) << int(IPictureFile::UnknownKind);
        QTest::newRow("unknown_header_third_of_rows") << file(20, 200, 150).left(34 + 600 * 50)
                                                      << int(IPictureFile::UnknownKind);
        QTest::newRow("unknown_header_cut_at_27_bytes")
            << QByteArray::fromHex("424d322f4c656e6b74681a0000007d0003000800fc00010018008c") << int(IPictureFile::UnknownKind);
        QTest::newRow("oldest_header_half_of_rows") << oldest.left(oldest.size() / 2) << int(IPictureFile::Incomplete);
        QTest::newRow("cut_inside_the_header") << file(40, 33, 21).left(30) << int(IPictureFile::Incomplete);
        QTest::newRow("crafted_size_past_any_file") << headerOnly(0x7FFFFFFF, 0x7FFFFFFF, 32) << int(IPictureFile::Incomplete);
        QTest::newRow("crafted_size_top_down") << headerOnly(0x7FFFFFFF, qint32(0x80000001), 32)
                                               << int(IPictureFile::Incomplete);
    }

    void bmpFilesReadWholeOrRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath("page.bmp");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const bool readable = problem == IPictureFile::Readable;
        QCOMPARE(int(IPictureFile::problem(path)), problem);
        QCOMPARE(IPictureFile::isComplete(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()), readable);
        const QImage read = IPictureFile::read(path);
        const cv::Mat page = IImageTansformThread::readPage(path);
        IPdfPicture pdfPage;
        QCOMPARE(IPdfPicture::inspect(path, pdfPage), readable);
        QCOMPARE(read.isNull(), !readable);
        QCOMPARE(page.empty(), !readable);
        if (!readable)
            return;
        QCOMPARE(pdfPage.size(), QSize(33, 21));
        QCOMPARE(IPictureFile::readThumbnail(path, QSize(11, 7)).size(), QSize(11, 7));
        QCOMPARE(read.size(), QSize(33, 21));
        QCOMPARE(page.cols, 33);
        QCOMPARE(page.rows, 21);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 33; ++x) {
                const QRgb want = BmpFiles::colourAt(x, y);
                const cv::Vec3b got = page.at<cv::Vec3b>(y, x);
                QVERIFY2(read.pixel(x, y) == want && got == cv::Vec3b(qBlue(want), qGreen(want), qRed(want)),
                         qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
            }
    }

    // A run-length BMP states no size for its rows, and Qt's reader leaves what its runs do not
    // reach as memory held it. Data cut short before the last row is refused as any cut picture;
    // runs that end the picture early or jump over pixels leave those at colour index 0, the
    // same under two heap fills, in every reader.
    void runLengthBmpFilesReadWholeOrRefused_data()
    {
        using namespace BmpFiles;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVector<int>>("indices"); // empty: refused as cut
        QVector<int> whole8, whole4, early, skipped;
        const QByteArray rle8 = runLength(8, 33, 21, 21, false, &whole8);
        const QByteArray rle4 = runLength(4, 33, 21, 21, false, &whole4);
        QTest::newRow("rle8_whole") << rle8 << whole8;
        QTest::newRow("rle4_whole") << rle4 << whole4;
        QTest::newRow("rle8_end_of_bitmap_after_ten_rows") << runLength(8, 33, 21, 10, false, &early) << early;
        QTest::newRow("rle4_pixels_jumped_over") << runLength(4, 33, 21, 21, true, &skipped) << skipped;
        // The last row's end of line ends the picture as well as the end-of-bitmap code.
        QTest::newRow("rle8_without_end_of_bitmap") << rle8.left(rle8.size() - 2) << whole8;
        QTest::newRow("rle8_without_its_last_end_of_line") << rle8.left(rle8.size() - 4) << QVector<int>();
        QTest::newRow("rle8_cut_to_a_third") << rle8.left(rle8.size() / 3) << QVector<int>();
        QTest::newRow("rle4_cut_to_a_third") << rle4.left(rle4.size() / 3) << QVector<int>();
    }

    void runLengthBmpFilesReadWholeOrRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QVector<int>, indices);
        QTemporaryDir dir;
        const QString path = dir.filePath("page.bmp");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const bool readable = !indices.isEmpty();
        QCOMPARE(int(IPictureFile::problem(path)), int(readable ? IPictureFile::Readable : IPictureFile::Incomplete));
        QCOMPARE(IPictureFile::isComplete(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()), readable);
        IPdfPicture pdfPage;
        QCOMPARE(IPdfPicture::inspect(path, pdfPage), readable);
        // Freed and fresh heap memory filled with each value in turn.
        for (const int fill : {0x11, 0xC8}) {
            mallopt(M_PERTURB, fill);
            const QImage read = IPictureFile::read(path);
            const QImage thumbnail = IPictureFile::readThumbnail(path, QSize(33, 21));
            const cv::Mat page = IImageTansformThread::readPage(path);
            mallopt(M_PERTURB, 0);
            QCOMPARE(read.isNull(), !readable);
            QCOMPARE(page.empty(), !readable);
            if (!readable)
                continue;
            QCOMPARE(read.size(), QSize(33, 21));
            QCOMPARE(thumbnail.size(), QSize(33, 21));
            QCOMPARE(page.cols, 33);
            QCOMPARE(page.rows, 21);
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 33; ++x) {
                    const QRgb want = BmpFiles::paletteColour(indices.at(y * 33 + x));
                    const cv::Vec3b got = page.at<cv::Vec3b>(y, x);
                    QVERIFY2(read.pixel(x, y) == want && thumbnail.pixel(x, y) == want
                                 && got == cv::Vec3b(qBlue(want), qGreen(want), qRed(want)),
                             qPrintable(QString("fill %1, pixel %2, %3").arg(fill).arg(x).arg(y)));
                }
        }
    }

    void addedAndHandedOverPictures()
    {
        QTemporaryDir dir;
        writePicture(dir.filePath("IMG-3-l.jpg"), 300, 300);
        writePicture(dir.filePath("IMG-3-r.jpg"), 300, 300);

        IImageTansformThread worker(nullptr);
        QList<QPair<QString, QString>> entries;
        QList<QSize> sizes;
        QList<QPair<QString, bool>> folders;
        connect(&worker, &IImageTansformThread::sgDocumentImage, this, [&](QImage a, QString p, QImage b, QString q) {
            entries.append({p, q});
            sizes << a.size() << b.size();
        });
        connect(&worker, &IImageTansformThread::sgFolderList, this,
                [&](QImage, QString p, bool t) { folders.append({p, t}); });

        // Added files: no pairing.
        worker.m_pathsToLoad = QStringList{dir.filePath("IMG-3-l.jpg"), dir.filePath("IMG-3-r.jpg")};
        worker.LoadDocumentImages();
        QCOMPARE(names(entries), (QStringList{"IMG-3-l.jpg", "IMG-3-r.jpg"}));
        QCOMPARE(sizes.at(0), QSize(90, 90));
        QVERIFY(worker.m_pathsToLoad.isEmpty());

        // Handed over: spreads paired, pictures unscaled; a new folder announced once.
        entries.clear();
        sizes.clear();
        const QString f = "/photos/2026-12-14/";
        worker.m_handedPaths = QStringList{f + "IMG-1-l.jpg", f + "IMG-1-r.jpg", f + "IMG-2.jpg", f + "IMG-3.jpg"};
        worker.m_handedImages = {QImage(200, 100, QImage::Format_RGB888), QImage(210, 100, QImage::Format_RGB888),
                                 QImage(220, 100, QImage::Format_RGB888), QImage(230, 100, QImage::Format_RGB888)};
        worker.m_newFolder = true;
        worker.LoadDocumentImages();
        QCOMPARE(names(entries), (QStringList{"IMG-1-l.jpg+IMG-1-r.jpg", "IMG-2.jpg", "IMG-3.jpg"}));
        QCOMPARE(sizes.mid(0, 3), (QList<QSize>{QSize(200, 100), QSize(210, 100), QSize(220, 100)}));
        QCOMPARE(folders, (QList<QPair<QString, bool>>{{f, true}}));
        QVERIFY(!worker.m_newFolder);
        QVERIFY(worker.m_handedImages.isEmpty());
    }

    void handOverWhileOneWaitsIsAddedToIt()
    {
        IImageTansformThread worker(nullptr);
        QStringList paths;
        connect(&worker, &IImageTansformThread::sgDocumentImage, this,
                [&](QImage, QString p, QImage, QString p2) { paths << p + p2; });
        // A loop taken for running: the hand-overs wait in the worker.
        worker.m_loopActive = true;
        worker.addDocumentImages(QStringList{"/s/Scan-1.jpg", "/s/Scan-2.jpg"},
                                 {QImage(20, 10, QImage::Format_RGB32), QImage(20, 10, QImage::Format_RGB32)});
        worker.addDocumentImages(QStringList{"/p/Photo-1.jpg"}, {QImage(20, 10, QImage::Format_RGB32)});
        worker.addDocumentImages(QStringList(), QList<QImage>());
        worker.LoadDocumentImages();
        QCOMPARE(paths, (QStringList{"/s/Scan-1.jpg", "/s/Scan-2.jpg", "/p/Photo-1.jpg"}));

        // Once taken, the next hand-over starts afresh.
        paths.clear();
        worker.addDocumentImages(QStringList{"/p/Photo-2.jpg"}, {QImage(20, 10, QImage::Format_RGB32)});
        worker.LoadDocumentImages();
        QCOMPARE(paths, (QStringList{"/p/Photo-2.jpg"}));
        worker.m_loopActive = false;
    }
};

QTEST_MAIN(TestIImageTansformThread)
#include "tst_iimagetansformthread_document.moc"
