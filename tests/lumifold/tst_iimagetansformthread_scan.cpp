/*
 * Feeds drawn or rendered pictures to the scan worker and checks the files it writes, the signals
 * it sends and the pixels it leaves. Most cases fill a ScannerData, call processScan() on the
 * test's own thread and read the results straight away; documentThroughWorker() goes through the
 * worker's queue instead. The cases share process-wide state: the settings globals, the two book
 * engine pointers, the sync hook and the g_fake* and g_fail* switches. A case that swaps a hook
 * puts it back right after the scan, before its first check, since a failed check leaves the
 * function at once.
 */
#include <QtTest>

#include <cerrno>
#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "iimagetansformthread.h"
#include "iuserfile.h"
#include "opencv/ialgorithmapi.h"
#include "opencv/iopencvapi.h"
#include "service/iconfigureservice.h"

// Scans processed by mode: geometry on drawn documents, card merging, colour modes, areas and
// the book page choice with stand-in flattening engines.

namespace {

// A light page background with a dark w x h document turned counter-clockwise (as displayed)
// by `angle` degrees about `centre`, carrying a red mark in its top-left corner. Returns the
// outline as the camera reports it: C1 bottom-left, C2 top-left, C3 bottom-right, C4 top-right.
AutoEdgeData drawDocument(cv::Mat &page, cv::Point2d centre, double w, double h, double angle,
                          cv::Scalar paper = cv::Scalar(60, 60, 60))
{
    // Angles come in degrees, and picture y grows downwards, which decides the signs below.
    const double a = angle * M_PI / 180.0;
    // Maps a point given relative to the document's centre to page pixels. The signs turn
    // counter-clockwise as displayed: at 90 degrees the point (1, 0), right of the centre, lands
    // at (0, -1), above it.
    auto place = [&](double x, double y) {
        return cv::Point2d(centre.x + x * std::cos(a) + y * std::sin(a), centre.y - x * std::sin(a) + y * std::cos(a));
    };
    // The four corners must be passed in ring order, because cv::fillConvexPoly() joins them in
    // sequence. They are rounded to whole pixels, so a turned document may differ slightly from w
    // x h; the tests that trim it allow 2 pixels.
    auto poly = [&](double x0, double y0, double x1, double y1, cv::Scalar colour) {
        std::vector<cv::Point> p;
        for (auto c : {place(x0, y0), place(x1, y0), place(x1, y1), place(x0, y1)})
            p.emplace_back(cvRound(c.x), cvRound(c.y));
        cv::fillConvexPoly(page, p, colour, cv::LINE_AA);
    };
    poly(-w / 2, -h / 2, w / 2, h / 2, paper);
    // The mark is a 22-pixel square 8 pixels in from the corner, so its centre is near (19, 19)
    // from the document's top left. For a 240 x 140 document that is 19 / 240 = 0.08 and 19 / 140
    // = 0.14, the fractions documentTrimmedUpright_data() expects.
    poly(-w / 2 + 8, -h / 2 + 8, -w / 2 + 30, -h / 2 + 30, cv::Scalar(0, 0, 255));
    AutoEdgeData outline;
    outline.angle = angle;
    // This order does not run round the outline. C1 to C2 is the left edge and gives the height;
    // C1 to C3 is the bottom edge and gives the width. documentFoundByTheLibrary() computes its
    // expected size from the same two distances.
    for (auto c : {place(-w / 2, h / 2), place(-w / 2, -h / 2), place(w / 2, h / 2), place(w / 2, -h / 2)})
        outline.points << QPointF(c.x, c.y);
    return outline;
}

// Centre of the strongly red pixels, as a fraction of the picture's size.
QPointF redCentre(const cv::Mat &m)
{
    // The picture must be 8-bit with three channels, since pixels are read as Vec3b. The order is
    // B, G, R, so p[2] is red. Dividing the mean position by the picture's size lets one expected
    // value serve at different scales.
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x) {
            const cv::Vec3b p = m.at<cv::Vec3b>(y, x);
            if (p[2] > 180 && p[1] < 80 && p[0] < 80) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    // Without a red pixel there is no mean to take. The answer (-1, -1) lies outside the picture,
    // and no real centre can equal it.
    return n ? QPointF(sx / n / m.cols, sy / n / m.rows) : QPointF(-1, -1);
}

// Qt colours are R, G, B while the cv::Mat checks read B, G, R: a Qt::blue picture is later
// expected as Vec3b(255, 0, 0).
QImage solid(int w, int h, QColor c, QImage::Format format = QImage::Format_RGB888)
{
    QImage image(w, h, format);
    image.fill(c);
    return image;
}

// The outline of the whole w x h picture at angle 0.
AutoEdgeData whole(int w, int h)
{
    // The far corners are at w and h, one past the last pixel, not at w - 1 and h - 1. The trim
    // pulls points inside the picture, which is why identityCards() gets 199 x 99 from a 200 x 100
    // side.
    AutoEdgeData o;
    o.points = {QPointF(0, h), QPointF(0, 0), QPointF(w, h), QPointF(w, 0)};
    return o;
}

QByteArray fileBytes(const QString &path)
{
    // A file that cannot be opened reads as empty. In the before-and-after comparisons a page that
    // has vanished therefore differs from its earlier, non-empty bytes.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A disk whose writes fail under one folder: the syncs of files and of the folder itself under
// g_failUnder (of folders only, with g_foldersOnly) fail with EIO once g_syncsLeft (when not
// negative) have passed.
QString g_failUnder;
// Counts down on matching syncs and then stays at 0, so after the first failure the later matching
// ones fail too. With 2, the first two pass and the third fails; with 0 the first one fails; with
// -1 none does.
int g_syncsLeft = -1;
bool g_foldersOnly = false;

// Takes the place of fsync() through IUserFile::s_sync. It gets just a descriptor, so it asks the
// system which path and what kind of object stand behind it before deciding on success or failure.
int failingSync(int fd)
{
    // On Linux, /proc/self/fd/<n> is a link to the open file, which turns the descriptor back into
    // a path.
    const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    struct stat st {};
    // If fstat() fails, the descriptor counts as a file, not as a folder.
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    // An empty g_failUnder switches the failures off, which is how the tests disarm the hook. The
    // match is a plain text prefix that must also fit the folder itself, so the tests set it from
    // absolutePath(), which has no slash at the end; "…/scans/" would not match the path
    // "…/scans".
    if (!g_failUnder.isEmpty() && path.startsWith(g_failUnder) && (folder || !g_foldersOnly)) {
        // Only syncs that matched above are counted; syncs of other paths leave the counter alone.
        if (g_syncsLeft == 0) {
            errno = EIO;
            return -1;
        }
        if (g_syncsLeft > 0)
            --g_syncsLeft;
    }
    // A sync that is let through is a real one, so its own result still reaches the caller.
    return ::fsync(fd);
}

// Stand-in flattening engines: the spread and its halves, with blank flags as set here.
int g_fakeResult = 0;
// The first flag belongs to the left page and the second to the right. For a spread that is not
// split, the first decides: whole_blank in bookPages_data() has flags 1 and 0 and writes nothing.
int g_fakeBlank[2] = {0, 0};
// Lets a test tell that an engine was never reached, as opposed to reached and refusing.
// bookFailures() sets it to 0 before counting.
int g_fakeCalls = 0;
bool g_fakeNoRight = false; // the right page comes back empty

// Cuts the picture in the middle and flattens nothing, so the expected page sizes follow by
// arithmetic: 100 columns give two pages of 50. The last three parameters are accepted and
// ignored. The blank flags are written whatever the result, and the halves are set just when a
// split is asked for.
int fakeNoLaser(cv::Mat src, cv::Mat &wholeSpread, cv::Mat &left, cv::Mat &right, int split, int *blank, int, int, int)
{
    ++g_fakeCalls;
    wholeSpread = src.clone();
    if (split) {
        // A cv::Rect view shares its pixels with the source, so clone() gives the page its own
        // copy. With an odd width the extra column goes to the right page: 101 columns split into
        // 50 and 51.
        left = src(cv::Rect(0, 0, src.cols / 2, src.rows)).clone();
        right = src(cv::Rect(src.cols / 2, 0, src.cols - src.cols / 2, src.rows)).clone();
        // The engine still returns its ordinary result here. The caller has to notice the missing
        // right page from the empty picture itself.
        if (g_fakeNoRight)
            right.release();
    }
    blank[0] = g_fakeBlank[0];
    blank[1] = g_fakeBlank[1];
    // The tests use 0 for a flattened spread and negative values for a refused photo.
    return g_fakeResult;
}

int fakeWithLaser(cv::Mat src, cv::Mat, cv::Mat, cv::Mat &w, cv::Mat &l, cv::Mat &r, int split, int *blank, int t,
                  int rb, int f)
{
    return fakeNoLaser(src, w, l, r, split, blank, t, rb, f);
}

// The types of the pictures the last stand-in engine call was given.
QList<int> g_seenTypes;

int typeRecordingNoLaser(cv::Mat src, cv::Mat &w, cv::Mat &l, cv::Mat &r, int split, int *blank, int t, int rb, int f)
{
    g_seenTypes = {src.type()};
    return fakeNoLaser(src, w, l, r, split, blank, t, rb, f);
}

int typeRecordingWithLaser(cv::Mat src, cv::Mat plain, cv::Mat laser, cv::Mat &w, cv::Mat &l, cv::Mat &r, int split,
                           int *blank, int t, int rb, int f)
{
    // The order is the still picture, the frame without laser lines and the frame with them.
    g_seenTypes = {src.type(), plain.type(), laser.type()};
    return fakeNoLaser(src, w, l, r, split, blank, t, rb, f);
}

} // namespace

// Qt Test runs initTestCase() first and then the private slots in turn, calling a slot once per
// row of its _data() partner where there is one. Cases write into temporary folders of their own,
// but the application's data folder, with "unsaved" and "other", is shared by them all.
class TestScanProcessing : public QObject
{
    Q_OBJECT
private:
    // Holds the application's data folder for the whole run and is deleted with the test object.
    // It is a member because initTestCase() points the environment at it for the cases that
    // follow.
    QTemporaryDir m_home;

