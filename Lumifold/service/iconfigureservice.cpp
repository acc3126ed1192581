/*
 * Binds the program's global settings to one INI file through a table of keys, each row holding a
 * default, a load and a save function. readConfigure fills the globals from that table, the
 * setters change a global and write its key, and writeConfigure stores the current globals in one
 * go. Some setters also pass the new value to the annotation board, which may not be bound. The
 * running file number is read and changed under a mutex, because two threads use it. Log lines and
 * the watermark text are made here as well.
 */
#include "iconfigureservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QTextStream>

#include <functional>

#include "board/iboard.h"
#include "service/iboardservice.h"

namespace {

// Guards g_file_current_name2, which the image worker advances while the GUI thread reads it.
QMutex &fileNameMutex()
{
    // The mutex is not recursive: code that holds it must not call fileCurrentName2 or
    // setFileCurrentName2, which would lock it again and hang.
    static QMutex mutex;
    return mutex;
}

// One key of the settings file, bound to its global: reading and writing use the same entry.
struct Setting
{
    // Group before the slash, name after it. It must equal the key the matching setter writes, or
    // a saved value is never read back.
    QString key;
    QVariant defaultValue;
    // Also receives the default when the key is missing, so a default passes through the same
    // checks as a stored value.
    std::function<void(const QVariant &)> load;
    std::function<QVariant()> save;
};

// Values from an INI file arrive as text: "false", "0" and an empty text load as false, other text
// as true. The lambdas keep the pointer, so the global must outlive the row.
Setting boolKey(const char *key, bool *global, bool def)
{
    return {key, def, [global](const QVariant &v) { *global = v.toBool(); }, [global] { return QVariant(*global); }};
}

// The default serves only a missing key; a stored text that is no number loads as 0.
Setting intKey(const char *key, int *global, int def)
{
    return {key, def, [global](const QVariant &v) { *global = v.toInt(); }, [global] { return QVariant(*global); }};
}

// A number outside the enumeration falls back to the default: no code handles it.
template <typename Enum>
Setting enumKey(const char *key, Enum *global, Enum def, Enum first, Enum last)
{
    // The test is a plain range, so first must not be greater than last and the numbers between
    // them must all be valid. Text that is no number gives the default too, where a bare toInt
    // would give 0.
    return {key, int(def),
            [global, def, first, last](const QVariant &v) {
                bool ok = false;
                const int value = v.toInt(&ok);
                *global = ok && value >= int(first) && value <= int(last) ? static_cast<Enum>(value) : def;
            },
            [global] { return QVariant(int(*global)); }};
}

// Held inside the range the settings dialog offers.
Setting boundedIntKey(const char *key, int *global, int def, int low, int high)
{
    // With a range of 0 to 100, a stored 150 loads as 100 and -5 as 0. Only loading is bounded;
    // save hands out the global as it stands.
    return {key, def, [global, low, high](const QVariant &v) { *global = qBound(low, v.toInt(), high); },
            [global] { return QVariant(*global); }};
}

// A text that goes into file paths falls back to its default when the dialog would refuse it.
Setting textKey(const char *key, QString *global, const QString &def,
                std::function<bool(const QString &)> valid = nullptr)
{
    // The default and the check are captured by value because the row outlives this call. Without
    // a check any text is accepted, even an empty one.
    return {key, def,
            [global, def, valid](const QVariant &v) {
                const QString text = v.toString();
                *global = (valid && !valid(text)) ? def : text;
            },
            [global] { return QVariant(*global); }};
}

// The running numbers are digits only, as the settings dialog takes them ("0" and "0000" too,
// and an emptied field); the first number has at most four.
bool isNumberText(const QString &text, int maxDigits)
{
    // The pattern leaves the length open, so it is tested apart: with four digits allowed, "0042"
    // passes while "12345" and "-1" do not.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    return text.size() <= maxDigits && digits.match(text).hasMatch();
}

// The file's keys in the order they are read.
QVector<Setting> settingsTable()
{
    // The order matters: both save paths must stay ahead of camera/frequency, since readConfigure
    // looks for the folders right after that row. The table is built anew on each call. The
    // default of 200 for pencil/transparent passes through its own bound and loads as 100.
    QVector<Setting> t;
    t << boolKey("save/3photo", &g_save_3photo, false)
      << textKey("format/photo", &g_photo_format, "jpeg", &IConfigureService::isValidPhotoFormat)
      << textKey("format/video", &g_video_format, "mp4", &IConfigureService::isValidVideoFormat)
      << intKey("format/dpi_h", &g_dpi_h, 275) << intKey("format/dpi_v", &g_dpi_v, 275)
      << intKey("format/mjpg_compres", &g_mjpg_compress, 100)
      << textKey("path/photo", &g_photo_savepath, IDataPath("photo/"))
      << textKey("path/video", &g_video_savepath, IDataPath("video/"))
      << Setting{"pencil/color", QStringLiteral("#ff0000"),
                 [](const QVariant &v) { g_pencil_color.setNamedColor(v.toString()); },
                 [] { return QVariant(g_pencil_color.name()); }}
      // Per cent: anything above 100 would give an ink opacity above 255.
      << Setting{"pencil/transparent", 200,
                 [](const QVariant &v) { g_pencil_transparent = qBound(0, v.toInt(), 100); },
                 [] { return QVariant(g_pencil_transparent); }}
      << intKey("pencil/thickness", &g_pencil_thickness, 5) << intKey("erase/size", &g_erase_size, 100)
      << intKey("cameraresolution/height", &g_camera_info.resolution.height, 1080)
      << intKey("cameraresolution/width", &g_camera_info.resolution.width, 1920)
      << textKey("hotkey/take_photo", &g_take_photo_hotkey, "Space")
      << intKey("camera/frequency", &g_camera_frequency, 1) << intKey("file/rule", &g_file_rule, 0)
      << textKey("file/name1", &g_file_name1, "IMG", &IConfigureService::isValidNamePrefix)
      << textKey("file/name2", &g_file_name2, "2604", [](const QString &s) { return isNumberText(s, 4); })
      << Setting{"file/current_name2", QStringLiteral("2604"),
                 [](const QVariant &v) {
                     const QString text = v.toString();
                     QMutexLocker lock(&fileNameMutex());
                     // Nine digits are allowed here against four for file/name2, so a running
                     // number that has grown past 9999 still loads.
                     g_file_current_name2 = isNumberText(text, 9) ? text : QStringLiteral("2604");
                 },
                 [] { return QVariant(IConfigureService::fileCurrentName2()); }}
      << boolKey("file/createfolder_bydate", &g_create_folder_byDate, true)
      << boolKey("watermark/enable", &g_watermark_enable, false)
      << boolKey("watermark/date_enable", &g_watermark_date_enable, false)
      << boolKey("watermark/words_enable", &g_watermark_words_enable, false)
      << textKey("watermark/content", &g_watermark_content, QString())
      << boundedIntKey("watermark/content_x", &g_watermark_content_x, 0, 0, 100)
      << boundedIntKey("watermark/content_y", &g_watermark_content_y, 0, 0, 100)
      << intKey("watermark/content_transparent", &g_watermark_content_transparent, 100)
      << textKey("watermark/font_name", &g_watermark_font_name, "Arial")
      << intKey("watermark/font_point", &g_watermark_font_point, 10)
      << textKey("watermark/font_color", &g_watermark_font_color, "#000000")
      << enumKey("scanner/color_mode", &g_scanner_color_mode, ICOLOR_MODE_COLOR, ICOLOR_MODE_COLOR,
                 ICOLOR_MODE_GRAY)
      << enumKey("scanner/mode", &g_scanner_mode, ISCANNER_MODE_ORIGINAL, ISCANNER_MODE_DOCUMENT,
                 ISCANNER_MODE_ORIGINAL)
      << enumKey("scanner/type", &g_scanner_type, ISCANNER_TYPE_MANUAL, ISCANNER_TYPE_MANUAL,
                 ISCANNER_TYPE_TIMER)
      << boolKey("scanner/auto_preview", &g_scanner_auto_preview, false)
      << boolKey("scanner/fill_holes", &g_scanner_fill_holes, false)
      << boolKey("scanner/remove_black_border", &g_scanner_remove_black_border, false)
      << boolKey("scanner/text_orientation_correction", &g_scanner_text_orientation_correction, false)
      << boolKey("scanner/remove_white_page", &g_scanner_remove_white_page, false)
      << boolKey("scanner/trim", &g_scanner_trim, false)
      << boolKey("scanner/left_right_page", &g_scanner_left_right_page, true)
      << boolKey("scanner/iscot", &g_scanner_iscot, false)
      << boolKey("scanner/old_book", &g_scanner_old_book, false)
      << intKey("scanner/certificates_merge", &g_scanner_certificates_merge, 1)
      << intKey("scanner/capture_height", &g_scanner_capture_size.rheight(), 0)
      << intKey("scanner/capture_width", &g_scanner_capture_size.rwidth(), 0)
      << intKey("scanner/timer_time", &g_scanner_timer_time, 5)
      << intKey("scanner/sensitivity", &g_scanner_sensitivity, 9)
      << textKey("ocr/lang1", &g_ocr_lang1, "ChinesePRC") << textKey("ocr/lang2", &g_ocr_lang2, "English")
      << textKey("lang/langid", &g_software_langid, "1049");
    return t;
}

// A new setting needs an entry here as well as a table row. With the row alone it is read, but
// writeConfigure passes it over, as it does save/3photo.
const QStringList kWrittenKeys = {
    "lang/langid", "path/photo", "path/video", "format/photo", "format/video", "format/dpi_h", "format/dpi_v",
    "format/mjpg_compres", "pencil/color", "pencil/thickness", "pencil/transparent", "erase/size",
    "cameraresolution/width", "cameraresolution/height", "hotkey/take_photo", "camera/frequency", "file/rule",
    "file/name1", "file/name2", "file/current_name2", "file/createfolder_bydate", "watermark/enable",
    "watermark/date_enable", "watermark/words_enable", "watermark/content", "watermark/content_x",
    "watermark/content_y", "watermark/content_transparent", "watermark/font_name", "watermark/font_point",
    "watermark/font_color", "scanner/color_mode", "scanner/mode", "scanner/type", "scanner/auto_preview",
    "scanner/fill_holes", "scanner/remove_black_border", "scanner/text_orientation_correction",
    "scanner/remove_white_page", "scanner/trim", "scanner/left_right_page", "scanner/iscot", "scanner/old_book",
    "scanner/certificates_merge", "scanner/capture_width", "scanner/capture_height", "scanner/timer_time",
    "scanner/sensitivity", "ocr/lang1", "ocr/lang2"};

} // namespace

