#include "iimagetansformthread.h"
#include "ipicturefile.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryFile>

#include <hpdf.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One point is 1/72 inch; the pages are laid out in pixels at 300 dots per inch.
constexpr double kPointsPerPixel = 72.0 / 300.0;

// The first frame header of a JPEG stream: only baseline, extended and progressive 8-bit grey or
// YCbCr pictures are placed as they are; anything else (CMYK, 12-bit, arithmetic or lossless
// coding) is decoded and written again.
bool isPlainJpeg(const QByteArray &data)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const int n = data.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    int i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF)
            return false;
        const unsigned char marker = p[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const int length = (p[i + 2] << 8) | p[i + 3];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (i + 10 > n)
                return false;
            const int precision = p[i + 4];
            const int components = p[i + 9];
            return (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && precision == 8
                   && (components == 1 || components == 3);
        }
        if (marker == 0xDA || length < 2)
            return false;
        i += 2 + length;
    }
    return false;
}

void onHpdfError(HPDF_STATUS error, HPDF_STATUS detail, void *userData)
{
    *static_cast<HPDF_STATUS *>(userData) = error;
    qDebug() << "pdf library error" << Qt::hex << error << Qt::dec << detail;
}

// The picture as the page shows it: transparency over the white sheet.
QImage onWhite(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    QImage sheet(picture.size(), QImage::Format_RGB888);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, picture);
    return sheet;
}

