#ifndef PDFPAGES_H
#define PDFPAGES_H

// Pages and files the PDF tests hand the writer: picture files written and read whole, and a
// text page whose print a reader can find again.

#include <QtTest>

namespace PdfPages {

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

inline QByteArray encoded(const QImage &image, const char *format, int quality = 90)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return data;
}

// A text page: dark bars on light paper.
inline QImage textPage(int w, int h)
{
    QImage page(w, h, QImage::Format_RGB888);
    page.fill(QColor(235, 235, 235));
    QPainter p(&page);
    for (int y = h / 12; y < h - h / 12; y += h / 40)
        p.fillRect(w / 12, y, w - w / 6, h / 90, QColor(40, 40, 40));
    return page;
}

} // namespace PdfPages

#endif