IConfigureService *IConfigureService::instance()
{
    static IConfigureService service;
    return &service;
}

QString IConfigureService::settingsFilePath()
{
    return IDataPath(QStringLiteral("ini/")) + QStringLiteral("application.ini");
}

// Goes straight to the file and leaves g_software_langid alone, so it does not depend on
// readConfigure. Its default has to match the one in the table.
QString IConfigureService::readLangId()
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("lang/langid"), QStringLiteral("1049")).toString();
}

QStringList IConfigureService::writtenKeys() { return kWrittenKeys; }

QString IConfigureService::fileCurrentName2()
{
    QMutexLocker lock(&fileNameMutex());
    return g_file_current_name2;
}

// One to six characters, a letter first, then letters or hyphens: "IMG" and "A-B" pass, while
// "IMG1", "-AB" and an empty text do not.
bool IConfigureService::isValidNamePrefix(const QString &prefix)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z][a-zA-Z-]*$"));
    return prefix.size() <= 6 && pattern.match(prefix).hasMatch();
}

// The match is exact and case counts: "JPEG" and "jpg" are refused, and a refused text in the file
// loads as "jpeg".
bool IConfigureService::isValidPhotoFormat(const QString &format)
{
    return QStringList{"png", "jpeg", "tiff", "bmp"}.contains(format);
}

