#ifndef IABSTRACTCAMERA_H
#define IABSTRACTCAMERA_H

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QVariant>

#include <opencv2/core.hpp>

#include "camera/icamerainfo.h"

// Base of a camera: the interface the controller sees, the signals every camera emits, the
// settings the pages switch, and the work on frames that does not depend on the device:
// document outlines on preview frames, page-turn detection for automatic scanning and the
// A3-to-A4 crop of large frames. Except for the setters and the copies, everything here runs
// on the streaming thread inside the derived camera's frame handler, which holds the camera
// mutex; none of those operations takes it again.
class IAbstractCamera : public QObject
{
    Q_OBJECT
public:
    // The page-turn detector's clock: whole seconds since 1970 (UTC).
    using SecondsClock = qint64 (*)();

    // Outlines are drawn in this colour (B, G, R, A: an orange), 2 pixels wide.
    static const cv::Scalar OutlineColor;
    static constexpr int OutlineWidth = 2;

    // The last outlines seen while watching for a page turn.
    static constexpr int WatchWindow = 15;
    // The outlines kept while the page settles after a turn.
    static constexpr int SettleWindow = 40;
    // A window is changing beyond these spreads of angle (degrees) and of area (times the
    // smallest area).
    static constexpr double AngleRange = 3.0;
    static constexpr double AreaRange = 0.11;
    // Seconds after a turn before the page may count as settled, and before a scan is taken
    // whether it settled or not.
    static constexpr double SettleDelay = 2.5;
    static constexpr qint64 SettleLimit = 10;

    // Frames of more pixels than this (3264 x 2448) show an A3 field; its centred A4 part is
    // this fraction of the width and of the height.
    static constexpr qint64 A3Threshold = 7990272;
    static constexpr double A4Factor = 0.7071067811865476;

    explicit IAbstractCamera(QObject *parent = nullptr);

    // Replaces the system clock of every camera's page-turn detector (tests pin time with it);
    // null restores the system clock.
    static void setClock(SecondsClock clock);

    // The centred A4 part of a frame of this size, in its pixels.
    static QRect a4Rect(QSize const &size);
    // Outlines found on a frame of this size, moved into the field of view of its A4 crop,
    // still in pixels of a frame of this size (the crop is scaled back to it).
    static QList<AutoEdgeData> mapIntoA4(QList<AutoEdgeData> outlines, QSize const &size);
    // Four sides P1-P2, P2-P4, P4-P3, P3-P1, corners cut to whole pixels.
    static void drawOutline(cv::Mat &frame, AutoEdgeData const &outline);

    // One step of the page-turn detection; may emit sgAutoScanner. Camera mutex held.
    void doAutoScanner(AutoEdgeData data);
    // Whether the outlines of a window are still changing.
    static bool judgeAutoScannerFlag(QList<AutoEdgeData> window);

public slots:
    virtual void openCamera(QVariant const &key, bool still) = 0;
    virtual void closeCamera() = 0;
    virtual void stillCaptureImage() = 0;
    virtual QImage captureImage(bool const &laser) = 0;
    virtual void setPreviewFlag(bool const &on) = 0;
    virtual bool setResolution(CameraResolution const &mode) = 0;

    // A copy of the camera's capture modes.
    virtual QList<CameraResolution> resolutions();
    // Switches outline finding and the several-documents mode; the next frame of that mode
    // is a redraw.
    virtual bool setAutoEdgeFlag(bool const &autoEdge, bool const &several);
    // A copy of the outlines last found on the preview, in the field of view of the stills
    // (see keepAutoEdgeData), in pixels of the preview frame.
    virtual QList<AutoEdgeData> autoEdgeData();
    // The size of the preview frame those outlines were found on (empty before any).
    QSize autoEdgeFrameSize();
    // Outlines of one frame (3 or 4 channels), drawn into the frame's own pixels. Single
    // mode: always one outline. Several mode: detection on every second frame, the kept
    // outlines redrawn on the others. Camera mutex held.
    virtual QList<AutoEdgeData> findDOCBorder(cv::Mat const &frame);
    // Arms (or disarms) the page-turn detection; outline finding follows the flag.
    virtual void setAutoScannerFlag(bool const &on);
    // The picture, cropped to its centred A4 part and scaled back to its size when the crop is
    // on and the picture is larger than A3Threshold. Camera mutex held.
    virtual QImage a3ConvertA4(QImage image);
    virtual void synDeviceA3A4Info(bool const &on);

signals:
    void sgAutoScanner();
    void sgResult(IResult const &result);
    void sgStillImage(QImage const &image);
    void sgCaptureImage(QImage const &image);
    void sgPreviewImage(QImage const &image);

protected:
    // Camera mutex held: whether a3ConvertA4 crops a picture of this size.
    bool a3A4Applies(QSize const &size) const;
    // Camera mutex held: keeps what findDOCBorder found on a frame of this size. The outlines
    // are redrawn as found; autoEdgeData() gives them moved into the A4 crop when intoA4 is
    // true, which the derived camera sets when the crop applies to the stills the outlines will
    // cut (or to the preview itself).
    void keepAutoEdgeData(QList<AutoEdgeData> const &outlines, QSize const &frame, bool intoA4);

    // Guards everything below; not recursive.
    QMutex m_mutex;
    QImage m_image;
    bool m_a3ToA4 = false;
    bool m_autoEdge = false;
    bool m_severalDocuments = false;
    int m_frameCounter = 0;
    // The outlines last found, in the pixels of the frame they were found on.
    QList<AutoEdgeData> m_autoEdgeData;
    bool m_autoScanner = false;
    bool m_turnSeen = false;
    QList<AutoEdgeData> m_settleWindow;
    QList<AutoEdgeData> m_watchWindow;
    qint64 m_turnTime = 0;
    // The mode asked for, then the mode opened.
    CameraResolution m_resolution{800, 600, 0};
    QList<CameraResolution> m_resolutions;

private:
    // The outlines as autoEdgeData() gives them.
    QList<AutoEdgeData> m_autoEdgeView;
    QSize m_autoEdgeFrame;
};

#endif // IABSTRACTCAMERA_H
