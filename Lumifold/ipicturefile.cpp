#include "ipicturefile.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

quint32 littleEndian32(const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }

// The entropy-coded data of a scan runs to the next marker: an 0xFF that is neither a stuffed
// zero nor a restart marker. Returns its position, or size when the data ends first.
qint64 endOfScan(const uchar *data, qint64 size, qint64 i)
{
    while (i < size) {
        const void *ff = std::memchr(data + i, 0xFF, size_t(size - i));
        if (!ff)
            return size;
        i = static_cast<const uchar *>(ff) - data;
        if (i + 1 >= size)
            return size;
        const uchar next = data[i + 1];
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
            i += 2;
        else if (next == 0xFF)
            ++i; // fill before a marker
        else
            return i;
    }
    return size;
}

// Walks the segments from the start-of-image marker to the end-of-image marker. A structure it
// cannot follow is left to the decoder; only data that ends before the end marker is cut off.
bool jpegComplete(const uchar *data, qint64 size)
{
    qint64 i = 2;
    for (;;) {
        if (i >= size)
            return false;
        if (data[i] != 0xFF)
            return true;
        while (i < size && data[i] == 0xFF)
            ++i;
        if (i >= size)
            return false;
        const uchar marker = data[i++];
        if (marker == 0xD9)
            return true;
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (i + 2 > size)
            return false;
        const qint64 length = qint64(data[i]) << 8 | data[i + 1];
        if (length < 2)
            return true;
        i += length;
        if (i > size)
            return false;
        if (marker == 0xDA)
            i = endOfScan(data, size, i);
    }
}

// Bit depth and compression of a BMP header of the kinds bmpProblem takes; 0 for both otherwise.
struct BmpCoding
{
    int bits = 0;
    quint32 compression = 0;
};

BmpCoding bmpCoding(const uchar *head, qint64 headSize)
{
    BmpCoding coding;
    if (headSize < 34 || head[0] != 'B' || head[1] != 'M')
        return coding;
    const quint32 infoSize = littleEndian32(head + 14);
    if (infoSize != 40 && infoSize != 64 && infoSize != 108 && infoSize != 124)
        return coding;
    coding.bits = head[28] | head[29] << 8;
    coding.compression = littleEndian32(head + 30);
    return coding;
}

constexpr quint32 kRle8 = 1, kRle4 = 2;

bool runLength(const BmpCoding &coding)
{
    return (coding.compression == kRle8 && coding.bits == 8) || (coding.compression == kRle4 && coding.bits == 4);
}

// Follows the run-length codes from at as Qt's reader does (their pixels are skipped, not read).
// Incomplete when the data ends before the end-of-bitmap code or the last row's end of line: the
// rows not reached would keep whatever the decoder's memory held. Damaged for a run past its
// row's end, which the reader cuts short and so reads the codes after it out of step.
IPictureFile::Problem followRuns(const uchar *data, qint64 size, qint64 at, qint64 width, qint64 rows, bool fourBit)
{
    qint64 x = 0, y = 0;
    while (y < rows) {
        if (size - at < 2)
            return IPictureFile::Incomplete;
        const uchar count = data[at], code = data[at + 1];
        at += 2;
        if (count > 0) { // count pixels of one colour
            x += count;
        } else if (code == 0) { // end of line
            x = 0;
            ++y;
            continue;
        } else if (code == 1) { // end of bitmap
            return IPictureFile::Readable;
        } else if (code == 2) { // a jump right and up, kept inside the picture
            if (size - at < 2)
                return IPictureFile::Incomplete;
            x = std::min(x + data[at], width - 1);
            y = std::min(y + data[at + 1], rows - 1);
            at += 2;
        } else { // code pixels stored as they are, padded to a 16-bit boundary
            const qint64 bytes = fourBit ? (code + 1) / 2 : code;
            if (size - at < bytes)
                return IPictureFile::Incomplete;
            at += std::min(size - at, (bytes + 1) / 2 * 2);
            x += code;
        }
        if (x > width)
            return IPictureFile::Damaged;
    }
    return IPictureFile::Readable;
}

} // namespace

bool IPictureFile::isRunLengthBmp(const uchar *head, qint64 headSize)
{
    return runLength(bmpCoding(head, headSize));
}

