/*
 * Turns one book scan into saved pages. scanBook has the spread engine flatten the photo, with or
 * without a laser picture pair, then picks the pages that are not blank and passes each to
 * SaveScannerImage under its own path. When the engine refuses the photo, control goes to
 * keepBookPhotoWhole, which saves it as a single page and announces the path.
 */
#include "iimagetansformthread.h"

#include <QDebug>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "opencv/ialgorithmapi.h"
#include "opencv/iopencvapi.h"

namespace {

// The debug copies of a book scan go to the data folder, never among the user's pictures.
void writeDebugPicture(const cv::Mat &mat, const char *name)
{
    // cv::imwrite throws on an empty matrix, so a missing picture is skipped here.
    if (!mat.empty())
        cv::imwrite((IDataPath(QStringLiteral("other")) + "/" + name).toStdString(), mat);
}

} // namespace

void IImageTansformThread::scanBook(const ScannerData &data, cv::Mat picture)
{
    cv::Mat whole, left, right;
    // Filled in by the engine: index 0 stands for the left page, or for the whole spread when it
    // is not split, and index 1 for the right page.
    int blank[2] = {0, 0};
    const int split = data.splitPages ? 1 : 0;
    const int removeBlank = data.removeBlankPage ? 1 : 0;
    int result = -1;
    if (data.photo.hasLaser) {
        if (data.laserImage.isNull() || data.noLaserImage.isNull()) {
            qDebug() << "error---->laserImg or noLaserImg is null";
            emit sgError(NoPicture);
            return;
        }
        cv::Mat laser = IOpencvApi::cvImage2Mat(data.laserImage);
        cv::Mat plain = IOpencvApi::cvImage2Mat(data.noLaserImage);
        toThreeChannels(picture);
        toThreeChannels(laser);
        toThreeChannels(plain);
        if (data.photo.save3Photo) {
            writeDebugPicture(picture, "1.bmp");
            writeDebugPicture(laser, "2.bmp");
            writeDebugPicture(plain, "3.bmp");
            qDebug() << "save photo--->cvBookSpreadWithLaser" << picture.cols << picture.rows;
        }
        qDebug() << "with laser--->0";
        // The plain picture goes before the laser one, unlike the numbering of the debug copies
        // above.
        result = s_bookSpreadWithLaser(picture, plain, laser, whole, left, right, split, blank, data.trim,
                                       removeBlank, data.fingerCot);
        qDebug() << "with laser--->1" << result;
    } else {
        if (data.photo.save3Photo) {
            writeDebugPicture(picture, "1.bmp");
            qDebug() << "save photo--->cvBookSpreadNoLaser" << picture.cols << picture.rows;
        }
        toThreeChannels(picture);
        qDebug() << "no laser--->0";
        result = s_bookSpreadNoLaser(picture, whole, left, right, split, blank, data.trim, removeBlank,
                                     data.fingerCot);
        qDebug() << "no laser--->1" << result << picture.cols << picture.rows << left.cols << right.cols;
    }
    if (result < 0) {
        qDebug() << "激光拍书失败--->" << result;
        keepBookPhotoWhole(data, std::move(picture));
        return;
    }

    // With splitting and blank removal on, blank = {1, 0} saves just the right page; with removal
    // off, the same flags save both. If nothing is left to save, the scan ends in NoPicture.
    bool saveWhole = false, saveLeft = false, saveRight = false;
    if (!split) {
        saveWhole = !removeBlank || blank[0] == 0;
    } else {
        saveLeft = !removeBlank || blank[0] == 0;
        saveRight = !removeBlank || blank[1] == 0;
    }
    if (!saveWhole && !saveLeft && !saveRight) {
        emit sgError(NoPicture);
        return;
    }

    auto savePage = [&](cv::Mat page, const QString &path, const char *side) {
        if (data.photo.oldBook) {
            qDebug() << QStringLiteral("1--->cvAncientBookinpain%1").arg(QLatin1String(side));
            page = IAlgorithmApi::cvAncientBookinpain(page);
            qDebug() << QStringLiteral("2--->cvAncientBookinpain%1").arg(QLatin1String(side));
        }
        SaveScannerImage(data.colorMode, data.watermark, path, std::move(page), -1, data.photo);
    };

    if (saveWhole) {
        const QString path = savePath(data.photo, data.photoFormat, QString(), false);
        m_leftPending = true;
        m_rightExpected = false;
        savePage(std::move(whole), path, "");
        return;
    }
    QString leftPath;
    if (saveLeft)
        leftPath = savePath(data.photo, data.photoFormat, QStringLiteral("-l"), false);
    // Derived from the left path so that both names differ in the page mark alone and isSpread can
    // pair them later: "a-l(2).jpg" gives "a-r(2).jpg". A right page without a left one gets a
    // path of its own.
    const QString rightPath = !saveRight ? QString()
                              : saveLeft ? rightPagePath(leftPath)
                                         : savePath(data.photo, data.photoFormat, QStringLiteral("-r"), false);
    // Both flags are set before the first save, so they already describe the full pair while the
    // left page is being handled.
    m_leftPending = saveLeft;
    m_rightExpected = saveRight;
    if (saveLeft)
        savePage(std::move(left), leftPath, "-left");
    if (saveRight)
        savePage(std::move(right), rightPath, "-right");
}

void IImageTansformThread::keepBookPhotoWhole(const ScannerData &data, cv::Mat picture)
{
    // A cover, a plate or a single page is part of the book: kept as the photo it is, not lost.
    IPhotoSettings settings = data.photo;
    // A page that is not a spread never goes over a spread being replaced: it becomes a page of
    // its own, and the next scan may still replace.
    if (settings.takePhoto.replaces() && settings.takePhoto.isPair)
        settings.takePhoto.active = false;
    clearPairState();
    // Emptied before saving, so that a path left by an earlier scan is not announced below as this
    // one's.
    m_savedPath.clear();
    // Both calls take the changed copy of the settings; with data.photo in either, the replacement
    // switched off above would be active again.
    SaveScannerImage(data.colorMode, data.watermark, savePath(settings, data.photoFormat, QString(), false),
                     std::move(picture), -1, settings);
    if (!m_savedPath.isEmpty())
        emit sgScanKeptWhole(m_savedPath);
}
