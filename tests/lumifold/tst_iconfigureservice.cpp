/*
 * Checks how the settings service loads, corrects and stores its values. The state is shared by
 * all tests: the service instance, the g_ globals it fills and one INI file in a temporary data
 * folder. A load test removes the file, writes at most one key, calls readConfigure and looks at
 * the globals; a store test calls a setter or writeConfigure and reads the file through a
 * QSettings of its own. Tests that depend on defaults therefore start from a removed file. The
 * executable also serves as its own child process, for which main has a separate branch.
 */
#include <QtTest>

#include <functional>

#include "board/iboard.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

using Setter = std::function<void()>;
// Test data columns and QFETCH carry values through the meta type system, which has to know the
// std::function type.
Q_DECLARE_METATYPE(Setter)

// A settings service bound to a board of its own, as initWithApp binds the visualizer's.
class BoundConfigureService : public IConfigureService
{
public:
    explicit BoundConfigureService(IBoard *bound) { m_board = bound; }
};

// The settings file lives in a temporary XDG_DATA_HOME; a child process ("--reload") reads the
// file back and writes it again, which proves the round trip through a fresh process.

class TestIConfigureService : public QObject
{
    Q_OBJECT
private:
    IConfigureService *service() { return IConfigureService::instance(); }

    // The caller owns the returned object; the tests put it in a QScopedPointer.
    QSettings *file() { return new QSettings(IConfigureService::settingsFilePath(), QSettings::IniFormat); }

    // Removing the file alone would leave the globals as the previous test set them. Only the
    // following readConfigure brings them back to their defaults.
    void startFresh()
    {
        QFile::remove(IConfigureService::settingsFilePath());
        service()->readConfigure();
    }

private slots:
    void missingFileGivesDefaults()
    {
        startFresh();
        QCOMPARE(g_save_3photo, false);
        QCOMPARE(g_photo_format, QString("jpeg"));
        QCOMPARE(g_video_format, QString("mp4"));
        QCOMPARE(g_dpi_h, 275);
        QCOMPARE(g_dpi_v, 275);
        QCOMPARE(g_mjpg_compress, 100);
        QCOMPARE(g_photo_savepath, IDataPath("photo/"));
        QCOMPARE(g_video_savepath, IDataPath("video/"));
        QVERIFY(g_photo_savepath.endsWith('/'));
        // The data folder is new for each run, so these directories exist only because they were
        // created while the test program was running.
        QVERIFY(QDir(g_photo_savepath).exists() && QDir(g_video_savepath).exists());
        QVERIFY(QDir(IDataPath("ini/")).exists());
        QCOMPARE(g_pencil_color, QColor(255, 0, 0));
        QCOMPARE(g_pencil_thickness, 5);
        QCOMPARE(g_erase_size, 100);
        QCOMPARE(service()->cameraResolution(), QSize(1920, 1080));
        QCOMPARE(g_take_photo_hotkey, QString("Space"));
        QCOMPARE(g_camera_frequency, 1);
        QCOMPARE(g_file_rule, 0);
        QCOMPARE(g_file_name1, QString("IMG"));
        QCOMPARE(g_file_name2, QString("2604"));
        // With nothing stored, the running number starts at the same value as the first number.
        QCOMPARE(IConfigureService::fileCurrentName2(), QString("2604"));
        QCOMPARE(g_create_folder_byDate, true);
        QCOMPARE(g_watermark_enable, false);
        QCOMPARE(g_watermark_content_transparent, 100);
        QCOMPARE(g_watermark_font_name, QString("Arial"));
        QCOMPARE(g_watermark_font_point, 10);
        QCOMPARE(g_watermark_font_color, QString("#000000"));
        QCOMPARE(g_scanner_color_mode, ICOLOR_MODE_COLOR);
        QCOMPARE(g_scanner_mode, ISCANNER_MODE_ORIGINAL);
        QCOMPARE(g_scanner_type, ISCANNER_TYPE_MANUAL);
        QCOMPARE(g_scanner_left_right_page, true);
        QCOMPARE(g_scanner_trim, false);
        QCOMPARE(g_scanner_certificates_merge, 1);
        QCOMPARE(g_scanner_capture_size, QSize(0, 0)); // missing keys hand 0 x 0 on unchanged
        QCOMPARE(g_scanner_timer_time, 5);
        QCOMPARE(g_scanner_sensitivity, 9);
        QCOMPARE(g_ocr_lang1, QString("ChinesePRC"));
        QCOMPARE(g_ocr_lang2, QString("English"));
        QCOMPARE(g_software_version, QString("V1.3.56099_2023.11.08"));
        QCOMPARE(g_software_logoname, QString("cur_use_logo.png"));
        QCOMPARE(g_software_name, QString("Lumifold")); // the one product name the user sees
        // QMetaType::type looks a type up by its name and gives UnknownType if it was never
        // registered. Queued signals with such arguments depend on that registration.
        QVERIFY(QMetaType::type("IResult") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("IScannerMode") != QMetaType::UnknownType);
    }

