#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include "iimagetansformthread.h"
#include "opencv/iopencvapi.h"
#include "service/iconfigureservice.h"

// The data folder lives in a temporary XDG_DATA_HOME; every photo goes to its own temporary
// folder. Scale factors are pinned to 1.

namespace {

QImage solid(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(c);
    return image;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bounding box of the pixels darker than mid-grey.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Noise, so that any change of a pixel, a channel's order or the text's blending shows.
cv::Mat noise(int rows, int cols, int type)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng(rows * 7 + cols + type);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// Four flat quarters of different colours: a thumbnail's look is theirs.
cv::Mat quarters(int rows, int cols, int type)
{
    cv::Mat m(rows, cols, type, cv::Scalar(30, 60, 200, 255));
    m(cv::Rect(cols / 2, 0, cols - cols / 2, rows / 2)).setTo(cv::Scalar(220, 40, 40, 255));
    m(cv::Rect(0, rows / 2, cols / 2, rows - rows / 2)).setTo(cv::Scalar(20, 200, 90, 255));
    m(cv::Rect(cols / 2, rows / 2, cols - cols / 2, rows - rows / 2)).setTo(cv::Scalar(240, 240, 240, 255));
    return m;
}

// Largest difference of a colour channel between two pictures of the same size, ignoring a
// border of one pixel where the quarters meet.
int colourDistance(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (qAbs(x - a.width() / 2) <= 1 || qAbs(y - a.height() / 2) <= 1)
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = qMax(worst, qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
        }
    return worst;
}

} // namespace

Q_DECLARE_METATYPE(cv::Mat)

class TestIImageTansformThread : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;
    QDate m_day{2026, 12, 14};

    IPhotoSettings settingsIn(const QString &folder)
    {
        IPhotoSettings s;
        s.photoFolder = folder + "/";
        s.prefix = "IMG";
        s.firstNumber = "100";
        s.quality = 90;
        s.dpiH = 300;
        s.dpiV = 200;
        s.previewWidth = 1000;
        return s;
    }

    void setCurrentNumber(const QString &n) { IConfigureService::instance()->setFileCurrentName2(n); }

    void setPair(IImageTansformThread &w, bool left, bool right)
    {
        w.m_leftPending = left;
        w.m_rightExpected = right;
    }

    // Photo settings globals that pushes take their snapshot from.
    void useGlobalsIn(const QString &folder)
    {
        g_photo_savepath = folder + "/";
        g_create_folder_byDate = false;
        g_file_rule = 0;
        g_file_name1 = "IMG";
        g_file_name2 = "1";
        g_take_photo = TakePhoto();
        g_scanner_auto_preview = false;
        setCurrentNumber("1");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        IConfigureService::instance()->readConfigure();
        IGWIDTHRATE = IGHEIGHTRATE = IGSQUARERATE = 1.0;
    }

    void recordCopiesShareUntilWritten()
    {
        ScannerData page;
        page.stillImage = solid(8, 6, Qt::green);
        ScannerData queued = page;
        QCOMPARE(queued.stillImage.constBits(), page.stillImage.constBits());
        queued.stillImage.setPixelColor(0, 0, Qt::black);
        QCOMPARE(page.stillImage.pixelColor(0, 0), QColor(Qt::green));

        const WatermarkData none;
        QVERIFY(none.text.isEmpty());
        QCOMPARE(none.font.family(), QString("Arial"));
        QCOMPARE(none.font.pointSize(), 12);
        QCOMPARE(none.color, QColor(Qt::red));
        QCOMPARE(none.x, 10);
        QCOMPARE(none.y, 10);
        const VisualizerData photo;
        QVERIFY(photo.crop.isNull());
        QCOMPARE(photo.polygonAngle, -1.0);
    }

    void naming_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("newFolder");

