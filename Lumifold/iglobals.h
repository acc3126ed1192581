#ifndef IGLOBALS_H
#define IGLOBALS_H

// Process-wide settings and run-time globals. The GUI thread owns them; the image worker
// only reads them (through copies in its work records) and writes the running number
// through IConfigureService::setFileCurrentName2.

#include <QColor>
#include <QMetaType>
#include <QSize>
#include <QString>

#include "camera/icamerainfo.h"

// The scanner's choices share one number space with the scanner page's button identifiers.
enum IColorMode : int {
    ICOLOR_MODE_COLOR = 0,
    ICOLOR_MODE_SEAL = 1,
    ICOLOR_MODE_BLACKWHITE = 2,
    ICOLOR_MODE_GRAY = 3
};

enum IScannerMode {
    ISCANNER_MODE_DOCUMENT = 4,
    ISCANNER_MODE_BOOK = 5,
    ISCANNER_MODE_AREA = 6,
    ISCANNER_MODE_CERTIFICATE = 7,
    ISCANNER_MODE_ORIGINAL = 8
};

enum IScannerType {
    ISCANNER_TYPE_MANUAL = 9,
    ISCANNER_TYPE_AUTO = 10,
    ISCANNER_TYPE_TIMER = 11
};

Q_DECLARE_METATYPE(IColorMode)
Q_DECLARE_METATYPE(IScannerMode)
Q_DECLARE_METATYPE(IScannerType)

// A pending scan into the document workspace.
struct TakePhoto
{
    bool active = false;
    int mode = 0; // 1 replace the current page, 2 insert after it
    bool isPair = false;
    QString path;
    // The replacing scan has been handed to the worker: the visit's later scans are new pages,
    // so none of them overwrites the page again.
    bool replaced = false;

    // Whether the next scan goes over the current page's file.
    bool replaces() const { return active && mode == 1 && !replaced; }
};

// The per-user writable data folder + "/" + subPath; created when missing.
QString IDataPath(const QString &subPath);

// UI scale factors, set once at start-up from the primary screen.
extern double IGWIDTHRATE;
extern double IGHEIGHTRATE;
extern double IGSQUARERATE;
extern double GWIDTHRATE;
extern double GHEIGHTRATE;
extern double GSQUARERATE;

// Run-time globals.
extern int g_page_token;
extern bool g_twain_app;
extern int g_ui_style;
extern bool g_pencil_flash_mode;
extern ICameraInfo g_camera_info;
extern TakePhoto g_take_photo;
extern QString g_rtsp_url;
extern QString g_software_name;
extern QString g_software_version;
extern QString g_software_logoname;
extern QString g_software_company;
extern QString g_software_langid;

// Settings globals (settings file "ini/application.ini").
extern bool g_save_3photo;
extern QString g_photo_format;
extern QString g_video_format;
extern int g_dpi_h;
extern int g_dpi_v;
extern int g_mjpg_compress;
extern QString g_photo_savepath;
extern QString g_video_savepath;
extern QColor g_pencil_color;
extern int g_pencil_transparent;
extern int g_pencil_thickness;
extern int g_erase_size;
extern QString g_take_photo_hotkey;
extern int g_camera_frequency;
extern int g_file_rule;
extern QString g_file_name1;
extern QString g_file_name2;
extern QString g_file_current_name2; // written from the image worker: use IConfigureService
extern bool g_create_folder_byDate;
extern bool g_watermark_enable;
extern bool g_watermark_date_enable;
extern bool g_watermark_words_enable;
extern QString g_watermark_content;
extern int g_watermark_content_x;
extern int g_watermark_content_y;
extern int g_watermark_content_transparent;
extern QString g_watermark_font_name;
extern int g_watermark_font_point;
extern QString g_watermark_font_color;
extern IColorMode g_scanner_color_mode;
extern IScannerMode g_scanner_mode;
extern IScannerType g_scanner_type;
extern bool g_scanner_auto_preview;
extern bool g_scanner_fill_holes;
extern bool g_scanner_remove_black_border;
extern bool g_scanner_text_orientation_correction;
extern bool g_scanner_remove_white_page;
extern bool g_scanner_trim;
extern bool g_scanner_left_right_page;
extern bool g_scanner_iscot;
extern bool g_scanner_old_book;
extern int g_scanner_certificates_merge;
extern QSize g_scanner_capture_size;
extern int g_scanner_timer_time;
extern int g_scanner_sensitivity;
extern QString g_ocr_lang1;
extern QString g_ocr_lang2;

// The styled-widget factories and openUrl.
#include "customui/iwidgetfactory.h"

#endif // IGLOBALS_H
