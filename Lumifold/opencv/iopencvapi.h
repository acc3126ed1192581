#ifndef IOPENCVAPI_H
#define IOPENCVAPI_H

// The one bridge between QImage and cv::Mat, and the picture filters of the program.
// Colour matrices are 8-bit B, G, R (3 channels) or B, G, R, A (4 channels); grey is 8-bit,
// one channel. Every function is stateless and may run on any thread, except cvShowImage.

#include <QImage>
#include <QString>

#include <opencv2/core.hpp>

#include "hsl.h"

class IOpencvApi
{
public:
    IOpencvApi() = delete;

    // 8-bit matrices of 1 channel give an Indexed8 picture with a 256-entry grey table,
    // 3 channels an RGB888 picture, 4 channels an RGB32 picture (the fourth byte is kept, not
    // read as alpha). The picture always owns its pixels. An empty matrix gives a null
    // picture; any other type logs and gives a null picture.
    static QImage cvMat2Image(cv::Mat mat);

    // Grayscale8 and grey-palette Indexed8 pictures give 1 channel, RGB32 and (premultiplied)
    // ARGB32 pictures 4 channels (B, G, R, A bytes as stored), RGB888 pictures 3 channels.
    // Other formats are converted first: grey ones (grey palettes, Grayscale16) to 1 channel,
    // those with alpha to 4 channels, the rest to 3 channels. A null picture gives an empty matrix.
    // The matrix keeps its pixels alive by itself. It shares them with the picture only when it
    // is the picture's sole owner (pass it with std::move); otherwise it works on its own copy, so
    // writing into the matrix never shows through another QImage.
    static cv::Mat cvImage2Mat(QImage image);
    // The matrix (8-bit, 1, 3 or 4 channels) brought to the given size by area averaging and made
    // a picture in the same step: RGB32, opaque. With alpha, a 4-channel matrix gives
    // ARGB32_Premultiplied, its colours taken as premultiplied (exact for opaque pixels and for
    // transparent black, the transparent pixels Qt's drawing leaves). Null for an empty matrix or
    // size, or another type.
    static QImage cvMat2Thumbnail(const cv::Mat &mat, QSize size, bool alpha = false);
    // A 4-channel matrix over the pixels of an RGB32 or (premultiplied) ARGB32 picture, so that
    // drawing on the matrix draws on this picture. The picture is detached first when it shares
    // its pixels (other copies stay as they were); the matrix is valid only while the picture
    // lives unchanged. Any other format gives an empty matrix.
    static cv::Mat cvImageView(QImage &image);

    // Grey with the B, G, R weights; 1, 3 or 4 channels in, 1 channel out.
    static cv::Mat cvGrayscaleImage(cv::Mat mat);
    // Grey, then above 100 becomes 255 and the rest 0.
    static cv::Mat cvBlackWhiteImage(cv::Mat mat);
    // Every value v becomes v x (1 + 0.1 a) + 10 b, saturated; type unchanged.
    static cv::Mat cvAlphaBetaImage(cv::Mat mat, int a, int b);
    // Hue by 18 h degrees, saturation by 10 s and lightness by 10 l per cent, on all colours.
    static cv::Mat cvHSLImage(cv::Mat mat, int h, int s, int l);
    // The setting cvHSLImage adjusts with, for adjusting band by band (cv::HSLBands).
    static cv::HSLSetting cvHSLSetting(int h, int s, int l);
    // Every byte inverted.
    static cv::Mat cvBitwise_not(cv::Mat mat);

    // Grey, then the sharpening cross kernel with centre 5; the result is grey.
    static cv::Mat cvSharpenImage(cv::Mat mat);
    // n >= 1 sharpens with the cross kernel of centre 4.8 + 0.1 n; n <= -1 blurs horizontally
    // over int(-n x 1.5) pixels; n == 0 returns the input itself.
    static cv::Mat cvSharpenImage(cv::Mat mat, int n);

    // Dark lines on white (grey result).
    static cv::Mat cvSketchImage(cv::Mat mat);
    // Relief of 3-channel input (grey result).
    static cv::Mat cvEmbossImage(cv::Mat mat);

    // 90 a quarter turn clockwise, 180 a half turn, 270 a quarter turn counter-clockwise, any
    // other angle the input itself. The input's pixels are never changed.
    static cv::Mat cvMatRotate(cv::Mat mat, int const &angle);

    // Draws the minimum-area rectangle of the largest shape into the picture (red, 4 pixels
    // wide) and returns the same matrix. The second form also writes the drawn rectangle: its angle
    // (older box form) and its four corners in drawing order; with no shape found it writes nothing.
    static cv::Mat cvAutoEdge(cv::Mat mat);
    static cv::Mat cvAutoEdge(cv::Mat mat, float *angle, float *x1, float *y1, float *x2, float *y2,
                              float *x3, float *y3, float *x4, float *y4);

    // Shows the picture file in a window titled "image" (GUI thread only); false when the file
    // cannot be read.
    static bool cvShowImage(QString const &path);

    // I420 planes to a height x width B, G, R picture. The pixels stay valid until the next call
    // on the same thread; null for bad arguments.
    static unsigned char *cvYuv2Rgb(unsigned char *y, unsigned char *u, unsigned char *v, int width,
                                    int height);
    // A YV12 buffer (height + height / 2 rows of width bytes) to B, G, R rows of 3 x width bytes
    // in target. False, writing nothing, for a null pointer or a size that is not positive and even.
    static bool cvYuv2Rgb(unsigned char *source, unsigned char *target, int width, int height);
};

#endif // IOPENCVAPI_H
