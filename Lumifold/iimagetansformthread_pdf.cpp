#include "iimagetansformthread.h"
#include "ipicturefile.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

#include <hpdf.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <unistd.h>

#include <jpeglib.h>
#include <jerror.h>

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

struct JpegCheck
{
    jpeg_error_mgr manager; // first: libjpeg hands its address back
    std::jmp_buf jump;
    bool damaged;
};

[[noreturn]] void jpegFatal(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegCheck *>(info->err)->jump, 1);
}

void jpegMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    // Warnings about markers leave the picture whole; the others mean coded data is missing or
    // wrong, and libjpeg would paint it grey.
    switch (info->err->msg_code) {
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
        break;
    default:
        reinterpret_cast<JpegCheck *>(info->err)->damaged = true;
    }
}

// Whether the JPEG data decodes to its end: a header can pass while the data is cut short or
// states a height of 0. Decoded at an eighth of its size, which still reads every coded unit.
bool jpegIsWhole(const QByteArray &data)
{
    jpeg_decompress_struct info;
    JpegCheck check;
    check.damaged = false;
    info.err = jpeg_std_error(&check.manager);
    check.manager.error_exit = jpegFatal;
    check.manager.emit_message = jpegMessage;
    if (setjmp(check.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * JDIMENSION(info.output_components), 1);
    while (!check.damaged && info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, row, 1);
    if (!check.damaged)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !check.damaged;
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
        if (!jpegIsWhole(data)) {
            qDebug() << "pdf picture is a damaged JPEG:" << path;
            return nullptr;
        }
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

// The bytes a loaded picture adds to the written document at most: its data as stored (a JPEG
// file's own, or the G4 coding made on loading), or, for data the library deflates on saving,
// what deflate makes of it at worst.
qint64 embeddedSize(HPDF_Image image)
{
    const uLong stored = HPDF_Stream_Size(image->stream);
    return qint64((image->filter & HPDF_STREAM_FILTER_FLATE_DECODE) ? compressBound(stored) : stored);
}

// Sets the page for a picture of the given pixel size and returns where the picture lies on it,
// in points from the page's top left. Fitted pictures and unscaled ones that fit stay on A4; an
// unscaled picture larger than A4 gets a page of its own size at 300 dpi, so nothing is cut, and
// one past the largest page the library makes is scaled down into that page.
bool layOutPage(HPDF_Page page, const QSize &size, bool fit, QRectF &drawn)
{
    const QSize a4(IImageTansformThread::PdfPageWidth, IImageTansformThread::PdfPageHeight);
    if (fit || (size.width() <= a4.width() && size.height() <= a4.height())) {
        QRect placed(QPoint(0, 0), size);
        if (fit) {
            const QSize scaled = size.scaled(a4, Qt::KeepAspectRatio);
            placed = QRect(QPoint((a4.width() - scaled.width()) / 2, (a4.height() - scaled.height()) / 2), scaled);
        }
        drawn = QRectF(placed.x() * kPointsPerPixel, placed.y() * kPointsPerPixel, placed.width() * kPointsPerPixel,
                       placed.height() * kPointsPerPixel);
        return HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT) == HPDF_OK;
    }
    QSizeF own = QSizeF(size) * kPointsPerPixel;
    if (own.width() > HPDF_MAX_PAGE_SIZE || own.height() > HPDF_MAX_PAGE_SIZE)
        own.scale(HPDF_MAX_PAGE_SIZE, HPDF_MAX_PAGE_SIZE, Qt::KeepAspectRatio);
    drawn = QRectF(QPointF(0, 0), own);
    // A strip thinner than the smallest page lies along the top of that page.
    return HPDF_Page_SetWidth(page, HPDF_REAL(std::max<qreal>(own.width(), HPDF_MIN_PAGE_SIZE))) == HPDF_OK
           && HPDF_Page_SetHeight(page, HPDF_REAL(std::max<qreal>(own.height(), HPDF_MIN_PAGE_SIZE))) == HPDF_OK;
}

// libharu writes only to a file it opens by name: it is given the save file's own temporary
// through its descriptor, so the temporary, its permissions and the commit stay QSaveFile's, and
// the document goes out as it is written instead of being held a second time in memory.
bool writePdf(HPDF_Doc pdf, QSaveFile &file, qint64 limit)
{
    const QString temporary = QStringLiteral("/proc/self/fd/%1").arg(file.handle());
    if (HPDF_SaveToFile(pdf, QFile::encodeName(temporary).constData()) != HPDF_OK)
        return false;
    // The library does not check the last flush when it closes the file: a document cut short
    // there lacks its end marker.
    static const QByteArray end("%%EOF\n");
    QFile written(temporary);
    const qint64 size = written.size();
    if (size < end.size() || size > limit || !written.open(QIODevice::ReadOnly) || !written.seek(size - end.size())
        || written.read(end.size()) != end) {
        qDebug() << "pdf written as" << size << "bytes, not whole";
        return false;
    }
    // A delayed write fails in the sync, before the target is replaced.
    return ::fsync(file.handle()) == 0 && file.commit();
}

} // namespace

