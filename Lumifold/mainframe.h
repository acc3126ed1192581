#ifndef MAINFRAME_H
#define MAINFRAME_H

#include <QLocale>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "customui/ibaseframe.h"

class IApplication;
class IBoard;
class IDocument;
class IEditTitle;
class IImageTansformThread;
class IScanner;
class ISettingFrame;
class IVisualizer;
class QStackedLayout;

// The one top-level window: a frameless window with the title bar over a stack of the three
// pages (index = page token). It owns the image worker and wires its results to the pages,
// switches pages, turns the unplugging of the camera in use into a reopen, serves the zoom and
// hot keys and runs the shut-down order.
class MainFrame : public QWidget
{
    Q_OBJECT
public:
    MainFrame(IApplication *app, QWidget *parent = nullptr);
    ~MainFrame() override;

    void CreateUI();
    void InitData();

    void switchPage(IBaseFrame::ITOKEN token, bool updateTitle);
    void hideFrames(int token);
    ISettingFrame *settingFrame();
    void loadFolderList(const QString &folder);
    void setOldWidowState(Qt::WindowStates state);

    IScanner *scanner() const { return m_scanner; }
    IDocument *document() const { return m_document; }
    IVisualizer *visualizer() const { return m_visualizer; }
    IEditTitle *editTitle() const { return m_editTitle; }
    // The one image worker of the process; pages hand their pictures to it. Null once closing
    // has ended it.
    IImageTansformThread *imageThread() const;
    QStackedLayout *stackedLayout() const { return m_stackedLayout; }
    Qt::WindowStates oldWindowState() const { return m_oldWindowState; }

    // Whether a hot-plug report means the camera in use went away (keys compared ignoring case).
    static bool isCameraUnplugged(bool connected, const QString &key, const QString &cameraKey);
    // Whether a key press is the configured photo hot key; "Space" belongs to the scanner page.
    static bool isTakePhotoHotkey(int key, Qt::KeyboardModifiers modifiers, const QString &hotkey);
    // Zoom factor of a key under the given language, or 0 for a key that does not zoom.
    static double zoomFactor(int key, QLocale::Language language);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onUsbConnectionChanged(bool connected, QString key);
    void onAdjustSize();
    void connectTwain();
    IBoard *boardOnView() const;
    void zoomBoardOnView(double factor);

    Qt::WindowStates m_lastWindowState = Qt::WindowMaximized;
    Qt::WindowStates m_oldWindowState = Qt::WindowMaximized;
    IApplication *m_app = nullptr;
    IScanner *m_scanner = nullptr;
    IDocument *m_document = nullptr;
    IEditTitle *m_editTitle = nullptr;
    IVisualizer *m_visualizer = nullptr;
    ISettingFrame *m_settingFrame = nullptr;
    // Guarded: closing schedules the worker for deletion while the window lives on.
    QPointer<IImageTansformThread> m_imageThread;
    QStackedLayout *m_stackedLayout = nullptr;
};

#endif // MAINFRAME_H
