#ifndef ISCANNER_H
#define ISCANNER_H

#include <QImage>
#include <QList>
#include <QSize>
#include <QVariant>

#include "camera/icamerainfo.h"
#include "customui/ibaseframe.h"
#include "iglobals.h"
#include "iimagetansformthread.h"

class IApplication;
class IBoard;
class IImgList;
class IScannerRightBar;
class IScannerTypeFrame;
class QTimer;

// The scanner page (token 1): the live picture of the scanner camera on a board, the list of
// finished scans and the right bar. It opens the camera when it comes on view, keeps the
// camera's edge finding in step with the scan mode, and turns each trigger into one job for
// the image worker.
class IScanner : public IBaseFrame
{
    Q_OBJECT
public:
    // The camera model whose opening switches on the extra scan options (product, vendor).
    static constexpr const char *kStyleCameraProductId = "0C13";
    static constexpr const char *kStyleCameraVendorId = "FA01";
    // How long a page without camera waits before it looks again.
    static constexpr int kRetryMs = 3000;

    IScanner(ITOKEN token, IApplication *app, QWidget *parent = nullptr);
    ~IScanner() override;

    IBoard *board() const { return m_board; }
    IScannerRightBar *rightBar() const { return m_rightBar; }
    IImgList *imgList() const { return m_imgList; }
    IScannerTypeFrame *scannerTypeFrame() const { return m_scannerTypeFrame; }
    QTimer *retryTimer() const { return m_retryTimer; }
    int certificateType() const { return m_certificateType; }

    void openCamera();
    void closeScanner();
    void hideFrames();

    // The camera record names the model that unlocks the extra options (ids ignore case).
    static bool isStyleCamera(const QString &productId, const QString &vendorId);
    // The capture size after an open: kept when the camera lists it, else the largest listed
    // mode; an empty list keeps it.
    static QSize captureSizeFor(const QList<CameraResolution> &modes, const QSize &current);

    // Applies a new certificate merge choice of the scan settings while in certificate mode.
    void setCertificatesMerge(int merge);

public slots:
    void slResult(IResult const &result);
    void slPreviewImage(QImage const &image);
    void slScannerImage(const QImage &image, const QString &path, const QImage &image2, const QString &path2);
    void slScannerError(const IImageTansformThread::ErrorCode &code);
    void slRightBarButtonClick(bool checked, QVariant flag);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void InitBorad();
    void CreateUI();
    bool onView() const;
    bool windowMinimized() const;
    void applyCertificateRule(int merge);
    void applyTakePhotoSetup();
    void toggleScannerTypeFrame();
    void showMessage(const QString &text);
    // Left to the scan settings dialog.
    void showScannerSetting();

    QImage m_laserImage;
    QImage m_noLaserImage;
    int m_certificateType = -1;
    IBoard *m_board = nullptr;
    IImgList *m_imgList = nullptr;
    IScannerTypeFrame *m_scannerTypeFrame = nullptr;
    IScannerRightBar *m_rightBar = nullptr;
    QTimer *m_retryTimer = nullptr;
};

#endif // ISCANNER_H
