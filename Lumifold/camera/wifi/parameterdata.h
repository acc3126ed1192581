#ifndef PARAMETERDATA_H
#define PARAMETERDATA_H

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

// One adjustable setting of the Wi-Fi camera. The range is reported to callers, not enforced.
struct ParameterData
{
    QVariant minValue = 0.0;
    QVariant maxValue = 0.0;
    QVariant defaultValue = 0.0;
    QVariant currentValue = 0.0;
};

// The five adjustable settings.
struct CameraParameterData
{
    ParameterData contrast;
    ParameterData saturation;
    ParameterData brightness;
    ParameterData exposure;
    ParameterData focus;
};

// The camera's encoder settings as protocol bytes. An empty bitRate: none held yet.
struct ImageEncode
{
    QByteArray rateCtrl;
    QByteArray idr;
    QByteArray frameRate;
    QByteArray resIndex;
    QByteArray bitRate;

    // The payload of the encoder-setting request: the fields in order.
    QByteArray bytes() const { return rateCtrl + idr + frameRate + resIndex + bitRate; }
};

// The camera's picture settings as protocol bytes, one byte each. An empty antiflash: none held.
struct ImageQuality
{
    QByteArray brightness;
    QByteArray saturation;
    QByteArray contrast;
    QByteArray definition;
    QByteArray antiflash;
    QByteArray exposure;
    QByteArray focus;
    QByteArray reserve;

    // The payload of the picture-setting request, also the byte order of a quality reply.
    QByteArray bytes() const
    {
        return brightness + saturation + contrast + definition + antiflash + exposure + focus + reserve;
    }
};

// The filter applied to a captured or copied frame; any other value gives a null picture.
enum ImageType {
    IMAGE_TYPE_NONE = 1,
    IMAGE_TYPE_GREY = 2,
    IMAGE_TYPE_BLACKWHITE = 3,
    IMAGE_TYPE_SHARPEN = 4,
    IMAGE_TYPE_SKETCH = 5,
    IMAGE_TYPE_EMBOSS = 6
};

// The stream picture mode, stepped 0, 1, 2, 0, ...; stored only.
enum ImageMode {
    IMAGE_MODE_0 = 0,
    IMAGE_MODE_1 = 1,
    IMAGE_MODE_2 = 2
};

Q_DECLARE_METATYPE(CameraParameterData)

#endif // PARAMETERDATA_H
