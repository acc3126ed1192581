#include "iimagetansformthread.h"

#include <QDebug>

#include <opencv2/imgproc.hpp>

#include "opencv/iopencvapi.h"

void IImageTansformThread::ScannerImage()
{
    ScannerData data;
    {
        QMutexLocker lock(&m_mutex);
        if (m_scannerQueue.isEmpty())
            return;
        data = m_scannerQueue.first();
    }

    try {
        if (data.stillImage.isNull() || (data.stillImage.width() == 0 && data.stillImage.height() == 0)) {
            qDebug() << "IImageTansformThread-->error---->still image is null";
            emit sgError(NoPicture);
        } else {
            cv::Mat picture = IOpencvApi::cvImage2Mat(data.stillImage);
            const QSize size = data.captureSize;
            if (!size.isEmpty() && (picture.cols != size.width() || picture.rows != size.height()))
                cv::resize(picture, picture, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_LINEAR);
            processScan(data, picture);
        }
    } catch (const std::exception &e) {
        qDebug() << "scan processing failed:" << e.what();
        clearPairState();
        emit sgError(NoPicture);
    }

    QMutexLocker lock(&m_mutex);
    m_scannerQueue.removeFirst();
}

// Stand-in until the processing by scan mode is built: every scan is saved as the still
// picture at capture size, without trim, flattening or colour mode.
void IImageTansformThread::processScan(const ScannerData &data, cv::Mat picture)
{
    const QString path = savePath(data.photo, data.photoFormat, QString(), false);
    SaveMat(picture, path, data.watermark, data.photo);
}
