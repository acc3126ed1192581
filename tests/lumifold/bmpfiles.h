#ifndef BMPFILES_H
#define BMPFILES_H

// BMP files written byte by byte, as writers other than Qt make them: each header kind, rows
// stored top-down, the last row's padding left out, and cut or crafted ones.

#include <QByteArray>
#include <QColor>
#include <QVector>

#include <algorithm>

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

// Grey levels, so a PDF page of them is coded without loss; index 0 is no colour of the runs.
inline QRgb paletteColour(int index) { return qRgb(77 + index * 11, 77 + index * 11, 77 + index * 11); }

inline int runIndex(int x, int y) { return (x / 5 + y) % 15 + 1; }

// A picture of w x h palette indices coded in runs, 8 or 4 bits a pixel: rows from the bottom,
// only the first rowsCoded of them, each ended by an end-of-line code, then end-of-bitmap. Every
// third row goes in absolute runs, the others in repeated ones; with skip, each row's first four
// pixels are jumped over by a delta code. indices receives the index each pixel is meant to show
// (row by row from the top), 0 where the runs leave it unset.
inline QByteArray runLength(int bits, int w, int h, int rowsCoded, bool skip, QVector<int> *indices = nullptr)
{
    const auto packed = [bits](int a, int b) { return bits == 8 ? char(a) : char(a << 4 | b); };
    QVector<int> meant(w * h, 0);
    QByteArray runs;
    for (int r = 0; r < rowsCoded; ++r) {
        const int y = h - 1 - r;
        int x = 0;
        if (skip) {
            runs += QByteArray("\0\2\4\0", 4);
            x = 4;
        }
        while (x < w) {
            int n = 1;
            if (y % 3 == 0) {
                n = std::min(w - x, 200);
                if (n < 3) { // an absolute run holds three pixels or more
                    runs += QByteArray(1, char(n)) + packed(runIndex(x, y), runIndex(x, y));
                    for (int k = 0; k < n; ++k)
                        meant[y * w + x + k] = runIndex(x, y);
                    x += n;
                    continue;
                }
                QByteArray stored;
                for (int k = 0; k < n; k += bits == 8 ? 1 : 2)
                    stored += packed(runIndex(x + k, y), k + 1 < n ? runIndex(x + k + 1, y) : 0);
                if (stored.size() % 2)
                    stored += '\0';
                runs += '\0' + QByteArray(1, char(n)) + stored;
                for (int k = 0; k < n; ++k)
                    meant[y * w + x + k] = runIndex(x + k, y);
            } else {
                while (x + n < w && runIndex(x + n, y) == runIndex(x, y))
                    ++n;
                runs += QByteArray(1, char(n)) + packed(runIndex(x, y), runIndex(x, y));
                for (int k = 0; k < n; ++k)
                    meant[y * w + x + k] = runIndex(x, y);
            }
            x += n;
        }
        runs += QByteArray("\0\0", 2);
    }
    runs += QByteArray("\0\1", 2);
    if (indices)
        *indices = meant;
    const int colours = 16;
    QByteArray palette;
    for (int i = 0; i < colours; ++i) {
        const QRgb c = paletteColour(i);
        palette += char(qBlue(c));
        palette += char(qGreen(c));
        palette += char(qRed(c));
        palette += '\0';
    }
    const QByteArray info = little(40, 4) + little(w, 4) + little(h, 4) + little(1, 2) + little(bits, 2)
                            + little(bits == 8 ? 1 : 2, 4) + little(runs.size(), 4) + little(2835, 4) + little(2835, 4)
                            + little(colours, 4) + little(0, 4);
    const int offset = 14 + info.size() + palette.size();
    return "BM" + little(offset + runs.size(), 4) + little(0, 4) + little(offset, 4) + info + palette + runs;
}

} // namespace BmpFiles

#endif // BMPFILES_H
