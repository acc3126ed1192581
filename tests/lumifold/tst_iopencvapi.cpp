/*
 * Checks the image helpers built on OpenCV: conversion between cv::Mat and QImage, and the effects
 * that work on matrices. The conversion tests follow pixels both ways and pin down who owns them:
 * which results are copies, which share a buffer and which draw straight into the picture. The
 * effect tests mostly use flat colours or single bright pixels, so the expected bytes can be
 * worked out by hand. Throughout, matrices hold channels in blue, green, red order while qRgb()
 * takes red first, so expected colours appear reversed.
 */
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include "opencv/hsl.h"
#include "opencv/iopencvapi.h"

namespace {

// Size and type are compared first because cv::norm raises an error on matrices that don't match.
// A largest difference of 0 then means that all values are equal.
bool sameMat(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// The seed comes from shape and type, so a row gets the same bytes on each run and a failure can
// be repeated. The upper bound 256 is exclusive, giving 0 to 255.
cv::Mat randomMat(int rows, int cols, int type)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng(rows * 131 + cols * 7 + type);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// A small picture with a distinct opaque colour in every pixel.
QImage colourPicture()
{
    // Red depends on x alone and green on y alone, so swapped or shifted rows and columns show up.
    // The values stay in byte range: red 10 to 170, green 5 to 185, blue 90 to 250.
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 * x + 10, 90 * y + 5, 250 - 30 * x - 20 * y));
    return image;
}

// Reads the centre, the pixel farthest from any border effect. It is valid only for 8-bit matrices
// with one channel.
uchar flatValue(const cv::Mat &m)
{
    return m.at<uchar>(m.rows / 2, m.cols / 2);
}

} // namespace

// Lets matrices and pictures travel as columns of the data-driven tests below.
Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(QImage)

class TestIOpencvApi : public QObject
{
    Q_OBJECT
private slots:
    void greyMatBecomesIndexedGreyPicture()
    {
        const cv::Mat grey = (cv::Mat_<uchar>(2, 2) << 0, 64, 128, 255);
        const QImage image = IOpencvApi::cvMat2Image(grey);
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
        // QImage::pixel takes x before y, while the matrix is filled row by row: the second value,
        // 64, is at x = 1, y = 0.
        QCOMPARE(image.pixel(1, 0), qRgb(64, 64, 64));
        QCOMPARE(image.pixel(0, 1), qRgb(128, 128, 128));
        QCOMPARE(image.pixel(1, 1), qRgb(255, 255, 255));
    }

    void colourMatBecomesPictureOfTheSameColour()
    {
        // The scalar is in blue, green, red order, so this is pure blue. Three-channel pictures
        // store red first, so the bytes must be swapped on the way.
        const QImage three = IOpencvApi::cvMat2Image(cv::Mat(1, 1, CV_8UC3, cv::Scalar(255, 0, 0)));
        QCOMPARE(three.format(), QImage::Format_RGB888);
        QCOMPARE(three.pixel(0, 0), qRgb(0, 0, 255));

        // With four channels a 32-bit Qt pixel on a little-endian machine already lies in memory
        // as blue, green, red, so this colour keeps its byte order.
        const QImage four = IOpencvApi::cvMat2Image(cv::Mat(1, 1, CV_8UC4, cv::Scalar(0, 0, 255, 255)));
        QCOMPARE(four.format(), QImage::Format_RGB32);
        QCOMPARE(four.pixel(0, 0), qRgb(255, 0, 0));
    }

    void unsupportedMatGivesNullPicture()
    {
        // Expects the message and keeps it out of the log; the test fails if the 16-bit matrix
        // does not cause it.
        QTest::ignoreMessage(QtDebugMsg, "ERROR: Mat could not be converted to QImage.");
        QVERIFY(IOpencvApi::cvMat2Image(cv::Mat(2, 2, CV_16UC1, cv::Scalar(300))).isNull());
        QVERIFY(IOpencvApi::cvMat2Image(cv::Mat()).isNull());
        QVERIFY(IOpencvApi::cvImage2Mat(QImage()).empty());
    }