        const QStringList none;
        QTest::newRow("rule0_next_number") << 0 << "2604" << false << "" << none << "IMG-2604.jpeg" << "2605" << false;
        QTest::newRow("rule1_from_even") << 1 << "2604" << false << "" << none << "IMG-2606.jpeg" << "2606" << false;
        QTest::newRow("rule1_from_odd") << 1 << "2605" << false << "" << none << "IMG-2606.jpeg" << "2606" << false;
        QTest::newRow("rule2_from_even") << 2 << "2604" << false << "" << none << "IMG-2605.jpeg" << "2605" << false;
        QTest::newRow("rule2_from_odd") << 2 << "2605" << false << "" << none << "IMG-2607.jpeg" << "2607" << false;
        QTest::newRow("rule3_prefix_alone") << 3 << "2604" << false << "" << none << "IMG.jpeg" << "2604" << false;
        QTest::newRow("rule3_piles_up") << 3 << "2604" << false << "" << QStringList{"IMG.jpeg", "IMG(1).jpeg"}
                                        << "IMG(2).jpeg" << "2604" << false;
        // A number the folder holds is never taken again: the next one goes past the highest,
        // whatever follows the number there; nothing there is renamed.
        QTest::newRow("number_taken_with_counted_names") << 0 << "2604" << false << ""
                                                         << QStringList{"IMG-2604.jpeg", "IMG-2604(1).jpeg"}
                                                         << "IMG-2605.jpeg" << "2606" << false;
        QTest::newRow("past_highest_spread") << 0 << "2604" << false << "-l"
                                             << QStringList{"IMG-2608-l.jpeg", "IMG-2608-r.jpeg", "IMG-2638-l.jpeg",
                                                            "IMG-2638-r.jpeg"}
                                             << "IMG-2639-l.jpeg" << "2640" << false;
        QTest::newRow("past_inserted_page") << 0 << "2604" << false << "" << QStringList{"IMG-2610-i0-l.png"}
                                            << "IMG-2611.jpeg" << "2612" << false;
        QTest::newRow("past_other_extension_and_case") << 0 << "2604" << false << "" << QStringList{"img-2620.TIFF"}
                                                       << "IMG-2621.jpeg" << "2622" << false;
        QTest::newRow("past_counted_name") << 0 << "2604" << false << "" << QStringList{"IMG-2630(1).jpeg"}
                                           << "IMG-2631.jpeg" << "2632" << false;
        QTest::newRow("rule1_past_highest_odd") << 1 << "2604" << false << "" << QStringList{"IMG-2609.png"}
                                                << "IMG-2610.jpeg" << "2610" << false;
        QTest::newRow("rule1_past_highest_even") << 1 << "2604" << false << "" << QStringList{"IMG-2610-r.jpeg"}
                                                 << "IMG-2612.jpeg" << "2612" << false;
        QTest::newRow("rule2_past_highest_even") << 2 << "2604" << false << "" << QStringList{"IMG-2610.jpeg"}
                                                 << "IMG-2611.jpeg" << "2611" << false;
        QTest::newRow("rule2_past_highest_odd") << 2 << "2604" << false << "" << QStringList{"IMG-2611-l.jpeg"}
                                                << "IMG-2613.jpeg" << "2613" << false;
        QTest::newRow("stored_number_above_the_folders") << 0 << "3000" << false << "" << QStringList{"IMG-2610.jpeg"}
                                                         << "IMG-3000.jpeg" << "3001" << false;
        QTest::newRow("other_names_not_counted") << 0 << "2604" << false << ""
                                                 << QStringList{"IMGX-5000.jpeg", "IMG-5000x.jpeg", "scan-9000.jpeg",
                                                                "IMG-12345678901.jpeg"}
                                                 << "IMG-2604.jpeg" << "2605" << false;
        QStringList hundred{"IMG.jpeg"};
        for (int n = 1; n <= 100; ++n)
            hundred << QString("IMG(%1).jpeg").arg(n);
        QTest::newRow("clash_never_overwrites") << 3 << "1" << false << "" << hundred << "IMG(101).jpeg" << "1" << false;
        QTest::newRow("current_not_a_number") << 0 << "abc" << false << "" << none << "IMG-0.jpeg" << "1" << false;
        QTest::newRow("left_page") << 0 << "7" << false << "-l" << none << "IMG-7-l.jpeg" << "8" << false;
        QTest::newRow("right_page_number_taken") << 0 << "7" << false << "-r" << QStringList{"IMG-7-r.jpeg"}
                                                 << "IMG-8-r.jpeg" << "9" << false;
        QTest::newRow("new_date_folder_restarts") << 0 << "2604" << true << "" << none << "2026-12-14/IMG-100.jpeg"
                                                  << "101" << true;
        QTest::newRow("existing_date_folder") << 2 << "2604" << true << "" << QStringList{"2026-12-14/other.png"}
                                              << "2026-12-14/IMG-2605.jpeg" << "2605" << false;
        // Only the folder the picture goes into counts.
        QTest::newRow("existing_date_folder_past_highest") << 0 << "2604" << true << ""
                                                           << QStringList{"2026-12-14/IMG-2700.jpeg", "IMG-9000.jpeg"}
                                                           << "2026-12-14/IMG-2701.jpeg" << "2702" << false;
        // The folder cannot be made, so the write will fail; the numbering must not restart.
        QTest::newRow("date_folder_name_taken_by_a_file") << 0 << "2604" << true << "" << QStringList{"2026-12-14"}
                                                          << "2026-12-14/IMG-2604.jpeg" << "2605" << false;
    }

    void naming()
    {
        QFETCH(int, rule);
        QFETCH(QString, current);
        QFETCH(bool, byDate);
        QFETCH(QString, suffix);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QFETCH(QString, stored);
        QFETCH(bool, newFolder);

        QTemporaryDir dir;
        for (const QString &name : existing) {
            QDir().mkpath(QFileInfo(dir.filePath(name)).path());
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        IPhotoSettings s = settingsIn(dir.path());
        s.rule = rule;
        s.folderByDate = byDate;
        setCurrentNumber(current);

        IImageTansformThread worker(nullptr);
        QCOMPARE(worker.savePath(s, "jpeg", suffix, false, m_day), dir.filePath(expected));
        QCOMPARE(IConfigureService::fileCurrentName2(), stored);
        QCOMPARE(worker.isNewFolder(), newFolder);
        for (const QString &name : existing)
            QVERIFY(QFile::exists(dir.filePath(name)));
    }

    void namingForPendingDocumentScan_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replace_keeps_target") << 1 << "-l" << "IMG-5.png";
        // An insert never goes over a file that is there: the next "-i<n>" name.
        QTest::newRow("insert_single_target_taken") << 2 << "" << "IMG-5-i0.png";
        QTest::newRow("insert_left") << 2 << "-l" << "IMG-5-i0-l.png";
        QTest::newRow("insert_right") << 2 << "-r" << "IMG-5-i0-r.png";
    }

    void namingForPendingDocumentScan()
    {
        QFETCH(int, mode);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);

        // A folder with a dot, like the default data folder under ~/.local.
        QTemporaryDir root;
        const QString folder = root.filePath(".local/share/cache/2026-12-14-batch1");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "/IMG-5.png";
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        IPhotoSettings s = settingsIn(root.filePath("photos"));
        s.takePhoto = TakePhoto{true, mode, false, target};
        setCurrentNumber("42");
        IImageTansformThread worker(nullptr);
        const QString path = worker.savePath(s, "jpeg", suffix, false, m_day);
        QCOMPARE(path, folder + "/" + expected);
        QCOMPARE(IConfigureService::fileCurrentName2(), QString("42"));
        QVERIFY(!QDir(root.filePath("photos")).exists());
        QVERIFY(worker.SaveMat(cv::Mat(30, 40, CV_8UC3, cv::Scalar(1, 2, 3)), path, WatermarkData(), s));
        QVERIFY(QFile::exists(target));
        QVERIFY(QFileInfo(path).size() > 0);
    }

    // A spread scanned again keeps both of its names, also when only its right page is saved (the
    // left one left out as blank): the right page never lands on the left page's file.
    void replacedSpreadKeepsItsRightName()
    {
        QTemporaryDir root;
        const QString left = root.filePath("IMG-5-l.png");
        IPhotoSettings s = settingsIn(root.filePath("photos"));
        s.takePhoto = TakePhoto{true, 1, true, left};
        IImageTansformThread worker(nullptr);
        QCOMPARE(worker.savePath(s, "jpeg", "-l", false, m_day), left);
        QCOMPARE(worker.savePath(s, "jpeg", "-r", false, m_day), root.filePath("IMG-5-r.png"));
    }

    void jfifDensityOnlyInJpegData()
    {
        const cv::Mat picture(20, 30, CV_8UC3, cv::Scalar(10, 200, 30));
        std::vector<uchar> jpeg, png;
        cv::imencode(".jpeg", picture, jpeg);
        cv::imencode(".png", picture, png);

        QByteArray jfif(reinterpret_cast<const char *>(jpeg.data()), int(jpeg.size()));
        QVERIFY(IImageTansformThread::patchJfifDensity(jfif, 300, 600));
        QCOMPARE(jfif.mid(13, 5), QByteArray("\x01\x01\x2C\x02\x58", 5));

        QByteArray exif = jfif;
        exif[3] = char(0xE1);
        const QByteArray pngBytes(reinterpret_cast<const char *>(png.data()), int(png.size()));
        for (QByteArray untouched : {pngBytes, exif, jfif.left(17)}) {
            const QByteArray before = untouched;
            QVERIFY(!IImageTansformThread::patchJfifDensity(untouched, 300, 600));
            QCOMPARE(untouched, before);
        }
    }

    void savedFilesCarryDensityAndNothingElse()
    {
        QTemporaryDir dir;
        // Folder names that look like JPEG must not make a PNG or BMP file patched.
        QVERIFY(QDir().mkpath(dir.filePath("JPG photos")));
        const cv::Mat picture(40, 60, CV_8UC3, cv::Scalar(200, 100, 50));
        IImageTansformThread worker(nullptr);
        const IPhotoSettings s = settingsIn(dir.path());

        const QString jpeg = dir.filePath("JPG photos/scan.JPEG");
        QVERIFY(worker.SaveMat(picture, jpeg, WatermarkData(), s));
        QCOMPARE(fileBytes(jpeg).mid(13, 5), QByteArray("\x01\x01\x2C\x00\xC8", 5));
        QCOMPARE(cv::imread(jpeg.toStdString()).size(), picture.size());

        for (const char *ext : {"png", "bmp"}) {
            const QString path = dir.filePath(QString("JPG photos/scan.%1").arg(ext));
            QVERIFY(worker.SaveMat(picture, path, WatermarkData(), s));
            std::vector<uchar> plain;
            cv::imencode(std::string(".") + ext, picture, plain);
            QCOMPARE(fileBytes(path), QByteArray(reinterpret_cast<const char *>(plain.data()), int(plain.size())));
        }

        QVERIFY(!IImageTansformThread::setDpiForJpg(dir.filePath("missing.jpeg"), 300, 300));
        const QString png = dir.filePath("JPG photos/scan.png");
        const QByteArray pngBefore = fileBytes(png);
        QVERIFY(!IImageTansformThread::setDpiForJpg(png, 300, 300));
        QCOMPARE(fileBytes(png), pngBefore);
    }

    void writeFirstAnnounceAfter()
    {
        QTemporaryDir dir;
        IImageTansformThread worker(nullptr);
        const IPhotoSettings s = settingsIn(dir.path());
        const cv::Mat picture(30, 40, CV_8UC3, cv::Scalar(0, 0, 255));

        // Every announced file is already complete when the signal is sent.
        QStringList announced;
        connect(&worker, &IImageTansformThread::sgScannerImage, this,
                [&](QImage thumb, QString path) {
                    QVERIFY(!thumb.isNull());
                    QCOMPARE(cv::imread(path.toStdString()).cols, 40);
                    announced << path;
                },
                Qt::DirectConnection);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);

        QVERIFY(worker.SaveMat(picture, dir.filePath("ünïcode 写.jpeg"), WatermarkData(), s));
        QCOMPARE(announced, QStringList{dir.filePath("ünïcode 写.jpeg")});

        // An existing file is never replaced: the scan goes next to it.
        const QByteArray kept = fileBytes(dir.filePath("ünïcode 写.jpeg"));
        QVERIFY(worker.SaveMat(cv::Mat(30, 40, CV_8UC3, cv::Scalar(255, 0, 0)), dir.filePath("ünïcode 写.jpeg"),
                               WatermarkData(), s));
        QCOMPARE(fileBytes(dir.filePath("ünïcode 写.jpeg")), kept);
        QCOMPARE(announced.last(), dir.filePath("ünïcode 写(1).jpeg"));

        // A pending replacement of a document page does replace its file.
        IPhotoSettings replace = s;
        replace.takePhoto = TakePhoto{true, 1, false, dir.filePath("ünïcode 写.jpeg")};
        QVERIFY(worker.SaveMat(cv::Mat(30, 40, CV_8UC3, cv::Scalar(0, 255, 0)), replace.takePhoto.path,
                               WatermarkData(), replace));
        QVERIFY(fileBytes(replace.takePhoto.path) != kept);

        // A folder that cannot be written: the scan is kept in the data folder, announced from
        // there, and both places named.
        announced.clear();
        QSignalSpy notSaved(&worker, &IImageTansformThread::sgScanNotSaved);
        QVERIFY(worker.SaveMat(picture, dir.filePath("no such folder/a.jpeg"), WatermarkData(), s));
        QCOMPARE(notSaved.count(), 1);
        QCOMPARE(notSaved.at(0).at(0).toString(), dir.filePath("no such folder/a.jpeg"));
        const QString keptPath = notSaved.at(0).at(1).toString();
        QCOMPARE(QFileInfo(keptPath).absolutePath(), IDataPath(QStringLiteral("unsaved")));
        QCOMPARE(QFileInfo(keptPath).suffix(), QStringLiteral("jpeg"));
        QCOMPARE(announced, QStringList{keptPath});
        QCOMPARE(errors.count(), 0);

        // Nowhere to keep it either: error 1, no thumbnail, the target named alone.
        announced.clear();
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", keptPath.toUtf8()); // a file: no folder can be made under it
        QVERIFY(!worker.SaveMat(picture, dir.filePath("no such folder/b.jpeg"), WatermarkData(), s));
        qputenv("XDG_DATA_HOME", home);
        QCOMPARE(notSaved.count(), 2);
        QCOMPARE(notSaved.at(1).at(1).toString(), QString());

        // An empty picture: no thumbnail, error 1, no file.
        QVERIFY(!worker.SaveMat(cv::Mat(), dir.filePath("empty.jpeg"), WatermarkData(), s));
        QVERIFY(announced.isEmpty());
        QCOMPARE(errors.count(), 2);
        QCOMPARE(errors.at(0).at(0).value<IImageTansformThread::ErrorCode>(), IImageTansformThread::NoPicture);
        QVERIFY(!QFile::exists(dir.filePath("empty.jpeg")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    // The saved bytes are those of the matrix drawn on through a picture: what the saving did when
    // it converted every scan to a QImage.
    void savedBytesAsThroughAPicture_data()
    {
        QTest::addColumn<cv::Mat>("picture");
        QTest::addColumn<QString>("format");
        const cv::Mat big = noise(70, 90, CV_8UC3);
        for (const char *format : {"jpeg", "png"}) {
            QTest::addRow("grey_%s", format) << noise(50, 80, CV_8UC1) << format;
            QTest::addRow("colour_%s", format) << noise(50, 80, CV_8UC3) << format;
            QTest::addRow("fourth_byte_%s", format) << noise(50, 80, CV_8UC4) << format;
            QTest::addRow("region_%s", format) << big(cv::Rect(7, 9, 61, 43)) << format;
        }
    }

    void savedBytesAsThroughAPicture()
    {
        QFETCH(cv::Mat, picture);
        QFETCH(QString, format);
        QTemporaryDir dir;
        IImageTansformThread worker(nullptr);
        const IPhotoSettings s = settingsIn(dir.path());
        const cv::Mat before = picture.clone();
        WatermarkData w;
        w.text = "Wm";
        w.font = QFont("DejaVu Sans", 9);
        w.color = QColor(20, 200, 30, 140);
        w.x = 20;
        w.y = 15;
        for (const bool marked : {false, true}) {
            cv::Mat expected = picture;
            if (marked)
                expected = IOpencvApi::cvImage2Mat(
                    IImageTansformThread::addWatermark(IOpencvApi::cvMat2Image(picture), w, s.previewWidth));
            std::vector<uchar> encoded;
            QVERIFY(cv::imencode(("." + format).toStdString(), expected, encoded,
                                 IImageTansformThread::matParams(s.quality)));
            QByteArray bytes(reinterpret_cast<const char *>(encoded.data()), int(encoded.size()));
            if (format == "jpeg")
                QVERIFY(IImageTansformThread::patchJfifDensity(bytes, s.dpiH, s.dpiV));

            // Held by the caller (drawn on a copy) and handed over (drawn on its own pixels).
            const QString path = dir.filePath(QString("%1.%2").arg(marked).arg(format));
            QVERIFY(worker.SaveMat(picture, path, marked ? w : WatermarkData(), s));
            QCOMPARE(fileBytes(path), bytes);
            const QString handed = dir.filePath(QString("handed%1.%2").arg(marked).arg(format));
            QVERIFY(worker.SaveMat(picture.clone(), handed, marked ? w : WatermarkData(), s));
            QCOMPARE(fileBytes(handed), bytes);
        }
        // The caller's picture is never drawn on.
        QCOMPARE(cv::norm(picture, before, cv::NORM_INF), 0.0);
    }

    void thumbnailsSizedAsQtScalesThem_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::newRow("landscape") << QSize(4000, 3000) << QSize(139, 90);
        QTest::newRow("portrait") << QSize(2479, 3508) << QSize(139, 90);
        QTest::newRow("half_box") << QSize(4000, 1000) << QSize(69, 90);
        QTest::newRow("preview_box") << QSize(3001, 1999) << QSize(1000, 750);
        QTest::newRow("exact_fit") << QSize(278, 180) << QSize(139, 90);
        QTest::newRow("enlarged") << QSize(30, 20) << QSize(139, 90);
        QTest::newRow("hair_wide") << QSize(900, 1) << QSize(139, 90);
        QTest::newRow("hair_tall") << QSize(1, 900) << QSize(139, 90);
    }

    void thumbnailsSizedAsQtScalesThem()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QCOMPARE(IImageTansformThread::thumbnailSize(picture, box.width(), box.height()),
                 image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation).size());
        QVERIFY(IImageTansformThread::thumbnailSize(picture, 0, 90).isEmpty());
    }

    // Thumbnails look as Qt's smooth scaling of the whole picture made them, in every channel
    // layout, for single scans, spreads and the large preview of document scans.
    void thumbnailsLookAsBefore()
    {
        QTemporaryDir dir;
        IImageTansformThread worker(nullptr);
        IPhotoSettings s = settingsIn(dir.path());
        QSignalSpy scans(&worker, &IImageTansformThread::sgScannerImage);
        const auto before = [](const cv::Mat &m, int w, int h) {
            return IOpencvApi::cvMat2Image(m).scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        };
        int n = 0;
        for (const int type : {CV_8UC1, CV_8UC3, CV_8UC4}) {
            const cv::Mat page = quarters(600, 2400, type);
            const auto save = [&] { return worker.SaveMat(page, dir.filePath(QString("p%1.png").arg(++n)), WatermarkData(), s); };
            QVERIFY(save());
            QImage thumb = scans.takeFirst().at(0).value<QImage>();
            QImage old = before(page, 139, 90);
            QCOMPARE(thumb.size(), old.size());
            QVERIFY2(colourDistance(thumb, old) <= 2, qPrintable(QString::number(colourDistance(thumb, old))));

            // A spread: the kept left page is announced with its right page, each in half the box,
            // sized from the full page.
            setPair(worker, true, true);
            QVERIFY(save());
            QVERIFY(save());
            const QList<QVariant> pair = scans.takeFirst();
            old = before(page, 69, 90);
            for (const int i : {0, 2}) {
                thumb = pair.at(i).value<QImage>();
                QCOMPARE(thumb.size(), old.size());
                QVERIFY(colourDistance(thumb, old) <= 2);
            }

            // Document scans with the automatic preview: the large box, for a spread too.
            s.autoPreview = true;
            s.scannerMode = ISCANNER_MODE_DOCUMENT;
            setPair(worker, true, true);
            QVERIFY(save());
            QVERIFY(save());
            old = before(page, 1000, 750);
            thumb = scans.takeFirst().at(0).value<QImage>();
            QCOMPARE(thumb.size(), old.size());
            QVERIFY(colourDistance(thumb, old) <= 2);
            s.autoPreview = false;
            s.scannerMode = ISCANNER_MODE_ORIGINAL;
        }
    }

    void visualizerThumbnailKeepsTransparentCorners()
    {
        QTemporaryDir dir;
        useGlobalsIn(dir.path());
        IImageTansformThread worker(nullptr);
        QSignalSpy got(&worker, &IImageTansformThread::sgVisualizerImage);
        VisualizerData data;
        data.cameraImage = solid(400, 300, Qt::darkGreen);
        data.photoFormat = "png";
        data.photoFolder = dir.path() + "/";
        data.rotation = 45;
        data.photo = IPhotoSettings::current();
        worker.m_visualizerQueue << data;
        worker.VisualizerImage();
        QCOMPARE(got.count(), 1);
        const QImage thumb = got.at(0).at(0).value<QImage>();
        const QImage old = IImageTansformThread::composeVisualizerImage(data).scaled(139, 90, Qt::KeepAspectRatio,
                                                                                    Qt::SmoothTransformation);
        QCOMPARE(thumb.size(), old.size());
        QCOMPARE(qAlpha(thumb.pixel(0, 0)), 0);
        QCOMPARE(thumb.pixelColor(thumb.width() / 2, thumb.height() / 2), QColor(Qt::darkGreen));
    }

    void spreadPagesGoOutTogether()
    {
        QTemporaryDir dir;
        IImageTansformThread worker(nullptr);
        const IPhotoSettings s = settingsIn(dir.path());
        QSignalSpy scans(&worker, &IImageTansformThread::sgScannerImage);
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);
        const cv::Mat page(200, 100, CV_8UC3, cv::Scalar(90, 90, 90));

        setPair(worker, true, true);
        QVERIFY(worker.SaveMat(page, dir.filePath("B-1-l.png"), WatermarkData(), s));
        QCOMPARE(scans.count(), 0);
        QVERIFY(worker.SaveMat(page, dir.filePath("B-1-r.png"), WatermarkData(), s));
        QCOMPARE(scans.count(), 1);
        const QList<QVariant> pair = scans.takeFirst();
        QCOMPARE(pair.at(1).toString(), dir.filePath("B-1-l.png"));
        QCOMPARE(pair.at(3).toString(), dir.filePath("B-1-r.png"));
        QCOMPARE(pair.at(0).value<QImage>().size(), QSize(45, 90)); // half the 139 x 90 box
        QCOMPARE(pair.at(2).value<QImage>().height(), 90);

        // The right page cannot be written where it belongs: it is kept in the data folder, its
        // left page joins it there, and the pair still goes out together.
        setPair(worker, true, true);
        QVERIFY(worker.SaveMat(page, dir.filePath("B-2-l.png"), WatermarkData(), s));
        QVERIFY(worker.SaveMat(page, dir.filePath("gone/B-2-r.png"), WatermarkData(), s));
        QCOMPARE(scans.count(), 1);
        const QList<QVariant> kept = scans.takeFirst();
        QCOMPARE(QFileInfo(kept.at(1).toString()).absolutePath(), IDataPath(QStringLiteral("unsaved")));
        QCOMPARE(QFileInfo(kept.at(1).toString()).fileName(), QStringLiteral("B-2-l.png"));
        QCOMPARE(QFileInfo(kept.at(3).toString()).absolutePath(), IDataPath(QStringLiteral("unsaved")));
        QVERIFY(!QFile::exists(dir.filePath("B-2-l.png")));
        QCOMPARE(errors.count(), 0);

        // Nowhere to keep it either: the saved left page is still announced, then the error.
        setPair(worker, true, true);
        QVERIFY(worker.SaveMat(page, dir.filePath("B-3-l.png"), WatermarkData(), s));
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.filePath("B-3-l.png").toUtf8());
        QVERIFY(!worker.SaveMat(page, dir.filePath("gone/B-3-r.png"), WatermarkData(), s));
        qputenv("XDG_DATA_HOME", home);
        QCOMPARE(scans.count(), 1);
        QCOMPARE(scans.takeFirst().at(1).toString(), dir.filePath("B-3-l.png"));
        QCOMPARE(errors.count(), 1);

        // The pair state does not leak into the next single scan.
        QVERIFY(worker.SaveMat(page, dir.filePath("single.png"), WatermarkData(), s));
        QVERIFY(scans.takeFirst().at(3).toString().isEmpty());
    }

    void watermarkPlacementAndScale()
    {
        WatermarkData w;
        w.text = "HHHH";
        w.color = Qt::black;
        w.font = QFont("DejaVu Sans", 20);
        const QImage white = solid(1000, 800, Qt::white);

        const QRect atScale1 = inkBox(IImageTansformThread::addWatermark(white, w, 1000));
        QVERIFY2(atScale1.left() >= 100 && atScale1.left() < 110, qPrintable(QString::number(atScale1.left())));
        QVERIFY2(atScale1.top() >= 80 && atScale1.top() < 120, qPrintable(QString::number(atScale1.top())));

        // A picture twice the preview width draws the text twice as large.
        const QRect atScale2 = inkBox(IImageTansformThread::addWatermark(white, w, 500));
        QVERIFY(qAbs(atScale2.height() - 2 * atScale1.height()) <= 3);
        QVERIFY(qAbs(atScale2.width() - 2 * atScale1.width()) <= 6);

        // No preview width known: factor 1.
        QCOMPARE(IImageTansformThread::addWatermark(white, w, 0), IImageTansformThread::addWatermark(white, w, 1000));

        // The matrix form draws the same; an empty text draws nothing.
        const cv::Mat grey(100, 200, CV_8UC1, cv::Scalar(255));
        QVERIFY(cv::countNonZero(IImageTansformThread::addWatermark(grey, w, 200).reshape(1) < 128) > 0);
        QCOMPARE(IImageTansformThread::addWatermark(white, WatermarkData(), 1000), white);

        // Past 100 per cent is held at the right edge; width times position must not wrap
        // round an int (1000 x 4294968 would land at 7 px).
        WatermarkData far = w;
        far.x = 4294968;
        QVERIFY(inkBox(IImageTansformThread::addWatermark(white, far, 1000)).isEmpty());
        far.x = 100;
        QVERIFY(inkBox(IImageTansformThread::addWatermark(white, far, 1000)).isEmpty());
    }

    void composition()
    {
        VisualizerData data;
        data.cameraImage = solid(40, 30, Qt::red);
        data.overlay = QImage(40, 30, QImage::Format_ARGB32);
        data.overlay.fill(Qt::transparent);
        QPainter(&data.overlay).fillRect(0, 0, 5, 5, Qt::blue);

        QImage c = IImageTansformThread::composeVisualizerImage(data);
        QCOMPARE(c.size(), QSize(40, 30));
        QCOMPARE(c.pixelColor(2, 2), QColor(Qt::blue));
        QCOMPARE(c.pixelColor(20, 20), QColor(Qt::red));

        // A quarter turn clockwise brings the top-left ink to the top-right; the crop follows it.
        data.rotation = 90;
        c = IImageTansformThread::composeVisualizerImage(data);
        QCOMPARE(c.size(), QSize(30, 40));
        QCOMPARE(c.pixelColor(27, 2), QColor(Qt::blue));
        data.crop = QRect(25, 0, 5, 5);
        c = IImageTansformThread::composeVisualizerImage(data);
        QCOMPARE(c.size(), QSize(5, 5));
        QCOMPARE(c.pixelColor(2, 2), QColor(Qt::blue));

        // Polygon crop: the corners run 1, 2, 4, 3; outside the polygon is transparent.
        data = VisualizerData();
        data.cameraImage = solid(40, 30, Qt::red);
        data.polygonAngle = 0;
        data.polygon = {QPointF(10, 5), QPointF(30, 5), QPointF(10, 25), QPointF(30, 25)};
        c = IImageTansformThread::composeVisualizerImage(data);
        QCOMPARE(c.size(), QSize(20, 20));
        QCOMPARE(c.pixelColor(10, 10), QColor(Qt::red));

        // Watermark goes on after rotation, before the crop.
        data = VisualizerData();
        data.cameraImage = solid(200, 100, Qt::white);
        data.rotation = 90;
        data.watermark.text = "HH";
        data.watermark.color = Qt::black;
        data.watermark.x = 50;
        data.watermark.y = 50;
        data.photo.previewWidth = 100;
        const QRect ink = inkBox(IImageTansformThread::composeVisualizerImage(data));
        QVERIFY(ink.left() >= 50 && ink.top() >= 100);
    }

    void visualizerPhotosSavedOrHandedBack()
    {
        QTemporaryDir dir;
        useGlobalsIn(dir.path());
        auto *worker = new IImageTansformThread(nullptr);
        QList<QPair<QSize, QString>> got;
        connect(worker, &IImageTansformThread::sgVisualizerImage, this, [&](QImage image, QString path) {
            QCOMPARE(QThread::currentThread(), thread());
            got << qMakePair(image.size(), path);
        });

        VisualizerData data;
        data.cameraImage = solid(400, 300, Qt::darkGreen);
        data.photoFormat = "jpeg";
        worker->pushVisualizerData(data); // no folder: handed back whole, number still drawn
        data.photoFolder = dir.path() + "/";
        worker->pushVisualizerData(data);
        QTRY_COMPARE(got.size(), 2);
        worker->stopThread();
        QTRY_VERIFY(!worker->isRunning());
        delete worker;

        QCOMPARE(got.at(0), qMakePair(QSize(400, 300), QString()));
        QCOMPARE(got.at(1).first, QSize(120, 90));
        QCOMPARE(got.at(1).second, dir.filePath("IMG-2.jpeg"));
        QCOMPARE(fileBytes(dir.filePath("IMG-2.jpeg")).mid(13, 5), QByteArray("\x01\x01\x13\x01\x13", 5));
        QVERIFY(!QFile::exists(dir.filePath("IMG-1.jpeg")));
    }

    void scansServedInOrderAndLifecycle()
    {
        QTemporaryDir dir;
        useGlobalsIn(dir.path());
        IImageTansformThread worker(nullptr);
        QStringList paths;
        connect(&worker, &IImageTansformThread::sgScannerImage, this, [&](QImage, QString path) {
            QCOMPARE(QThread::currentThread(), thread());
            paths << path;
        });
        QSignalSpy errors(&worker, &IImageTansformThread::sgError);

        for (int width : {50, 60, 70}) {
            ScannerData scan;
            scan.stillImage = solid(width, 40, Qt::gray);
            scan.photoFormat = "png";
            worker.pushScannerData(scan);
        }
        ScannerData empty;
        empty.photoFormat = "png";
        worker.pushScannerData(empty);
        QTRY_COMPARE(paths.size(), 3);
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(paths, (QStringList{dir.filePath("IMG-1.png"), dir.filePath("IMG-2.png"), dir.filePath("IMG-3.png")}));
        QCOMPARE(cv::imread(paths.at(2).toStdString()).cols, 70);

        // After a hand-over the thread waits for more until a page stops it.
        QTest::qWait(50);
        QVERIFY(worker.isRunning());
        worker.stopThread();
        QTRY_VERIFY(worker.isFinished());

        // Document work alone lets it end by itself; stopping a stopped thread changes nothing.
        worker.stopThread();
        worker.addDocumentImages(QStringList{dir.filePath("IMG-1.png")});
        QTRY_VERIFY(worker.isFinished());

        // A scan resized to the capture size.
        ScannerData big;
        big.stillImage = solid(80, 60, Qt::gray);
        big.captureSize = QSize(40, 30);
        big.photoFormat = "bmp";
        worker.pushScannerData(big);
        QTRY_COMPARE(paths.size(), 4);
        QCOMPARE(cv::imread(paths.last().toStdString()).size(), cv::Size(40, 30));
    }

    void queuedScanKeepsTheNamingOfItsPush()
    {
        QTemporaryDir dir;
        useGlobalsIn(dir.path());
        QTemporaryDir other;
        IImageTansformThread worker(nullptr);
        QStringList paths;
        connect(&worker, &IImageTansformThread::sgScannerImage, this, [&](QImage, QString path) { paths << path; });

        ScannerData scan;
        scan.stillImage = solid(30, 20, Qt::gray);
        scan.photoFormat = "png";
        worker.pushScannerData(scan);
        // The settings and a pending document-workspace scan change before the worker gets to it.
        g_file_name1 = "OTHER";
        g_photo_savepath = other.path() + "/";
        g_take_photo = TakePhoto{true, 1, false, other.filePath("page.png")};
        QTRY_COMPARE(paths.size(), 1);
        g_take_photo = TakePhoto();
        QCOMPARE(paths.first(), dir.filePath("IMG-1.png"));
        QVERIFY(QDir(other.path()).isEmpty());
    }

    void pushWhileStoppingNeverStrandsARecord()
    {
        QTemporaryDir dir;
        useGlobalsIn(dir.path());
        IImageTansformThread worker(nullptr);
        int answered = 0;
        connect(&worker, &IImageTansformThread::sgVisualizerImage, this, [&] { ++answered; });
        VisualizerData data;
        data.cameraImage = solid(4, 4, Qt::red);

        // Each push lands at a random moment of the loop's 10 ms cycle, some of them just as
        // the loop decides to end; every record must still be answered.
        QRandomGenerator rng(7);
        for (int i = 1; i <= 200; ++i) {
            worker.pushVisualizerData(data);
            worker.stopThread();
            QElapsedTimer waited;
            waited.start();
            while (answered < i && waited.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QCOMPARE(answered, i);
            QThread::usleep(rng.bounded(15000));
        }
    }

    void shutDownFinishesQueuedScans()
    {
        QTemporaryDir dir;
        useGlobalsIn(dir.path());
        auto *worker = new IImageTansformThread(nullptr);
        for (int i = 0; i < 5; ++i) {
            ScannerData scan;
            scan.stillImage = solid(64, 48, Qt::blue);
            scan.photoFormat = "jpeg";
            worker->pushScannerData(scan);
        }
        worker->addFilterImage(1, {{"a.png", ""}});
        delete worker;
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 5);
    }
};

QTEST_MAIN(TestIImageTansformThread)
#include "tst_iimagetansformthread.moc"
