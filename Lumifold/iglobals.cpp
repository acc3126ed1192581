/*
 * Defines the settings and run-time state shared across the program, and makes the per-user data
 * folders. The six rates are replaced by applyScaleRates() when IApplication::exec() first runs,
 * and IPhotoSettings::current() copies many of the photo and scanner values for the worker thread.
 * Until something assigns them, the variables hold the start values below.
 */
#include "iglobals.h"

#include <QDir>
#include <QStandardPaths>

QString IDataPath(const QString &subPath)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DataLocation) + "/" + subPath;
    QDir dir(path);
    // mkpath() also makes missing parent folders. The path comes back whether or not that worked,
    // so callers learn of a failure when they open a file there.
    if (!dir.exists())
        dir.mkpath(path);
    return path;
}

// This triple starts at 0.0 and the next one at 1.0; they become equal in applyScaleRates().
double IGWIDTHRATE = 0.0;
double IGHEIGHTRATE = 0.0;
double IGSQUARERATE = 0.0;
double GWIDTHRATE = 1.0;
double GHEIGHTRATE = 1.0;
double GSQUARERATE = 1.0;

int g_page_token = 0;
bool g_twain_app = false;
int g_ui_style = 0;
bool g_pencil_flash_mode = false;
ICameraInfo g_camera_info;
TakePhoto g_take_photo;
QString g_rtsp_url;
QString g_software_name;
QString g_software_version;
QString g_software_logoname;
QString g_software_company;
QString g_software_langid;

bool g_save_3photo = false;
QString g_photo_format;
QString g_video_format;
int g_dpi_h = 0;
int g_dpi_v = 0;
int g_mjpg_compress = 0;
QString g_photo_savepath;
QString g_video_savepath;
QColor g_pencil_color;
int g_pencil_transparent = 0;
int g_pencil_thickness = 0;
int g_erase_size = 0;
QString g_take_photo_hotkey;
int g_camera_frequency = 0;
int g_file_rule = 0;
QString g_file_name1;
QString g_file_name2;
QString g_file_current_name2;
bool g_create_folder_byDate = false;
bool g_watermark_enable = false;
bool g_watermark_date_enable = false;
bool g_watermark_words_enable = false;
QString g_watermark_content;
int g_watermark_content_x = 0;
int g_watermark_content_y = 0;
int g_watermark_content_transparent = 0;
QString g_watermark_font_name;
int g_watermark_font_point = 0;
QString g_watermark_font_color;
IColorMode g_scanner_color_mode = ICOLOR_MODE_COLOR;
IScannerMode g_scanner_mode = ISCANNER_MODE_ORIGINAL;
IScannerType g_scanner_type = ISCANNER_TYPE_MANUAL;
bool g_scanner_auto_preview = false;
bool g_scanner_fill_holes = false;
bool g_scanner_remove_black_border = false;
bool g_scanner_text_orientation_correction = false;
bool g_scanner_remove_white_page = false;
bool g_scanner_trim = false;
bool g_scanner_left_right_page = false;
bool g_scanner_iscot = false;
bool g_scanner_old_book = false;
int g_scanner_certificates_merge = 0;
// QSize counts a negative size as not valid, unlike 0 x 0, which is valid but empty.
QSize g_scanner_capture_size(-1, -1);
int g_scanner_timer_time = 0;
int g_scanner_sensitivity = 0;
QString g_ocr_lang1;
QString g_ocr_lang2;