// A decoded picture in the smallest lossless form that keeps it: black-and-white at one bit per
// pixel (CCITT G4), grey as grey (Flate); only colour is coded as JPEG.
HPDF_Image decodedImage(HPDF_Doc pdf, const QImage &read)
{
    const QImage picture = onWhite(read);
    const int w = picture.width(), h = picture.height();
    if (picture.isGrayscale()) {
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        bool bilevel = true;
        for (int y = 0; bilevel && y < h; ++y) {
            const uchar *line = grey.constScanLine(y);
            for (int x = 0; x < w; ++x)
                if (line[x] != 0 && line[x] != 255) {
                    bilevel = false;
                    break;
                }
        }
        if (bilevel) {
            const int stride = (w + 7) / 8;
            std::vector<HPDF_BYTE> bits(size_t(stride) * h, 0);
            for (int y = 0; y < h; ++y) {
                const uchar *line = grey.constScanLine(y);
                HPDF_BYTE *out = bits.data() + size_t(stride) * y;
                for (int x = 0; x < w; ++x)
                    if (line[x] == 0)
                        out[x >> 3] |= HPDF_BYTE(0x80 >> (x & 7));
            }
            // The G4 coder takes set bits as black; the decoder's BlackIs1 then has to stay false.
            return HPDF_Image_LoadRaw1BitImageFromMem(pdf, bits.data(), HPDF_UINT(w), HPDF_UINT(h), HPDF_UINT(stride),
                                                      HPDF_FALSE, HPDF_TRUE);
        }
        std::vector<HPDF_BYTE> pixels(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            std::copy_n(grey.constScanLine(y), w, pixels.data() + size_t(w) * y);
        return HPDF_LoadRawImageFromMem(pdf, pixels.data(), HPDF_UINT(w), HPDF_UINT(h), HPDF_CS_DEVICE_GRAY, 8);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG", 92))
        return nullptr;
    return HPDF_LoadJpegImageFromMem(pdf, reinterpret_cast<const HPDF_BYTE *>(jpeg.constData()), HPDF_UINT(jpeg.size()));
}

// The picture file as a PDF image: a plain JPEG file goes in with its own data, untouched.
HPDF_Image pictureImage(HPDF_Doc pdf, const QString &path)
{
    if (!IPictureFile::mayOpen(path))
        return nullptr;
    // A photo to be turned goes in decoded, upright: its own data would stand as stored.
    if (IPictureFile::needsTurning(path)) {
        const QImage upright = IPictureFile::read(path);
        return upright.isNull() ? nullptr : decodedImage(pdf, upright);
    }
    QFile file(path);
    if (QImageReader(path).format() == "jpeg" && file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        if (isPlainJpeg(data)) {
            if (HPDF_Image image = HPDF_LoadJpegImageFromMem(pdf, reinterpret_cast<const HPDF_BYTE *>(data.constData()),
                                                             HPDF_UINT(data.size())))
                return image;
            // A JPEG the library cannot take as it is still goes in, decoded.
            HPDF_ResetError(pdf);
        }
    }
    const QImage picture = IPictureFile::read(path);
    return picture.isNull() ? nullptr : decodedImage(pdf, picture);
}

} // namespace

// The PDF goes to a temporary file beside the target and replaces it only when whole: a failed
// or stopped export leaves no partial file and never destroys the file that was there.
bool IImageTansformThread::pdfPass()
{
    QString target;
    QStringList pictures;
    bool fit = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_pdfPictures.isEmpty())
            return true;
        target = m_pdfTarget;
        pictures.swap(m_pdfPictures);
        fit = m_pdfFit;
    }
    emit sgScheduleValue(1);

    const QFileInfo targetInfo(target);
    QTemporaryFile temporary(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName()
                             + QStringLiteral(".XXXXXX"));
    HPDF_STATUS error = HPDF_OK;
    HPDF_Doc pdf = nullptr;
    bool ok = temporary.open();
    if (!ok)
        qDebug() << "pdf target cannot be written:" << target << temporary.errorString();
    else
        temporary.close();
    if (ok) {
        pdf = HPDF_New(onHpdfError, &error);
        ok = pdf && HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL) == HPDF_OK;
    }
    const int n = pictures.size();
    bool missing = false;
    for (int k = 1; ok && k <= n; ++k) {
        HPDF_Page page = HPDF_AddPage(pdf);
        ok = page && HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT) == HPDF_OK;
        if (!ok)
            break;
        const double pageHeight = HPDF_Page_GetHeight(page);
        HPDF_Image image = pictureImage(pdf, pictures.at(k - 1));
        if (!image) {
            // The page stays, empty, so the document keeps one page per picture.
            qDebug() << "pdf picture cannot be read:" << pictures.at(k - 1);
            batchError(NoPicture, pictures.at(k - 1));
            missing = true;
            HPDF_ResetError(pdf);
            error = HPDF_OK;
        } else {
            const QSize size(int(HPDF_Image_GetWidth(image)), int(HPDF_Image_GetHeight(image)));
            QRect placed(QPoint(0, 0), size);
            if (fit) {
                const QSize area(PdfPageWidth, PdfPageHeight);
                const QSize scaled = size.scaled(area, Qt::KeepAspectRatio);
                placed = QRect(QPoint((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2),
                               scaled);
            }
            ok = HPDF_Page_DrawImage(page, image, HPDF_REAL(placed.x() * kPointsPerPixel),
                                     HPDF_REAL(pageHeight - (placed.y() + placed.height()) * kPointsPerPixel),
                                     HPDF_REAL(placed.width() * kPointsPerPixel),
                                     HPDF_REAL(placed.height() * kPointsPerPixel))
                 == HPDF_OK;
        }
        // The last value comes once the file is in place: 100, or 0 when it is not.
        if (ok && k < n)
            emit sgScheduleValue(std::max(1, int(100LL * k / n)));
        if (batchAbortRequested()) {
            HPDF_Free(pdf);
            abortBatch(false);
            return false;
        }
    }
    if (ok)
        ok = HPDF_SaveToFile(pdf, QFile::encodeName(temporary.fileName()).constData()) == HPDF_OK;
    if (pdf)
        HPDF_Free(pdf);
    if (ok) {
        // Read for all, written by the owner, as a new file would be.
        temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther);
        ok = std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target).constData())
             == 0;
        if (ok)
            temporary.setAutoRemove(false);
    }
    if (!ok) {
        qDebug() << "pdf not written:" << target << "error" << Qt::hex << error;
        batchError(NoPicture, target);
        emit sgScheduleValue(0);
        return true;
    }
    // A document with an empty page for an unreadable picture is kept, but not announced as done.
    emit sgScheduleValue(missing ? 0 : 100);
    return true;
}
