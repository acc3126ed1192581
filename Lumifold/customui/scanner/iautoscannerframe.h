#ifndef IAUTOSCANNERFRAME_H
#define IAUTOSCANNERFRAME_H

#include "customui/icustomwidget.h"

class IApplication;
class QLabel;
class QLineEdit;
class QProgressBar;

// Automatic scanning: arms the camera's page-turn detection, and every settled page turn asks
// the scanner page for one scan. The page answers each scan with scannerFinished, which counts
// the page and arms the detection again.
class IAutoScannerFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IAutoScannerFrame(IApplication *app, const QString &title, QWidget *parent = nullptr);

    // Back to idle with the counter at 0; true runs the dialog modally with edge finding off.
    void setFrameVisible(const bool &visible);
    void scannerFinished(const bool &ok);
    bool isRunning() const;

signals:
    void sgAutoScanner();

public slots:
    void slButtonClick(bool checked, QVariant flag);

private:
    void CreateUI();
    void start();
    void stop();
    void onClose();
    void onCameraTurn();

    QLabel *m_statusLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLineEdit *m_counterField = nullptr;
    QLineEdit *m_sensitivityField = nullptr;
};

#endif // IAUTOSCANNERFRAME_H
