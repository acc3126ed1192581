#ifndef IPDFPICTURE_CODING_H
#define IPDFPICTURE_CODING_H

#include <QByteArray>
#include <QImage>

#include <functional>

// The codings of IPdfPicture: what a JPEG file's decoder reads of it, and the coders of decoded
// pages. Each coder hands its output to the sink in pieces and returns false when it fails.
namespace pdfcoding {

using Sink = std::function<void(const char *, size_t)>;

struct JpegHeader
{
    bool whole = false; // the decoder read every coded unit without a fault
    // As the decoder (libjpeg) reads the frame header.
    int width = 0;
    int height = 0;
    int components = 0;
    int precision = 0;
    bool arithmetic = false;
    bool plainColours = false; // grey, or YCbCr as a PDF reader takes three components by default
    // As a plain marker walk finds the frame header, one that takes no fill bytes before a marker
    // (0 when it finds none): what a reader with a header parser of its own may take.
    int markerWidth = 0;
    int markerHeight = 0;
    int markerComponents = 0;

    // Whether the file's own bytes can stand in a PDF page: an 8-bit Huffman-coded grey or YCbCr
    // picture that every reader sizes alike.
    bool embeddable() const
    {
        return whole && precision == 8 && !arithmetic && plainColours && markerWidth == width
               && markerHeight == height && markerComponents == components;
    }
};

JpegHeader readJpeg(const QByteArray &data);

// The largest side a JPEG file can state.
constexpr int kJpegMaxSide = 65500;
inline bool fitsJpeg(const QSize &size) { return size.width() <= kJpegMaxSide && size.height() <= kJpegMaxSide; }

// Rows of a Format_Grayscale8 or Format_RGB888 picture, deflated.
bool deflate(const QImage &picture, const Sink &sink);
// Black pixels (0) are coded as set bits, to be read with BlackIs1 false.
bool codeG4(const QImage &grey8, const Sink &sink);
bool codeJpeg(const QImage &picture, const Sink &sink);

} // namespace pdfcoding

#endif // IPDFPICTURE_CODING_H