IPictureFile::Problem IPictureFile::bmpProblem(const uchar *head, qint64 headSize, qint64 fileSize, qint64 *padding)
{
    if (padding)
        *padding = 0;
    headSize = std::min(headSize, fileSize);
    if (headSize < 18)
        return Incomplete;
    const quint32 offset = littleEndian32(head + 10);
    const quint32 infoSize = littleEndian32(head + 14);
    // Qt's reader takes these header sizes as they are meant; any other it reads as the oldest
    // header, which states a size but no rows where they are, and decodes whatever memory held.
    const bool old = infoSize == 12;
    if (!old && infoSize != 40 && infoSize != 64 && infoSize != 108 && infoSize != 124)
        return UnknownKind;
    if (headSize < 14 + qint64(infoSize))
        return Incomplete;
    const auto little16 = [head](int at) { return int(qint16(quint16(head[at] | head[at + 1] << 8))); };
    const qint64 width = old ? little16(18) : qint32(littleEndian32(head + 18));
    const qint64 height = old ? little16(20) : qint32(littleEndian32(head + 22));
    const int bits = old ? little16(24) : int(head[28] | head[29] << 8);
    const quint32 compression = old ? 0 : littleEndian32(head + 30);
    qint64 rowsAt = qint64(14) + infoSize;
    if (infoSize == 40 && compression == 3)
        rowsAt += 12; // the colour masks
    if (bits >= 1 && bits <= 8) {
        const quint32 used = old ? 0 : littleEndian32(head + 46);
        rowsAt += (used > 0 && used <= 256 ? qint64(used) : qint64(1) << bits) * (old ? 3 : 4);
    }
    if (fileSize < rowsAt)
        return Incomplete;
    rowsAt = std::max(rowsAt, qint64(offset));
    // Run-length rows state no size of their own: their codes tell where the data ends.
    if (!old && runLength({bits, compression}) && width > 0 && height != 0 && headSize >= fileSize)
        return followRuns(head, fileSize, rowsAt, width, qAbs(height), bits == 4);
    // A size or depth the reader refuses is its to refuse.
    if ((compression != 0 && compression != 3) || width <= 0 || height == 0 || bits <= 0 || bits > 32)
        return Readable;
    // Width and depth are bounded above (31 and 6 bits), the rows are counted by division: no
    // header makes these overflow.
    const qint64 stride = (width * bits + 31) / 32 * 4;
    const qint64 lastRow = (width * bits + 7) / 8;
    const qint64 rows = qAbs(height);
    if (fileSize - rowsAt < lastRow || (fileSize - rowsAt - lastRow) / stride < rows - 1)
        return Incomplete;
    const qint64 end = rowsAt + stride * (rows - 1);
    // Many writers leave out the last row's padding; the reader drops a row it cannot read whole.
    if (padding)
        *padding = std::max<qint64>(0, end + stride - fileSize);
    return Readable;
}

qint64 IPictureFile::bmpPadding(const uchar *data, qint64 size)
{
    qint64 padding = 0;
    if (size < 2 || data[0] != 'B' || data[1] != 'M' || bmpProblem(data, size, size, &padding) != Readable)
        return 0;
    return padding;
}

QSize IPictureFile::statedSize(QImageReader &reader)
{
    QSize size = reader.size();
    // A BMP stored top-down states a negative height.
    if (reader.format() == "bmp" && size.height() < 0 && size.height() > std::numeric_limits<int>::min())
        size.setHeight(-size.height());
    return size;
}

