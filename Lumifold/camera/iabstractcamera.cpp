/*
 * Finds document outlines on preview frames, watches them for a turned page and crops large
 * pictures to their middle part. findDOCBorder runs the finder, draws the outlines into the frame
 * and, while automatic scanning is armed, passes one of them to doAutoScanner, which emits
 * sgAutoScanner when the page has come to rest or the wait has run out. Results are stored only
 * through keepAutoEdgeData. The setters and copying getters lock m_mutex themselves, so the frame
 * work, which runs with it held, must not call them.
 */
#include "camera/iabstractcamera.h"

#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>

#include <atomic>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "opencv/ialgorithmapi.h"
#include "service/iconfigureservice.h"

namespace {

std::atomic<IAbstractCamera::SecondsClock> g_clock{nullptr};

qint64 nowSeconds()
{
    // Loaded once, so a reset to null between the test and the call does no harm.
    const IAbstractCamera::SecondsClock clock = g_clock.load(std::memory_order_acquire);
    return clock ? clock() : QDateTime::currentSecsSinceEpoch();
}

// The finders take 3-channel BGR.
cv::Mat toBgr(const cv::Mat &frame)
{
    if (frame.channels() == 3)
        return frame;
    cv::Mat bgr;
    cv::cvtColor(frame, bgr, frame.channels() == 4 ? cv::COLOR_BGRA2BGR : cv::COLOR_GRAY2BGR);
    return bgr;
}

AutoEdgeData outline(float angle, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                     float y4)
{
    AutoEdgeData data;
    data.angle = angle;
    data.points = {QPointF(x1, y1), QPointF(x2, y2), QPointF(x3, y3), QPointF(x4, y4)};
    return data;
}

QPointF corner(const AutoEdgeData &data, int i)
{
    return i < data.points.size() ? data.points.at(i) : QPointF();
}

} // namespace

const cv::Scalar IAbstractCamera::OutlineColor(15, 132, 237, 255);

IAbstractCamera::IAbstractCamera(QObject *parent) : QObject(parent)
{
}

void IAbstractCamera::setClock(SecondsClock clock)
{
    g_clock.store(clock, std::memory_order_release);
}

QList<CameraResolution> IAbstractCamera::resolutions()
{
    QMutexLocker locker(&m_mutex);
    return m_resolutions;
}

bool IAbstractCamera::setAutoEdgeFlag(bool const &autoEdge, bool const &several)
{
    QMutexLocker locker(&m_mutex);
    m_autoEdge = autoEdge;
    m_severalDocuments = several;
    m_frameCounter = 0;
    return true;
}

QList<AutoEdgeData> IAbstractCamera::autoEdgeData()
{
    QMutexLocker locker(&m_mutex);
    return m_autoEdgeView;
}

QSize IAbstractCamera::autoEdgeFrameSize()
{
    QMutexLocker locker(&m_mutex);
    return m_autoEdgeFrame;
}

void IAbstractCamera::keepAutoEdgeData(QList<AutoEdgeData> const &outlines, QSize const &frame, bool intoA4)
{
    m_autoEdgeData = outlines;
    m_autoEdgeFrame = frame;
    m_autoEdgeView = intoA4 ? mapIntoA4(outlines, frame) : outlines;
}

// Both windows are emptied by each call, so a turn can be seen only after WatchWindow new
// outlines. In the other scanner modes the several-documents flag keeps its value.
void IAbstractCamera::setAutoScannerFlag(bool const &on)
{
    // Read before locking: the settings service is the GUI thread's, like this call.
    const IScannerMode mode = IConfigureService::instance()->scannerMode();
    const int merge = IConfigureService::instance()->scannerCertificatesMerge();
    QMutexLocker locker(&m_mutex);
    m_autoEdge = on;
    // Identity cards whose sides stay apart lie on the glass together.
    if (mode == ISCANNER_MODE_CERTIFICATE && merge == 0)
        m_severalDocuments = on;
    m_turnSeen = false;
    m_autoScanner = on;
    m_settleWindow.clear();
    m_watchWindow.clear();
    m_turnTime = 0;
}

