/*
 * Checks the colour conversions and the HSL adjuster. The conversions are tested on known colours
 * and by round trips over a grid of the BGR cube, with a tolerance for each model. The adjuster is
 * run through its two forms: one takes hue, saturation and brightness and returns a new picture,
 * the other applies the stored per-range channels and reports 0 or -1. Small helpers build
 * one-pixel pictures and compare results within a rounding level. The last tests hold the adjuster
 * to the same result for a pixel alone, within a picture, or while another thread uses it.
 */
#include <QtTest>

#include <future>

#include <opencv2/imgproc.hpp>

#include "opencv/hsl.h"

namespace {

// The arguments are in OpenCV's channel order, blue first.
cv::Mat pixel(uchar b, uchar g, uchar r)
{
    return cv::Mat(1, 1, CV_8UC3, cv::Scalar(b, g, r));
}

cv::Vec3b adjusted(cv::HSL &hsl, const cv::Mat &in, int h, int s, int v)
{
    return hsl.adjust(in, h, s, v).at<cv::Vec3b>(0, 0);
}

// Subtracting two uchar values works in int, so the difference can be negative and does not wrap.
// The default of one level leaves room for rounding.
bool near(const cv::Vec3b &a, const cv::Vec3b &b, int tolerance = 1)
{
    for (int c = 0; c < 3; ++c) {
        if (std::abs(a[c] - b[c]) > tolerance)
            return false;
    }
    return true;
}

// Every colour on a grid over the B, G, R cube.
cv::Mat colourGrid(int step)
{
    // One more than the whole steps, so that the grid reaches 255 for the steps used here: 3 gives
    // 86 values ending at 85 * 3, and 15 gives 18 ending at 17 * 15.
    const int n = 256 / step + 1;
    // Blue and green share the row as b * n + g and red is the column, which fits the cube into a
    // flat picture of n * n rows.
    cv::Mat grid(n * n, n, CV_8UC3);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r)
                grid.at<cv::Vec3b>(b * n + g, r) = cv::Vec3b(uchar(std::min(255, b * step)),
                                                             uchar(std::min(255, g * step)),
                                                             uchar(std::min(255, r * step)));
    return grid;
}

} // namespace

// The data tables carry their values in QVariant, which needs the type declared as a metatype.
Q_DECLARE_METATYPE(cv::Vec3b)

class TestHSL : public QObject
{
    Q_OBJECT
private slots:
    void hsbOfPrimaries_data()
    {
        QTest::addColumn<cv::Vec3b>("bgr");
        QTest::addColumn<float>("h");
        QTest::addColumn<float>("s");
        QTest::addColumn<float>("v");
        QTest::newRow("red") << cv::Vec3b(0, 0, 255) << 0.f << 1.f << 1.f;
        QTest::newRow("green") << cv::Vec3b(0, 255, 0) << 120.f << 1.f << 1.f;
        QTest::newRow("blue") << cv::Vec3b(255, 0, 0) << 240.f << 1.f << 1.f;
        // The largest channel is red at 102, so the brightness is 102 / 255 = 0.4, and a smallest
        // of 0 makes the saturation 1. The hue is 60 * (0 - 51) / 102 = -30, which is stored as
        // 330.
        QTest::newRow("red_towards_blue") << cv::Vec3b(51, 0, 102) << 330.f << 1.f << 0.4f;
        // Equal channels have no hue of their own; the conversion reports 0 for it, and the
        // saturation rows further down rely on that.
        QTest::newRow("grey") << cv::Vec3b(128, 128, 128) << 0.f << 0.f << 128 / 255.f;
        QTest::newRow("black") << cv::Vec3b(0, 0, 0) << 0.f << 0.f << 0.f;
    }

    void hsbOfPrimaries()
    {
        QFETCH(cv::Vec3b, bgr);
        QFETCH(float, h);
        QFETCH(float, s);
        QFETCH(float, v);
        float hsb[3];
        cv::BGR2HSB(bgr.val, hsb);
        QVERIFY(qAbs(hsb[0] - h) < 1e-3f);
        QVERIFY(qAbs(hsb[1] - s) < 1e-3f);
        QVERIFY(qAbs(hsb[2] - v) < 1e-3f);
    }

