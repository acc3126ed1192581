#ifndef ISETTINGFRAME_H
#define ISETTINGFRAME_H

#include <QColor>
#include <QList>
#include <QStringList>

#include <functional>

#include "customui/icustomwidget.h"
#include "customui/imsgbox.h"

class IApplication;
class ICustomSlider;
class IHotkeyLineedit;
class IHotkeySetting;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class WatermarkPreview;

struct LanguageInfo
{
    QString id;
    QString name;
};

// The steps by which the settings dialog leaves itself: modal dialogs, the file manager, the
// document workspace and the restart. Process-wide, so a test can replace them before the
// dialog exists and drive every chain without blocking or starting anything.
struct ISettingFrameHooks
{
    // Runs a dialog modally; returns its result.
    std::function<int(QDialog *)> exec;
    // A message box; returns the standard button value.
    std::function<int(const QString &message, IMsgBox::_ButtonsType type, QWidget *parent)> ask;
    // A folder chooser; empty when cancelled.
    std::function<QString(QWidget *parent)> chooseFolder;
    // A colour dialog; an invalid colour when cancelled.
    std::function<QColor(const QColor &initial, QWidget *parent)> chooseColor;
    std::function<bool(const QString &folder)> openFolder;
    // Has the document workspace load the sub-folders of the folder.
    std::function<void(IApplication *app, const QString &folder)> reloadFolders;
    // Whether the document workspace may drop its batch results not saved yet: true at once when
    // there are none, else the answer to the question (Yes drops them).
    std::function<bool(IApplication *app, const QString &question)> mayDiscardResults;
    std::function<bool(const QString &program, const QStringList &arguments, const QString &workingDir)>
        startDetached;
};

// The program and arguments that start this program again: our own file (never argv[0]) with
// the arguments after the first.
struct IRestartCommand
{
    QString program;
    QStringList arguments;
};
IRestartCommand restartCommand(const QStringList &applicationArguments);

// The modal settings dialog: a dark navigation column switching About (language), Format,
// Storage, Watermark, Hot key and a hidden Frequency page. The pages edit the settings globals
// in place; the settings service writes them when the main window closes, except the hot key
// and the language, which are written at once.
class ISettingFrame : public ICustomWidget
{
    Q_OBJECT
public:
    enum Page { PAGE_ABOUT = 0, PAGE_FORMAT, PAGE_STORAGE, PAGE_WATERMARK, PAGE_HOTKEY, PAGE_FREQUENCY };

    ISettingFrame(IApplication *app, QWidget *parent = nullptr);

    static ISettingFrameHooks &hooks();
    // Puts the hooks back to the real dialogs and actions.
    static void resetHooks();

    // false hides (accepts) the dialog; true opens it modally on the About page, centred over
    // its parent, and returns when it closes.
    virtual void setFrameVisible(const bool &visible);
    virtual void InitLanguage();
    virtual void CreateUI();
    // 1 to 3 checks one MJPG preset and unchecks the others, 0 unchecks all.
    virtual void controlCompressButton(const int &which);
    virtual QToolButton *CreateButtonx(const QString &text);
    virtual ITextIconButton *CreateButtonx(QVariant flag, const QString &text, const QSize &size,
                                           const int &spacing);
    virtual QWidget *CreateAboutWidget();
    virtual QWidget *CreateFormatWidget();
    virtual QWidget *CreateStorageWidget();
    virtual QWidget *CreateWatermarkWidget();
    virtual QWidget *CreateHotkeyWidget();
    virtual QWidget *CreateFrequencyWidget();

    QStackedWidget *pages() const { return m_pages; }
    QToolButton *navigationButton(int page) const { return m_navButtons.value(page); }
    QLineEdit *photoPathEdit() const { return m_photoPathEdit; }
    QLineEdit *videoPathEdit() const { return m_videoPathEdit; }
    QLineEdit *namePrefixEdit() const { return m_namePrefixEdit; }
    QLineEdit *firstNumberEdit() const { return m_firstNumberEdit; }
    QLineEdit *dpiEdit() const { return m_dpiEdit; }
    IHotkeyLineedit *hotkeyEdit() const { return m_hotkeyEdit; }
    IHotkeySetting *hotkeySetting() const { return m_hotkeySetting; }
    ICustomSlider *mjpgSlider() const { return m_mjpgSlider; }
    WatermarkPreview *watermarkPreview() const { return m_watermarkPreview; }
    QWidget *watermarkArea() const { return m_watermarkArea; }
    int chosenFrequency() const { return m_frequency; }
    QList<LanguageInfo> languages() const { return m_languages; }

public slots:
    void slCurrentIndexChanged(int index);
    void slSizeCurrentIndexChanged(int index);
    void slNameCurrentIndexChanged(int index);
    void slButtonClicked(bool checked, QVariant flag);

private:
    void onClose();
    void onDpiChanged(const QString &text);
    void restartForLanguage();
    void onNamePrefixChanged(const QString &text);
    void onFirstNumberChanged(const QString &text);
    void pickPhotoFolder();
    void pickVideoFolder();
    void onHotkeyClicked();
    void onWatermarkTextChanged(const QString &text);
    void pickWatermarkColor();
    void styleColorButton();
    void refreshPreview();
    QWidget *folderRow(const QString &label, QLineEdit *&edit, const QString &path, void (ISettingFrame::*pick)(),
                       const QString *viewPath);

    IApplication *m_application = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<QToolButton *> m_navButtons;
    QLineEdit *m_photoPathEdit = nullptr;
    QLineEdit *m_videoPathEdit = nullptr;
    QLineEdit *m_namePrefixEdit = nullptr;
    QLineEdit *m_firstNumberEdit = nullptr;
    IHotkeyLineedit *m_hotkeyEdit = nullptr;
    IHotkeySetting *m_hotkeySetting = nullptr;
    ICustomSlider *m_mjpgSlider = nullptr;
    WatermarkPreview *m_watermarkPreview = nullptr;
    QWidget *m_watermarkArea = nullptr;
    int m_frequency = 1;
    QList<LanguageInfo> m_languages;

    QLineEdit *m_dpiEdit = nullptr;
    QToolButton *m_colorButton = nullptr;
};

#endif // ISETTINGFRAME_H