    // Settings for a fresh folder inside `dir`, numbering from 1.
    IPhotoSettings settingsIn(const QString &dir, const QString &sub = "scans")
    {
        // The folder is named but not made: in most cases the worker has to create it. The path
        // ends in a slash because the tests append file names to it directly. Flags not set here,
        // such as removeBlackBorder or hasLaser, are set by the cases that need them.
        IPhotoSettings s;
        s.photoFolder = dir + "/" + sub + "/";
        s.prefix = "IMG";
        s.firstNumber = "1";
        s.quality = 95;
        s.previewWidth = 1000;
        return s;
    }

    // The data folder's "unsaved", emptied of what earlier cases kept there.
    QString emptiedUnsaved()
    {
        // Several cases compare the folder's complete listing and expect exact names such as
        // IMG-1-l.png, so pages left by an earlier case would spoil them. The returned path has no
        // slash at the end; callers add one.
        const QString unsaved = IDataPath(QStringLiteral("unsaved"));
        for (const QString &name : QDir(unsaved).entryList(QDir::Files))
            QFile::remove(unsaved + "/" + name);
        return unsaved;
    }

    // A scan split into pages, saved as PNG into a fresh folder made inside `dir`.
    ScannerData splitScanInto(const QString &dir, IScannerMode mode = ISCANNER_MODE_BOOK)
    {
        // Unlike settingsIn() this creates the folder, so that a case can put pages there to be
        // replaced before it scans. The callers check that it exists. In original mode splitPages
        // has no effect: scanWhoseFolderIsNotSyncedIsSaved() gets a single file with it set.
        ScannerData scan;
        scan.scannerMode = mode;
        scan.splitPages = true;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir);
        QDir().mkpath(scan.photo.photoFolder);
        return scan;
    }

    QStringList filesIn(const QString &folder)
    {
        // Sorted by name, so a left page comes before its right page and last() gives the highest
        // name. Hidden files are not listed, and a folder that does not exist gives an empty list,
        // as the tests for "nothing written" need.
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Must come before the configuration is read, so that settings, "unsaved" and "other" land
        // in the temporary home and not in the user's own data folder.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        IConfigureService::instance()->readConfigure();
        // Set after readConfigure(), so these values hold whatever it loaded. Cases that change
        // one of them later set it back, because the following cases count on this state.
        IGWIDTHRATE = IGHEIGHTRATE = IGSQUARERATE = 1.0;
        g_camera_info = ICameraInfo();
        g_save_3photo = false;
        g_scanner_old_book = false;
        g_scanner_fill_holes = false;
        g_scanner_remove_black_border = false;
        IImageTansformThread::s_bookSpreadNoLaser = &fakeNoLaser;
        IImageTansformThread::s_bookSpreadWithLaser = &fakeWithLaser;
    }

    void helpers()
    {
        // Points are brought strictly inside the bounds and cut to whole pixels. With bounds 0 to
        // 100, an x of 0 or -7.5 becomes 1 and 140 becomes 99, while a y of 12.9 simply loses its
        // fraction and becomes 12.
        QCOMPARE(IImageTansformThread::limitMaxMin(QPointF(0, 50), 0, 100, 0, 80), QPoint(1, 50));
        QCOMPARE(IImageTansformThread::limitMaxMin(QPointF(-7.5, 80), 0, 100, 0, 80), QPoint(1, 79));
        QCOMPARE(IImageTansformThread::limitMaxMin(QPointF(140, 12.9), 0, 100, 0, 80), QPoint(99, 12));
        // Left and width are scaled by 2, top and height by 3. The left edge would be -10 and is
        // moved to 0, but the width stays the full 40 and is not shortened by what was moved.
        QCOMPARE(IImageTansformThread::scaleRect(QRectF(-5, 10, 20, 30), 2, 3), QRectF(0, 30, 40, 90));

        // A quarter turn clockwise: the red top-left corner ends at the top right.
        cv::Mat m(40, 100, CV_8UC3, cv::Scalar(255, 255, 255));
        // The 20 x 20 corner of the 100 x 40 picture should end in columns 20 to 39 and rows 0 to
        // 19 of the 40 x 100 result. Its centre is then near (0.74, 0.10), within the limits
        // checked below.
        m(cv::Rect(0, 0, 20, 20)).setTo(cv::Scalar(0, 0, 255));
        const cv::Mat r = IImageTansformThread::rotateImage(m, 90);
        QCOMPARE(r.cols, 40);
        QCOMPARE(r.rows, 100);
        const QPointF red = redCentre(r);
        QVERIFY2(red.x() > 0.6 && red.y() < 0.2, qPrintable(QString("%1,%2").arg(red.x()).arg(red.y())));
    }