bool IConfigureService::isValidVideoFormat(const QString &format)
{
    return QStringList{"mp4", "flv", "avi", "mov"}.contains(format);
}

void IConfigureService::readConfigure()
{
    g_software_name = QObject::tr("Lumifold");
    g_software_logoname = QStringLiteral("cur_use_logo.png");
    // The program goes by its own name alone; the About page names no maker under it.
    g_software_company.clear();
    const QString buildStamp = QStringLiteral("2023/11/08 15:24:03");
    // Only the part of the stamp before the space is used, its slashes turned into dots, so the
    // text reads V1.3.56099_ followed by year, month and day.
    g_software_version = QStringLiteral("V%1.%2.%3_%4")
                             .arg(1)
                             .arg(3)
                             .arg(56099)
                             .arg(buildStamp.section(' ', 0, 0).replace('/', '.'));

    g_ui_style = 0;
    g_camera_info.resolution.width = 1600;
    g_camera_info.resolution.height = 1200;
    g_scanner_capture_size = QSize(1920, 1080);
    g_page_token = 0;

    // Queued signal connections between threads copy their arguments, which Qt can do only for
    // types registered under their names.
    qRegisterMetaType<IResult>("IResult");
    qRegisterMetaType<IColorMode>("IColorMode");
    qRegisterMetaType<IScannerMode>("IScannerMode");
    qRegisterMetaType<IScannerType>("IScannerType");

    qDebug() << "current software version: " << g_software_version;

    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    for (const Setting &s : settingsTable()) {
        if (s.key == QLatin1String("lang/langid"))
            continue; // read by loadLanguage before the main window exists
        s.load(settings.value(s.key, s.defaultValue));
        // Both save paths are loaded by now, as their rows come earlier, so the folder check runs
        // once, in the middle of the loop. Moving those rows behind this one would check the paths
        // held before loading.
        if (s.key != QLatin1String("camera/frequency"))
            continue;
        if (!QDir(g_photo_savepath).exists()) {
            QDir().mkpath(g_photo_savepath);
            // This writes through a second QSettings object while the loop still reads from its
            // own; objects on the same file share their data within a process.
            setPhotoPath(g_photo_savepath);
        }
        if (!QDir(g_video_savepath).exists()) {
            QDir().mkpath(g_video_savepath);
            setVideoPath(g_video_savepath);
        }
    }
}

