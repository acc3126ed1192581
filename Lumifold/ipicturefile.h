#ifndef IPICTUREFILE_H
#define IPICTUREFILE_H

#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

// Opening picture files from folders the user can fill with anything: only regular files
// (links resolved) are opened, since a named pipe or a device would block the worker in open()
// or never end; and a picture whose header states more than kMaxPixels, or whose size Qt's
// readers cannot tell, is refused before it is decoded. Qt's readers and OpenCV read the same
// header fields (through libjpeg, libpng and libtiff, or the BMP header itself), so the size
// judged is the size OpenCV decodes. A file cut off before its end (a JPEG without its end
// marker, a BMP shorter than its header states or whose run-length codes stop before its last
// row) is refused too: the decoders would fill the missing part with grey, black or whatever
// memory held and call it a picture. A refused or unreadable file gives a null picture.
// Pictures come out as they are meant to be seen: a photo's orientation (EXIF) is applied, as
// the batch jobs' decoder applies it.
class IPictureFile
{
public:
    // About a 600 dpi A2 page; a small PNG can state far more, and decoding it would take
    // gigabytes.
    static constexpr qint64 kMaxPixels = 100000000;

    // Why a file gives no picture.
    enum Problem {
        Readable = 0,
        Missing,     // nothing there
        NotAFile,    // a folder, a pipe, a device
        UnknownKind, // no picture of a kind the readers know, or a broken header
        TooLarge,    // past kMaxPixels
        Incomplete,  // cut off before its end
        Damaged,     // cannot be opened or decoded
        Empty        // a file of no bytes
    };

    // Enough of a BMP file's start for bmpProblem: its headers and colour masks.
    static constexpr int kBmpHeadSize = 150;

    static bool isRegularFile(const QString &path);
    // A regular file whose header states a size within kMaxPixels; a refusal is logged. For
    // decoders other than QImageReader.
    static bool mayOpen(const QString &path);
    // Whether the stored picture reaches the end its format gives it: a JPEG's end-of-image
    // marker, a BMP's stated size. Data of other kinds count as complete (their decoders fail
    // on a cut file by themselves).
    static bool isComplete(const uchar *data, qint64 size);
    // The one completeness check of BMP files, for every reader of them: Incomplete for data
    // shorter than its headers and rows, or whose run-length codes end before its last row,
    // UnknownKind for a header Qt's reader takes for another (it would decode rows that are not
    // there), Damaged for a run past its row's end. head holds the file's first bytes (up to
    // kBmpHeadSize), or the whole file, which a run-length file's runs need to be judged. A file
    // that lacks only its last row's padding is whole: padding, when given, receives the bytes to
    // add for Qt's reader, which drops a row it cannot read whole.
    static Problem bmpProblem(const uchar *head, qint64 headSize, qint64 fileSize, qint64 *padding = nullptr);
    // Whether head starts a BMP file whose rows are run-length coded (8 or 4 bits a pixel): its
    // runs need not cover the picture, and only its whole data tells whether it is cut short,
    // which bmpProblem then judges by following the runs.
    static bool isRunLengthBmp(const uchar *head, qint64 headSize);
    // The bytes of padding a whole BMP file's data lacks for a decoder; 0 for any other data.
    static qint64 bmpPadding(const uchar *data, qint64 size);
    // What reader is set on, decoded; null when it fails. A run-length BMP (runLengthBmp) is
    // decoded into a picture filled with colour index 0 beforehand: pixels its runs skip or that
    // follow an early end-of-bitmap code take that colour, never what memory held.
    static QImage decode(QImageReader &reader, bool runLengthBmp);
    // The size the reader's header states, a top-down BMP's height made positive.
    static QSize statedSize(QImageReader &reader);
    // What keeps the file from giving a picture, judged without decoding it: Readable when
    // nothing does, though its data may still fail to decode.
    static Problem problem(const QString &path);
    // The whole picture, upright; why it is null in problem.
    static QImage read(const QString &path, Problem *problem = nullptr);
    // Whether the file's pixels are stored other than upright (an orientation to apply).
    static bool needsTurning(const QString &path);
    // The picture, upright, decoded at the size it takes in box (its aspect kept, or the box's
    // size exactly with Qt::IgnoreAspectRatio), never larger than the picture itself.
    static QImage readThumbnail(const QString &path, const QSize &box,
                                Qt::AspectRatioMode mode = Qt::KeepAspectRatio, Problem *problem = nullptr);
};

#endif // IPICTUREFILE_H
