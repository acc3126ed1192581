#ifndef IVIDEORECORDFRAME_H
#define IVIDEORECORDFRAME_H

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QVariant>
#include <QVector>

#include <functional>

#include "customui/icustomwidget.h"
#include "customui/ifreezonewidget.h"

class IApplication;
class QLabel;
class QTimer;
class QToolButton;

// The modal steps of the recording frame and its finish box. Process-wide, so a test can answer
// them; the user gets the real box and opener.
struct IVideoRecordHooks
{
    // Runs the finish box; returns its result.
    std::function<int(QDialog *box)> exec;
    // Hands an existing local file or folder to the desktop.
    std::function<bool(const QString &path)> open;
    // A message with an Ok button.
    std::function<void(const QString &message, QWidget *parent)> tell;
};

// Shown when a recording's file is complete: its path, and buttons that open it or its folder.
class IVideoRecordMsgBox : public ICustomWidget
{
    Q_OBJECT
public:
    explicit IVideoRecordMsgBox(QWidget *parent = nullptr);

    // Shown: the path goes into the box, which runs modally. Hidden: the box is accepted.
    virtual void setFrameVisible(const bool &visible, const QString &path);
    virtual void CreateUI();

    QLabel *pathLabel() const { return m_pathLabel; }

private:
    // Only what exists on this machine is opened, by its canonical path.
    static void openExisting(const QString &path);

    QLabel *m_pathLabel = nullptr;
};

// The visualizer's screen-recording frame. Placing: a selection over the page with size presets
// and a Start button. Recording: coloured corner brackets round the area, a bar with clock,
// Pause/Resume and Stop, and mouse input passing through to the board beneath.
class IVideoRecordFrame : public IFreeZoneWidget
{
    Q_OBJECT
public:
    IVideoRecordFrame(IApplication *app, QWidget *parent = nullptr);

    static IVideoRecordHooks &hooks();
    // Puts the hooks back to the real box, opener and message.
    static void resetHooks();

    void setFrameVisible(const bool &visible) override;
    virtual void setButtonsVisible(const bool &visible);
    virtual void setButtonsSelect(const QVariant &flag);
    virtual void setVideoButtonsVisible(const bool &visible);
    virtual void startVideoRecord();
    // Does what a click on Stop does.
    virtual void stopVideoRecord();
    // Puts the recording bar back in its corner after the page was resized.
    virtual void adjustSizex();
    virtual void CreateUI();
    virtual QToolButton *CreateButton(QVariant flag, const QString &text, const QSize &size);
    virtual QToolButton *CreateButton(QVariant flag, const QString &text, const QString &image,
                                      const QString &pressedImage, int radius, QSize size, QWidget *parent);

    QWidget *sizeBar() const { return m_sizeBar; }
    QWidget *videoBar() const { return m_videoBar; }
    QVector<QToolButton *> presetButtons() const { return m_presets; }
    QToolButton *startButton() const { return m_startButton; }
    QToolButton *resumeButton() const { return m_resumeButton; }
    QToolButton *pauseButton() const { return m_pauseButton; }
    QToolButton *stopButton() const { return m_stopButton; }
    QToolButton *quitButton() const { return m_quitButton; }
    QLabel *clockLabel() const { return m_clockLabel; }
    QTimer *clockTimer() const { return m_timer; }
    QColor bracketColor() const { return m_bracketColor; }
    int elapsedSeconds() const { return m_seconds; }
    IVideoRecordMsgBox *finishBox() const { return m_msgBox; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Hides the recording look and frame, back to the page.
    void leaveRecording();
    void onPreset(int flag);
    void onButton(int flag);
    void onTick();
    void onRecordMessage(int code);
    void onRecordFinished(const QString &path);
    void onRecordFailed(const QString &path);
    void beginRecording();
    // The title bar and the page's buttons 12 and 13, off while the frame is placed.
    void enablePage(bool enable);
    // Only the size presets the frame can hold are offered.
    void fitPresets();
    // Whether a modal box may run now: not while the main window is off or closing.
    bool mayShowBox() const;

    IApplication *m_app = nullptr;
    // The main window's title bar, which may go before the page at exit.
    QPointer<QWidget> m_titleBar;
    QWidget *m_sizeBar = nullptr;
    QVector<QToolButton *> m_presets;
    QToolButton *m_quitButton = nullptr;
    QToolButton *m_startButton = nullptr;
    QLabel *m_clockLabel = nullptr;
    QTimer *m_timer = nullptr;
    int m_seconds = 0;
    int m_colouredSecond = 0;
    QToolButton *m_resumeButton = nullptr;
    QToolButton *m_pauseButton = nullptr;
    QToolButton *m_stopButton = nullptr;
    QWidget *m_videoBar = nullptr;
    QColor m_bracketColor = QColor(255, 0, 0, 255);
    IVideoRecordMsgBox *m_msgBox = nullptr;
    // The file this frame's recording writes: only its end is announced here.
    QString m_recordPath;
};

#endif // IVIDEORECORDFRAME_H