void IAbstractCamera::synDeviceA3A4Info(bool const &on)
{
    QMutexLocker locker(&m_mutex);
    m_a3ToA4 = on;
    qDebug() << "---->" << (on ? "true" : "false");
}

void IAbstractCamera::drawOutline(cv::Mat &frame, AutoEdgeData const &data)
{
    cv::Point p[4];
    for (int i = 0; i < 4; ++i) {
        const QPointF c = corner(data, i);
        // Towards zero, as the finder's whole-pixel corners are meant.
        p[i] = cv::Point(int(c.x()), int(c.y()));
    }
    // P4 lies opposite P1, so joining the corners in index order would draw the diagonals instead
    // of two of the sides.
    const std::pair<int, int> sides[4] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    for (const auto &side : sides)
        cv::line(frame, p[side.first], p[side.second], OutlineColor, OutlineWidth, cv::LINE_8, 0);
}

QList<AutoEdgeData> IAbstractCamera::findDOCBorder(cv::Mat const &frame)
{
    if (frame.empty() || (frame.channels() != 3 && frame.channels() != 4))
        return {};
    // A header over the same pixels: the outlines show in the caller's picture.
    cv::Mat canvas = frame;
    QList<AutoEdgeData> found;

    if (m_severalDocuments) {
        // A redraw leaves the counter at 1 and the detection after it sets it back to 0. Redraw
        // frames do not reach doAutoScanner, so its windows fill from every second frame at most.
        if (m_frameCounter++ == 0) {
            for (const AutoEdgeData &kept : qAsConst(m_autoEdgeData))
                drawOutline(canvas, kept);
            return m_autoEdgeData;
        }
        m_frameCounter = 0;

        constexpr int Max = 12;
        int count = 0;
        float v[9][Max] = {};
        IAlgorithmApi::cvFindDOCMultiBorder(toBgr(frame), &count, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                                            v[7], v[8]);
        // The count indexes the columns of v, so it is held to the 12 that exist.
        count = qBound(0, count, Max);
        for (int i = 0; i < count; ++i) {
            found.append(outline(v[0][i], v[1][i], v[2][i], v[3][i], v[4][i], v[5][i], v[6][i], v[7][i], v[8][i]));
            drawOutline(canvas, found.last());
        }
        if (m_autoScanner && !found.isEmpty())
            doAutoScanner(found.first());
        return found;
    }

    float v[9] = {};
    IAlgorithmApi::cvFindDOCBorder(toBgr(frame), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
    // Kept whatever the finder left, zeros included.
    found.append(outline(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]));
    drawOutline(canvas, found.first());
    if (m_autoScanner)
        doAutoScanner(found.first());
    return found;
}

// Watches until the last 15 outlines vary, notes the time, then collects up to 40 outlines and
// waits for them to agree. The clock gives whole seconds, so an elapsed time of 0 to 2 only
// collects, 3 to 10 goes on waiting while the window still changes, and 11 ends the wait in any
// case.
void IAbstractCamera::doAutoScanner(AutoEdgeData data)
{
    if (!m_turnSeen) {
        if (m_watchWindow.size() < WatchWindow) {
            m_watchWindow.append(data);
            return;
        }
        // Judged before the outline joins, so the turn is seen one outline after it began.
        if (judgeAutoScannerFlag(m_watchWindow)) {
            m_turnSeen = true;
            m_turnTime = nowSeconds();
            return;
        }
        m_watchWindow.removeFirst();
        m_watchWindow.append(data);
        return;
    }

    const qint64 elapsed = nowSeconds() - m_turnTime;
    if (elapsed <= SettleDelay) {
        if (m_settleWindow.size() >= SettleWindow)
            m_settleWindow.removeFirst();
        m_settleWindow.append(data);
        return;
    }
    // An empty window is judged steady, so removeFirst has an outline to remove here. If none was
    // collected during the delay, the scan is signalled at once.
    if (judgeAutoScannerFlag(m_settleWindow) && elapsed <= SettleLimit) {
        m_settleWindow.removeFirst();
        m_settleWindow.append(data);
        return;
    }
    // Settled, or waited long enough. The windows stay as they are until the page re-arms.
    m_autoScanner = false;
    m_autoEdge = false;
    m_severalDocuments = false;
    // The mutex is held during the emit and is not recursive, so a receiver that calls back into a
    // locking method needs a queued connection. With m_autoScanner cleared above, findDOCBorder
    // stops calling this method, which leaves one signal per arming.
    emit sgAutoScanner();
}