    // The picture must outlive the matrix: it crosses threads in queued signals.
    void thumbnailsKeepColoursAndAlpha()
    {
        const QSize size(4, 2);
        // Samples one pixel of a thumbnail. A wrong size gives QRgb(1), a value none of the
        // expected colours has, so the comparison fails instead of reading outside the picture.
        const auto pixel = [&](const cv::Mat &m, bool alpha = false) {
            const QImage t = IOpencvApi::cvMat2Thumbnail(m, size, alpha);
            return t.size() == size ? t.pixel(1, 1) : QRgb(1);
        };
        QCOMPARE(pixel(cv::Mat(20, 40, CV_8UC1, cv::Scalar(77))), qRgb(77, 77, 77));
        QCOMPARE(pixel(cv::Mat(20, 40, CV_8UC3, cv::Scalar(200, 10, 30))), qRgb(30, 10, 200));
        // The fourth byte is no alpha unless asked for: the thumbnail is opaque.
        QCOMPARE(pixel(cv::Mat(20, 40, CV_8UC4, cv::Scalar(200, 10, 30, 7))), qRgb(30, 10, 200));
        // With alpha, colours are kept premultiplied: never above their alpha.
        QCOMPARE(pixel(cv::Mat(20, 40, CV_8UC4, cv::Scalar(200, 10, 30, 128)), true), qRgba(30, 10, 128, 128));
        // In the check before this one blue 200 exceeds alpha 128 and is cut to 128, while 30 and
        // 10 pass unchanged: colours are capped at alpha and not multiplied by it.
        QCOMPARE(pixel(cv::Mat(20, 40, CV_8UC4, cv::Scalar(0, 0, 0, 0)), true), qRgba(0, 0, 0, 0));
        // Half transparent black, half opaque white averages to half transparent white.
        cv::Mat half(20, 40, CV_8UC4, cv::Scalar(0, 0, 0, 0));
        // The left half stays transparent black. Averaging 0 and 255 over equal areas gives 127.5,
        // stored as 128 in all four channels.
        half(cv::Rect(20, 0, 20, 20)).setTo(cv::Scalar::all(255));
        const QImage t = IOpencvApi::cvMat2Thumbnail(half, QSize(1, 1), true);
        QCOMPARE(t.format(), QImage::Format_ARGB32_Premultiplied);
        // pixelColor() divides the alpha back out: 128 of 128 is full white. Averaging colours
        // without regard to alpha would have left a grey fringe here.
        QCOMPARE(t.pixelColor(0, 0).toRgb(), QColor(255, 255, 255, 128));

        // An empty matrix, a target without width and a 16-bit matrix each give a null picture.
        QVERIFY(IOpencvApi::cvMat2Thumbnail(cv::Mat(), size).isNull());
        QVERIFY(IOpencvApi::cvMat2Thumbnail(cv::Mat(20, 40, CV_8UC3), QSize(0, 5)).isNull());
        QVERIFY(IOpencvApi::cvMat2Thumbnail(cv::Mat(20, 40, CV_16UC3, cv::Scalar::all(0)), size).isNull());
    }