// Each value is taken from its global at this moment, not from an earlier load. Saving the running
// number locks the file name mutex, so a caller must not hold it.
void IConfigureService::writeConfigure()
{
    const QVector<Setting> table = settingsTable();
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    for (const QString &key : kWrittenKeys) {
        // The first row with the key is used; a key without a row is passed over silently.
        for (const Setting &s : table) {
            if (s.key == key) {
                settings.setValue(key, s.save());
                break;
            }
        }
    }
    settings.sync();
}

// Changes the file only; updating the global is up to the caller. True means that the value was
// handed to QSettings, not that it has reached the disk.
bool IConfigureService::writeValue(const QString &key, const QVariant &value)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
    return true;
}

// A missing key gives the text "null" rather than an invalid QVariant, so callers have to compare
// with that text.
QVariant IConfigureService::readValue(const QString &key)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    return settings.value(key, QStringLiteral("null"));
}

void IConfigureService::writeLog(const QString &text)
{
    qDebug() << "custom log info: " << text;
    static QMutex mutex;
    // The time is taken after the lock, so lines from several threads stay whole and in order of
    // time.
    QMutexLocker lock(&mutex);
    const QDateTime now = QDateTime::currentDateTime();
    // The day in the name starts a new file after midnight. When the file cannot be opened, the
    // line appears in the debug output only.
    QFile file(IDataPath(QStringLiteral("other/")) + QStringLiteral("/log_%1.txt").arg(now.toString("yyyyMMdd")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Declared after the file, so it is destroyed first and flushes its text while the file is
    // still open.
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    // Both texts go in with a single arg call, so a "%1" inside the logged text stays as it is.
    // The line end is spelled out because the file is not opened in text mode.
    stream << QStringLiteral("%1 %2").arg(now.toString("yyyy-MM-dd hh:mm:ss zzz"), text) << "\r\n";
}

QString IConfigureService::watermarkContent(QFont &font, QColor &color, int &x, int &y)
{
    return watermarkContent(font, color, x, y, QDateTime::currentDateTime());
}

// When the watermark is off, this returns before touching font, colour or position, so callers
// must not rely on them then. With it on but both parts off, the text is empty and the other
// values are still set.
QString IConfigureService::watermarkContent(QFont &font, QColor &color, int &x, int &y, const QDateTime &now)
{
    if (!g_watermark_enable)
        return QString();
    QString text;
    if (g_watermark_words_enable)
        text += g_watermark_content;
    if (g_watermark_date_enable) {
        // The space only separates two parts: "Desk" is followed by a space and the time, while
        // empty words leave the time alone.
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    font = QFont(g_watermark_font_name, g_watermark_font_point);
    color = QColor(g_watermark_font_color);
    // The setting counts to 100 and setAlphaF to 1, so 40 becomes 0.4.
    color.setAlphaF(g_watermark_content_transparent / 100.0);
    x = g_watermark_content_x;
    y = g_watermark_content_y;
    return text;
}

// Getters and write-through setters.

QString IConfigureService::lang() const { return g_software_langid; }
// The global changes before the file, so the getter gives the new value even when writing fails.
// The plain setters below work the same way.
void IConfigureService::setLang(const QString &value)
{
    g_software_langid = value;
    writeValue(QStringLiteral("lang/langid"), value);
}

QString IConfigureService::photoPath() const { return g_photo_savepath; }
// Stores the path without creating the folder; readConfigure does that on loading when the folder
// does not exist.
void IConfigureService::setPhotoPath(const QString &value)
{
    g_photo_savepath = value;
    writeValue(QStringLiteral("path/photo"), value);
}

QString IConfigureService::photoFormat() const { return g_photo_format; }
void IConfigureService::setPhotoFormat(const QString &value)
{
    g_photo_format = value;
    writeValue(QStringLiteral("format/photo"), value);
}

QString IConfigureService::videoPath() const { return g_video_savepath; }
void IConfigureService::setVideoPath(const QString &value)
{
    g_video_savepath = value;
    writeValue(QStringLiteral("path/video"), value);
}

QString IConfigureService::videoFormat() const { return g_video_format; }
void IConfigureService::setVideoFormat(const QString &value)
{
    g_video_format = value;
    writeValue(QStringLiteral("format/video"), value);
}

QColor IConfigureService::pencilColor() const { return g_pencil_color; }
// The board is told before the file is written, so the ink does not wait for the disk. Without a
// board the colour is still kept in the global and the file.
void IConfigureService::setPencilColor(const QColor &value)
{
    g_pencil_color = value;
    IBoardService::instance()->modifyPencilColor(value);
    writeValue(QStringLiteral("pencil/color"), value);
}

int IConfigureService::pencilThickness() const { return g_pencil_thickness; }
void IConfigureService::setPenciThickness(const int &value)
{
    g_pencil_thickness = value;
    IBoardService::instance()->modifyPencilThickness(value);
    writeValue(QStringLiteral("pencil/thickness"), value);
}

int IConfigureService::pencilTransparent() const { return g_pencil_transparent; }
void IConfigureService::setPencilTransparent(const int &value)
{
    // Every press on the board stores this through the hidden panel: only a change costs a write.
    const int old = g_pencil_transparent;
    // A value of 150 is held to 100; if 100 was already set, the board is told again but nothing
    // is written.
    g_pencil_transparent = qBound(0, value, 100);
    IBoardService::instance()->modifyPencilOpacity(g_pencil_transparent);
    if (g_pencil_transparent != old)
        writeValue(QStringLiteral("pencil/transparent"), g_pencil_transparent);
}

int IConfigureService::eraseSize() const { return g_erase_size; }
void IConfigureService::setEraseSize(const int &value)
{
    // As for the transparency: stored on every press on the board, written only when changed.
    const int old = g_erase_size;
    g_erase_size = value;
    // Told even when the size is unchanged, because switchEraserPoint can have set another size on
    // the board without changing the global.
    IBoardService::instance()->modifyEraseSize(value);
    if (value != old)
        writeValue(QStringLiteral("erase/size"), value);
}

QSize IConfigureService::cameraResolution() const
{
    return QSize(g_camera_info.resolution.width, g_camera_info.resolution.height);
}
// The board is reached directly here, not through IBoardService, and may be absent; the size is
// stored either way. Width and height go into two keys, matching the two rows that read them.
void IConfigureService::setCameraResolution(const QSize &value)
{
    g_camera_info.resolution.width = value.width();
    g_camera_info.resolution.height = value.height();
    if (IBoard *b = board())
        b->setCameraResolution(QSizeF(value));
    writeValue(QStringLiteral("cameraresolution/width"), value.width());
    writeValue(QStringLiteral("cameraresolution/height"), value.height());
}

QSize IConfigureService::scannerCaptureResolution() const { return g_scanner_capture_size; }
void IConfigureService::setScannerCaptureResolution(const QSize &value)
{
    g_scanner_capture_size = value;
    writeValue(QStringLiteral("scanner/capture_width"), value.width());
    writeValue(QStringLiteral("scanner/capture_height"), value.height());
}

IColorMode IConfigureService::scannerColorMode() const { return g_scanner_color_mode; }
// Written as a plain number because enumKey reads it back with toInt. The scanner mode and type
// below follow the same rule.
void IConfigureService::setScannerColorMode(const IColorMode &value)
{
    g_scanner_color_mode = value;
    writeValue(QStringLiteral("scanner/color_mode"), int(value));
}

IScannerMode IConfigureService::scannerMode() const { return g_scanner_mode; }
void IConfigureService::setScannerMode(const IScannerMode &value)
{
    g_scanner_mode = value;
    writeValue(QStringLiteral("scanner/mode"), int(value));
}

IScannerType IConfigureService::scannerType() const { return g_scanner_type; }
void IConfigureService::setScannerType(const IScannerType &value)
{
    g_scanner_type = value;
    writeValue(QStringLiteral("scanner/type"), int(value));
}

// Each use makes a getter and a write-through setter. The key must be a string literal, as
// QStringLiteral needs one, and nothing at compile time ties it to the table: a misspelt key would
// be written but never loaded.
#define BOOL_SETTING(getter, setter, global, key)                                                        \
    bool IConfigureService::getter() const { return global; }                                           \
    void IConfigureService::setter(const bool &value)                                                   \
    {                                                                                                   \
        global = value;                                                                                 \
        writeValue(QStringLiteral(key), value);                                                         \
    }

BOOL_SETTING(scannerAutoPreview, setScannerAutoPreview, g_scanner_auto_preview, "scanner/auto_preview")
BOOL_SETTING(scannerFillHoles, setScannerFillHoles, g_scanner_fill_holes, "scanner/fill_holes")
BOOL_SETTING(scannerRemoveBlackBorder, setScannerRemoveBlackBorder, g_scanner_remove_black_border,
             "scanner/remove_black_border")
BOOL_SETTING(scannerTextOrientationCorrection, setScannerTextOrientationCorrection,
             g_scanner_text_orientation_correction, "scanner/text_orientation_correction")
BOOL_SETTING(scannerRemoveWhitePage, setScannerRemoveWhitePage, g_scanner_remove_white_page,
             "scanner/remove_white_page")
BOOL_SETTING(scannerTrim, setScannerTrim, g_scanner_trim, "scanner/trim")
BOOL_SETTING(scannerOldBook, setScannerOldBook, g_scanner_old_book, "scanner/old_book")
BOOL_SETTING(scannerLeftRightPage, setScannerLeftRightPage, g_scanner_left_right_page, "scanner/left_right_page")
BOOL_SETTING(scannerIsCot, setScannerIsCot, g_scanner_iscot, "scanner/iscot")
#undef BOOL_SETTING

int IConfigureService::scannerCertificatesMerge() const { return g_scanner_certificates_merge; }
void IConfigureService::setScannerCertificatesMerge(const int &value)
{
    g_scanner_certificates_merge = value;
    writeValue(QStringLiteral("scanner/certificates_merge"), value);
}

int IConfigureService::scannerTimerTime() const { return g_scanner_timer_time; }
void IConfigureService::setScannerTimerTime(const int &value)
{
    g_scanner_timer_time = value;
    writeValue(QStringLiteral("scanner/timer_time"), value);
}

int IConfigureService::scannerSensitivity() const { return g_scanner_sensitivity; }
void IConfigureService::setScannerSensitivity(const int &value)
{
    g_scanner_sensitivity = value;
    writeValue(QStringLiteral("scanner/sensitivity"), value);
}

// The lock covers the global and the file together, so when two threads store a number, the last
// one in memory is also the last one in the file.
void IConfigureService::setFileCurrentName2(const QString &value)
{
    QMutexLocker lock(&fileNameMutex());
    g_file_current_name2 = value;
    // Its own QSettings, so the worker never shares a settings object with the GUI thread.
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("file/current_name2"), value);
}

// Reading, subtracting and storing happen under one lock, so no other change slips in between:
// "2604" becomes "2603". A text that is no number, such as an emptied field, gives false and
// changes nothing.
bool IConfigureService::stepBackFileCurrentName2()
{
    QMutexLocker lock(&fileNameMutex());
    bool ok = false;
    const qlonglong number = g_file_current_name2.toLongLong(&ok);
    if (!ok)
        return false;
    g_file_current_name2 = QString::number(number - 1);
    // Written here and not through setFileCurrentName2, which would lock the same mutex again and
    // hang.
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("file/current_name2"), g_file_current_name2);
    return true;
}

// The text is stored as given, without a check that it names a usable key.
void IConfigureService::setTakephotoHotkey(const QString &value)
{
    g_take_photo_hotkey = value;
    writeValue(QStringLiteral("hotkey/take_photo"), value);
}
