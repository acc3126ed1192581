#ifndef ITIMERSCANNERFRAME_H
#define ITIMERSCANNERFRAME_H

#include "customui/icustomwidget.h"

class IApplication;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

// Timer scanning: counts the interval down and asks the scanner page for one scan. The page
// answers each scan with scannerFinished, which counts the page and starts the next countdown,
// so a slow scan is never overtaken by the next one.
class ITimerScannerFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ITimerScannerFrame(IApplication *app, const QString &title, QWidget *parent = nullptr);
    ~ITimerScannerFrame() override;

    // Back to idle with the counter at 0; true runs the dialog modally.
    void setFrameVisible(const bool &visible);
    void scannerFinished(const bool &ok);
    bool isRunning() const;

    // The countdown's one-second step; the timer is reachable so tests can shorten the second.
    void onTick();
    QTimer *timer() const { return m_timer; }

signals:
    void sgTimeout();

public slots:
    void slButtonClick(bool checked, QVariant flag);

private:
    void CreateUI();
    void start();
    void stop();

    QTimer *m_timer = nullptr;
    QLabel *m_statusLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLineEdit *m_counterField = nullptr;
    QLineEdit *m_intervalField = nullptr;
};

#endif // ITIMERSCANNERFRAME_H