    void pictureOwnsItsPixels_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("grey") << int(CV_8UC1);
        QTest::newRow("bgr") << int(CV_8UC3);
        QTest::newRow("bgra") << int(CV_8UC4);
    }

    void pictureOwnsItsPixels()
    {
        QFETCH(int, type);
        // All channels hold 200, so the check does not depend on channel order.
        cv::Mat mat(4, 4, type, cv::Scalar::all(200));
        const QImage image = IOpencvApi::cvMat2Image(mat);
        const QRgb before = image.pixel(1, 1);
        // Overwriting would show through in a picture that only borrows the matrix's bytes, and
        // releasing would leave it pointing at freed memory.
        mat.setTo(cv::Scalar::all(7));
        mat.release();
        QCOMPARE(image.pixel(1, 1), before);
        // Makes sure the remembered pixel was right to begin with; otherwise two equally wrong
        // reads would pass.
        QCOMPARE(qGreen(before), 200);
    }

    void roundTripIsExact_data()
    {
        QTest::addColumn<cv::Mat>("mat");
        // Odd widths make Qt pad its rows; a region of a larger matrix has a row step of its own.
        QTest::newRow("grey") << randomMat(5, 7, CV_8UC1);
        // 7 pixels of 3 bytes make 21, which Qt pads to 24 because it aligns rows to 4 bytes.
        // Copying the block in one go would shear the picture.
        QTest::newRow("bgr") << randomMat(5, 7, CV_8UC3);
        QTest::newRow("bgra") << randomMat(5, 7, CV_8UC4);
        // The region is 7 wide but steps 11 pixels from row to row. It shares the temporary
        // matrix's buffer and keeps it alive by reference count.
        QTest::newRow("grey_region") << randomMat(9, 11, CV_8UC1)(cv::Rect(1, 2, 7, 5));
        QTest::newRow("bgr_region") << randomMat(9, 11, CV_8UC3)(cv::Rect(1, 2, 7, 5));
        QTest::newRow("bgra_region") << randomMat(9, 11, CV_8UC4)(cv::Rect(1, 2, 7, 5));
    }

    void roundTripIsExact()
    {
        QFETCH(cv::Mat, mat);
        // Colour order is swapped on the way out and has to be swapped back, so an error in one
        // direction alone shows here.
        const cv::Mat back = IOpencvApi::cvImage2Mat(IOpencvApi::cvMat2Image(mat));
        QVERIFY(sameMat(back, mat));
    }

    void pictureFormatsGiveTheirColours_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("channels");

        const QImage colour = colourPicture();
        QImage translucent = colour;
        // A single translucent pixel, enough to show whether alpha reaches the fourth channel.
        translucent.setPixel(2, 1, qRgba(200, 100, 50, 128));

        QImage greyPicture(5, 3, QImage::Format_Grayscale8);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                greyPicture.scanLine(y)[x] = uchar(17 * x + 60 * y);
        // Multiplying by 257 repeats the byte in both halves: 17 becomes 4369, or 0x1111. Reduced
        // to 8 bits it gives 17 again, and the largest value, 188 x 257 = 48316, still fits.
        QImage grey16(5, 3, QImage::Format_Grayscale16);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                reinterpret_cast<quint16 *>(grey16.scanLine(y))[x] = quint16((17 * x + 60 * y) * 257);

        QImage palette(5, 3, QImage::Format_Indexed8);
        palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 200, 0), qRgb(10, 20, 30)});
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                palette.setPixel(x, y, uint((x + y) % 3));
        // Same indices and format as the coloured palette, but each table entry is a grey, so one
        // channel is expected instead of three. Index 2 stands for grey 90, so copying the indices
        // as brightness would fail.
        QImage greyPalette = palette;
        greyPalette.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(90, 90, 90)});
        // One bit per pixel: at 9 wide, the last pixel of each row falls into a second byte.
        QImage mono(9, 3, QImage::Format_Mono);
        mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x)
                mono.setPixel(x, y, uint((x + y) % 2));

        QTest::newRow("rgb32") << colour.convertToFormat(QImage::Format_RGB32) << 4;
        QTest::newRow("argb32") << translucent << 4;
        // The colours are opaque here, so premultiplied and plain bytes are the same and the
        // comparison stays exact.
        QTest::newRow("argb32_premultiplied") << colour.convertToFormat(QImage::Format_ARGB32_Premultiplied) << 4;
        QTest::newRow("rgb888") << colour.convertToFormat(QImage::Format_RGB888) << 3;
        QTest::newRow("grayscale8") << greyPicture << 1;
        // Comes from a grey matrix, whose palette maps each index to the grey of the same value.
        QTest::newRow("identity_grey_indexed8") << IOpencvApi::cvMat2Image(randomMat(3, 5, CV_8UC1)) << 1;
        QTest::newRow("colour_palette_indexed8") << palette << 3;
        QTest::newRow("grey_palette_indexed8") << greyPalette << 1;
        QTest::newRow("mono") << mono << 1;
        // This format stores red first in memory, so its bytes must be reordered although it has
        // four channels already.
        QTest::newRow("rgba8888") << translucent.convertToFormat(QImage::Format_RGBA8888) << 4;
        // Converting to 16 bits has already lost some colour. The test compares with this coarser
        // picture and not with the source, so the match can still be exact.
        QTest::newRow("rgb16") << colour.convertToFormat(QImage::Format_RGB16) << 3;
        QTest::newRow("bgr888") << colour.convertToFormat(QImage::Format_BGR888) << 3;
        QTest::newRow("grayscale16") << grey16 << 1;
    }

    void pictureFormatsGiveTheirColours()
    {
        QFETCH(QImage, image);
        QFETCH(int, channels);
        const cv::Mat mat = IOpencvApi::cvImage2Mat(image);
        QCOMPARE(mat.type(), CV_MAKETYPE(CV_8U, channels));
        QCOMPARE(mat.cols, image.width());
        QCOMPARE(mat.rows, image.height());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // QImage decodes its own format here, which gives one reference for all rows of
                // the table.
                const QRgb p = image.pixel(x, y);
                // ptr() honours the matrix's row step; within a row each pixel takes as many bytes
                // as there are channels.
                const uchar *m = mat.ptr<uchar>(y) + x * channels;
                const int expected[4] = {qBlue(p), qGreen(p), qRed(p), qAlpha(p)};
                if (channels == 1) {
                    QCOMPARE(int(m[0]), qRed(p));
                    // One channel is right only if the picture's pixel is itself a grey.
                    QCOMPARE(qRed(p), qBlue(p));
                } else {
                    for (int c = 0; c < channels; ++c)
                        QCOMPARE(int(m[c]), expected[c]);
                }
            }
        }
    }

    void matrixNeverWritesIntoAnotherPicture()
    {
        QImage image = colourPicture().convertToFormat(QImage::Format_RGB32);
        // copy() duplicates the pixels. A plain assignment would share them, and a stray write
        // could change both sides of the comparison.
        const QImage untouched = image.copy();
        // The picture is passed by name and stays in use, so the matrix must have a buffer of its
        // own before anything is written to it.
        cv::Mat mat = IOpencvApi::cvImage2Mat(image);
        mat.setTo(cv::Scalar::all(0));
        QCOMPARE(image, untouched);

        // Read-only pixels of a foreign buffer are not written either.
        const QImage foreign(untouched.constBits(), untouched.width(), untouched.height(),
                             untouched.bytesPerLine(), untouched.format());
        // This picture only wraps memory that belongs to untouched, so the matrix must have copied
        // it. A write into that memory would make untouched differ from image in the last check.
        cv::Mat fromForeign = IOpencvApi::cvImage2Mat(foreign);
        QVERIFY(fromForeign.data != untouched.constBits());
        fromForeign.setTo(cv::Scalar::all(0));
        QCOMPARE(image, untouched);
    }

    // Drawing on the view draws on that picture, and on no copy it shares pixels with.
    void viewDrawsOnThePictureOnly()
    {
        QImage image = colourPicture().convertToFormat(QImage::Format_RGB32);
        // An ordinary copy shares its pixels until one side is written to, so making the view has
        // to separate image from it first.
        const QImage shared = image;
        const QImage untouched = image.copy();
        cv::Mat view = IOpencvApi::cvImageView(image);
        QCOMPARE(view.type(), CV_8UC4);
        view.setTo(cv::Scalar(15, 132, 237, 255));
        // Blue 15, green 132, red 237 went in through the matrix and can be read from the picture
        // at once, with no conversion back.
        QCOMPARE(image.pixel(1, 1), qRgb(237, 132, 15));
        QCOMPARE(shared, untouched);

        // A view can't reorder bytes, and this format keeps red first, so an empty matrix is
        // returned instead of a copy whose drawing would be lost.
        QImage rgb888 = image.convertToFormat(QImage::Format_RGB888);
        QVERIFY(IOpencvApi::cvImageView(rgb888).empty());
    }

    void matrixOfSoleOwnerSharesAndKeepsThePixels()
    {
        QImage image = colourPicture().convertToFormat(QImage::Format_RGB32);
        // A deep copy on purpose: with a shared one, image would no longer be the only owner and
        // the pixels could not be handed over.
        const QImage expected = image.copy();
        const uchar *pixels = image.constBits();
        cv::Mat mat = IOpencvApi::cvImage2Mat(std::move(image));
        // An equal address shows that moving the picture in saved the copy.
        QCOMPARE(static_cast<const uchar *>(mat.data), pixels);

        // The picture is gone; the matrix still holds its pixels, also in copies of it.
        const cv::Mat copy = mat;
        // The pixels are released with the last matrix that refers to them, not with the first, so
        // copy must still be readable.
        mat.release();
        QVERIFY(sameMat(copy, IOpencvApi::cvImage2Mat(expected)));
    }

    void greyUsesBlueGreenRedWeights_data()
    {
        QTest::addColumn<int>("channels");
        QTest::newRow("bgr") << 3;
        QTest::newRow("bgra") << 4;
    }

    void greyUsesBlueGreenRedWeights()
    {
        QFETCH(int, channels);
        cv::Mat pixels(1, 3, CV_MAKETYPE(CV_8U, channels));
        // The fourth value is used only by the four-channel row; with three channels OpenCV
        // ignores it.
        const cv::Scalar blue(255, 0, 0, 255), green(0, 255, 0, 255), red(0, 0, 255, 255);
        pixels(cv::Rect(0, 0, 1, 1)).setTo(blue);
        pixels(cv::Rect(1, 0, 1, 1)).setTo(green);
        pixels(cv::Rect(2, 0, 1, 1)).setTo(red);
        const cv::Mat grey = IOpencvApi::cvGrayscaleImage(pixels);
        QCOMPARE(grey.type(), CV_8UC1);
        QCOMPARE(int(grey.at<uchar>(0, 0)), 29);  // 0.114 x 255
        QCOMPARE(int(grey.at<uchar>(0, 1)), 150); // 0.587 x 255
        QCOMPARE(int(grey.at<uchar>(0, 2)), 76);  // 0.299 x 255
    }

    void blackWhiteThresholdIsAbove100()
    {
        cv::Mat pixels(1, 3, CV_8UC3);
        // The grey weights add up to 1, so equal channels keep their value: 100 stays 100 and
        // turns black, 101 is the first to turn white.
        pixels(cv::Rect(0, 0, 1, 1)).setTo(cv::Scalar::all(100));
        pixels(cv::Rect(1, 0, 1, 1)).setTo(cv::Scalar::all(101));
        pixels(cv::Rect(2, 0, 1, 1)).setTo(cv::Scalar::all(0));
        const cv::Mat bw = IOpencvApi::cvBlackWhiteImage(pixels);
        QCOMPARE(bw.type(), CV_8UC1);
        QCOMPARE(int(bw.at<uchar>(0, 0)), 0);
        QCOMPARE(int(bw.at<uchar>(0, 1)), 255);
        QCOMPARE(int(bw.at<uchar>(0, 2)), 0);
    }

    // The rows fit out = in x (1 + a / 10) + 10 x b, rounded and limited to 0 to 255. For "both",
    // 100 x 1.2 - 10 = 110; for "half_rounds", 3 x 0.5 = 1.5 becomes 2.
    void alphaBetaTone_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("unchanged") << 0 << 0 << 77 << 77;
        QTest::newRow("contrast_doubles") << 10 << 0 << 100 << 200;
        QTest::newRow("contrast_saturates") << 10 << 0 << 200 << 255;
        QTest::newRow("exposure_adds_ten_per_step") << 0 << 3 << 100 << 130;
        QTest::newRow("negative_exposure_saturates") << 0 << -5 << 30 << 0;
        QTest::newRow("half_rounds") << -5 << 0 << 3 << 2;
        QTest::newRow("both") << 2 << -1 << 100 << 110;
    }

    void alphaBetaTone()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, in);
        QFETCH(int, out);
        const cv::Mat result = IOpencvApi::cvAlphaBetaImage(cv::Mat(3, 3, CV_8UC3, cv::Scalar::all(in)), a, b);
        QCOMPARE(result.type(), CV_8UC3);
        QVERIFY(sameMat(result, cv::Mat(3, 3, CV_8UC3, cv::Scalar::all(out))));
    }

    void sharpenStepsOnFlatArea_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("out");
        // The kernel sums to 0.8 + 0.1 n.
        QTest::newRow("step1_darkens") << 1 << 90;
        QTest::newRow("step2_keeps") << 2 << 100;
        // 0.8 + 0.5 = 1.3, so 100 becomes 130. On a flat area only the kernel's sum counts.
        QTest::newRow("step5_brightens") << 5 << 130;
        // Negative steps blur. An average over equal pixels is that same value.
        QTest::newRow("blur_keeps") << -6 << 100;
    }

    void sharpenStepsOnFlatArea()
    {
        QFETCH(int, n);
        QFETCH(int, out);
        const cv::Mat result = IOpencvApi::cvSharpenImage(cv::Mat(9, 9, CV_8UC3, cv::Scalar::all(100)), n);
        QCOMPARE(result.type(), CV_8UC3);
        QVERIFY(sameMat(result, cv::Mat(9, 9, CV_8UC3, cv::Scalar::all(out))));
    }

    void sharpenRaisesEdgeContrast()
    {
        cv::Mat edge(5, 6, CV_8UC1, cv::Scalar(50));
        // Columns 0 to 2 are 50 and 3 to 5 are 150, so the pixels checked at columns 2 and 3 lie
        // on either side of the edge. Step 2 has a kernel sum of 1, so the overshoot comes from
        // the edge alone.
        edge(cv::Rect(3, 0, 3, 5)).setTo(150);
        const cv::Mat sharp = IOpencvApi::cvSharpenImage(edge, 2);
        QVERIFY(sharp.at<uchar>(2, 2) < 50);
        QVERIFY(sharp.at<uchar>(2, 3) > 150);

        // Without a step the result is grey: 0.114 x 10 + 0.587 x 100 + 0.299 x 200 = 119.64,
        // rounded to 120.
        const cv::Mat greySharp = IOpencvApi::cvSharpenImage(cv::Mat(5, 5, CV_8UC3, cv::Scalar(10, 100, 200)));
        QCOMPARE(greySharp.type(), CV_8UC1);
        QCOMPARE(int(flatValue(greySharp)), 120); // grey of the flat colour, kernel sums to 1
    }

    void zeroSharpenReturnsTheInputItself()
    {
        const cv::Mat mat = randomMat(4, 4, CV_8UC3);
        // Step 0 hands back the same buffer and no copy, so writing into the result also writes
        // into the input.
        QCOMPARE(IOpencvApi::cvSharpenImage(mat, 0).data, mat.data);
    }

    // A single bright pixel spreads over exactly the blur's width, in its row only.
    void blurWidths_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("width");
        // One and a half pixels per step, rounded down: step -3 gives 4.5, so 4, and step -10
        // gives 15.
        const int widths[10] = {1, 3, 4, 6, 7, 9, 10, 12, 13, 15};
        for (int i = 0; i < 10; ++i)
            QTest::addRow("step_minus_%d", i + 1) << -(i + 1) << widths[i];
    }

    void blurWidths()
    {
        QFETCH(int, n);
        QFETCH(int, width);
        // The dot at column 20 of 41 leaves room for the widest blur on both sides, so no border
        // handling takes part. Spread over 15 pixels, 255 still leaves 17 in each, well above 0.
        cv::Mat dot(3, 41, CV_8UC1, cv::Scalar(0));
        dot.at<uchar>(1, 20) = 255;
        const cv::Mat blurred = IOpencvApi::cvSharpenImage(dot, n);
        QCOMPARE(cv::countNonZero(blurred.row(1)), width);
        // The blur is horizontal only, so the rows above and below stay black.
        QCOMPARE(cv::countNonZero(blurred.row(0)) + cv::countNonZero(blurred.row(2)), 0);
        // A width of 1 is no blur at all, so the picture must come back unchanged.
        if (n == -1)
            QVERIFY(sameMat(blurred, dot));
    }

    void hslImageScalesItsSteps()
    {
        const cv::Mat red(2, 2, CV_8UC3, cv::Scalar(0, 0, 255));
        // One hue step is 18 degrees.
        const cv::Mat shifted = IOpencvApi::cvHSLImage(red, 1, 0, 0);
        // Pure red has hue 0, so the measured hue is the shift itself. Rounding to 8-bit channels
        // costs a little accuracy, hence the tolerance of one degree.
        float hsb[3];
        cv::BGR2HSB(shifted.ptr<uchar>(0), hsb);
        QVERIFY(std::abs(hsb[0] - 18) < 1);
        // Ten brightness steps are -100 per cent: black.
        QCOMPARE(cv::countNonZero(IOpencvApi::cvHSLImage(red, 0, 0, -10).reshape(1)), 0);
    }

    void effectsOnFlatPicture()
    {
        const cv::Mat flat(12, 12, CV_8UC3, cv::Scalar(30, 140, 220));
        const cv::Mat relief = IOpencvApi::cvEmbossImage(flat);
        // With no edges the relief is an even middle grey and the sketch below an empty white
        // sheet.
        QVERIFY(sameMat(relief, cv::Mat(12, 12, CV_8UC1, cv::Scalar(128))));
        QVERIFY(sameMat(IOpencvApi::cvSketchImage(flat), cv::Mat(12, 12, CV_8UC1, cv::Scalar(255))));
    }

    void sketchDrawsEdgesDark()
    {
        cv::Mat picture(40, 40, CV_8UC3, cv::Scalar::all(230));
        cv::rectangle(picture, cv::Rect(10, 10, 20, 20), cv::Scalar::all(20), cv::FILLED);
        const cv::Mat sketch = IOpencvApi::cvSketchImage(picture);
        // The corner is well away from the square and stays paper white.
        QCOMPARE(int(sketch.at<uchar>(2, 2)), 255);
        // Row 20 crosses the square's left and right edges. Fewer non-zero pixels than columns
        // means that at least one pixel is fully black.
        QVERIFY(cv::countNonZero(sketch.row(20)) < sketch.cols);
    }

    void rotations_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<cv::Mat>("expected");
        // The source is [1 2 3; 4 5 6].
        QTest::newRow("quarter_clockwise") << 90 << cv::Mat((cv::Mat_<uchar>(3, 2) << 4, 1, 5, 2, 6, 3));
        // The comma initialiser yields a Mat_<uchar>; the cast turns it into the cv::Mat that the
        // column was declared with.
        QTest::newRow("half") << 180 << cv::Mat((cv::Mat_<uchar>(2, 3) << 6, 5, 4, 3, 2, 1));
        // The source's last column, 3 and 6, becomes the first row; for the clockwise turn above,
        // the first column read upwards, 4 and 1, does.
        QTest::newRow("quarter_counter_clockwise") << 270 << cv::Mat((cv::Mat_<uchar>(3, 2) << 3, 6, 2, 5, 1, 4));
        // Angles other than the quarter turns tested here, such as 45, are to leave the matrix as
        // it is.
        QTest::newRow("other_angle") << 45 << cv::Mat((cv::Mat_<uchar>(2, 3) << 1, 2, 3, 4, 5, 6));
    }

    void rotations()
    {
        QFETCH(int, angle);
        QFETCH(cv::Mat, expected);
        const cv::Mat source = (cv::Mat_<uchar>(2, 3) << 1, 2, 3, 4, 5, 6);
        // A clone, because a plain copy would share the buffer and change along with the source.
        const cv::Mat original = source.clone();
        QVERIFY(sameMat(IOpencvApi::cvMatRotate(source, angle), expected));
        QVERIFY(sameMat(source, original));
    }

    void autoEdgeDrawsRectangleAndWritesIt()
    {
        cv::Mat picture(120, 160, CV_8UC3, cv::Scalar::all(20));
        cv::rectangle(picture, cv::Rect(40, 30, 80, 60), cv::Scalar::all(220), cv::FILLED);
        float out[9];
        // A marker value, so that an output left unwritten can be told from one that was set.
        std::fill(std::begin(out), std::end(out), 7.0f);
        const cv::Mat result = IOpencvApi::cvAutoEdge(picture, &out[0], &out[1], &out[2], &out[3], &out[4],
                                                      &out[5], &out[6], &out[7], &out[8]);
        // The outline is drawn into the caller's picture, and the result refers to the same
        // pixels.
        QCOMPARE(result.data, picture.data);
        // The outputs are the rectangle drawn: an upright box on the shape's last pixels.
        QCOMPARE(out[0], -90.0f);
        const std::vector<cv::Point2f> corners{{out[1], out[2]}, {out[3], out[4]}, {out[5], out[6]}, {out[7], out[8]}};
        // Taking the extremes makes the check independent of which corner comes first.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const cv::Point2f &p : corners) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
        // The shape starts at (40, 30) and is 80 by 60, so its last pixels are at 40 + 79 = 119
        // and 30 + 59 = 89. Two pixels of play allow for contour finding.
        QVERIFY(std::abs(left - 40) <= 2 && std::abs(top - 30) <= 2);
        QVERIFY2(std::abs(right - 119) <= 2 && std::abs(bottom - 89) <= 2, qPrintable(QString("%1 %2 %3 %4").arg(left).arg(top).arg(right).arg(bottom)));

        cv::Mat none(20, 20, CV_8UC3, cv::Scalar::all(0));
        // Marked afresh: when no shape is found, the outputs must keep what the caller had in
        // them.
        std::fill(std::begin(out), std::end(out), 7.0f);
        IOpencvApi::cvAutoEdge(none, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8]);
        for (float v : out)
            QCOMPARE(v, 7.0f);

        cv::Mat redMask;
        // Equal lower and upper bounds pick out exactly the pure red of the outline, as the
        // picture itself is grey.
        cv::inRange(picture, cv::Scalar(0, 0, 255), cv::Scalar(0, 0, 255), redMask);
        const cv::Rect drawn = cv::boundingRect(redMask);
        QVERIFY(cv::countNonZero(redMask) > 0);
        // The outline lies around the rectangle, within the line width.
        QVERIFY(std::abs(drawn.x - 40) <= 4 && std::abs(drawn.y - 30) <= 4);
        // br() lies one past the last pixel, hence 120 and 90 here against 119 and 89 above.
        QVERIFY(std::abs(drawn.br().x - 120) <= 4 && std::abs(drawn.br().y - 90) <= 4);

        cv::Mat flat(20, 20, CV_8UC3, cv::Scalar::all(0));
        // The outputs may be left out. With nothing to find, the picture stays black; reshape(1)
        // is needed because countNonZero accepts one channel only.
        IOpencvApi::cvAutoEdge(flat);
        QCOMPARE(cv::countNonZero(flat.reshape(1)), 0);
    }

    // The outline's corners are numbered as the border finders number them (the older rotated
    // box form): of corners 1 and 3 the lower one is moved a pixel down. For this turned page
    // that is the left corner, not the bottom one.
    void autoEdgeNumbersCornersAsTheFinders()
    {
        cv::Mat picture(120, 160, CV_8UC3, cv::Scalar::all(20));
        const std::vector<cv::Point> page{{34, 70}, {51, 23}, {126, 50}, {109, 97}};
        cv::fillConvexPoly(picture, page, cv::Scalar::all(220));
        cv::Mat expected = picture.clone();
        // Counted from 0, corner 1 is the left one at (35, 71) and corner 3 the right one at (125,
        // 50). Since 71 is lower on the picture, that corner carries the extra pixel.
        const cv::Point corners[4] = {{109, 96}, {35, 71}, {51, 24}, {125, 50}};
        // The remainder closes the outline from corner 3 back to corner 0. Width, colour and line
        // type must match the drawing under test, as the pictures are compared byte for byte.
        for (int i = 0; i < 4; ++i)
            cv::line(expected, corners[i], corners[(i + 1) % 4], cv::Scalar(0, 0, 255), 4, cv::LINE_8);

        IOpencvApi::cvAutoEdge(picture);
        QVERIFY(sameMat(picture, expected));
    }

    void yuvConversions()
    {
        // Video-range black: luma 16 over neutral chroma.
        std::vector<uchar> planes(4 * 2 * 3 / 2, 128);
        // A 4 by 2 frame has 8 luma bytes followed by 2 + 2 chroma bytes, 12 in all; chroma keeps
        // the neutral 128.
        std::fill(planes.begin(), planes.begin() + 8, 16);
        std::vector<uchar> target(4 * 2 * 3, 100);
        QVERIFY(IOpencvApi::cvYuv2Rgb(planes.data(), target.data(), 4, 2));
        // The target began at 100, so values near 0 prove that it was written. The margin of 2
        // allows for rounding.
        for (uchar v : target)
            QVERIFY(v <= 2);

        // No height, a negative width or no source must each be refused before the target is
        // written; the 9s would show any write.
        std::vector<uchar> untouched(target.size(), 9);
        QVERIFY(!IOpencvApi::cvYuv2Rgb(planes.data(), untouched.data(), 4, 0));
        QVERIFY(!IOpencvApi::cvYuv2Rgb(planes.data(), untouched.data(), -4, 2));
        QVERIFY(!IOpencvApi::cvYuv2Rgb(nullptr, untouched.data(), 4, 2));
        QVERIFY(std::all_of(untouched.begin(), untouched.end(), [](uchar v) { return v == 9; }));

        // The same frame layout in three separate planes, now with luma 235, which is white in
        // video range; the result must come close to 255.
        std::vector<uchar> y(8, 235), u(2, 128), v(2, 128);
        const uchar *bgr = IOpencvApi::cvYuv2Rgb(y.data(), u.data(), v.data(), 4, 2);
        QVERIFY(bgr);
        for (int i = 0; i < 4 * 2 * 3; ++i)
            QVERIFY(bgr[i] >= 250);
        QVERIFY(!IOpencvApi::cvYuv2Rgb(y.data(), u.data(), v.data(), 0, 2));
    }

    void showImageReadsTheFile()
    {
        QTemporaryDir dir;
        // A file name outside ASCII, so that a path squeezed through a narrow encoding would fail
        // to open.
        const QString path = dir.filePath(QStringLiteral("页面.png"));
        QVERIFY(colourPicture().save(path));
        QVERIFY(IOpencvApi::cvShowImage(path));
        QVERIFY(!IOpencvApi::cvShowImage(dir.filePath(QStringLiteral("missing.png"))));
        // The windows opened by the call are not handed back, so they are found through the
        // application and closed here.
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
    }
};

QTEST_MAIN(TestIOpencvApi)
#include "tst_iopencvapi.moc"