    // Only the page mark at the end of the base name changes; folders and prefixes keep theirs.
    void rightPageName_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("plain") << "/p/IMG-1-l.jpg" << "/p/IMG-1-r.jpg";
        // Replacing each "-l" in the path would turn the folder into my-rib-rists and send the
        // right page to a folder that does not exist. The next row asks the same of the file's own
        // prefix.
        QTest::newRow("folder_holding_-l") << "/home/u/my-lib-lists/IMG-1-l.jpg" << "/home/u/my-lib-lists/IMG-1-r.jpg";
        QTest::newRow("prefix_holding_-l") << "/p/my-lib-0-l.jpeg" << "/p/my-lib-0-r.jpeg";
        // A counter in brackets after the mark does not hide it; the mark before the counter is
        // the one to change.
        QTest::newRow("clash_counter") << "/p/my-lib-0-l(2).jpeg" << "/p/my-lib-0-r(2).jpeg";
        QTest::newRow("inserted") << "/p/my-lib-3-i0-l.png" << "/p/my-lib-3-i0-r.png";
        QTest::newRow("no_extension") << "/p/my-lib-0-l" << "/p/my-lib-0-r";
        // No mark at the end: every "-l" of the file name, as such pages are paired.
        QTest::newRow("mark_inside") << "/p/IMG-la.jpg" << "/p/IMG-ra.jpg";
    }

    void rightPageName()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(IImageTansformThread::rightPagePath(left), right);
        // The two paths must also be recognised as a pair, so rightPagePath() and isSpread() have
        // to agree on what the mark is.
        QVERIFY(IImageTansformThread::isSpread(left, right));
    }

    // Quarter and half turns move pixels instead of interpolating them; the result must be the
    // bilinear warp's to the byte, odd sizes and their black edge included.
    void quarterTurnsAsTheWarp()
    {
        // The reference computes the turn the general way. Positive angles are clockwise, while
        // cv::getRotationMatrix2D() counts counter-clockwise, hence the minus sign. Centre and
        // shift use whole-number division, which leaves the black edge: a 41 x 100 picture turned
        // by 90 degrees has centre (20, 50) and shift (29, -29), so pixel (x, y) lands at (99 - y,
        // x + 1). Row 0 stays black and the source's last column falls outside.
        const auto warped = [](const cv::Mat &mat, double angle) {
            const double rad = -angle * M_PI / 180.0;
            const double s = std::fabs(std::sin(rad)), c = std::fabs(std::cos(rad));
            const int wn = int(mat.cols * c + mat.rows * s), hn = int(mat.rows * c + mat.cols * s);
            cv::Mat m;
            // The matrix is turned into floats before the shift is added. The comparison is to the
            // byte, so the reference's rounding matters, and at<float> below needs this element
            // type.
            cv::getRotationMatrix2D(cv::Point2f(float(mat.cols / 2), float(mat.rows / 2)), -angle, 1.0)
                .convertTo(m, CV_32F);
            m.at<float>(0, 2) += float((wn - mat.cols) / 2);
            m.at<float>(1, 2) += float((hn - mat.rows) / 2);
            cv::Mat out;
            cv::warpAffine(mat, out, m, cv::Size(wn, hn), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
            return out;
        };
        // A fixed seed gives the same noise in each run, so a failure can be repeated. Noise also
        // makes a shift by a single pixel visible, which a plain picture would hide.
        cv::RNG rng(11);
        // The sizes mix even and odd widths and heights and include pictures one pixel wide or
        // high, where the whole-number centre and shift behave differently.
        for (const cv::Size size : {cv::Size(40, 100), cv::Size(41, 100), cv::Size(40, 101), cv::Size(37, 23),
                                    cv::Size(1, 7), cv::Size(6, 1), cv::Size(130, 67)}) {
            for (const int type : {CV_8UC1, CV_8UC3, CV_8UC4}) {
                cv::Mat picture(size, type);
                rng.fill(picture, cv::RNG::UNIFORM, 0, 256);
                // Of these angles, 8 is the one that is not a multiple of 90. It checks that
                // ordinary turns still interpolate as the reference does.
                for (const double angle : {0.0, 90.0, -90.0, 180.0, 270.0, -270.0, 360.0, 8.0}) {
                    const cv::Mat expected = warped(picture, angle);
                    const cv::Mat got = IImageTansformThread::rotateImage(picture, angle);
                    const QString what = QString("%1x%2 type %3 angle %4").arg(size.width).arg(size.height).arg(type).arg(angle);
                    // Size and type are compared first, because cv::norm() throws on pictures that
                    // do not match. A greatest difference of 0 then means that no channel of any
                    // pixel differs.
                    QVERIFY2(got.size() == expected.size() && got.type() == expected.type(), qPrintable(what));
                    QVERIFY2(cv::norm(got, expected, cv::NORM_INF) == 0, qPrintable(what));
                }
            }
        }
    }

    void documentTrimmedUpright_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPointF>("mark");
        QTest::newRow("level") << 0.0 << QSize(240, 140) << QPointF(0.08, 0.14);
        QTest::newRow("turned_20") << 20.0 << QSize(240, 140) << QPointF(0.08, 0.14);
        QTest::newRow("turned_-15") << -15.0 << QSize(240, 140) << QPointF(0.08, 0.14);
        // Above 45 degrees the result takes a further quarter turn counter-clockwise.
        QTest::newRow("turned_70") << 70.0 << QSize(140, 240) << QPointF(0.14, 0.92);
    }

    void documentTrimmedUpright()
    {
        QFETCH(double, angle);
        QFETCH(QSize, size);
        QFETCH(QPointF, mark);
        // Drawn at half size in preview coordinates, scanned at full size.
        cv::Mat page(500, 700, CV_8UC3, cv::Scalar(235, 235, 235));
        AutoEdgeData outline = drawDocument(page, {350, 250}, 240, 140, angle);
        // Halving the points puts the outline into preview coordinates, and the factors 2, 2
        // passed to BorderTrim() undo it. The angle needs no change, since both axes shrink alike.
        for (QPointF &p : outline.points)
            p /= 2;
        const cv::Mat t = IImageTansformThread::BorderTrim(page, outline, QSize(700, 500), 2, 2);
        QVERIFY(std::abs(t.cols - size.width()) <= 2);
        QVERIFY(std::abs(t.rows - size.height()) <= 2);
        const QPointF red = redCentre(t);
        QVERIFY2(std::abs(red.x() - mark.x()) < 0.05 && std::abs(red.y() - mark.y()) < 0.05,
                 qPrintable(QString("%1,%2").arg(red.x()).arg(red.y())));
        // The document fills the result: hardly any background or black corner.
        cv::Mat grey;
        cv::cvtColor(t, grey, cv::COLOR_BGR2GRAY);
        // The limit is 2 percent of the pixels, 672 for 240 x 140. The paper's grey of 60 and the
        // mark's 76 lie between the two thresholds, so what counts here is light background at 235
        // and black filling at 0.
        QVERIFY(cv::countNonZero(grey > 200) < int(t.total() / 50));
        QVERIFY(cv::countNonZero(grey < 20) < int(t.total() / 50));

        // An outline reaching past the picture is clipped, never a crash.
        AutoEdgeData off;
        // The outline spans x 600 to 1200 and y 400 to 900 on a 700 x 500 page, so just the bottom
        // right 100 x 100 pixels lie inside it.
        off.points = {QPointF(600, 900), QPointF(600, 400), QPointF(1200, 900), QPointF(1200, 400)};
        QVERIFY(IImageTansformThread::BorderTrim(page, off, QSize(700, 500), 1, 1).cols <= 700);
        // An outline without points gives an empty picture. The caller can tell from this that
        // there is nothing to save.
        QVERIFY(IImageTansformThread::BorderTrim(page, AutoEdgeData(), QSize(700, 500), 1, 1).empty());
    }

    // Outlines found by the library on the half-size preview, as the camera finds them.
    void documentFoundByTheLibrary_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<QSize>("document");
        QTest::newRow("upright") << 0.0 << QSize(360, 240);
        QTest::newRow("turned_12") << 12.0 << QSize(360, 240);
        QTest::newRow("turned_-12") << -12.0 << QSize(360, 240);
        QTest::newRow("portrait_turned_25") << 25.0 << QSize(240, 360);
        QTest::newRow("portrait_turned_-30") << -30.0 << QSize(240, 360);
    }

    void documentFoundByTheLibrary()
    {
        QFETCH(double, angle);
        QFETCH(QSize, document);
        QTemporaryDir dir;
        // Dark ground and light paper, the reverse of documentTrimmedUpright(), give the finder a
        // clear edge. The whole chain is then tested: find on the preview, scale up, trim, save.
        cv::Mat page(600, 800, CV_8UC3, cv::Scalar(40, 40, 40));
        drawDocument(page, {400, 300}, document.width(), document.height(), angle, cv::Scalar(245, 245, 245));
        cv::Mat preview;
        cv::resize(page, preview, cv::Size(400, 300), 0, 0, cv::INTER_AREA);
        float a = 0, x[4] = {}, y[4] = {};
        // The four points are asked for in the order of AutoEdgeData, C1 to C4, so they can be
        // copied into the outline without sorting.
        IAlgorithmApi::cvFindDOCBorder(preview, &a, &x[0], &y[0], &x[1], &y[1], &x[2], &y[2], &x[3], &y[3]);
        AutoEdgeData outline;
        outline.angle = a;
        for (int i = 0; i < 4; ++i)
            outline.points << QPointF(x[i], y[i]);
        // The finder's angles start above 0 and end at 90, so the level document is not reported
        // as 0 either. That is why the expected size below depends on the reported angle and not
        // on the drawn one.
        QVERIFY(a > 0 && a <= 90);

        ScannerData scan;
        cv::Mat bgra;
        cv::cvtColor(page, bgra, cv::COLOR_BGR2BGRA);
        // The QImage constructor merely wraps the matrix's memory. copy() gives the record pixels
        // of its own, so it does not depend on bgra staying alive. The row length is passed
        // because it need not equal the width times four.
        scan.stillImage = QImage(bgra.data, bgra.cols, bgra.rows, int(bgra.step), QImage::Format_RGB32).copy();
        scan.scannerMode = ISCANNER_MODE_DOCUMENT;
        scan.captureSize = QSize(800, 600);
        // The outline is in pixels of the 400 x 300 preview and the still is 800 x 600, so both
        // factors are 2.
        scan.xScale = scan.yScale = 2;
        scan.outlines = {outline};
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        worker.processScan(scan, IOpencvApi::cvImage2Mat(scan.stillImage));
        QCOMPARE(saved.count(), 1);
        // The signal's second argument is the path of the saved page. The fourth, used by the book
        // cases, is the right page's path, or empty if there is none.
        const cv::Mat out = cv::imread(saved.at(0).at(1).toString().toStdString());

        // |C1C3| x |C1C2| of the scaled outline, a quarter turn further above 45 degrees.
        const QPointF c1 = outline.points[0] * 2, c2 = outline.points[1] * 2, c3 = outline.points[2] * 2;
        QSizeF expected(std::hypot(c3.x() - c1.x(), c3.y() - c1.y()), std::hypot(c2.x() - c1.x(), c2.y() - c1.y()));
        // Example: an outline with a bottom edge of 240 and a left edge of 360, reported at 65
        // degrees, is saved as 360 x 240, because the result takes the further quarter turn.
        if (a > 45)
            expected.transpose();
        const QString got = QString("%1x%2 for %3x%4").arg(out.cols).arg(out.rows).arg(expected.width()).arg(expected.height());
        QVERIFY2(std::abs(out.cols - expected.width()) <= 2 && std::abs(out.rows - expected.height()) <= 2,
                 qPrintable(got));
        // Upright: the document's own size (the finder's edge lies a few preview pixels inside),
        // its top-left mark at the top left, no ground left.
        QVERIFY2(std::abs(out.cols - document.width()) <= 16 && std::abs(out.rows - document.height()) <= 16,
                 qPrintable(got));
        const QPointF red = redCentre(out);
        // The lower bounds matter: redCentre() answers -1 when it finds no mark, which would pass
        // a check for "less than 0.1" alone. At the sizes used here the mark's centre lies at 19 /
        // 360 = 0.05 or 19 / 240 = 0.08.
        QVERIFY2(red.x() >= 0 && red.x() < 0.1 && red.y() >= 0 && red.y() < 0.1,
                 qPrintable(QString("%1,%2").arg(red.x()).arg(red.y())));
        cv::Mat ground; // dark grey, not the red mark
        // All three channels must be at most 100. The ground at 40 qualifies, while the paper at
        // 245 and the mark with its red of 255 do not.
        cv::inRange(out, cv::Scalar::all(0), cv::Scalar::all(100), ground);
        // At most a thin seam of ground along the edges.
        QCOMPARE(cv::countNonZero(ground(cv::Rect(4, 4, out.cols - 8, out.rows - 8))), 0);
    }

    void documentThroughWorker()
    {
        QTemporaryDir dir;
        cv::Mat page(500, 700, CV_8UC3, cv::Scalar(235, 235, 235));
        const AutoEdgeData outline = drawDocument(page, {350, 250}, 300, 200, 12);
        ScannerData scan;
        scan.stillImage = QImage(page.data, page.cols, page.rows, int(page.step), QImage::Format_BGR888).copy();
        scan.scannerMode = ISCANNER_MODE_DOCUMENT;
        scan.captureSize = QSize(700, 500);
        scan.outlines = {outline};
        scan.photoFormat = "png";
        // scan.photo is left unset here. On the way through the queue, the folder, the name and
        // the number come from these globals, so they must be set before pushScannerData() is
        // called.
        g_photo_savepath = dir.path() + "/";
        g_create_folder_byDate = false;
        g_file_rule = 0;
        g_file_name1 = "IMG";
        g_file_name2 = "1";
        g_take_photo = TakePhoto();
        g_scanner_auto_preview = false;
        g_scanner_fill_holes = g_scanner_remove_black_border = true; // hole filling passes through
        IConfigureService::instance()->setFileCurrentName2("1");

        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        // A record without its still picture is answered with an error and the next one still served.
        ScannerData lost = scan;
        lost.stillImage = QImage();
        // The broken record goes first, so a page saved from the second one proves that the thread
        // went on after the error.
        worker.pushScannerData(lost);
        worker.pushScannerData(scan);
        // The scan is done on the worker's own thread, so its result has to be waited for; the
        // other cases call processScan() directly and can compare at once.
        QTRY_COMPARE(saved.count(), 1);
        worker.stopThread();
        // The thread must have ended before the worker goes out of scope, since destroying a
        // running QThread is fatal. The globals are set back after that too.
        QTRY_VERIFY(worker.isFinished());
        g_scanner_fill_holes = g_scanner_remove_black_border = false;
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).value<IImageTansformThread::ErrorCode>(), IImageTansformThread::NoPicture);
        const cv::Mat out = cv::imread(saved.at(0).at(1).toString().toStdString());
        QVERIFY(std::abs(out.cols - 300) <= 2 && std::abs(out.rows - 200) <= 2);
        QVERIFY(redCentre(out).x() < 0.15);
    }

    void modesAndColours_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<QSize>("size"); // empty: no file, sgError(1)
        QTest::addColumn<int>("channels");
        QTest::newRow("original_colour") << 8 << 0 << QRectF() << QSize(120, 80) << 3;
        QTest::newRow("original_grey") << 8 << 3 << QRectF() << QSize(120, 80) << 1;
        QTest::newRow("original_bw") << 8 << 2 << QRectF() << QSize(120, 80) << 1;
        QTest::newRow("original_seal") << 8 << 1 << QRectF() << QSize(120, 80) << 3;
        // Areas are given in preview pixels and doubled. 20 x 15 at (10, 5) becomes 40 x 30. The
        // next one becomes 80 x 80 at (100, 60) on a 120 x 80 picture, which leaves 20 x 20. The
        // third starts at (140, 100), wholly outside, and is answered as having no picture.
        QTest::newRow("area_inside") << 6 << 0 << QRectF(10, 5, 20, 15) << QSize(40, 30) << 3;
        QTest::newRow("area_past_corner") << 6 << 0 << QRectF(50, 30, 40, 40) << QSize(20, 20) << 3;
        QTest::newRow("area_outside") << 6 << 0 << QRectF(70, 50, 10, 10) << QSize() << 0;
        QTest::newRow("document_no_outline") << 4 << 0 << QRectF() << QSize() << 0;
        // Still answered: the scanner page waits for an answer before it scans again.
        QTest::newRow("unknown_mode_below") << 3 << 0 << QRectF() << QSize() << 0;
        QTest::newRow("unknown_mode_above") << 9 << 0 << QRectF() << QSize() << 0;
    }

    void modesAndColours()
    {
        QFETCH(int, mode);
        QFETCH(int, colour);
        QFETCH(QRectF, area);
        QFETCH(QSize, size);
        QFETCH(int, channels);
        QTemporaryDir dir;
        ScannerData scan;
        scan.scannerMode = IScannerMode(mode);
        scan.colorMode = IColorMode(colour);
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        scan.xScale = scan.yScale = 2;
        if (!area.isNull()) {
            AutoEdgeData o;
            // Unlike a document's outline, these corners run round the rectangle from the top
            // left. A row without an area leaves the record without any outline.
            o.points = {area.topLeft(), area.topRight(), area.bottomRight(), area.bottomLeft()};
            scan.outlines = {o};
        }
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        worker.processScan(scan, cv::Mat(80, 120, CV_8UC3, cv::Scalar(200, 150, 100)));
        const QStringList files = filesIn(scan.photo.photoFolder);
        // An empty expected size stands for a scan that yields nothing: no file, and exactly one
        // error as the answer.
        if (size.isEmpty()) {
            QCOMPARE(files, QStringList());
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.at(0).at(0).value<IImageTansformThread::ErrorCode>(), IImageTansformThread::NoPicture);
            return;
        }
        QCOMPARE(files, QStringList{"IMG-1.png"});
        QCOMPARE(saved.count(), 1);
        // IMREAD_UNCHANGED keeps the stored channel count. The default reading would turn a grey
        // file into three channels and hide the difference tested here.
        const cv::Mat out = cv::imread((scan.photo.photoFolder + files.first()).toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(out.cols, size.width());
        QCOMPARE(out.rows, size.height());
        QCOMPARE(out.channels(), channels);
    }

    void greyDrawsTheWatermarkBeforeConverting()
    {
        QTemporaryDir dir;
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_ORIGINAL;
        scan.colorMode = ICOLOR_MODE_GRAY;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        scan.watermark.text = "MARK";
        scan.watermark.font.setPixelSize(40);
        scan.watermark.x = scan.watermark.y = 10;
        IImageTansformThread worker(nullptr);
        worker.processScan(scan, cv::Mat(200, 300, CV_8UC3, cv::Scalar(255, 255, 255)));
        const cv::Mat out = cv::imread((scan.photo.photoFolder + "IMG-1.png").toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(out.channels(), 1);
        // Red ink is dark; the rest stays white.
        QVERIFY(cv::countNonZero(out < 100) > 30);
        QCOMPARE(cv::countNonZero(out(cv::Rect(0, 150, 300, 50)) < 250), 0);
    }

    // A dark ground with a light 480 x 320 page on it, the page's top left at (60, 40).
    static cv::Mat pageOnADesk()
    {
        // The page covers x 60 to 539 and y 40 to 359. Its colour is light but not white, so white
        // in the result shows that the colour mode has cleaned it.
        cv::Mat page(400, 600, CV_8UC3, cv::Scalar(40, 40, 40));
        page(cv::Rect(60, 40, 480, 320)).setTo(cv::Scalar(225, 230, 235));
        return page;
    }

    static WatermarkData mark()
    {
        // The position is a percentage of the picture's size: 20 percent of 600 x 400 is (120,
        // 80), inside the page, where both the text and the paper round it can be checked.
        WatermarkData w;
        w.text = "MARK";
        w.font.setPixelSize(40);
        w.x = 20; // (120, 80): on the page
        w.y = 20;
        return w;
    }

    // The watermark goes onto the colour scan and is converted with the page: its red ink comes
    // out dark on the white page.
    void blackWhiteDrawsTheWatermarkBeforeConverting()
    {
        QTemporaryDir dir;
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_ORIGINAL;
        scan.colorMode = ICOLOR_MODE_BLACKWHITE;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        scan.watermark = mark();
        IImageTansformThread worker(nullptr);
        worker.processScan(scan, pageOnADesk());
        // The second scan has no text and serves as the comparison. It comes from the same worker
        // into the same folder, so it is numbered IMG-2.
        scan.watermark.text.clear();
        worker.processScan(scan, pageOnADesk());

        const cv::Mat marked = cv::imread((scan.photo.photoFolder + "IMG-1.png").toStdString(), cv::IMREAD_UNCHANGED);
        const cv::Mat plain = cv::imread((scan.photo.photoFolder + "IMG-2.png").toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(marked.channels(), 1);
        QCOMPARE(marked.size(), cv::Size(600, 400));
        // A box round the text's start at (120, 80). It holds dark ink in the marked scan and none
        // in the plain one, so the ink cannot be a leftover of the conversion.
        const cv::Rect text(110, 70, 220, 70);
        QVERIFY(cv::countNonZero(marked(text) < 100) > 100);
        QCOMPARE(cv::countNonZero(plain(text) < 250), 0);
        // Elsewhere the page is white, and so is the desk around it.
        QCOMPARE(cv::countNonZero(marked(cv::Rect(80, 200, 440, 140)) < 250), 0);
        // The top 30 rows are desk and no page. They were 40 and must come out fully white.
        QCOMPARE(cv::countNonZero(marked(cv::Rect(0, 0, 600, 30)) < 255), 0);
    }

    // The seal page keeps colours, so the watermark goes onto the finished page, unchanged.
    void sealDrawsTheWatermarkOnTheFinalPicture()
    {
        QTemporaryDir dir;
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_ORIGINAL;
        scan.colorMode = ICOLOR_MODE_SEAL;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        scan.watermark = mark();
        cv::Mat desk = pageOnADesk();
        // The ring has radius 50 about (400, 250), so it passes through (450, 250), where its
        // colour is read below. It stays clear of the watermark.
        cv::circle(desk, {400, 250}, 50, cv::Scalar(50, 40, 200), 8);
        IImageTansformThread worker(nullptr);
        worker.processScan(scan, desk.clone());

        const cv::Mat saved = cv::imread((scan.photo.photoFolder + "IMG-1.png").toStdString(), cv::IMREAD_UNCHANGED);
        // Both possible orders are worked out here. The saved page must equal "seal first, then
        // watermark" and differ from the reverse; without the second check the test would also
        // pass if the order made no difference. The desk is cloned each time so that one run
        // cannot alter the next one's input.
        const cv::Mat after = IImageTansformThread::addWatermark(IAlgorithmApi::cvImagePattern_Seal(desk.clone()),
                                                                 scan.watermark, scan.photo.previewWidth);
        const cv::Mat before = IAlgorithmApi::cvImagePattern_Seal(
            IImageTansformThread::addWatermark(desk.clone(), scan.watermark, scan.photo.previewWidth));
        QCOMPARE(saved.size(), cv::Size(600, 400));
        QCOMPARE(cv::norm(saved, after, cv::NORM_INF), 0.0);
        QVERIFY(cv::norm(saved, before, cv::NORM_INF) > 0);
        // The seal stays red on a white page.
        const cv::Vec3b ring = saved.at<cv::Vec3b>(250, 450);
        QVERIFY2(ring[2] - std::max(ring[0], ring[1]) >= 100, "seal ring red");
        QCOMPARE(saved.at<cv::Vec3b>(300, 200), cv::Vec3b(255, 255, 255));
    }

    // The worker thread reads no settings global: what it needs is taken when a record is handed over.
    void settingsAreTakenWhenTheRecordIsHandedOver()
    {
        // Unusual values are set, taken with current() and then changed again. If the taken
        // settings followed the globals, the checks below would see the later values. The second
        // set also leaves the globals in order for the cases after this one.
        g_scanner_fill_holes = true;
        g_scanner_remove_black_border = true;
        g_scanner_old_book = true;
        g_scanner_certificates_merge = 2;
        g_save_3photo = true;
        g_camera_info.hasLaser = true;
        g_mjpg_compress = 77;
        g_dpi_h = 150;
        g_dpi_v = 120;
        const IPhotoSettings taken = IPhotoSettings::current();
        g_scanner_fill_holes = g_scanner_remove_black_border = g_scanner_old_book = g_save_3photo = false;
        g_scanner_certificates_merge = 1;
        g_camera_info.hasLaser = false;
        g_mjpg_compress = 100;
        g_dpi_h = g_dpi_v = 275;
        QVERIFY(taken.fillHoles && taken.removeBlackBorder && taken.oldBook && taken.save3Photo && taken.hasLaser);
        QCOMPARE(taken.certificatesMerge, 2);
        QCOMPARE(taken.quality, 77);
        QCOMPARE(taken.dpiH, 150);
        QCOMPARE(taken.dpiV, 120);

        // A laser camera in the globals while the record says none: the plain engine runs.
        QTemporaryDir dir;
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_BOOK;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        // The record carries no laser frames. If the worker went by this global, it would ask for
        // them and answer NoPicture, as bookFailures() shows, so a scan without errors proves that
        // the record decided.
        g_camera_info.hasLaser = true;
        g_fakeResult = 0;
        IImageTansformThread worker(nullptr);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        worker.processScan(scan, cv::Mat(60, 100, CV_8UC3, cv::Scalar::all(90)));
        g_camera_info.hasLaser = false;
        QCOMPARE(errors.count(), 0);
        QCOMPARE(filesIn(scan.photo.photoFolder), QStringList{"IMG-1.png"});
    }

    void greyIsTheSameOnEveryPath()
    {
        // The scan's grey mode, the batch grey filter and the toolkit (previews) on one page.
        for (const QColor &colour : {QColor(Qt::red), QColor(Qt::blue)}) {
            // The page is a single colour, so one pixel stands for the whole. Red and blue are
            // both tried because mixed-up channels would swap the two expected levels.
            const cv::Mat page = IOpencvApi::cvImage2Mat(solid(40, 30, colour));
            QTemporaryDir dir;
            ScannerData scan;
            scan.scannerMode = ISCANNER_MODE_ORIGINAL;
            scan.colorMode = ICOLOR_MODE_GRAY;
            scan.photoFormat = "png";
            scan.photo = settingsIn(dir.path());
            IImageTansformThread worker(nullptr);
            worker.processScan(scan, page.clone());
            const cv::Mat scanned =
                cv::imread((scan.photo.photoFolder + "IMG-1.png").toStdString(), cv::IMREAD_UNCHANGED);
            const cv::Mat filtered = IImageTansformThread::filterPage(page.clone(), 2);
            const cv::Mat preview = IOpencvApi::cvGrayscaleImage(page.clone());
            QCOMPARE(scanned.channels(), 1);
            const int level = preview.at<uchar>(5, 5);
            QCOMPARE(int(scanned.at<uchar>(5, 5)), level);
            QCOMPARE(int(filtered.at<uchar>(5, 5)), level);
            // Red weighs 0.299, blue 0.114.
            QCOMPARE(level, colour == Qt::red ? 76 : 29);
        }
    }

    void identityCards()
    {
        QTemporaryDir dir;
        // The record's merge direction counts, not the global's.
        g_scanner_certificates_merge = 0;
        // One worker must take both sides, because it holds the first one until the second
        // arrives. idSide is 0 for the first side, 1 for the second and 2 for cards kept apart.
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_CERTIFICATE;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        scan.photo.certificatesMerge = 1;
        scan.captureSize = QSize(200, 100);
        scan.outlines = {whole(200, 100)};

        // First side, four channels: held, nothing written.
        scan.idSide = 0;
        worker.processScan(scan, IOpencvApi::cvImage2Mat(solid(200, 100, Qt::blue, QImage::Format_RGB32)));
        QCOMPARE(filesIn(scan.photo.photoFolder), QStringList());
        QCOMPARE(errors.count(), 1);
        // The first side is answered through sgError although nothing went wrong: the code tells
        // the receiver that the side is held.
        QCOMPARE(errors.at(0).at(0).value<IImageTansformThread::ErrorCode>(), IImageTansformThread::FirstSideStored);

        // Narrower second side, three channels: one picture, first side on top, black margin.
        scan.idSide = 1;
        scan.captureSize = QSize(100, 60);
        scan.outlines = {whole(100, 60)};
        // The sides differ in channels as well as in size, so they have to be brought to one form
        // before they can share a picture.
        worker.processScan(scan, IOpencvApi::cvImage2Mat(solid(100, 60, Qt::green)));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(saved.count(), 1);
        const QStringList files = filesIn(scan.photo.photoFolder);
        QCOMPARE(files.size(), 1);
        const cv::Mat merged = cv::imread((scan.photo.photoFolder + files.first()).toStdString());
        // Each side trimmed from its whole-picture outline loses one edge column and row.
        QCOMPARE(merged.cols, 199);
        QCOMPARE(merged.rows, 99 + 59);
        // The first side fills rows 0 to 98 and the second rows 99 to 157. Row 120 is thus in the
        // second side, which is 99 columns wide: column 10 is green and column 150 is margin.
        QCOMPARE(merged.at<cv::Vec3b>(10, 10), cv::Vec3b(255, 0, 0));
        QCOMPARE(merged.at<cv::Vec3b>(120, 10), cv::Vec3b(0, 255, 0));
        QCOMPARE(merged.at<cv::Vec3b>(120, 150), cv::Vec3b(0, 0, 0));

        // Left-right.
        scan.photo.certificatesMerge = 2;
        // The first side is not sent again: the worker still has it after the first merge and
        // joins it to a new second side.
        worker.processScan(scan, IOpencvApi::cvImage2Mat(solid(100, 60, Qt::green)));
        const cv::Mat side = cv::imread((scan.photo.photoFolder + filesIn(scan.photo.photoFolder).last()).toStdString());
        QCOMPARE(side.cols, 199 + 99);
        QCOMPARE(side.rows, 99);
        // The second side takes columns 199 to 297 but just rows 0 to 58, so row 80 at column 250
        // is the black margin below it.
        QCOMPARE(side.at<cv::Vec3b>(80, 250), cv::Vec3b(0, 0, 0));

        // Not merged: one file per outline.
        QTemporaryDir apart;
        scan.photo = settingsIn(apart.path());
        scan.idSide = 2;
        scan.outlines = {whole(50, 30), whole(100, 60)};
        worker.processScan(scan, IOpencvApi::cvImage2Mat(solid(100, 60, Qt::green)));
        QCOMPARE(filesIn(scan.photo.photoFolder), (QStringList{"IMG-1.png", "IMG-2.png"}));
    }

    // One visit of "scan insert" from the target IMG-1-i0: every picture gets a name of its own,
    // the first "-i<n>" whose single, left and right names are all free, and no file that was in
    // the folder is replaced or removed. Each scan has its own red value; its pages carry it.
    void insertVisitNamesEveryPicture_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("scans"); // page, spread, cards (two cards kept apart)
        QTest::addColumn<QStringList>("added"); // name=scan
        // The number after the equals sign is the index of the scan in the row, from which the
        // expected red value is worked out. In two_cards both files carry 0, since they come from
        // one scan.
        QTest::newRow("two_pages") << QStringList{} << QStringList{"page", "page"}
                                   << QStringList{"IMG-1-i0.png=0", "IMG-1-i1.png=1"};
        QTest::newRow("page_then_spread") << QStringList{} << QStringList{"page", "spread"}
                                          << QStringList{"IMG-1-i0.png=0", "IMG-1-i1-l.png=1", "IMG-1-i1-r.png=1"};
        QTest::newRow("spread_then_page") << QStringList{} << QStringList{"spread", "page"}
                                          << QStringList{"IMG-1-i0-l.png=0", "IMG-1-i0-r.png=0", "IMG-1-i1.png=1"};
        QTest::newRow("two_cards") << QStringList{} << QStringList{"cards"}
                                   << QStringList{"IMG-1-i0.png=0", "IMG-1-i1.png=0"};
        // The name IMG-1-i0-l.png is free here, but using it would pair the new left page with an
        // older right page. The whole number is skipped, and the spread goes to -i1.
        QTest::newRow("older_right_page") << QStringList{"IMG-1-i0-r.png"} << QStringList{"spread"}
                                          << QStringList{"IMG-1-i1-l.png=0", "IMG-1-i1-r.png=0"};
        // A single page, a left page and a right page each block their number, so the first free
        // one is 3.
        QTest::newRow("older_pages") << QStringList{"IMG-1-i0.png", "IMG-1-i1-l.png", "IMG-1-i2-r.png"}
                                     << QStringList{"page"} << QStringList{"IMG-1-i3.png=0"};
    }

    void insertVisitNamesEveryPicture()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, scans);
        QFETCH(QStringList, added);
        QTemporaryDir dir;
        const QString folder = dir.filePath("pages/");
        // This is not the folder settingsIn() names: inserted pages go to the folder of the target
        // path, and the listing below is taken from there.
        QVERIFY(QDir().mkpath(folder));
        QMap<QString, QByteArray> before;
        // The older pages are red 250, a value no scan here uses, and their exact bytes are noted
        // so that even a rewrite with the same picture would show.
        for (const QString &name : existing + QStringList{"IMG-1.png"}) {
            QVERIFY(cv::imwrite((folder + name).toStdString(), cv::Mat(20, 30, CV_8UC3, cv::Scalar(0, 0, 250))));
            QFile f(folder + name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before[name] = f.readAll();
        }
        g_fakeResult = 0;
        g_fakeBlank[0] = g_fakeBlank[1] = 0;
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        for (int k = 0; k < scans.size(); ++k) {
            ScannerData scan;
            scan.photoFormat = "png";
            scan.photo = settingsIn(dir.path());
            // The second field is 2 for an insertion and 1 in the cases that replace a page; the
            // third is true when the target is a spread. Each scan of the visit gets the same
            // target name, so the worker has to find the next free one itself.
            scan.photo.takePhoto = TakePhoto{true, 2, false, folder + "IMG-1-i0.png"};
            scan.splitPages = true;
            scan.idSide = 2;
            scan.scannerMode = scans.at(k) == "page"     ? ISCANNER_MODE_ORIGINAL
                               : scans.at(k) == "spread" ? ISCANNER_MODE_BOOK
                                                         : ISCANNER_MODE_CERTIFICATE;
            scan.captureSize = QSize(100, 60);
            scan.outlines = {whole(50, 30), whole(100, 60)};
            // The scans get red values 10, 50 and so on, and PNG keeps them exactly, so a page can
            // be traced to its scan.
            worker.processScan(scan, cv::Mat(60, 100, CV_8UC3, cv::Scalar(0, 0, 10 + 40 * k)));
        }
        // Two cards kept apart are announced one by one, while a spread is announced once for both
        // pages. A "cards" scan thus counts twice.
        QCOMPARE(saved.count(), scans.size() + scans.count("cards"));

        QStringList expected = before.keys();
        for (const QString &a : added)
            expected << a.section('=', 0, 0);
        expected.sort();
        QCOMPARE(filesIn(folder), expected);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QFile f(folder + it.key());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(f.readAll() == it.value(), qPrintable(it.key()));
        }
        for (const QString &a : added) {
            const cv::Mat m = cv::imread((folder + a.section('=', 0, 0)).toStdString());
            QCOMPARE(int(m.at<cv::Vec3b>(m.rows / 2, m.cols / 2)[2]), 10 + 40 * a.section('=', 1).toInt());
        }
    }

    void bookPages_data()
    {
        QTest::addColumn<bool>("removeBlank");
        QTest::addColumn<bool>("split");
        QTest::addColumn<int>("blankLeft");
        QTest::addColumn<int>("blankRight");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("signalPages"); // pages carried by the one signal; 0 none

        const QStringList none;
        // With removeBlank off the flags are ignored: both are set in the first two rows, and the
        // pages are written all the same.
        QTest::newRow("whole") << false << false << 1 << 1 << QStringList{"IMG-1.png"} << 1;
        QTest::newRow("pair") << false << true << 1 << 1 << QStringList{"IMG-1-l.png", "IMG-1-r.png"} << 2;
        QTest::newRow("whole_not_blank") << true << false << 0 << 1 << QStringList{"IMG-1.png"} << 1;
        QTest::newRow("whole_blank") << true << false << 1 << 0 << none << 0;
        QTest::newRow("pair_not_blank") << true << true << 0 << 0 << QStringList{"IMG-1-l.png", "IMG-1-r.png"} << 2;
        QTest::newRow("right_blank") << true << true << 0 << 1 << QStringList{"IMG-1-l.png"} << 1;
        QTest::newRow("left_blank") << true << true << 1 << 0 << QStringList{"IMG-1-r.png"} << 1;
        QTest::newRow("both_blank") << true << true << 1 << 1 << none << 0;
    }

    void bookPages()
    {
        QFETCH(bool, removeBlank);
        QFETCH(bool, split);
        QFETCH(int, blankLeft);
        QFETCH(int, blankRight);
        QFETCH(QStringList, files);
        QFETCH(int, signalPages);
        QTemporaryDir dir;
        g_fakeResult = 0;
        g_fakeBlank[0] = blankLeft;
        g_fakeBlank[1] = blankRight;
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_BOOK;
        scan.removeBlankPage = removeBlank;
        scan.splitPages = split;
        scan.photoFormat = "png";
        // A folder whose own name holds "-l" keeps it for the right page.
        scan.photo = settingsIn(dir.path(), "my-lib");
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        // The input has four channels and the saved page must have three. Its 100 columns become
        // 50 for each page after a split.
        worker.processScan(scan, cv::Mat(60, 100, CV_8UC4, cv::Scalar(10, 20, 30, 255)));

        QCOMPARE(filesIn(scan.photo.photoFolder), files);
        if (!signalPages) {
            // Dropping every page leaves nothing to save, and this is answered with the same
            // NoPicture error as a failed scan although the engine succeeded.
            QCOMPARE(saved.count(), 0);
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.at(0).at(0).value<IImageTansformThread::ErrorCode>(), IImageTansformThread::NoPicture);
            return;
        }
        QCOMPARE(errors.count(), 0);
        QCOMPARE(saved.count(), 1);
        // The second argument is the first page actually written. When the left page is dropped,
        // it names the right page and the fourth argument is empty.
        QCOMPARE(saved.at(0).at(1).toString(), scan.photo.photoFolder + files.first());
        QCOMPARE(saved.at(0).at(3).toString(), signalPages == 2 ? scan.photo.photoFolder + files.last() : QString());
        const cv::Mat first = cv::imread((scan.photo.photoFolder + files.first()).toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(first.channels(), 3);
        QCOMPARE(first.cols, split ? 50 : 100);
    }

    // A camera without laser lines: the library's own engine flattens a rendered open book.
    void bookPagesThroughTheRealEngine_data()
    {
        QTest::addColumn<bool>("removeBlank");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("both") << false << QStringList{"IMG-1-l.png", "IMG-1-r.png"};
        QTest::newRow("blank_left_dropped") << true << QStringList{"IMG-1-r.png"};
    }

    void bookPagesThroughTheRealEngine()
    {
        QFETCH(bool, removeBlank);
        QFETCH(QStringList, files);
        const cv::Mat photo =
            cv::imread(FIXTURES_DIR "/synthetic-books/nolaser-m2-blank-left/photo.jpg", cv::IMREAD_COLOR);
        // The rendered scenes are optional: without them the case is skipped and not failed. The
        // check comes before the engine is swapped, so nothing has to be put back.
        if (photo.empty())
            QSKIP("rendered book scenes absent");
        QTemporaryDir dir;
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_BOOK;
        scan.removeBlankPage = removeBlank;
        scan.splitPages = true;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        IImageTansformThread::s_bookSpreadNoLaser = &IAlgorithmApi::cvBookSpreadNoLaser;
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        worker.processScan(scan, photo);
        // Restored before the first check: a failing QCOMPARE returns from the function, and later
        // cases would then run on the real engine.
        IImageTansformThread::s_bookSpreadNoLaser = &fakeNoLaser;
        QCOMPARE(errors.count(), 0);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(filesIn(scan.photo.photoFolder), files);
        // Pages, not the photo: each well under the photo's width, as tall as the book.
        for (const QString &name : files) {
            const cv::Mat page = cv::imread((scan.photo.photoFolder + name).toStdString());
            QVERIFY(page.cols > photo.cols / 4 && page.cols < photo.cols / 2 + 100);
            QVERIFY(page.rows > photo.rows / 2);
        }
    }

    // A laser camera: the library's laser engine flattens a rendered open book from its photo and
    // the frames without and with the laser lines; the right page of this scene is blank.
    void bookPagesThroughTheRealLaserEngine_data()
    {
        QTest::addColumn<bool>("removeBlank");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("both") << false << QStringList{"IMG-1-l.png", "IMG-1-r.png"};
        QTest::newRow("blank_right_dropped") << true << QStringList{"IMG-1-l.png"};
    }

    void bookPagesThroughTheRealLaserEngine()
    {
        QFETCH(bool, removeBlank);
        QFETCH(QStringList, files);
        const QString scene = FIXTURES_DIR "/synthetic-books/m1-blank-right/";
        const cv::Mat photo = cv::imread((scene + "photo.jpg").toStdString(), cv::IMREAD_COLOR);
        const QImage plain(scene + "off.jpg");
        const QImage laser(scene + "on.jpg");
        // All three pictures of the scene are needed, since the laser engine works from the photo
        // and both frames.
        if (photo.empty() || plain.isNull() || laser.isNull())
            QSKIP("rendered book scenes absent");
        QTemporaryDir dir;
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_BOOK;
        scan.removeBlankPage = removeBlank;
        scan.splitPages = true;
        scan.trim = 2;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        // This flag in the record selects the laser engine. Without it the worker would use the
        // plain one and leave the frames aside.
        scan.photo.hasLaser = true;
        scan.noLaserImage = plain;
        scan.laserImage = laser;
        // A setting of the library shared by the whole process, so it is put back to 0 together
        // with the engine pointer once the scan is done.
        IAlgorithmApi::setDeviceType(1);
        IImageTansformThread::s_bookSpreadWithLaser = &IAlgorithmApi::cvBookSpreadWithLaser;
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        worker.processScan(scan, photo);
        IImageTansformThread::s_bookSpreadWithLaser = &fakeWithLaser;
        IAlgorithmApi::setDeviceType(0);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(filesIn(scan.photo.photoFolder), files);
        for (const QString &name : files) {
            const cv::Mat page = cv::imread((scan.photo.photoFolder + name).toStdString());
            QVERIFY(page.cols > photo.cols / 5 && page.cols < photo.cols / 2 + 100);
            QVERIFY(page.rows > photo.rows / 2);
        }
    }

    // A grey camera's still and frames reach the book engines as 8-bit B, G, R, the only
    // pictures they take.
    void greyBookPicturesReachTheEnginesInColour_data()
    {
        QTest::addColumn<bool>("laser");
        QTest::addColumn<int>("stillType");
        QTest::addColumn<int>("frameFormat");
        // The rows make either the frames or the still grey. The RGB32 frames have four channels
        // and have to be converted as well, so the laser rows expect three times CV_8UC3.
        QTest::newRow("laser_grey_frames") << true << CV_8UC3 << int(QImage::Format_Grayscale8);
        QTest::newRow("laser_grey_still") << true << CV_8UC1 << int(QImage::Format_RGB32);
        QTest::newRow("no_laser_grey_still") << false << CV_8UC1 << int(QImage::Format_RGB32);
    }

    void greyBookPicturesReachTheEnginesInColour()
    {
        QFETCH(bool, laser);
        QFETCH(int, stillType);
        QFETCH(int, frameFormat);
        QTemporaryDir dir;
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_BOOK;
        scan.splitPages = true;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        scan.photo.hasLaser = laser;
        const QImage frame = solid(100, 60, Qt::gray).convertToFormat(QImage::Format(frameFormat));
        scan.laserImage = scan.noLaserImage = frame;
        g_fakeResult = 0;
        g_fakeBlank[0] = g_fakeBlank[1] = 0;
        // Emptied first, so that an engine that never ran cannot pass on the types left by an
        // earlier row.
        g_seenTypes.clear();
        IImageTansformThread::s_bookSpreadNoLaser = &typeRecordingNoLaser;
        IImageTansformThread::s_bookSpreadWithLaser = &typeRecordingWithLaser;
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        worker.processScan(scan, cv::Mat(60, 100, stillType, cv::Scalar::all(90)));
        IImageTansformThread::s_bookSpreadNoLaser = &fakeNoLaser;
        IImageTansformThread::s_bookSpreadWithLaser = &fakeWithLaser;
        QCOMPARE(g_seenTypes, laser ? QList<int>({CV_8UC3, CV_8UC3, CV_8UC3}) : QList<int>{CV_8UC3});
        QCOMPARE(saved.count(), 1);
    }

    // Black-border removal takes 8-bit B, G, R: a grey still is made so and its margin goes,
    // with the 5-pixel frame the removal cuts, as a colour one's does.
    void greyDocumentLosesItsBlackBorder_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("grey") << CV_8UC1;
        QTest::newRow("colour") << CV_8UC3;
    }

    void greyDocumentLosesItsBlackBorder()
    {
        QFETCH(int, type);
        cv::Mat page(500, 700, CV_8UC3, cv::Scalar::all(30));
        page(cv::Rect(200, 150, 300, 200)).setTo(cv::Scalar::all(235));
        if (type == CV_8UC1)
            cv::cvtColor(page, page, cv::COLOR_BGR2GRAY);
        // The outline as found a little outside the page: a dark margin all round.
        AutoEdgeData outline;
        outline.angle = 0;
        // The outline lies 20 pixels outside the 300 x 200 page on each side, so the trimmed
        // picture is about 340 x 240 with a dark margin all round. The points are in the order C1
        // to C4.
        outline.points = {QPointF(180, 370), QPointF(180, 130), QPointF(520, 370), QPointF(520, 130)};
        QSize sizes[2];
        // The same page is scanned without and with the removal, each time into a fresh folder,
        // and the sizes are kept under the flag as index. Comparing the two avoids relying on the
        // trim's exact size.
        for (const bool remove : {false, true}) {
            QTemporaryDir dir;
            ScannerData scan;
            scan.scannerMode = ISCANNER_MODE_DOCUMENT;
            scan.captureSize = QSize(700, 500);
            scan.outlines = {outline};
            scan.photoFormat = "png";
            scan.photo = settingsIn(dir.path());
            scan.photo.removeBlackBorder = remove;
            IImageTansformThread worker(nullptr);
            QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
            worker.processScan(scan, page.clone());
            QCOMPARE(saved.count(), 1);
            const cv::Mat out = cv::imread(saved.at(0).at(1).toString().toStdString());
            sizes[remove] = QSize(out.cols, out.rows);
        }
        QVERIFY(!sizes[0].isEmpty());
        // Five pixels go from each side, so both width and height shrink by 10.
        QCOMPARE(sizes[1], sizes[0] - QSize(10, 10));
    }

    // A photo either engine refuses (a cover, a single page) is kept whole under the scan's
    // name and said so; a spread being replaced is not overwritten by it.
    void refusedBookPhotoIsKeptWhole_data()
    {
        QTest::addColumn<bool>("laser");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("replacingSpread");
        // The three rows use different negative results, and each must lead to the same outcome.
        QTest::newRow("plain_engine") << false << -2 << false;
        QTest::newRow("laser_engine") << true << -1 << false;
        QTest::newRow("plain_engine_replacing_a_spread") << false << -3 << true;
    }

    void refusedBookPhotoIsKeptWhole()
    {
        QFETCH(bool, laser);
        QFETCH(int, result);
        QFETCH(bool, replacingSpread);
        QTemporaryDir dir;
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_BOOK;
        scan.splitPages = true;
        // Grey is chosen so that the checks can tell a photo that went through the colour mode
        // from one copied as it came: the saved file must have one channel.
        scan.colorMode = ICOLOR_MODE_GRAY;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        scan.photo.hasLaser = laser;
        scan.laserImage = solid(100, 60, Qt::red);
        scan.noLaserImage = solid(100, 60, Qt::white);
        const QString left = scan.photo.photoFolder + "IMG-9-l.png";
        if (replacingSpread) {
            QVERIFY(QDir().mkpath(scan.photo.photoFolder));
            for (const QString &page : {left, scan.photo.photoFolder + "IMG-9-r.png"})
                QVERIFY(solid(50, 60, Qt::blue).save(page));
            // The scan is meant to replace this spread. A refused photo is a single picture and
            // cannot stand in for two pages, so it has to get a name of its own.
            scan.photo.takePhoto = TakePhoto{true, 1, true, left};
        }
        const QByteArray leftBefore = replacingSpread ? fileBytes(left) : QByteArray();
        // The counter is set back to 1, so the expected IMG-10 can come only from the worker
        // stepping past the IMG-9 pages found in the folder.
        IConfigureService::instance()->setFileCurrentName2(QStringLiteral("1"));
        g_fakeResult = result;
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy keptWhole(&worker, &IImageTansformThread::sgScanKeptWhole);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        worker.processScan(scan, cv::Mat(60, 100, CV_8UC3, cv::Scalar(200, 100, 50)));
        g_fakeResult = 0;

        QCOMPARE(errors.count(), 0);
        // Numbered past the spread the folder holds.
        const QString kept = scan.photo.photoFolder + (replacingSpread ? "IMG-10.png" : "IMG-1.png");
        // The kept photo is announced as an ordinary saved page without a right page, and
        // sgScanKeptWhole names the same path in addition. It does not count as an error.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(1).toString(), kept);
        QCOMPARE(saved.at(0).at(3).toString(), QString());
        QCOMPARE(keptWhole.count(), 1);
        QCOMPARE(keptWhole.at(0).at(0).toString(), kept);
        // The whole photo, in the scan's colour mode.
        const cv::Mat page = cv::imread(kept.toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(page.cols, 100);
        QCOMPARE(page.rows, 60);
        QCOMPARE(page.channels(), 1);
        if (replacingSpread)
            QCOMPARE(fileBytes(left), leftBefore);
    }

    // A spread whose folder fails to take it, at its left or at its right page, lands whole in
    // "unsaved", with one message naming both pages.
    void spreadOntoAFailingFolderStaysTogether_data()
    {
        QTest::addColumn<int>("syncsLeft");
        QTest::newRow("left_page_fails") << 0;
        // For one page the file is synced first and then its folder, so the third sync is the
        // right page's.
        QTest::newRow("right_page_fails") << 2; // the left page and its folder synced
    }

    void spreadOntoAFailingFolderStaysTogether()
    {
        QFETCH(int, syncsLeft);
        QTemporaryDir dir;
        const QString unsaved = emptiedUnsaved();
        ScannerData scan = splitScanInto(dir.path());
        QVERIFY(QDir(scan.photo.photoFolder).exists());
        g_fakeResult = 0;
        IConfigureService::instance()->setFileCurrentName2(QStringLiteral("1"));
        // "unsaved" lies in the data folder, outside this path, so syncs there succeed and the
        // pages can be kept.
        g_failUnder = QDir(scan.photo.photoFolder).absolutePath();
        g_syncsLeft = syncsLeft;
        IUserFile::s_sync = &failingSync;
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy notSaved(&worker, &IImageTansformThread::sgScanNotSaved);
        worker.processScan(scan, cv::Mat(60, 100, CV_8UC3, cv::Scalar::all(90)));
        // The real sync is put back before the checks, as a failed check would otherwise leave the
        // failing one in place for later cases.
        IUserFile::s_sync = &::fsync;
        g_failUnder.clear();

        // When the right page fails, the left one has already been written here. It must be gone
        // again, or the spread would be divided between two folders.
        QCOMPARE(filesIn(scan.photo.photoFolder), QStringList());
        QCOMPARE(filesIn(unsaved), (QStringList{"IMG-1-l.png", "IMG-1-r.png"}));
        const QString l = unsaved + "/IMG-1-l.png", r = unsaved + "/IMG-1-r.png";
        QCOMPARE(notSaved.count(), 1);
        // Both arguments list one path per line, left page first: where the pages should have
        // gone, and where they are now.
        QCOMPARE(notSaved.at(0).at(0).toString(),
                 scan.photo.photoFolder + "IMG-1-l.png\n" + scan.photo.photoFolder + "IMG-1-r.png");
        QCOMPARE(notSaved.at(0).at(1).toString(), l + "\n" + r);
        QCOMPARE(saved.count(), 1);
        // The pages are still announced, but under their new place, so a receiver opens files that
        // exist.
        QCOMPARE(saved.at(0).at(1).toString(), l);
        QCOMPARE(saved.at(0).at(3).toString(), r);
        QCOMPARE(cv::imread(l.toStdString()).cols, 50);
    }

    // A replacing scan whose sync fails leaves the user's page as it was and is kept aside, said.
    void failedSyncLeavesTheReplacedPage()
    {
        QTemporaryDir dir;
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_ORIGINAL;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        QVERIFY(QDir().mkpath(scan.photo.photoFolder));
        const QString page = scan.photo.photoFolder + "IMG-2606.png";
        QVERIFY(solid(30, 20, Qt::blue).save(page));
        const QByteArray before = fileBytes(page);
        scan.photo.takePhoto = TakePhoto{true, 1, false, page};
        g_failUnder = QDir(scan.photo.photoFolder).absolutePath();
        // The very first sync under the folder fails, before the user's page may be replaced.
        g_syncsLeft = 0;
        IUserFile::s_sync = &failingSync;
        IImageTansformThread worker(nullptr);
        QSignalSpy notSaved(&worker, &IImageTansformThread::sgScanNotSaved);
        worker.processScan(scan, cv::Mat(60, 100, CV_8UC3, cv::Scalar::all(90)));
        IUserFile::s_sync = &::fsync;
        g_failUnder.clear();

        QCOMPARE(fileBytes(page), before);
        QCOMPARE(filesIn(scan.photo.photoFolder), QStringList{"IMG-2606.png"});
        QCOMPARE(notSaved.count(), 1);
        QCOMPARE(notSaved.at(0).at(0).toString(), page);
        const QString kept = notSaved.at(0).at(1).toString();
        // Only the folder is checked, not the name, since "unsaved" is not emptied here and may
        // hold files of earlier cases. The width of 100 tells the new scan from the old page's 30.
        QCOMPARE(QFileInfo(kept).absolutePath(), IDataPath(QStringLiteral("unsaved")));
        QCOMPARE(cv::imread(kept.toStdString()).cols, 100);
    }

    // A spread replaced by a scan is replaced whole or not at all: when the disk takes the left
    // page but not the right one, both of the user's pages stay as they were, and the new pages
    // are kept together in "unsaved", said once; a right page without a picture replaces nothing.
    void replacedSpreadIsWholeOrUntouched_data()
    {
        QTest::addColumn<int>("syncsLeft");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("noRight");
        // A count of -1 lets all syncs through, so this row shows the ordinary replacement on the
        // same path.
        QTest::newRow("both_written") << -1 << true << false;
        QTest::newRow("right_page_fails") << 2 << false << false; // the left page and its folder synced
        QTest::newRow("left_page_fails") << 0 << false << false;
        QTest::newRow("right_page_has_no_picture") << -1 << false << true;
    }

    void replacedSpreadIsWholeOrUntouched()
    {
        QFETCH(int, syncsLeft);
        QFETCH(bool, replaced);
        QFETCH(bool, noRight);
        QTemporaryDir dir;
        const QString unsaved = emptiedUnsaved();
        ScannerData scan = splitScanInto(dir.path());
        QVERIFY(QDir(scan.photo.photoFolder).exists());
        const QString left = scan.photo.photoFolder + "IMG-9-l.png", right = scan.photo.photoFolder + "IMG-9-r.png";
        // The old pages are 30 wide and the halves of the new scan 50, so the width alone shows
        // which one a file holds.
        QVERIFY(solid(30, 60, Qt::blue).save(left));
        QVERIFY(solid(30, 60, Qt::red).save(right));
        const QByteArray leftBefore = fileBytes(left), rightBefore = fileBytes(right);
        scan.photo.takePhoto = TakePhoto{true, 1, true, left};
        g_fakeResult = 0;
        g_failUnder = QDir(scan.photo.photoFolder).absolutePath();
        g_syncsLeft = syncsLeft;
        IUserFile::s_sync = &failingSync;
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy notSaved(&worker, &IImageTansformThread::sgScanNotSaved);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        // The engine reports success but delivers no right page. The switch is cleared straight
        // after the scan because the other book cases need both halves.
        g_fakeNoRight = noRight;
        worker.processScan(scan, cv::Mat(60, 100, CV_8UC3, cv::Scalar::all(90)));
        g_fakeNoRight = false;
        IUserFile::s_sync = &::fsync;
        g_failUnder.clear();

        // Nothing else is left beside the spread.
        QCOMPARE(filesIn(scan.photo.photoFolder), (QStringList{"IMG-9-l.png", "IMG-9-r.png"}));
        if (noRight) {
            // No spread to put in: the user's stays, and the scan is said to have no picture.
            QCOMPARE(fileBytes(left), leftBefore);
            QCOMPARE(fileBytes(right), rightBefore);
            QCOMPARE(saved.count(), 0);
            QCOMPARE(errors.count(), 1);
            return;
        }
        QCOMPARE(errors.count(), 0);
        QCOMPARE(saved.count(), 1);
        if (replaced) {
            // After a full replacement the pages keep their old names, and nothing is kept aside.
            QCOMPARE(notSaved.count(), 0);
            QCOMPARE(cv::imread(left.toStdString()).cols, 50);
            QCOMPARE(cv::imread(right.toStdString()).cols, 50);
            QCOMPARE(saved.at(0).at(1).toString(), left);
            QCOMPARE(saved.at(0).at(3).toString(), right);
            QCOMPARE(filesIn(unsaved), QStringList());
            return;
        }
        // With the left page already written when the right one fails, the old left page must
        // still be there byte for byte, so it may not be given up before both new pages are in
        // place.
        QCOMPARE(fileBytes(left), leftBefore);
        QCOMPARE(fileBytes(right), rightBefore);
        const QString l = unsaved + "/IMG-9-l.png", r = unsaved + "/IMG-9-r.png";
        QCOMPARE(filesIn(unsaved), (QStringList{"IMG-9-l.png", "IMG-9-r.png"}));
        QCOMPARE(cv::imread(l.toStdString()).cols, 50);
        QCOMPARE(cv::imread(r.toStdString()).cols, 50);
        QCOMPARE(notSaved.count(), 1);
        QCOMPARE(notSaved.at(0).at(0).toString(), left + "\n" + right);
        QCOMPARE(notSaved.at(0).at(1).toString(), l + "\n" + r);
        QCOMPARE(saved.at(0).at(1).toString(), l);
        QCOMPARE(saved.at(0).at(3).toString(), r);
    }

    // A scan written to its folder whose folder's sync fails (twice) is saved: announced from
    // there with one warning naming it, neither kept again in "unsaved" nor said to be lost.
    void scanWhoseFolderIsNotSyncedIsSaved_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("replaces");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("single") << int(ISCANNER_MODE_ORIGINAL) << false << QStringList{"IMG-1.png"};
        QTest::newRow("spread") << int(ISCANNER_MODE_BOOK) << false << QStringList{"IMG-1-l.png", "IMG-1-r.png"};
        QTest::newRow("replaced_page") << int(ISCANNER_MODE_ORIGINAL) << true << QStringList{"IMG-9.png"};
        QTest::newRow("replaced_spread") << int(ISCANNER_MODE_BOOK) << true
                                         << QStringList{"IMG-9-l.png", "IMG-9-r.png"};
    }

    void scanWhoseFolderIsNotSyncedIsSaved()
    {
        QFETCH(int, mode);
        QFETCH(bool, replaces);
        QFETCH(QStringList, pages);
        QTemporaryDir dir;
        const QString unsaved = emptiedUnsaved();
        ScannerData scan = splitScanInto(dir.path(), IScannerMode(mode));
        QVERIFY(QDir(scan.photo.photoFolder).exists());
        QStringList paths;
        for (const QString &page : pages)
            paths << scan.photo.photoFolder + page;
        if (replaces) {
            for (const QString &path : paths)
                QVERIFY(solid(30, 60, Qt::blue).save(path));
            // The third field is true when the row lists two pages. The target is the first path,
            // which for a spread is the left page.
            scan.photo.takePhoto = TakePhoto{true, 1, pages.size() == 2, paths.first()};
        }
        IConfigureService::instance()->setFileCurrentName2(QStringLiteral("1"));
        g_fakeResult = 0;
        g_failUnder = QDir(scan.photo.photoFolder).absolutePath();
        g_syncsLeft = 0;
        // Syncs of the files themselves pass and just those of the folder fail, from the first one
        // on. The page's contents are then known to be on the disk, while its entry in the folder
        // is not confirmed.
        g_foldersOnly = true;
        IUserFile::s_sync = &failingSync;
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy notSaved(&worker, &IImageTansformThread::sgScanNotSaved);
        QSignalSpy notSynced(&worker, &IImageTansformThread::sgScanNotSynced);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        worker.processScan(scan, cv::Mat(60, 100, CV_8UC3, cv::Scalar::all(90)));
        IUserFile::s_sync = &::fsync;
        g_failUnder.clear();
        g_foldersOnly = false;

        QCOMPARE(filesIn(scan.photo.photoFolder), pages);
        for (const QString &path : paths)
            QCOMPARE(cv::imread(path.toStdString()).rows, 60);
        QCOMPARE(filesIn(unsaved), QStringList());
        QCOMPARE(notSaved.count(), 0);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(1).toString(), paths.first());
        // value(1) gives an empty string when the row has one page, which is what the signal
        // carries without a right page.
        QCOMPARE(saved.at(0).at(3).toString(), paths.value(1));
        QCOMPARE(notSynced.count(), 1);
        // One warning covers the whole scan; for a spread it lists both paths, one per line.
        QCOMPARE(notSynced.at(0).at(0).toString(), paths.join('\n'));
    }

    // A spread whose right page fails while "unsaved" cannot take its left page either: the left
    // page stays whole where it was saved, announced from there, and only the right page is said
    // not to be saved; nothing cut or unsynced is left in "unsaved".
    void leftPageStaysWhereItLasts()
    {
        QTemporaryDir dir;
        const QString unsaved = emptiedUnsaved();
        ScannerData scan = splitScanInto(dir.path());
        QVERIFY(QDir(scan.photo.photoFolder).exists());
        IConfigureService::instance()->setFileCurrentName2(QStringLiteral("1"));
        g_fakeResult = 0;
        // The photo folder's disk and the data folder's: every sync after the left page's fails.
        g_failUnder = QDir::tempPath();
        // Both folders must lie under the failing path, or the scan could still be kept in
        // "unsaved" and the case would test something else.
        QVERIFY(dir.path().startsWith(g_failUnder) && unsaved.startsWith(g_failUnder));
        // The two syncs let through are those of the left page and its folder. The right page's
        // sync is the third; it fails, and so does any attempt in "unsaved" after it.
        g_syncsLeft = 2;
        IUserFile::s_sync = &failingSync;
        IImageTansformThread worker(nullptr);
        QSignalSpy saved(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy notSaved(&worker, &IImageTansformThread::sgScanNotSaved);
        worker.processScan(scan, cv::Mat(60, 100, CV_8UC3, cv::Scalar::all(90)));
        IUserFile::s_sync = &::fsync;
        g_failUnder.clear();

        const QString left = scan.photo.photoFolder + "IMG-1-l.png";
        QCOMPARE(filesIn(scan.photo.photoFolder), QStringList{"IMG-1-l.png"});
        QCOMPARE(cv::imread(left.toStdString()).cols, 50);
        // Hidden files are listed too, so a half-written file under a hidden name would also be
        // found.
        QCOMPARE(QDir(unsaved).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(notSaved.count(), 1);
        QCOMPARE(notSaved.at(0).at(0).toString(), scan.photo.photoFolder + "IMG-1-r.png");
        // An empty second argument says that the page was kept nowhere, in contrast to the cases
        // where it names a file in "unsaved".
        QCOMPARE(notSaved.at(0).at(1).toString(), QString());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(1).toString(), left);
        QCOMPARE(saved.at(0).at(3).toString(), QString());
    }

    void bookFailures()
    {
        QTemporaryDir dir;
        ScannerData scan;
        scan.scannerMode = ISCANNER_MODE_BOOK;
        scan.photoFormat = "png";
        scan.photo = settingsIn(dir.path());
        IImageTansformThread worker(nullptr);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);

        // A laser camera needs both extra pictures. The record says which camera took the scan.
        g_fakeResult = 0;
        g_fakeCalls = 0;
        scan.photo.hasLaser = true;
        scan.laserImage = solid(100, 60, Qt::red);
        // The frame without laser lines is missing. The worker must notice before calling the
        // engine, which the call count of 0 confirms.
        worker.processScan(scan, cv::Mat(60, 100, CV_8UC3, cv::Scalar::all(90)));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).value<IImageTansformThread::ErrorCode>(), IImageTansformThread::NoPicture);
        QCOMPARE(g_fakeCalls, 0);

        // The debug copies go to the data folder's "other", not among the pictures.
        scan.noLaserImage = solid(100, 60, Qt::white);
        scan.photo.save3Photo = true;
        // The global names the same folder as the record, so debug copies written by either path
        // would turn up in the listing at the end.
        g_photo_savepath = dir.path() + "/scans/";
        worker.processScan(scan, cv::Mat(60, 100, CV_8UC3, cv::Scalar::all(90)));
        QCOMPARE(g_fakeCalls, 1);
        for (const char *name : {"1.bmp", "2.bmp", "3.bmp"})
            QVERIFY(QFile::exists(IDataPath("other") + "/" + name));
        // The listing also shows that the failed first scan used up no number: the second one is
        // still IMG-1.
        QCOMPARE(filesIn(scan.photo.photoFolder), QStringList{"IMG-1.png"});
    }
};

// Supplies main() with the Qt application object and runs the slots. The .moc file is included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestScanProcessing)
#include "tst_iimagetansformthread_scan.moc"
