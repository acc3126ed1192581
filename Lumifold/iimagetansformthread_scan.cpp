/*
 * Serves the oldest queued scan and turns its still into saved pictures. The still becomes a
 * matrix stretched to the capture size; the scanner mode then decides how it is cut, and each
 * piece is recoloured and passed to SaveMat, which writes and announces it. The queue is shared
 * under m_mutex, while m_firstIdSide carries a certificate's first side over to a later scan, so
 * side 0 has to be served before side 1. Failures are answered through sgError.
 */
#include "iimagetansformthread.h"

#include <QDebug>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QPolygonF>

#include "opencv/ialgorithmapi.h"
#include "opencv/iopencvapi.h"

IImageTansformThread::BookSpreadNoLaserFn IImageTansformThread::s_bookSpreadNoLaser = &IAlgorithmApi::cvBookSpreadNoLaser;
IImageTansformThread::BookSpreadWithLaserFn IImageTansformThread::s_bookSpreadWithLaser =
    &IAlgorithmApi::cvBookSpreadWithLaser;

// Works in place on grey and BGRA; an empty matrix or another channel count is left alone. The
// conversion allocates new pixels, so other matrices sharing the old ones keep their picture.
void IImageTansformThread::toThreeChannels(cv::Mat &mat)
{
    if (mat.empty())
        return;
    if (mat.channels() == 4)
        cv::cvtColor(mat, mat, cv::COLOR_BGRA2BGR);
    else if (mat.channels() == 1)
        cv::cvtColor(mat, mat, cv::COLOR_GRAY2BGR);
}

// The lock is held only to take the record and to remove it, not during the processing. The final
// removeFirst relies on the same record still being at the front, so nothing else may remove or
// insert there meanwhile.
void IImageTansformThread::ScannerImage()
{
    ScannerData data;
    {
        QMutexLocker lock(&m_mutex);
        if (m_scannerQueue.isEmpty())
            return;
        data = m_scannerQueue.first();
        // The record stays queued while it is served; its still goes with the worker's copy, so
        // the worker can become the decoded picture's only holder.
        m_scannerQueue.first().stillImage = QImage();
    }

    try {
        serveScan(data);
    } catch (const std::exception &e) {
        // OpenCV's exceptions arrive here too. The pair state is cleared so that a left page from
        // the failed scan is not joined to a later one.
        qDebug() << "scan processing failed:" << e.what();
        clearPairState();
        emit sgError(NoPicture);
    }

    // Reached after a failure as well, so a scan that throws is not served again.
    QMutexLocker lock(&m_mutex);
    m_scannerQueue.removeFirst();
}

void IImageTansformThread::serveScan(ScannerData &data)
{
    if (data.stillImage.isNull() || (data.stillImage.width() == 0 && data.stillImage.height() == 0)) {
        qDebug() << "IImageTansformThread-->error---->still image is null";
        emit sgError(NoPicture);
        return;
    }
    // Taken, not copied: the matrix lies over the decoded pixels when nothing else holds them.
    cv::Mat picture = IOpencvApi::cvImage2Mat(std::move(data.stillImage));
    data.stillImage = QImage();
    const QSize size = data.captureSize;
    // An empty capture size keeps the picture as it is. Otherwise it is stretched to exactly that
    // size without keeping its proportions.
    if (!size.isEmpty() && (picture.cols != size.width() || picture.rows != size.height()))
        cv::resize(picture, picture, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_LINEAR);
    processScan(data, std::move(picture));
}

void IImageTansformThread::processScan(const ScannerData &data, cv::Mat picture)
{
    switch (data.scannerMode) {
    case ISCANNER_MODE_DOCUMENT:
        scanDocument(data, picture);
        break;
    case ISCANNER_MODE_BOOK:
        scanBook(data, picture);
        break;
    case ISCANNER_MODE_AREA:
        scanArea(data, picture);
        break;
    case ISCANNER_MODE_CERTIFICATE:
        scanCertificate(data, picture);
        break;
    // The matrix is moved here, so the watermark can be drawn on its own pixels; the other modes
    // receive a second header on them.
    case ISCANNER_MODE_ORIGINAL:
        SaveScannerImage(data.colorMode, data.watermark, savePath(data.photo, data.photoFormat, QString(), false),
                         std::move(picture), -1, data.photo);
        break;
    default:
        // An answer is owed: the scanner page waits for one before it scans again.
        qDebug() << "scan: unknown scanner mode" << int(data.scannerMode);
        emit sgError(NoPicture);
        break;
    }
}

void IImageTansformThread::scanDocument(const ScannerData &data, cv::Mat picture)
{
    if (data.outlines.isEmpty()) {
        emit sgError(NoPicture);
        return;
    }
    cv::Mat trimmed = BorderTrim(picture, data.outlines.first(), data.captureSize, data.xScale, data.yScale);
    // savePath can create the folder and advance the stored running number, so it is called once
    // per picture.
    const QString path = savePath(data.photo, data.photoFormat, QString(), false);
    if (!trimmed.empty() && (data.photo.fillHoles || data.photo.removeBlackBorder)) {
        toThreeChannels(trimmed);
        // Hole filling takes precedence over black-border removal.
        trimmed = data.photo.fillHoles ? IAlgorithmApi::cvBillHoleFill(trimmed)
                                       : IAlgorithmApi::cvInpainBorder(trimmed);
    }
    // An empty trim is passed on too: SaveMat answers it with NoPicture.
    SaveScannerImage(data.colorMode, data.watermark, path, std::move(trimmed), -1, data.photo);
}