// The document is written through QSaveFile: the target is replaced only by a complete file, and
// a failed, stopped, refused or short-written export leaves it as it was.
bool IImageTansformThread::pdfPass()
{
    QString target;
    QStringList pictures;
    bool fit = false;
    qint64 limit = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_pdfPictures.isEmpty())
            return true;
        target = m_pdfTarget;
        pictures.swap(m_pdfPictures);
        fit = m_pdfFit;
        limit = m_pdfSizeLimit;
    }
    emit sgScheduleValue(1);

    QSaveFile file(target);
    HPDF_STATUS error = HPDF_OK;
    HPDF_Doc pdf = nullptr;
    bool ok = file.open(QIODevice::WriteOnly);
    if (!ok)
        qDebug() << "pdf target cannot be written:" << target << file.errorString();
    if (ok) {
        pdf = HPDF_New(onHpdfError, &error);
        ok = pdf && HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL) == HPDF_OK;
    }
    const int n = pictures.size();
    bool pictureFailed = false;
    bool tooLarge = false;
    // The document's size at most: what the pictures add, and the pages, their contents and the
    // cross-reference entries, far less than this per page.
    constexpr qint64 pageBytes = 4096;
    qint64 documentBytes = 65536;
    for (int k = 1; ok && k <= n; ++k) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Image image = page ? pictureImage(pdf, pictures.at(k - 1)) : nullptr;
        if (page && !image) {
            // A document missing a page is not the one asked for.
            qDebug() << "pdf picture cannot be read:" << pictures.at(k - 1);
            batchError(NoPicture, pictures.at(k - 1));
            pictureFailed = true;
        }
        if (!image) {
            ok = false;
            break;
        }
        // Refused as soon as it would pass what the library can address, before anything is saved.
        documentBytes += embeddedSize(image) + pageBytes;
        if (documentBytes > limit) {
            qDebug() << "pdf would pass" << limit << "bytes at page" << k << "of" << n << ":" << target;
            tooLarge = true;
            ok = false;
            break;
        }
        QRectF drawn;
        ok = layOutPage(page, QSize(int(HPDF_Image_GetWidth(image)), int(HPDF_Image_GetHeight(image))), fit, drawn)
             && HPDF_Page_DrawImage(page, image, HPDF_REAL(drawn.x()),
                                    HPDF_REAL(HPDF_Page_GetHeight(page) - drawn.bottom()), HPDF_REAL(drawn.width()),
                                    HPDF_REAL(drawn.height()))
                    == HPDF_OK;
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
        ok = writePdf(pdf, file, limit);
    if (pdf)
        HPDF_Free(pdf);
    if (!ok) {
        qDebug() << "pdf not written:" << target << "error" << Qt::hex << error << file.errorString();
        // An unreadable page is named already.
        if (tooLarge)
            batchError(DocumentTooLarge, target);
        else if (!pictureFailed)
            batchError(NoPicture, target);
        emit sgScheduleValue(0);
        return true;
    }
    emit sgScheduleValue(100);
    return true;
}
