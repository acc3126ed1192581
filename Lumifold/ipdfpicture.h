#ifndef IPDFPICTURE_H
#define IPDFPICTURE_H

#include <QSize>
#include <QString>

#include <functional>

// One page picture of a PDF export. It is checked when the page is laid out and coded only when
// the document is written, so a document holds one page's data at a time. A JPEG file that its
// decoder reads whole, plainly, and as a plain reader of its markers reads it, goes in with its
// own bytes; anything else is decoded and coded again in the smallest form that keeps it:
// black-and-white at one bit per pixel (CCITT G4), grey as grey (deflated), colour as JPEG, or
// deflated where a side is past what JPEG can hold.
class IPdfPicture
{
public:
    enum Coding { StoredJpeg, Jpeg, Grey, BlackWhite, Colour };

    // False, with a logged reason, for a file that cannot be read, is past IPictureFile's size
    // limit, or does not decode whole (a cut JPEG or BMP decodes with grey or black rows).
    static bool inspect(const QString &path, IPdfPicture &picture);

    // Hands the coded data to sink in pieces. False when the file is gone or has changed since
    // it was inspected, or the picture can no longer be coded as it was.
    bool code(const std::function<void(const char *, size_t)> &sink) const;

    // Whether the file is still the one inspected: there, of the same size and bytes.
    bool unchanged() const;

    const QString &path() const { return m_path; }
    // The picture as it is meant to be seen (a photo's orientation applied).
    QSize size() const { return m_size; }
    Coding coding() const { return m_coding; }
    int components() const { return m_coding == Grey || m_coding == BlackWhite ? 1 : m_components; }
    int bitsPerComponent() const { return m_coding == BlackWhite ? 1 : 8; }

private:
    // Hands the file's bytes to sink in pieces; whether they are the bytes inspected.
    bool streamAsInspected(const std::function<void(const char *, size_t)> &sink) const;

    QString m_path;
    qint64 m_fileSize = 0;
    quint32 m_checksum = 0;
    QSize m_size;
    Coding m_coding = StoredJpeg;
    int m_components = 3;
};

#endif // IPDFPICTURE_H