namespace {

// An open picture file: the reader on the file, or on its bytes where they had to be read
// whole to be judged.
struct OpenPicture
{
    QFile file;
    QByteArray bytes;
    QBuffer buffer;
    QImageReader reader;
    bool runLength = false;
};

IPictureFile::Problem openPicture(const QString &path, OpenPicture &open)
{
    if (!IPictureFile::isRegularFile(path)) {
        if (!QFileInfo::exists(path))
            return IPictureFile::Missing;
        qWarning() << "not a regular file, not read:" << path;
        return IPictureFile::NotAFile;
    }
    open.file.setFileName(path);
    if (!open.file.open(QIODevice::ReadOnly)) {
        qWarning() << "picture cannot be opened:" << path << open.file.errorString();
        return IPictureFile::Damaged;
    }
    if (open.file.size() == 0) {
        qWarning() << "empty file, not read:" << path;
        return IPictureFile::Empty;
    }
    const QByteArray format = QImageReader::imageFormat(&open.file);
    QIODevice *device = &open.file;
    IPictureFile::Problem found = IPictureFile::Readable;
    if (format == "jpeg") {
        // Cut off anywhere: only the whole data tells.
        open.bytes = open.file.readAll();
        if (!IPictureFile::isComplete(reinterpret_cast<const uchar *>(open.bytes.constData()), open.bytes.size()))
            found = IPictureFile::Incomplete;
        open.buffer.setBuffer(&open.bytes);
        open.buffer.open(QIODevice::ReadOnly);
        device = &open.buffer;
    } else if (format == "bmp") {
        QByteArray head = open.file.peek(IPictureFile::kBmpHeadSize);
        open.runLength = IPictureFile::isRunLengthBmp(reinterpret_cast<const uchar *>(head.constData()), head.size());
        // Runs are followed to their end: the whole data is judged, and decoded from memory.
        if (open.runLength)
            head = open.bytes = open.file.readAll();
        qint64 padding = 0;
        found = IPictureFile::bmpProblem(reinterpret_cast<const uchar *>(head.constData()), head.size(),
                                         open.runLength ? head.size() : open.file.size(), &padding);
        if (found == IPictureFile::Readable && padding > 0)
            open.bytes = open.file.readAll() + QByteArray(int(padding), '\0');
        if (found == IPictureFile::Readable && !open.bytes.isEmpty()) {
            open.buffer.setBuffer(&open.bytes);
            open.buffer.open(QIODevice::ReadOnly);
            device = &open.buffer;
        }
    }
    if (found == IPictureFile::Incomplete) {
        qWarning() << "picture cut off before its end, not read:" << path;
        return found;
    }
    if (found == IPictureFile::UnknownKind) {
        qWarning() << "picture header of an unknown kind, not read:" << path;
        return found;
    }
    if (found == IPictureFile::Damaged) {
        qWarning() << "picture data broken, not read:" << path;
        return found;
    }
    open.reader.setDevice(device);
    open.reader.setFormat(format);
    open.reader.setAutoTransform(true);
    // A size the reader cannot tell (no reader for the format, a broken header) is no size a
    // decoder may be trusted with.
    const QSize size = IPictureFile::statedSize(open.reader);
    if (!size.isValid() || size.isEmpty()) {
        qWarning() << "picture size unknown, not read:" << path;
        return IPictureFile::UnknownKind;
    }
    if (qint64(size.width()) * size.height() > IPictureFile::kMaxPixels) {
        qWarning() << "picture of" << size.width() << "x" << size.height() << "pixels is past the limit of"
                   << IPictureFile::kMaxPixels << "pixels, not read:" << path;
        return IPictureFile::TooLarge;
    }
    return IPictureFile::Readable;
}

QImage decodeOpened(const QString &path, OpenPicture &open, IPictureFile::Problem *problem)
{
    const QImage image = IPictureFile::decode(open.reader, open.runLength);
    if (image.isNull()) {
        qWarning() << "picture cannot be decoded:" << path << open.reader.errorString();
        if (problem)
            *problem = IPictureFile::Damaged;
    }
    return image;
}

} // namespace

QImage IPictureFile::decode(QImageReader &reader, bool runLengthBmp)
{
    QImage image;
    if (runLengthBmp) {
        // Qt's reader decodes into a picture of the right size and format that it is handed, and
        // leaves the pixels the runs skip or never reach as they were.
        image = QImage(statedSize(reader), QImage::Format_Indexed8);
        if (image.isNull())
            return image;
        image.fill(0);
    }
    if (!reader.read(&image))
        return QImage();
    return image;
}

bool IPictureFile::isRegularFile(const QString &path)
{
    // QFileInfo follows links: a link to a pipe or a device is no file.
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool IPictureFile::isComplete(const uchar *data, qint64 size)
{
    if (!data || size < 2)
        return true;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return jpegComplete(data, size);
    if (data[0] == 'B' && data[1] == 'M')
        return bmpProblem(data, size, size) == Readable;
    return true;
}

IPictureFile::Problem IPictureFile::problem(const QString &path)
{
    OpenPicture open;
    return openPicture(path, open);
}

bool IPictureFile::mayOpen(const QString &path)
{
    return problem(path) == Readable;
}

QImage IPictureFile::read(const QString &path, Problem *problem)
{
    OpenPicture open;
    const Problem found = openPicture(path, open);
    if (problem)
        *problem = found;
    return found == Readable ? decodeOpened(path, open, problem) : QImage();
}

bool IPictureFile::needsTurning(const QString &path)
{
    return isRegularFile(path) && QImageReader(path).transformation() != QImageIOHandler::TransformationNone;
}

QImage IPictureFile::readThumbnail(const QString &path, const QSize &box, Qt::AspectRatioMode mode, Problem *problem)
{
    OpenPicture open;
    const Problem found = openPicture(path, open);
    if (problem)
        *problem = found;
    if (found != Readable)
        return QImage();
    const QSize full = statedSize(open.reader);
    if (!box.isEmpty()) {
        // The size and the scaled size are those of the pixels as stored, before the turn.
        const bool across = open.reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize fitted = full.scaled(across ? box.transposed() : box, mode);
        // Only ever smaller: a small picture is read whole and scaled up by the caller.
        if (fitted.width() < full.width() && fitted.height() < full.height())
            open.reader.setScaledSize(fitted);
    }
    return decodeOpened(path, open, problem);
}
