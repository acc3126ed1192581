#include "ipdfpicture.h"
#include "ipdfpicture_coding.h"
#include "ipicturefile.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QImageReader>

#include <algorithm>

#include <zlib.h>

namespace {

quint32 checksum(quint32 crc, const char *data, qint64 size)
{
    return quint32(crc32(uLong(crc), reinterpret_cast<const Bytef *>(data), uInt(size)));
}

bool readFile(const QString &path, QByteArray &data)
{
    // A pipe or a device would block the worker or never end.
    if (!IPictureFile::isRegularFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool withinLimit(const QSize &size)
{
    return size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() <= IPictureFile::kMaxPixels;
}

// The picture as the page shows it: upright, transparency over the white sheet.
QImage decoded(const QByteArray &stored)
{
    QByteArray data = stored; // shared unless padded
    if (const qint64 padding = IPictureFile::bmpPadding(reinterpret_cast<const uchar *>(stored.constData()), stored.size()))
        data.append(QByteArray(int(padding), '\0'));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!withinLimit(IPictureFile::statedSize(reader)))
        return QImage();
    const QImage picture = IPictureFile::decode(
        reader, IPictureFile::isRunLengthBmp(reinterpret_cast<const uchar *>(data.constData()), data.size()));
    if (picture.isNull() || !picture.hasAlphaChannel())
        return picture;
    // Blended by hand: Qt's fill and painter leave a row past 32,767 pixels untouched.
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    QImage sheet(picture.size(), QImage::Format_RGB888);
    if (straight.isNull() || sheet.isNull())
        return QImage();
    for (int y = 0; y < sheet.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
        uchar *to = sheet.scanLine(y);
        for (int x = 0; x < sheet.width(); ++x) {
            const int a = qAlpha(from[x]);
            const auto over = [a](int c) { return uchar((c * a + 255 * (255 - a) + 127) / 255); };
            to[3 * x] = over(qRed(from[x]));
            to[3 * x + 1] = over(qGreen(from[x]));
            to[3 * x + 2] = over(qBlue(from[x]));
        }
    }
    return sheet;
}

// Qt calls no picture of one bit per pixel grey, though nearly every one is black and white.
bool greyOnly(const QImage &picture)
{
    if (picture.depth() != 1)
        return picture.isGrayscale();
    const QVector<QRgb> colours = picture.colorTable();
    return std::all_of(colours.begin(), colours.end(), [](QRgb c) { return qIsGray(c); });
}

IPdfPicture::Coding codingOf(const QImage &picture)
{
    if (!greyOnly(picture))
        return pdfcoding::fitsJpeg(picture.size()) ? IPdfPicture::Jpeg : IPdfPicture::Colour;
    const QImage greyPicture = picture.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < greyPicture.height(); ++y) {
        const uchar *line = greyPicture.constScanLine(y);
        for (int x = 0; x < greyPicture.width(); ++x)
            if (line[x] != 0 && line[x] != 255)
                return IPdfPicture::Grey;
    }
    return IPdfPicture::BlackWhite;
}

} // namespace

bool IPdfPicture::inspect(const QString &path, IPdfPicture &picture)
{
    QByteArray data;
    if (!readFile(path, data)) {
        qDebug() << "pdf picture cannot be read:" << path;
        return false;
    }
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (!withinLimit(IPictureFile::statedSize(reader))) {
        qDebug() << "pdf picture of unknown size or past the limit:" << path << reader.size();
        return false;
    }
    picture.m_path = path;
    picture.m_fileSize = data.size();
    picture.m_checksum = checksum(0, data.constData(), data.size());
    if (format == "jpeg") {
        const pdfcoding::JpegHeader header = pdfcoding::readJpeg(data);
        if (!header.whole) {
            qDebug() << "pdf picture is a damaged JPEG:" << path;
            return false;
        }
        const QImageIOHandler::Transformations turn = reader.transformation();
        if (header.embeddable()) {
            // A photo to be turned goes in decoded, upright: its own data would stand as stored.
            // Its kind and size are those of the header the decoder has read to its end, so it
            // is decoded once, when it is coded: a JPEG again, or grey.
            const bool across = turn & QImageIOHandler::TransformationRotate90;
            picture.m_coding = turn == QImageIOHandler::TransformationNone ? StoredJpeg
                               : header.components == 3                     ? Jpeg
                                                                            : Grey;
            picture.m_size = across ? QSize(header.height, header.width) : QSize(header.width, header.height);
            picture.m_components = header.components;
            return true;
        }
    } else if (format == "bmp"
               && IPictureFile::bmpProblem(reinterpret_cast<const uchar *>(data.constData()), data.size(), data.size())
                      != IPictureFile::Readable) {
        qDebug() << "pdf picture is a cut BMP file or one of an unknown header:" << path;
        return false;
    }
    const QImage image = decoded(data);
    if (image.isNull()) {
        qDebug() << "pdf picture cannot be decoded:" << path;
        return false;
    }
    picture.m_coding = codingOf(image);
    picture.m_size = image.size();
    picture.m_components = picture.m_coding == Jpeg || picture.m_coding == Colour ? 3 : 1;
    return true;
}

bool IPdfPicture::streamAsInspected(const std::function<void(const char *, size_t)> &sink) const
{
    // A pipe or a device would block the worker or never end.
    if (!IPictureFile::isRegularFile(m_path))
        return false;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != m_fileSize)
        return false;
    QByteArray piece;
    quint32 crc = 0;
    qint64 total = 0;
    while (!(piece = file.read(1 << 20)).isEmpty()) {
        crc = checksum(crc, piece.constData(), piece.size());
        total += piece.size();
        sink(piece.constData(), size_t(piece.size()));
    }
    return file.error() == QFileDevice::NoError && total == m_fileSize && crc == m_checksum;
}

bool IPdfPicture::unchanged() const
{
    if (streamAsInspected([](const char *, size_t) {}))
        return true;
    qDebug() << "pdf picture changed or gone since it was checked:" << m_path;
    return false;
}

bool IPdfPicture::code(const std::function<void(const char *, size_t)> &sink) const
{
    if (m_coding == StoredJpeg) {
        // Handed on as it is read: the document holds this page's data once, in the writer.
        const bool same = streamAsInspected(sink);
        if (!same)
            qDebug() << "pdf picture changed while the document was written:" << m_path;
        return same;
    }
    QByteArray data;
    if (!readFile(m_path, data) || data.size() != m_fileSize
        || checksum(0, data.constData(), data.size()) != m_checksum) {
        qDebug() << "pdf picture changed or gone while the document was written:" << m_path;
        return false;
    }
    // The same bytes decode to the same pixels: the coding chosen for them still holds.
    const QImage image = decoded(data);
    data.clear();
    if (image.size() != m_size)
        return false;
    switch (m_coding) {
    case Grey:
        return pdfcoding::deflate(image.convertToFormat(QImage::Format_Grayscale8), sink);
    case Colour:
        return pdfcoding::deflate(image.convertToFormat(QImage::Format_RGB888), sink);
    case BlackWhite:
        return pdfcoding::codeG4(image.convertToFormat(QImage::Format_Grayscale8), sink);
    default:
        return pdfcoding::codeJpeg(image, sink);
    }
}
