#ifndef BMPFILES_H
#define BMPFILES_H

// BMP files written byte by byte, as writers other than Qt make them: each header kind, rows
// stored top-down, the last row's padding left out, and cut or crafted ones.

#include <QByteArray>
#include <QColor>

namespace BmpFiles {

inline QRgb colourAt(int x, int y) { return qRgb(x * 7 % 256, y * 11 % 256, (x + y) * 5 % 256); }

inline QByteArray little(qint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i));
    return out;
}

// A 24-bit picture of w x h pixels of colourAt. An info header under 40 bytes has the oldest
// header's 16-bit fields, filled up with zeros to infoSize; a larger one the 32-bit fields.
inline QByteArray file(int infoSize, int w, int h, bool topDown = false, bool lastPadding = true)
{
    const int stride = (w * 3 + 3) / 4 * 4;
    QByteArray rows;
    for (int r = 0; r < h; ++r) {
        const int y = topDown ? r : h - 1 - r;
        for (int x = 0; x < w; ++x) {
            const QRgb c = colourAt(x, y);
            rows += char(qBlue(c));
            rows += char(qGreen(c));
            rows += char(qRed(c));
        }
        rows += QByteArray(stride - w * 3, '\0');
    }
    if (!lastPadding)
        rows.chop(stride - w * 3);
    QByteArray info = little(infoSize, 4);
    if (infoSize < 40)
        info += little(w, 2) + little(topDown ? -h : h, 2) + little(1, 2) + little(24, 2);
    else
        info += little(w, 4) + little(topDown ? -h : h, 4) + little(1, 2) + little(24, 2) + little(0, 4)
                + little(rows.size(), 4) + little(2835, 4) + little(2835, 4) + little(0, 8);
    info += QByteArray(std::max(0, infoSize - info.size()), '\0');
    return "BM" + little(14 + info.size() + rows.size(), 4) + little(0, 4) + little(14 + info.size(), 4) + info + rows;
}

// A file header and an info header stating width x height at bits per pixel, and no rows: the
// kind of header a fuzzer finds to overflow a size computed from it.
inline QByteArray headerOnly(qint32 width, qint32 height, int bits)
{
    return "BM" + little(0, 4) + little(0, 4) + little(54, 4) + little(40, 4) + little(width, 4) + little(height, 4)
           + little(1, 2) + little(bits, 2) + QByteArray(24, '\0');
}

} // namespace BmpFiles

#endif // BMPFILES_H
