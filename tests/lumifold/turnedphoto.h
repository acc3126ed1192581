#ifndef TURNEDPHOTO_H
#define TURNEDPHOTO_H

// A photo as a phone stores it: landscape pixels and an EXIF orientation that says how to turn
// them to be seen. Stored 120 x 80, blue with a red block at the top left; with orientation 6
// (a quarter turn clockwise) it is seen 80 x 120 with the red block at the top right.

#include <QtTest>
#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace TurnedPhoto {

inline const QSize kStored(120, 80);
inline const QSize kUpright(80, 120);

inline QImage stored()
{
    QImage image(kStored, QImage::Format_RGB888);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, 40, 30, Qt::red);
    return image;
}

// The JPEG with an APP1 segment holding only the orientation, right after the start marker.
inline QByteArray jpeg(int orientation = 6)
{
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    stored().save(&buffer, "JPEG", 95);
    const char tiff[] = {'M', 'M', 0, 42, 0, 0, 0, 8,            // big-endian header, IFD at 8
                         0, 1,                                   // one entry
                         0x01, 0x12, 0, 3, 0, 0, 0, 1,           // orientation, SHORT, count 1
                         0, char(orientation), 0, 0, 0, 0, 0, 0}; // value, no next IFD
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((app1.size() + 2) >> 8)).append(char((app1.size() + 2) & 0xFF)).append(app1);
    return plain.left(2) + segment + plain.mid(2);
}

inline void write(const QString &path, int orientation = 6)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(jpeg(orientation)) > 0);
}

// Whether a picture of any size shows the photo upright: the red block at its top right.
inline bool looksUpright(const QImage &picture)
{
    const auto at = [&](double x, double y) {
        return picture.pixelColor(int(x * (picture.width() - 1)), int(y * (picture.height() - 1)));
    };
    const auto red = [](QColor c) { return c.red() > 180 && c.blue() < 90; };
    const auto blue = [](QColor c) { return c.blue() > 180 && c.red() < 90; };
    return !picture.isNull() && red(at(0.8, 0.15)) && blue(at(0.2, 0.15)) && blue(at(0.5, 0.8));
}

} // namespace TurnedPhoto

#endif // TURNEDPHOTO_H