    // The limits 0 and 100 hold on both ways in: the load turns 200 into 100, and the setter turns
    // 250 into 100 and -5 into 0.
    void stored200PercentTransparencyIsClampedToOpaque()
    {
        startFresh(); // the default 200 per cent
        QCOMPARE(g_pencil_transparent, 100);
        service()->setPencilTransparent(250);
        QCOMPARE(g_pencil_transparent, 100);
        service()->setPencilTransparent(-5);
        QCOMPARE(g_pencil_transparent, 0);
    }

    // Each row stores one raw string and names what the load must make of it. A refused value is
    // replaced by the default of its key, not repaired: "../../x" becomes "IMG", not "x".
    void valuesThatBecomePathsAreValidatedOnLoad_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("prefix_escaping_folder") << "file/name1" << "../../x" << "IMG";
        QTest::newRow("prefix_too_long") << "file/name1" << "ABCDEFG" << "IMG";
        QTest::newRow("prefix_with_hyphen_ok") << "file/name1" << "IMG-a" << "IMG-a";
        QTest::newRow("photo_format_path") << "format/photo" << "../evil" << "jpeg";
        QTest::newRow("photo_format_ok") << "format/photo" << "png" << "png";
        QTest::newRow("video_format_unknown") << "format/video" << "exe" << "mp4";
        QTest::newRow("video_format_ok") << "format/video" << "mov" << "mov";
        QTest::newRow("first_number_not_digits") << "file/name2" << "1/../2" << "2604";
        // No first number is stored in this row, so the 2604 expected here is also the default of
        // file/name2.
        QTest::newRow("next_number_not_digits") << "file/current_name2" << "../9" << "2604";
        // The running number may grow beyond four digits, so 10002 survives a restart. The first
        // number may not: 12345 further down falls back to 2604.
        QTest::newRow("next_number_past_9999_ok") << "file/current_name2" << "10002" << "10002";
        // What the storage panel accepts comes back unchanged.
        QTest::newRow("first_number_zero") << "file/name2" << "0" << "0";
        QTest::newRow("first_number_zeros") << "file/name2" << "0000" << "0000";
        QTest::newRow("first_number_emptied") << "file/name2" << "" << "";
        QTest::newRow("first_number_five_digits") << "file/name2" << "12345" << "2604";
        QTest::newRow("next_number_zero") << "file/current_name2" << "0" << "0";
        QTest::newRow("next_number_zeros") << "file/current_name2" << "0000" << "0000";
    }
    void valuesThatBecomePathsAreValidatedOnLoad()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, loaded);
        // With the old file gone, the stored key is the only one the load finds, and every other
        // setting takes its default.
        QFile::remove(IConfigureService::settingsFilePath());
        service()->writeValue(key, stored);
        service()->readConfigure();
        // The map copies the values, so it has to be built after readConfigure.
        const QMap<QString, QString> globals{{"file/name1", g_file_name1},
                                             {"format/photo", g_photo_format},
                                             {"format/video", g_video_format},
                                             {"file/name2", g_file_name2},
                                             {"file/current_name2", IConfigureService::fileCurrentName2()}};
        QCOMPARE(globals.value(key), loaded);
    }

    // A mode nothing handles would leave the scan waiting forever; a far position overflows.
    void valuesOutsideTheirRangeAreHeldOnLoad_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("loaded");
        // Modes, types and colour modes outside their range fall back to the default, because no
        // neighbouring value would mean the same. Each has a row on either side of the range and
        // one accepted value.
        QTest::newRow("mode_below") << "scanner/mode" << "3" << int(ISCANNER_MODE_ORIGINAL);
        QTest::newRow("mode_above") << "scanner/mode" << "9" << int(ISCANNER_MODE_ORIGINAL);
        QTest::newRow("mode_not_a_number") << "scanner/mode" << "book" << int(ISCANNER_MODE_ORIGINAL);
        QTest::newRow("mode_book_ok") << "scanner/mode" << "5" << int(ISCANNER_MODE_BOOK);
        QTest::newRow("type_below") << "scanner/type" << "8" << int(ISCANNER_TYPE_MANUAL);
        QTest::newRow("type_above") << "scanner/type" << "12" << int(ISCANNER_TYPE_MANUAL);
        QTest::newRow("type_timer_ok") << "scanner/type" << "11" << int(ISCANNER_TYPE_TIMER);
        QTest::newRow("colour_negative") << "scanner/color_mode" << "-1" << int(ICOLOR_MODE_COLOR);
        QTest::newRow("colour_above") << "scanner/color_mode" << "4" << int(ICOLOR_MODE_COLOR);
        QTest::newRow("colour_gray_ok") << "scanner/color_mode" << "3" << int(ICOLOR_MODE_GRAY);
        // Positions are held at the nearest limit instead of being reset: 600000 becomes 100 and
        // -7 becomes 0. The largest int is tried as well, and 37 passes unchanged.
        QTest::newRow("watermark_x_far") << "watermark/content_x" << "600000" << 100;
        QTest::newRow("watermark_x_negative") << "watermark/content_x" << "-7" << 0;
        QTest::newRow("watermark_y_far") << "watermark/content_y" << "2147483647" << 100;
        QTest::newRow("watermark_y_ok") << "watermark/content_y" << "37" << 37;
    }
    void valuesOutsideTheirRangeAreHeldOnLoad()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, loaded);
        QFile::remove(IConfigureService::settingsFilePath());
        service()->writeValue(key, stored);
        service()->readConfigure();
        const QMap<QString, int> globals{{"scanner/mode", int(g_scanner_mode)},
                                         {"scanner/type", int(g_scanner_type)},
                                         {"scanner/color_mode", int(g_scanner_color_mode)},
                                         {"watermark/content_x", g_watermark_content_x},
                                         {"watermark/content_y", g_watermark_content_y}};
        // The fallback of -1000 matches no expected value. Without it, a key missing from the map
        // would read as 0 and pass the row that expects 0.
        QCOMPARE(globals.value(key, -1000), loaded);
    }

    void missingPhotoFolderIsCreatedAndWrittenBack()
    {
        QTemporaryDir dir;
        // Two levels are missing below the temporary directory, so the load has to create the
        // parent folder too.
        const QString wanted = dir.path() + "/deep/scans/";
        QFile::remove(IConfigureService::settingsFilePath());
        service()->writeValue("path/photo", wanted);
        service()->readConfigure();
        QVERIFY(QDir(wanted).exists());
        QScopedPointer<QSettings> s(file());
        QCOMPARE(s->value("path/photo").toString(), wanted);
    }

    void settersWriteTheirKeyAtOnce_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<Setter>("set");
        using F = Setter;
        auto *s = IConfigureService::instance();
        // The cast to Setter is needed because a column accepts only its declared type, and a bare
        // lambda has a type of its own. The lambda runs later, in the test function, not while the
        // rows are built.
        QTest::newRow("fill_holes") << "scanner/fill_holes" << "true" << F([s] { s->setScannerFillHoles(true); });
        QTest::newRow("text_orientation") << "scanner/text_orientation_correction" << "true"
                                          << F([s] { s->setScannerTextOrientationCorrection(true); });
        // Enumerations are stored as their numbers, so the book mode is expected as "5". The
        // booleans above are stored as the word "true".
        QTest::newRow("mode") << "scanner/mode" << "5" << F([s] { s->setScannerMode(ISCANNER_MODE_BOOK); });
        QTest::newRow("type") << "scanner/type" << "11" << F([s] { s->setScannerType(ISCANNER_TYPE_TIMER); });
        QTest::newRow("color_mode") << "scanner/color_mode" << "2"
                                    << F([s] { s->setScannerColorMode(ICOLOR_MODE_BLACKWHITE); });
        // This setter takes a whole size; the row looks at the width only, and the camera row
        // below looks at the height only.
        QTest::newRow("capture_width") << "scanner/capture_width" << "3264"
                                       << F([s] { s->setScannerCaptureResolution(QSize(3264, 2448)); });
        QTest::newRow("camera_height") << "cameraresolution/height" << "1200"
                                       << F([s] { s->setCameraResolution(QSize(1600, 1200)); });
        QTest::newRow("hotkey") << "hotkey/take_photo" << "F9" << F([s] { s->setTakephotoHotkey("F9"); });
        QTest::newRow("lang") << "lang/langid" << "1033" << F([s] { s->setLang("1033"); });
        QTest::newRow("thickness") << "pencil/thickness" << "9" << F([s] { s->setPenciThickness(9); });
        QTest::newRow("timer") << "scanner/timer_time" << "12" << F([s] { s->setScannerTimerTime(12); });
        QTest::newRow("next_number") << "file/current_name2" << "2606"
                                     << F([s] { s->setFileCurrentName2("2606"); });
    }
    void settersWriteTheirKeyAtOnce()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(Setter, set);
        // The file is removed first and writeConfigure is not called, so a value found afterwards
        // can only come from the setter itself.
        QFile::remove(IConfigureService::settingsFilePath());
        set();
        QScopedPointer<QSettings> s(file());
        QCOMPARE(s->value(key).toString(), expected);
    }

    void cameraResolutionReachesTheBoard()
    {
        // The board is declared before the service that keeps a pointer to it, so it is destroyed
        // after that service.
        IBoard board(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        BoundConfigureService bound(&board);
        bound.setCameraResolution(QSize(1600, 1200));
        QCOMPARE(board.cameraResolution(), QSizeF(1600, 1200));
        QCOMPARE(bound.cameraResolution(), QSize(1600, 1200));
        // Without a board only the record and the file change.
        service()->setCameraResolution(QSize(1280, 720));
        // The shared service has no board, so this one must keep 1600 x 1200 although the service
        // now records 1280 x 720.
        QCOMPARE(board.cameraResolution(), QSizeF(1600, 1200));
        QCOMPARE(service()->cameraResolution(), QSize(1280, 720));
    }

    void pencilColourSetterRoundTrips()
    {
        startFresh();
        service()->setPencilColor(QColor("#12ab34"));
        // The reload replaces the global with what the file holds, so the comparison tests the
        // stored form of the colour and not just the assignment.
        service()->readConfigure();
        QCOMPARE(g_pencil_color, QColor("#12ab34"));
    }

    void closeWritesEveryKeyButThreePhoto()
    {
        startFresh();
        g_camera_info = ICameraInfo(); // the camera is closed before the settings are written
        service()->writeConfigure();
        QScopedPointer<QSettings> s(file());
        for (const QString &key : IConfigureService::writtenKeys())
            QVERIFY2(s->contains(key), qPrintable(key));
        QVERIFY(!s->contains("save/3photo"));
        // The loop above tests only the keys in the list and would still pass if one were dropped
        // from it. The fixed count catches that, and it has to change whenever a key is added or
        // removed.
        QCOMPARE(IConfigureService::writtenKeys().size(), 50);
        // The resolution must be written as 1920 x 1080 even though g_camera_info was reset just
        // before.
        QCOMPARE(s->value("cameraresolution/width").toInt(), 1920);
        QCOMPARE(s->value("cameraresolution/height").toInt(), 1080);
        QCOMPARE(s->value("pencil/color").toString(), QString("#ff0000"));
    }

    void roundTripThroughFreshProcessKeepsEveryGlobal()
    {
        startFresh();
        // The values differ from the defaults tested in missingFileGivesDefaults, so a key lost on
        // the way would show. Related settings also differ from each other, such as 300 and 301
        // dpi or the numbers 17 and 19, which reveals a swap. They must stay within the accepted
        // ranges, or the child's load would correct them.
        g_photo_format = "png";
        g_video_format = "avi";
        g_dpi_h = 300;
        g_dpi_v = 301;
        g_mjpg_compress = 50;
        g_pencil_color = QColor("#0a0b0c");
        g_pencil_thickness = 7;
        g_pencil_transparent = 40;
        g_erase_size = 33;
        g_camera_info.resolution = CameraResolution(3264, 2448, 15);
        g_take_photo_hotkey = "Ctrl+S";
        g_camera_frequency = 2;
        g_file_rule = 2;
        g_file_name1 = "SCAN";
        g_file_name2 = "17";
        service()->setFileCurrentName2("19");
        g_create_folder_byDate = false;
        g_watermark_enable = g_watermark_date_enable = g_watermark_words_enable = true;
        g_watermark_content = "secret draft";
        g_watermark_content_x = 20;
        g_watermark_content_y = 80;
        g_watermark_content_transparent = 55;
        g_watermark_font_name = "Serif";
        g_watermark_font_point = 22;
        g_watermark_font_color = "#336699";
        g_scanner_color_mode = ICOLOR_MODE_GRAY;
        g_scanner_mode = ISCANNER_MODE_CERTIFICATE;
        g_scanner_type = ISCANNER_TYPE_AUTO;
        g_scanner_auto_preview = g_scanner_fill_holes = g_scanner_remove_black_border = true;
        g_scanner_text_orientation_correction = g_scanner_remove_white_page = g_scanner_trim = true;
        g_scanner_left_right_page = false;
        g_scanner_iscot = g_scanner_old_book = true;
        g_scanner_certificates_merge = 2;
        g_scanner_capture_size = QSize(2592, 1944);
        g_scanner_timer_time = 8;
        g_scanner_sensitivity = 3;
        g_ocr_lang1 = "German";
        g_ocr_lang2 = "French";
        g_software_langid = "2052";
        service()->writeConfigure();

        // Holds the file as this process wrote it, for comparison with what the child writes. The
        // inner block closes the QSettings before the child starts.
        QMap<QString, QString> before;
        {
            QScopedPointer<QSettings> s(file());
            for (const QString &key : s->allKeys())
                before.insert(key, s->value(key).toString());
        }
        QProcess child;
        // QSettings objects on the same file within one process share their data, so only another
        // process proves what the file holds. The child inherits XDG_DATA_HOME from the
        // environment and so opens the same file.
        child.start(QCoreApplication::applicationFilePath(), {"--reload"});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);

        QScopedPointer<QSettings> s(file());
        // The equal count rules out added keys, while the loop finds those whose value changed.
        QCOMPARE(s->allKeys().size(), before.size());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(s->value(it.key()).toString() == it.value(), qPrintable(it.key()));
        // The comparison above only shows that both files agree. These two lines tie them to the
        // values set at the start, which a faulty first write would miss.
        QCOMPARE(s->value("pencil/color").toString(), QString("#0a0b0c"));
        QCOMPARE(s->value("file/current_name2").toString(), QString("19"));
    }

    void watermarkText_data()
    {
        QTest::addColumn<bool>("words");
        QTest::addColumn<bool>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words_and_date") << true << true << "draft 2026-01-02 03:04:05";
        // The blank belongs between the two parts, so the date alone must not begin with one.
        QTest::newRow("date_only_no_leading_blank") << false << true << "2026-01-02 03:04:05";
        QTest::newRow("words_only") << true << false << "draft";
        QTest::newRow("neither") << false << false << "";
    }
    void watermarkText()
    {
        QFETCH(bool, words);
        QFETCH(bool, date);
        QFETCH(QString, expected);
        g_watermark_enable = true;
        g_watermark_words_enable = words;
        g_watermark_date_enable = date;
        g_watermark_content = "draft";
        g_watermark_font_name = "Arial";
        g_watermark_font_point = 14;
        g_watermark_font_color = "#102030";
        g_watermark_content_transparent = 100;
        g_watermark_content_x = 10;
        g_watermark_content_y = 90;
        QFont font;
        QColor color;
        // The start values of -1 show that the call really fills in the position, here with 10 and
        // 90.
        int x = -1, y = -1;
        // A fixed time is passed in so that the date part of the text can be predicted.
        const QDateTime at(QDate(2026, 1, 2), QTime(3, 4, 5));
        QCOMPARE(service()->watermarkContent(font, color, x, y, at), expected);
        QCOMPARE(font.family(), QString("Arial"));
        QCOMPARE(font.pointSize(), 14);
        QCOMPARE(color, QColor(0x10, 0x20, 0x30));
        QCOMPARE(x, 10);
        QCOMPARE(y, 90);
    }

    void watermarkTransparencyAndOff()
    {
        g_watermark_enable = true;
        g_watermark_font_color = "#000000";
        QFont font;
        QColor color;
        int x = 0, y = 0;
        g_watermark_content_transparent = 0;
        service()->watermarkContent(font, color, x, y);
        // Despite the setting's name, 0 gives a fully transparent colour and 100 an opaque one,
        // with an alpha of 255.
        QCOMPARE(color.alpha(), 0);
        g_watermark_content_transparent = 100;
        service()->watermarkContent(font, color, x, y);
        QCOMPARE(color.alpha(), 255);

        g_watermark_enable = false;
        QColor untouched(1, 2, 3);
        // With the watermark off, the call returns an empty text and leaves its output arguments
        // alone, so a caller must not take them as filled in. The odd start values would reveal a
        // write.
        x = y = -7;
        QVERIFY(service()->watermarkContent(font, untouched, x, y).isEmpty());
        QCOMPARE(untouched, QColor(1, 2, 3));
        QCOMPARE(x, -7);
    }

    void runningNumberFromWorkerThreadWhileGuiReads()
    {
        startFresh();
        // The worker stores 3001 to 3300 one after another while this thread keeps reading. The
        // caller owns the thread object that create returns.
        QThread *worker = QThread::create([] {
            for (int i = 1; i <= 300; ++i)
                IConfigureService::instance()->setFileCurrentName2(QString::number(3000 + i));
        });
        worker->start();
        while (!worker->isFinished()) {
            const QString seen = IConfigureService::fileCurrentName2();
            // A read may see the default from before the first store or one of the complete
            // numbers, but no mixture of two.
            QVERIFY(seen == "2604" || (seen.toInt() > 3000 && seen.toInt() <= 3300));
        }
        worker->wait();
        delete worker;
        // After wait() no store is outstanding, so memory and file must both hold the last number.
        QCOMPARE(IConfigureService::fileCurrentName2(), QString("3300"));
        QScopedPointer<QSettings> s(file());
        QCOMPARE(s->value("file/current_name2").toString(), QString("3300"));
    }
};

int main(int argc, char *argv[])
{
    // The child branch has to come before the temporary directory is made; otherwise the child
    // would point XDG_DATA_HOME at an empty folder and read defaults instead of its parent's file.
    if (argc == 2 && qstrcmp(argv[1], "--reload") == 0) {
        QCoreApplication app(argc, argv);
        IConfigureService::instance()->readConfigure();
        // The language id is read by a call of its own and put in its global before
        // writeConfigure, so that the stored id is what gets written back.
        g_software_langid = IConfigureService::readLangId();
        IConfigureService::instance()->writeConfigure();
        return 0;
    }
    QTemporaryDir data;
    // Set before the application object and the first use of the service, so that the settings
    // path falls inside the temporary directory and the user's own file is not touched.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication app(argc, argv); // the board of the camera-resolution test is a widget
    TestIConfigureService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_iconfigureservice.moc"