    void hsbRoundTripWithinOneLevel()
    {
        const cv::Mat grid = colourGrid(3);
        // The largest error is collected over the grid and checked once at the end, so a failure
        // reports how far off the conversion is and not just where it first went wrong.
        int worst = 0;
        for (int y = 0; y < grid.rows; ++y) {
            for (int x = 0; x < grid.cols; ++x) {
                const cv::Vec3b in = grid.at<cv::Vec3b>(y, x);
                float hsb[3];
                cv::Vec3b out;
                cv::BGR2HSB(in.val, hsb);
                cv::HSB2BGR(hsb, out.val);
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(in[c] - out[c]));
            }
        }
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }

    void otherModelsRoundTrip()
    {
        const cv::Mat grid = colourGrid(15);
        for (int y = 0; y < grid.rows; ++y) {
            for (int x = 0; x < grid.cols; ++x) {
                const cv::Vec3b in = grid.at<cv::Vec3b>(y, x);
                // Four values for CMYK; the three-part models use the first three.
                float c[4];
                cv::Vec3b out;
                cv::BGR2CMYK(in.val, c);
                cv::CMYK2BGR(c, out.val);
                // CMYK has to come back exactly. Lab may be one level off, and HSL three because
                // of its rounded hue.
                QVERIFY(near(in, out, 0));
                cv::BGR2Lab(in.val, c);
                cv::Lab2BGR(c, out.val);
                QVERIFY(near(in, out, 1));
                cv::BGR2HSL(in.val, c);
                cv::HSL2BGR(c, out.val);
                // The HSL hue is kept in whole degrees.
                QVERIFY(near(in, out, 3));
            }
        }

        float cmyk[4];
        // Black is the special case: the usual formula divides by 1 - K, which is 0 here, so the
        // ink values must be set to 0 and not come out as NaN.
        cv::RGB2CMYK(0, 0, 0, &cmyk[0], &cmyk[1], &cmyk[2], &cmyk[3]);
        QCOMPARE(cmyk[3], 1.f);
        QVERIFY(!std::isnan(cmyk[0]) && cmyk[0] == 0.f);
        float l, a, b;
        cv::RGB2Lab(255, 255, 255, &l, &a, &b);
        // White is the reference point of Lab: full lightness and no colour on either axis.
        QVERIFY(qAbs(l - 100) < 0.1f && qAbs(a) < 0.1f && qAbs(b) < 0.1f);
        uchar r, g, bl;
        cv::Lab2RGB(100, 0, -300, &r, &g, &bl); // far outside sRGB: clamped, not wrapped
        QCOMPARE(int(bl), 255);
        QCOMPARE(int(r), 0);
    }

    void adjustments_data()
    {
        QTest::addColumn<cv::Vec3b>("in");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("v");
        QTest::addColumn<cv::Vec3b>("out");
        // Grey has hue 0: saturation tints it red, plus the hue shift.
        QTest::newRow("white_saturated") << cv::Vec3b(255, 255, 255) << 0 << 50 << 0 << cv::Vec3b(127, 127, 255);
        QTest::newRow("white_saturated_shifted") << cv::Vec3b(255, 255, 255) << 120 << 50 << 0 << cv::Vec3b(127, 255, 127);
        QTest::newRow("saturation_150_acts_as_100") << cv::Vec3b(40, 90, 10) << 0 << 150 << 0 << cv::Vec3b(93, 255, 0);
        // Raising saturation also brightens: the smallest channel goes to 0 and the largest from
        // 90 to 255. The row above asks for 150 and must give the same, as the value is limited to
        // 100.
        QTest::newRow("saturation_100") << cv::Vec3b(40, 90, 10) << 0 << 100 << 0 << cv::Vec3b(93, 255, 0);
        // Taking all saturation away keeps the largest channel, so the grey is 90 and not an
        // average of the three.
        QTest::newRow("desaturated") << cv::Vec3b(40, 90, 10) << 0 << -100 << 0 << cv::Vec3b(90, 90, 90);
        // Brightness at either end wins over the colour: -100 gives black and 100 gives white. The
        // -200 row shows that values beyond the end act like the end.
        QTest::newRow("brightness_minus_100_black") << cv::Vec3b(40, 90, 200) << 0 << 0 << -100 << cv::Vec3b(0, 0, 0);
        QTest::newRow("brightness_100_white") << cv::Vec3b(40, 90, 200) << 0 << 0 << 100 << cv::Vec3b(255, 255, 255);
        QTest::newRow("brightness_minus_200_black") << cv::Vec3b(255, 255, 255) << 0 << 0 << -200 << cv::Vec3b(0, 0, 0);
        // Hue 10 (0, 40, 240) shifted by -30 wraps to 340.
        QTest::newRow("hue_wraps_below_zero") << cv::Vec3b(0, 40, 240) << -30 << 0 << 0 << cv::Vec3b(80, 0, 240);
        QTest::newRow("hue_360_unchanged") << cv::Vec3b(0, 40, 240) << 360 << 0 << 0 << cv::Vec3b(0, 40, 240);
        // 10 + 470 = 480, which wraps to 120, so the full 240 moves from red to green.
        QTest::newRow("hue_past_360_wraps") << cv::Vec3b(0, 40, 240) << 470 << 0 << 0 << cv::Vec3b(0, 240, 0);
    }

    void adjustments()
    {
        QFETCH(cv::Vec3b, in);
        QFETCH(int, h);
        QFETCH(int, s);
        QFETCH(int, v);
        QFETCH(cv::Vec3b, out);
        cv::HSL hsl;
        const cv::Vec3b result = adjusted(hsl, pixel(in[0], in[1], in[2]), h, s, v);
        QVERIFY2(near(result, out),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(result[0]).arg(result[1]).arg(result[2])));
    }

    void alphaKeptAndGreyAccepted()
    {
        cv::Mat bgra(7, 9, CV_8UC4);
        // The fixed seed gives the same picture on each run, so a failure can be repeated.
        cv::RNG(3).fill(bgra, cv::RNG::UNIFORM, 0, 256);
        cv::HSL hsl;
        const cv::Mat result = hsl.adjust(bgra, 40, 30, -20);
        QCOMPARE(result.type(), CV_8UC4);
        cv::Mat alphaIn, alphaOut;
        cv::extractChannel(bgra, alphaIn, 3);
        cv::extractChannel(result, alphaOut, 3);
        // The infinity norm is the largest single difference, so 0 means that no alpha value
        // changed.
        QCOMPARE(cv::norm(alphaIn, alphaOut, cv::NORM_INF), 0.0);

        // One channel cannot hold a tint, so grey input comes back as three. White with hue 120
        // and saturation 50 gives the same green as in the table above.
        const cv::Mat grey = hsl.adjust(cv::Mat(2, 2, CV_8UC1, cv::Scalar(255)), 120, 50, 0);
        QCOMPARE(grey.type(), CV_8UC3);
        QVERIFY(near(grey.at<cv::Vec3b>(1, 1), cv::Vec3b(127, 255, 127)));
    }

    void emptyOrUnsupportedInputIsRefused()
    {
        cv::HSL hsl;
        // Filled with a known colour so that a refused call can be seen to leave its output
        // untouched.
        cv::Mat out(1, 1, CV_8UC3, cv::Scalar(1, 2, 3));
        QCOMPARE(hsl.adjust(cv::Mat(), out), -1);
        QCOMPARE(hsl.adjust(cv::Mat(2, 2, CV_8UC2), out), -1);
        QCOMPARE(hsl.adjust(cv::Mat(2, 2, CV_32FC3), out), -1);
        QCOMPARE(out.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
        // The form that returns a picture has no code to give back; it reports a refusal with an
        // empty one.
        QVERIFY(hsl.adjust(cv::Mat(), 10, 10, 10).empty());
        QCOMPARE(hsl.adjust(pixel(1, 2, 3), out), 0);
    }

    // The reds range is full from 345 through 0 to 15 and ramps out to 45.
    void hueRangeWeights_data()
    {
        QTest::addColumn<cv::Vec3b>("in");
        QTest::addColumn<float>("shiftedHue");
        QTest::newRow("red_full") << cv::Vec3b(0, 0, 255) << 120.f;
        // Hue 60 * -51 / 255 = -12, that is 348, lies in the full part past the wrap. The whole
        // 120 is added: 468 - 360 = 108.
        QTest::newRow("red_wrapped_full") << cv::Vec3b(51, 0, 255) << 348.f + 120 - 360;
        // Hue 30 is halfway down the ramp from 15 to 45, so half the shift applies and 30 becomes
        // 90.
        QTest::newRow("orange_half_ramp") << cv::Vec3b(0, 128, 255) << 30.f + 60;
        QTest::newRow("blue_outside") << cv::Vec3b(255, 0, 0) << 240.f;
    }

    void hueRangeWeights()
    {
        QFETCH(cv::Vec3b, in);
        QFETCH(float, shiftedHue);
        cv::HSL hsl;
        // A copy by value: changing its hue has no effect on the adjuster until setChannel hands
        // it back.
        cv::HSLChannel reds = hsl.channel(1);
        QCOMPARE(reds.colorIndex, 1);
        reds.hue = 120;
        hsl.setChannel(1, reds);
        cv::Mat out;
        QCOMPARE(hsl.adjust(pixel(in[0], in[1], in[2]), out), 0);
        float hsb[3];
        cv::BGR2HSB(out.ptr<uchar>(0), hsb);
        // The 8-bit result rounds the hue, hence the 1.5 degrees. A plain difference will do
        // because none of the expected hues, 120, 108, 90 and 240, is near the wrap at 0.
        QVERIFY2(qAbs(hsb[0] - shiftedHue) <= 1.5f, qPrintable(QString::number(hsb[0])));
    }

    void channelRanges()
    {
        cv::HSLChannel channel;
        // Indexes outside 0 to 6 are pulled to the nearest end: -3 becomes 0, whose range runs up
        // to 360, and 9 becomes 6, whose range starts at 255.
        channel.setColorIndex(-3);
        QCOMPARE(channel.colorIndex, 0);
        QCOMPARE(channel.rightRight, 360.f);
        channel.setColorIndex(9);
        QCOMPARE(channel.colorIndex, 6);
        QCOMPARE(channel.leftLeft, 255.f);
        channel.setColorIndex(1);
        // The range of index 1 runs across 0, so 350 and 30 both match though they lie at opposite
        // ends of the scale, and 180 does not.
        QVERIFY(channel.match(350) && channel.match(30) && !channel.match(180));
        channel.setColorIndex(3);
        QVERIFY(channel.match(75) && channel.match(165) && !channel.match(170));
    }

    // Colours already seen in a picture are reused: every pixel of a picture with runs of paper,
    // repeated ink and many distinct colours (slots shared by several colours) must come out as
    // that pixel adjusted on its own.
    void wholePictureEqualsPixelByPixel()
    {
        cv::Mat picture(96, 128, CV_8UC4, cv::Scalar(225, 232, 236, 255));
        cv::RNG rng(11);
        cv::Mat noise(48, 128, CV_8UC4);
        rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
        // The upper half is noise with up to 6144 different colours, enough to make many of them
        // compete for the same slots.
        noise.copyTo(picture.rowRange(0, 48));
        // The lower half is paper with one of two inks at every fifth column of every third row.
        // The inks carry alpha 7 and 9 against the paper's 255, so an alpha taken from another
        // pixel would show.
        for (int y = 48; y < 96; y += 3)
            for (int x = 0; x < 128; x += 5)
                picture.at<cv::Vec4b>(y, x) = rng.uniform(0, 2) ? cv::Vec4b(40, 40, 45, 7) : cv::Vec4b(0, 0, 255, 9);
        const int settings[][3] = {{36, 10, 0}, {-90, -30, 0}, {200, 60, -40}, {0, 0, 20}};
        for (const auto &v : settings) {
            cv::HSL hsl;
            const cv::Mat whole = hsl.adjust(picture, v[0], v[1], v[2]);
            for (int y = 0; y < picture.rows; ++y)
                for (int x = 0; x < picture.cols; ++x) {
                    // A picture of one pixel has no neighbours to reuse a colour from, which makes
                    // its result the reference for the whole picture.
                    const cv::Mat one = hsl.adjust(picture(cv::Rect(x, y, 1, 1)).clone(), v[0], v[1], v[2]);
                    QCOMPARE(whole.at<cv::Vec4b>(y, x), one.at<cv::Vec4b>(0, 0));
                }
        }
    }

    // The GUI thread's preview and the worker's batch use the one adjuster at once.
    void concurrentAdjustmentsKeepTheirOwnValues()
    {
        cv::Mat picture(64, 64, CV_8UC3);
        cv::RNG(5).fill(picture, cv::RNG::UNIFORM, 0, 256);
        cv::HSL *shared = cv::HSL::instance();
        // The expected pictures come from separate adjusters before the threads start, so the
        // shared one cannot influence them.
        const cv::Mat expectedA = cv::HSL().adjust(picture, 90, 40, 0);
        const cv::Mat expectedB = cv::HSL().adjust(picture, -120, -60, 30);

        // Returns its verdict instead of using QVERIFY, which leaves the function with a plain
        // return and would not fit one that returns bool. The result goes back through the future
        // and is checked on the test's thread.
        auto run = [&](int h, int s, int v, const cv::Mat &expected) {
            for (int i = 0; i < 200; ++i) {
                if (cv::norm(shared->adjust(picture, h, s, v), expected, cv::NORM_INF) != 0)
                    return false;
            }
            return true;
        };
        // launch::async forces a thread of its own. Under the default policy the call could be put
        // off until get(), and the two runs would then follow one another without overlapping.
        auto a = std::async(std::launch::async, [&] { return run(90, 40, 0, expectedA); });
        auto b = std::async(std::launch::async, [&] { return run(-120, -60, 30, expectedB); });
        QVERIFY(a.get());
        QVERIFY(b.get());
    }
};

QTEST_GUILESS_MAIN(TestHSL)
#include "tst_hsl.moc"
