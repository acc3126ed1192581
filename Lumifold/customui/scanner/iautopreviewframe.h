#ifndef IAUTOPREVIEWFRAME_H
#define IAUTOPREVIEWFRAME_H

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

class IApplication;
class IIToolButton;
class IObject;
class QLabel;
class QTimer;

// Shows a processed document scan over the scanner page's camera picture, with the choice to
// keep it or scan again; kept by itself after three seconds. While it shows, the camera stream
// and the scanner page are paused.
class IAutoPreviewFrame : public QWidget
{
    Q_OBJECT
public:
    // The start rectangle is the camera picture's place in the parent.
    IAutoPreviewFrame(IApplication *app, const QRect &rect, QWidget *parent = nullptr);

    void setPreviewImage(const QImage &image, const QString &path, const QImage &image2, const QString &path2);
    // The page the preview pauses (by default the application's scanner page) and the right bar
    // whose scan button a rescan gives back.
    void setScannerPage(QWidget *page, IObject *rightBar)
    {
        m_page = page;
        m_rightBar = rightBar;
    }

    QTimer *autoSaveTimer() const { return m_timer; }
    QString path() const { return m_path; }
    // A scan is on show (and not yet kept or discarded), whether or not the window is on screen.
    bool isShown() const { return !isHidden(); }

signals:
    void sgSaveImage(QImage thumbnail, QString path, QImage thumbnail2, QString path2);

public slots:
    void slSave();
    void slRescanner();

private:
    void CreateUI();
    QWidget *scannerPage() const;
    // Enables or pauses the page and the camera stream together.
    void pausePage(bool pause);

    QString m_path;
    QImage m_image;
    QLabel *m_pictureLabel = nullptr;
    QString m_path2;
    QImage m_image2;
    QTimer *m_timer = nullptr;
    QRect m_startRect;
    IIToolButton *m_saveButton = nullptr;
    IIToolButton *m_rescanButton = nullptr;
    IApplication *m_app = nullptr;
    QWidget *m_page = nullptr;
    IObject *m_rightBar = nullptr;
};

#endif // IAUTOPREVIEWFRAME_H