void IImageTansformThread::scanArea(const ScannerData &data, cv::Mat picture)
{
    if (data.outlines.isEmpty()) {
        emit sgError(NoPicture);
        return;
    }
    // The outline's bounding box is cut, not its shape. For example, a box at x = -20 and 100 wide
    // keeps 80 columns, starting at 0.
    const QRectF r = scaleRect(QPolygonF(data.outlines.first().points).boundingRect(), data.xScale, data.yScale);
    // An area reaching outside the picture is clipped to it.
    const cv::Rect area = cv::Rect(int(r.x()), int(r.y()), int(r.width()), int(r.height()))
                          & cv::Rect(0, 0, picture.cols, picture.rows);
    if (area.empty()) {
        emit sgError(NoPicture);
        return;
    }
    // The cut is a view into the whole picture, whose pixels are therefore shared; addWatermark
    // then draws on a copy.
    SaveScannerImage(data.colorMode, data.watermark, savePath(data.photo, data.photoFormat, QString(), false),
                     picture(area), -1, data.photo);
}

void IImageTansformThread::scanCertificate(const ScannerData &data, cv::Mat picture)
{
    if (data.outlines.isEmpty()) {
        emit sgError(NoPicture);
        return;
    }
    for (const AutoEdgeData &outline : data.outlines) {
        cv::Mat trimmed = BorderTrim(picture, outline, data.captureSize, data.xScale, data.yScale);
        // Asked for after the previous outline is saved: under rule 3, which adds no number, the
        // second outline finds the first one's file and gets "(1)" in its name.
        const QString path = savePath(data.photo, data.photoFormat, QString(), false);
        SaveScannerImage(data.colorMode, data.watermark, path, std::move(trimmed), data.idSide, data.photo);
    }
}

void IImageTansformThread::SaveScannerImage(IColorMode mode, WatermarkData watermark, QString const &path, cv::Mat mat,
                                            int idSide, const IPhotoSettings &settings)
{
    if (!mat.empty()) {
        switch (mode) {
        case ICOLOR_MODE_SEAL:
            toThreeChannels(mat);
            mat = IAlgorithmApi::cvImagePattern_Seal(mat);
            break;
        case ICOLOR_MODE_BLACKWHITE:
            // The watermark goes on the colour picture, before the conversion.
            mat = addWatermark(std::move(mat), watermark, settings.previewWidth);
            // Without text SaveMat adds no second watermark.
            watermark.text.clear();
            toThreeChannels(mat);
            mat = IAlgorithmApi::cvImagePattern_BlackWhite(mat);
            break;
        case ICOLOR_MODE_GRAY:
            // Marked before the conversion, so the text turns grey as well; marking a grey matrix
            // would make it colour again.
            mat = addWatermark(std::move(mat), watermark, settings.previewWidth);
            watermark.text.clear();
            // The toolkit's grey, so a scan, a batch grey filter and a preview agree.
            mat = IOpencvApi::cvGrayscaleImage(mat);
            break;
        default:
            break;
        }
    }

    switch (idSide) {
    case -1:
    case 2:
        // Handed on, so the saving may draw the watermark on these pixels instead of a copy.
        SaveMat(std::move(mat), path, watermark, settings);
        break;
    case 0:
        // A deep copy, independent of this scan's pixels. No file is written yet, so
        // FirstSideStored is the scan's answer.
        m_firstIdSide = mat.clone();
        emit sgError(FirstSideStored);
        break;
    case 1: {
        cv::Mat first = m_firstIdSide;
        cv::Mat canvas;
        const int merge = settings.certificatesMerge;
        if (!first.empty() && !mat.empty() && (merge == 1 || merge == 2)) {
            // Both sides in one picture type before they are put together.
            if (first.channels() != mat.channels()) {
                // Indexed by the first side's channels, then the second's. A grey first side with
                // a BGR second reads codes[1][3], GRAY2BGR; -1 means no conversion.
                const int codes[5][5] = {{-1, -1, -1, -1, -1},
                                         {-1, -1, -1, cv::COLOR_GRAY2BGR, cv::COLOR_GRAY2BGRA},
                                         {-1, -1, -1, -1, -1},
                                         {-1, cv::COLOR_BGR2GRAY, -1, -1, cv::COLOR_BGR2BGRA},
                                         {-1, cv::COLOR_BGRA2GRAY, -1, cv::COLOR_BGRA2BGR, -1}};
                const int code = (first.channels() <= 4 && mat.channels() <= 4)
                                 ? codes[first.channels()][mat.channels()] : -1;
                // The empty matrix makes SaveMat report NoPicture, and the break leaves the
                // switch, so the save below is not reached.
                if (code < 0) {
                    SaveMat(cv::Mat(), path, watermark, settings);
                    break;
                }
                cv::cvtColor(first, first, code);
            }
            const int type = CV_8UC(mat.channels());
            // First side above the second. Sides of 600x400 and 500x420 (width x height) give a
            // 600x820 canvas, with a zero-filled strip 100 wide beside the second.
            if (merge == 1) {
                canvas = cv::Mat::zeros(first.rows + mat.rows, std::max(first.cols, mat.cols), type);
                first.copyTo(canvas(cv::Rect(0, 0, first.cols, first.rows)));
                mat.copyTo(canvas(cv::Rect(0, first.rows, mat.cols, mat.rows)));
            } else {
                // Side by side, the same two give 1100x420, with 20 zero rows under the first.
                canvas = cv::Mat::zeros(std::max(first.rows, mat.rows), first.cols + mat.cols, type);
                first.copyTo(canvas(cv::Rect(0, 0, first.cols, first.rows)));
                mat.copyTo(canvas(cv::Rect(first.cols, 0, mat.cols, mat.rows)));
            }
        }
        // The canvas is still empty when a side is missing or merge is neither 1 nor 2, and
        // SaveMat then reports NoPicture.
        SaveMat(std::move(canvas), path, watermark, settings);
        break;
    }
    default:
        break;
    }
}
