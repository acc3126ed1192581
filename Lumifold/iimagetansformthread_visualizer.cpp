/*
 * Turns a queued camera picture into the finished visualizer photo. VisualizerImage copies the
 * head of m_visualizerQueue under m_mutex, composes without the lock, then emits the picture
 * itself or, when a photo folder is set, writes it and emits a thumbnail with the path. The entry
 * stays at the head until the work is over, whether it succeeded or failed.
 */
#include "iimagetansformthread.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include "opencv/iopencvapi.h"

// The order of steps matters: the crop rectangle is applied last, so it counts in pixels of the
// cut, rotated and watermarked picture, not of the camera picture. A null camera picture gives a
// null result, which VisualizerImage reports as NoPicture.
QImage IImageTansformThread::composeVisualizerImage(const VisualizerData &data)
{
    if (data.cameraImage.isNull())
        return QImage();
    QImage composed(data.cameraImage.size(), QImage::Format_ARGB32);
    composed.fill(Qt::transparent);
    {
        // The painter lives in its own block because it must have ended before the image it paints
        // on is read, copied or replaced below.
        QPainter painter(&composed);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(0, 0, data.cameraImage);
        if (!data.overlay.isNull())
            painter.drawImage(0, 0, data.overlay);
    }

    // An angle of -1 switches the polygon cut off, even when four points are present.
    if (data.polygonAngle != -1 && data.polygon.size() >= 4) {
        QPainterPath clip;
        clip.setFillRule(Qt::OddEvenFill);
        clip.moveTo(data.polygon[0]);
        clip.lineTo(data.polygon[1]);
        // Point 3 comes before point 2 to walk round the outline. With corners stored row by row,
        // (0,0) (10,0) (0,10) (10,10), the stored order would cross itself like a bow tie.
        clip.lineTo(data.polygon[3]);
        clip.lineTo(data.polygon[2]);
        clip.closeSubpath();
        QImage clipped(composed.size(), QImage::Format_ARGB32);
        clipped.fill(Qt::transparent);
        {
            QPainter painter(&clipped);
            painter.setClipPath(clip);
            painter.drawImage(0, 0, composed);
        }
        composed = clipped.copy(clip.boundingRect().toRect())
                       .transformed(QTransform().rotate(data.polygonAngle), Qt::FastTransformation);
    }

    composed = composed.transformed(QTransform().rotate(data.rotation), Qt::FastTransformation);
    if (!data.watermark.text.isEmpty())
        composed = addWatermark(composed, data.watermark, data.photo.previewWidth);
    if (!data.crop.isNull())
        composed = composed.copy(data.crop);
    return composed;
}

void IImageTansformThread::VisualizerImage()
{
    VisualizerData data;
    {
        QMutexLocker lock(&m_mutex);
        if (m_visualizerQueue.isEmpty())
            return;
        data = m_visualizerQueue.first();
    }

    try {
        QImage composed = composeVisualizerImage(data);
        const QString path = savePath(data.photo, data.photoFormat, QString(), false);
        if (composed.isNull()) {
            qDebug() << "visualizer photo: no camera picture";
            emit sgError(NoPicture);
        } else if (data.photoFolder.isEmpty()) {
            emit sgVisualizerImage(composed, QString());
        } else {
            const double r = IGSQUARERATE;
            // The matrix takes the composed picture's pixels as they are; the thumbnail is made
            // from it reduced, transparent corners of a turned photo kept.
            const cv::Mat picture = IOpencvApi::cvImage2Mat(std::move(composed));
            const bool written = writeImageFile(picture, path, data.photo.quality, data.photo.dpiH, data.photo.dpiV);
            qDebug() << "save visualizer photo--->" << (written ? "true" : "false") << path;
            if (written) {
                emit sgVisualizerImage(IOpencvApi::cvMat2Thumbnail(
                                           picture, thumbnailSize(QSize(picture.cols, picture.rows), int(139 * r),
                                                                  int(90 * r)),
                                           true),
                                       path);
            } else {
                emit sgError(NoPicture);
            }
        }
    } catch (const std::exception &e) {
        qDebug() << "visualizer photo failed:" << e.what();
        emit sgError(NoPicture);
    }

    // Reached after a caught exception too; an entry left in the queue would be composed again by
    // the next call. Whatever else uses the queue must leave its head alone while the lock is
    // released.
    QMutexLocker lock(&m_mutex);
    m_visualizerQueue.removeFirst();
}