// Areas from 1000 to 1100 are steady, as the spread of 100 is within 0.11 * 1000 = 110; a largest
// area of 1120 is not. An outline of zeros has area 0, so a window holding both that and a real
// outline counts as changing.
bool IAbstractCamera::judgeAutoScannerFlag(QList<AutoEdgeData> window)
{
    if (window.isEmpty())
        return false;
    float minAngle = 1e10f;
    float maxAngle = -1e10f;
    float minArea = 1e11f;
    float maxArea = -1e10f;
    auto length = [](const QPointF &a, const QPointF &b) {
        const float dx = float(a.x() - b.x());
        const float dy = float(a.y() - b.y());
        return std::sqrt(dx * dx + dy * dy);
    };
    for (const AutoEdgeData &data : qAsConst(window)) {
        const float angle = float(data.angle);
        minAngle = std::min(minAngle, angle);
        maxAngle = std::max(maxAngle, angle);
        const QPointF p1 = corner(data, 0);
        const float area = length(p1, corner(data, 1)) * length(p1, corner(data, 2));
        minArea = std::min(minArea, area);
        maxArea = std::max(maxArea, area);
    }
    return maxAngle - minAngle > AngleRange || maxArea - minArea > float(AreaRange) * minArea;
}

bool IAbstractCamera::a3A4Applies(QSize const &size) const
{
    // Widened before multiplying, so the product cannot overflow an int. A frame of exactly 3264 x
    // 2448 equals the threshold and is not cropped.
    return m_a3ToA4 && qint64(size.width()) * size.height() > A3Threshold;
}

QRect IAbstractCamera::a4Rect(QSize const &size)
{
    const double w = size.width();
    const double h = size.height();
    // A 4000 x 3000 frame gives a crop of 2828 x 2121 at (585, 439), with the fractions cut off.
    return QRect(int((w - w * A4Factor) * 0.5), int((h - h * A4Factor) * 0.5), int(w * A4Factor),
                 int(h * A4Factor));
}

QList<AutoEdgeData> IAbstractCamera::mapIntoA4(QList<AutoEdgeData> outlines, QSize const &size)
{
    const QRect crop = a4Rect(size);
    if (crop.isEmpty())
        return outlines;
    const double sx = double(size.width()) / crop.width();
    const double sy = double(size.height()) / crop.height();
    for (AutoEdgeData &data : outlines) {
        // Corners outside the crop are not clamped: on a 4000 x 3000 frame, x = 500 becomes about
        // -120.
        for (QPointF &p : data.points)
            p = QPointF((p.x() - crop.x()) * sx, (p.y() - crop.y()) * sy);
    }
    return outlines;
}

QImage IAbstractCamera::a3ConvertA4(QImage image)
{
    if (image.isNull() || !a3A4Applies(image.size()))
        return image;
    const QRect crop = a4Rect(image.size());
    // The view below steps 4 bytes a pixel, so other depths go through a copy of the crop.
    if (image.depth() != 32)
        return image.copy(crop).scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Frames are 32-bit: scale from a view of the crop instead of a copy of it.
    const QImage part(image.constBits() + qsizetype(crop.y()) * image.bytesPerLine() + crop.x() * 4,
                      crop.width(), crop.height(), image.bytesPerLine(), image.format());
    // The view only borrows the pixels of image, which must live until scaled() has made its own
    // picture. Scaling back to the full size keeps the result in step with the coordinates from
    // mapIntoA4.
    return part.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
