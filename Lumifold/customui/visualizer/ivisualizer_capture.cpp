// The visualizer's photos: the camera frame with the annotations over it, composed and saved by
// the image worker, listed here and handed to the document workspace when the page is left.
#include "customui/visualizer/ivisualizer.h"

#include "board/iboard.h"
#include "camera/icamera.h"
#include "customui/visualizer/icaptureframe.h"
#include "customui/itimemsgbox.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "service/iconfigureservice.h"

void IVisualizer::doCaptureImage()
{
    convertCaptureImage(ICamera::instance()->captureImage(false));
}

VisualizerData IVisualizer::captureData(const QImage &image)
{
    // The picture as it would fill the screen: the scales from it to the camera's pixels.
    const QSizeF screen = m_board->screenSize();
    const QSize fitted = image.size().scaled(QSize(qRound(screen.width()), qRound(screen.height())),
                                             Qt::KeepAspectRatio);
    VisualizerData data;
    data.cameraImage = image;
    data.xScale = 1.0 / (double(fitted.width()) / image.width());
    data.yScale = 1.0 / (double(fitted.height()) / image.height());
    data.rotation = m_board->rotateValue();
    IConfigureService *settings = IConfigureService::instance();
    data.photoFormat = settings->photoFormat();
    data.photoFolder = settings->photoPath();

    // The worker lays the overlay over the picture pixel for pixel, so it is rendered at the
    // picture's size: the annotations land on what they were drawn over, whatever part of the
    // screen the board takes. The screen scales give that size only on a board as large as the
    // screen.
    const QRectF video = m_board->videoEleBoundingRect();
    const bool hasShown = video.width() > 0 && video.height() > 0;
    const double overlayX = hasShown ? image.width() / video.width() : data.xScale;
    const double overlayY = hasShown ? image.height() / video.height() : data.yScale;
    data.overlay = m_board->getVideoRectRender(overlayX, overlayY);

    // A screenshot: the frame closes, and its selection (the bounding rectangle in the scene of a
    // turned board) in the picture's pixels is the cut.
    if (m_captureFrame && m_captureFrame->isVisible()) {
        m_captureFrame->setFrameVisible(false);
        const QRect select = m_captureFrame->getSelectRect();
        const QPoint topLeft = m_board->viewport()->mapFromGlobal(m_captureFrame->mapToGlobal(select.topLeft()));
        const QRectF scene = m_board->mapToScene(QRect(topLeft, select.size())).boundingRect();
        const QRectF rounded(qRound(scene.x() - video.x()), qRound(scene.y() - video.y()), qRound(scene.width()),
                             qRound(scene.height()));
        data.crop = QRect(int(rounded.x() * overlayX), int(rounded.y() * overlayY), int(rounded.width() * overlayX),
                          int(rounded.height() * overlayY));
    }

    QFont font;
    QColor color;
    int x = 0;
    int y = 0;
    const QString text = settings->watermarkContent(font, color, x, y);
    if (!text.isEmpty()) {
        data.watermark.text = text;
        data.watermark.color = color;
        data.watermark.font = font;
        data.watermark.x = x;
        data.watermark.y = y;
    }
    return data;
}

void IVisualizer::convertCaptureImage(QImage image)
{
    // No camera, no picture: nothing to take.
    if (image.isNull())
        return;
    if (IImageTansformThread *thread = worker())
        thread->pushVisualizerData(captureData(image));
}

void IVisualizer::slVisualizerImage(QImage image, QString path)
{
    // A fixed file name overwrites the last photo: its entry is kept, with the new picture.
    if (onView() && g_file_rule == 3 && !m_photoPaths.isEmpty() && m_photoPaths.last() == path) {
        m_photoImages.last() = image;
        return;
    }
    m_photoPaths.append(path);
    m_photoImages.append(image);
    if (ITimeMsgBox *toast = ITimeMsgBox::instance())
        toast->showMessageBox(tr("拍照成功"), 1000, ITimeMsgBox::kCentre);
}
