#ifndef IPDFWRITER_H
#define IPDFWRITER_H

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IPdfPicture;
class QIODevice;

// A PDF document of one picture per page, written through qpdf: the pages are laid out first and
// each picture's data is coded only when the document is written, one page at a time, straight
// into the output device. The cross-reference goes into a stream, so no offset has a limit a
// document of pictures could reach, and the pages hang in a tree of nodes with at most fanOut
// children each, so no array grows with the page count.
class IPdfWriter
{
public:
    enum Result {
        Written,
        Stopped, // the page callback said to stop
        // A picture could no longer be coded (changed or gone since laid out): its page is taken
        // out, and a write again makes the document of the others.
        PictureFailed,
        WriteFailed // the device took no more, or the library failed
    };
    // Far inside the array length older readers take (8191); a book of 4096 pages is two
    // levels deep.
    static constexpr int kPageTreeFanOut = 64;

    explicit IPdfWriter(int fanOut = kPageTreeFanOut);
    ~IPdfWriter();
    IPdfWriter(const IPdfWriter &) = delete;
    IPdfWriter &operator=(const IPdfWriter &) = delete;

    // A page of the given size in points, the picture drawn into drawn (points from the page's
    // top left).
    bool addPage(const IPdfPicture &picture, const QSizeF &page, const QRectF &drawn);
    int pageCount() const;

    // Writes the whole document into out. After each page's picture, pageWritten is told how many
    // pictures are written and answers whether to go on.
    Result write(QIODevice &out, const std::function<bool(int)> &pageWritten);
    // The picture that failed, after PictureFailed.
    QString failedPicture() const;
    // Takes out every page whose picture is gone or has changed since it was laid out; answers
    // their paths, in page order. A write after it meets no change made before it.
    QStringList dropChangedPictures();

    struct Document; // the library's side, known to this class's file only

private:
    std::unique_ptr<Document> d;
};

#endif // IPDFWRITER_H
