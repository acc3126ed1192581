/*
 * Converts single pixels between blue-green-red bytes and HSB, HSL, Lab and CMYK, and shifts the
 * hue, saturation and brightness of whole pictures. An adjustment first takes a copy of the shared
 * ranges under the mutex, then splits the rows over threads, which work from that copy without
 * locking. For each new colour, HSLBands goes to HSB, sums the weighted steps of the ranges that
 * cover its hue, applies them and goes back to bytes; a repeated colour comes from a small cache.
 * The functions in R, G, B order only reorder bytes around the pointer-based converters.
 */
#include "hsl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace cv {

namespace {

// Hue bounds (left-left, left, right, right-right) of each colour index.
const float kRanges[HSL::ChannelCount][4] = {
    {0, 0, 360, 360},     // all colours
    {315, 345, 15, 45},   // reds, through 0
    {15, 45, 75, 105},    // yellows
    {75, 105, 135, 165},  // greens
    {135, 165, 195, 225}, // cyans
    {195, 225, 255, 285}, // blues
    {255, 285, 315, 345}, // magentas
};

// Truncates a component in 0..1 scaled to 0..255; values just outside the range stay bytes.
uchar toByte(double v)
{
    // The fraction is cut off, not rounded: 0.999 gives 254.745 and so 254. The clamp comes before
    // the cast to a byte, which would otherwise wrap 256 to 0.
    return static_cast<uchar>(std::clamp(static_cast<int>(v * 255.0), 0, 255));
}

// Hue in degrees from the maximum channel, tested red, green, blue; 0 for grey.
double hueOf(double r, double g, double b, double max, double min)
{
    // Exact comparison works because max and min are copies of the components themselves.
    // Returning here also keeps the divisions below from dividing by zero.
    if (max == min)
        return 0;
    const double range = max - min;
    // The extra 360 keeps reds that lean to blue from going negative: r = 255, g = 0, b = 51 gives
    // -12 + 360 = 348. On a tie the earlier test wins, so pure yellow (r = g) is worked out here
    // as 60.
    if (r == max)
        return 60.0 * (g - b) / range + (g < b ? 360.0 : 0.0);
    if (g == max)
        return 60.0 * (b - r) / range + 120.0;
    return 60.0 * (r - g) / range + 240.0;
}

// Tied to the slot computation in HSLBands::adjust: the mask needs a power of two, and the shift
// by 18 leaves 14 bits, exactly 0..16383. Change the size and the shift together.
constexpr uint32_t kCacheSize = 16384;

static_assert(sizeof(HSLSetting::channels) / sizeof(HSLChannel) == HSL::ChannelCount, "one setting per range");

// Rows are independent: a page of a batch is split over the cores.
void runAdjust(const HSLSetting &setting, const Mat &src, Mat &dst)
{
    // Each stripe builds its own HSLBands, so no cache is shared between threads. The row ranges
    // are headers over the same pixels, so writing to out fills dst.
    parallel_for_(Range(0, src.rows), [&](const Range &rows) {
        Mat out = dst.rowRange(rows);
        HSLBands(setting).adjust(src.rowRange(rows), out);
    });
}

} // namespace

// The setting is copied but the table is kept as a pointer, so the table must outlive this object.
// Its contents must not change either: cached results were worked out with it and are not dropped.
HSLBands::HSLBands(const HSLSetting &setting, const uchar *table)
    : m_setting(setting)
    , m_table(table)
    // Keys are 24 bits: an empty slot holds a key no colour has.
    , m_keys(kCacheSize, 0xffffffffu)
    , m_values(kCacheSize)
{
}

// Writes into dst as it is and allocates nothing, so the caller must have created it. The cache
// has one entry per slot: a colour that lands on an occupied slot simply replaces the older one,
// which costs a recalculation later but never a wrong result, as the full key is compared.
void HSLBands::adjust(const Mat &src, Mat &dst)
{
    const int cn = src.channels();
    const HSLChannel(&channels)[HSL::ChannelCount] = m_setting.channels;
    for (int y = 0; y < src.rows; ++y) {
        const uchar *in = src.ptr<uchar>(y);
        uchar *out = dst.ptr<uchar>(y);
        for (int x = 0; x < src.cols; ++x, in += cn, out += cn) {
            // Pages repeat few colours (paper, ink): a colour already worked out is copied. The
            // key is the colour before the table, which decides the colour after it.
            const uint32_t key = (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
            // The product wraps modulo 2^32 by design; its top 14 bits spread similar colours over
            // different slots.
            const uint32_t slot = ((key * 2654435761u) >> 18) & (kCacheSize - 1);
            if (m_keys[slot] == key) {
                out[0] = m_values[slot][0];
                out[1] = m_values[slot][1];
                out[2] = m_values[slot][2];
                // A fourth channel is not part of the key, so it is taken from this pixel even
                // when the colour comes from the cache.
                for (int c = 3; c < cn; ++c)
                    out[c] = m_table ? m_table[in[c]] : in[c];
                continue;
            }
            const uchar mapped[3] = {m_table ? m_table[in[0]] : in[0], m_table ? m_table[in[1]] : in[1],
                                     m_table ? m_table[in[2]] : in[2]};
            float hsb[3];
            BGR2HSB(mapped, hsb);

            float delta[3] = {0, 0, 0};
            // Neighbouring ranges overlap and their steps add up: at hue 30 reds and yellows each
            // weigh 0.5, so equal steps in both give one full step. Ranges without steps are
            // skipped through their defined flag.
            for (const HSLChannel &channel : channels) {
                if (channel.defined)
                    channel.adjust(static_cast<int>(hsb[0]), delta);
            }

            // The remainder keeps the sign of the sum, so 10 - 30 gives -20 and needs 360 added to
            // become 340. The hue is a whole degree from here on.
            int h = static_cast<int>(hsb[0] + delta[0]) % 360;
            if (h < 0)
                h += 360;
            float s = hsb[1];
            float v = hsb[2];

            const float ds = std::clamp(delta[1], -100.0f, 100.0f);
            // A positive step moves saturation and brightness alike towards 1: with s = 0.4, v =
            // 0.6 and a step of 50 they become 0.7 and 0.8. A negative step scales down saturation
            // alone, reaching grey at -100.
            if (ds >= 0) {
                s = s + (1 - s) * ds / 100;
                v = v + (1 - v) * ds / 100;
            } else {
                s = s * (1 + ds / 100);
            }

            const float dv = std::clamp(delta[2], -100.0f, 100.0f);
            // Works on the values the saturation step has left, so the order of the two blocks
            // matters. At 100 the colour ends as white (v = 1, s = 0), at -100 as black.
            if (dv >= 0) {
                v = v + (1 - v) * dv / 100;
                s = s - s * dv / 100;
            } else {
                v = v * (1 + dv / 100);
            }

            const float result[3] = {static_cast<float>(h), s, v};
            HSB2BGR(result, out);
            m_keys[slot] = key;
            m_values[slot][0] = out[0];
            m_values[slot][1] = out[1];
            m_values[slot][2] = out[2];
            for (int c = 3; c < cn; ++c)
                out[c] = m_table ? m_table[in[c]] : in[c];
        }
    }
}

HSLChannel::HSLChannel()
{
    setColorIndex(0);
}

HSLChannel::~HSLChannel() = default;

void HSLChannel::setColorIndex(int index)
{
    // Only the index and its bounds change; the steps and the defined flag stay as they were.
    colorIndex = std::clamp(index, 0, HSL::ChannelCount - 1);
    leftLeft = kRanges[colorIndex][0];
    left = kRanges[colorIndex][1];
    right = kRanges[colorIndex][2];
    rightRight = kRanges[colorIndex][3];
}

void HSLChannel::calcDefined()
{
    // HSLBands ignores a range whose flag is false, so this must run after the steps change and
    // before the range is used. HSL does so on each copy it hands to a run.
    defined = hue != 0 || saturation != 0 || brightness != 0;
}

void HSLChannel::adjust(int h, float *delta) const
{
    float weight = 0;
    // True for reds (345 >= 15), where the full part is the union of both ends of the circle
    // instead of an interval. Neither of its ramps crosses 0, so the ramp tests below need no such
    // case: hue 330 gives (330 - 315) / 30 = 0.5.
    const bool wraps = left >= right;
    if (colorIndex == 0 || (wraps ? (h >= left || h <= right) : (h >= left && h <= right)))
        weight = 1;
    else if (h >= leftLeft && h < left && left > leftLeft)
        weight = (h - leftLeft) / (left - leftLeft);
    else if (h > right && h <= rightRight && rightRight > right)
        weight = (rightRight - h) / (rightRight - right);
    else
        return;

    delta[0] += hue * weight;
    delta[1] += saturation * weight;
    delta[2] += brightness * weight;
}

bool HSLChannel::match(float h) const
{
    // Tests the outer bounds, ramps included, so a hue can match where adjust gives it a weight of
    // 0, such as 315 for reds. Reds wrap here too (315 > 45): 350 matches, 100 does not.
    if (leftLeft > rightRight)
        return (h >= leftLeft && h <= 360) || (h >= 0 && h <= rightRight);
    return h >= leftLeft && h <= rightRight;
}

HSL::HSL()
{
    for (int i = 0; i < ChannelCount; ++i)
        m_channels[i].setColorIndex(i);
}

HSL::~HSL() = default;

HSL *HSL::instance()
{
    // Created on first use, once even if several threads arrive together. Callers share its ranges
    // and must not delete it.
    static HSL adjuster;
    return &adjuster;
}

HSLSetting HSL::setting(int hue, int saturation, int brightness)
{
    HSLSetting setting;
    {
        // Storing the steps and taking the copy happen under one lock, so another caller's steps
        // cannot slip in between. The other six ranges keep what setChannel gave them, and the
        // stored steps stay in force for later runs.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_channels[0].hue = hue;
        m_channels[0].saturation = saturation;
        m_channels[0].brightness = brightness;
        std::copy(std::begin(m_channels), std::end(m_channels), std::begin(setting.channels));
    }
    for (HSLChannel &channel : setting.channels)
        channel.calcDefined();
    return setting;
}

Mat HSL::adjust(Mat src, int hue, int saturation, int brightness)
{
    // Runs before the picture is checked, so the steps are stored even when the input is then
    // rejected.
    const HSLSetting channels = setting(hue, saturation, brightness);

    if (src.empty() || src.depth() != CV_8U)
        return Mat();
    Mat in = src;
    // The result has another type than src, so OpenCV gives it new pixels and the caller's grey
    // picture is not overwritten.
    if (in.channels() == 1)
        cvtColor(src, in, COLOR_GRAY2BGR);
    else if (in.channels() != 3 && in.channels() != 4)
        return Mat();

    Mat dst(in.size(), in.type());
    runAdjust(channels, in, dst);
    return dst;
}

int HSL::adjust(InputArray src, OutputArray dst)
{
    Mat in = src.getMat();
    if (in.empty() || in.depth() != CV_8U)
        return -1;
    if (in.channels() == 1)
        cvtColor(src, in, COLOR_GRAY2BGR);
    else if (in.channels() != 3 && in.channels() != 4)
        return -1;

    HSLSetting channels;
    {
        // Takes the ranges as last stored and changes none; the lock is released before the long
        // pixel work.
        std::lock_guard<std::mutex> lock(m_mutex);
        std::copy(std::begin(m_channels), std::end(m_channels), std::begin(channels.channels));
    }
    for (HSLChannel &channel : channels.channels)
        channel.calcDefined();

    // A separate result, so an output that shares the input's pixels still reads the originals.
    Mat out(in.size(), in.type());
    runAdjust(channels, in, out);
    dst.assign(out);
    return 0;
}

HSLChannel HSL::channel(int index) const
{
    // Returns a copy; changes to it take effect only through setChannel. An index out of range is
    // clamped here, while setChannel ignores it.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_channels[std::clamp(index, 0, ChannelCount - 1)];
}

void HSL::setChannel(int index, const HSLChannel &channel)
{
    if (index < 0 || index >= ChannelCount)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels[index] = channel;
    // Puts the bounds of this position back whatever the passed range held: one prepared as reds
    // but stored at index 3 acts on greens.
    m_channels[index].setColorIndex(index);
}

void BGR2HSB(const uchar *bgr, float *hsb)
{
    // Bytes can go to hueOf unscaled, as it only uses ratios of differences. Black has saturation
    // 0, which avoids dividing by zero.
    const double b = bgr[0], g = bgr[1], r = bgr[2];
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    hsb[0] = static_cast<float>(hueOf(r, g, b, max, min));
    hsb[1] = static_cast<float>(max == 0 ? 0.0 : (max - min) / max);
    hsb[2] = static_cast<float>(max / 255.0);
}

void HSB2BGR(const float *hsb, uchar *bgr)
{
    const double h = hsb[0], s = hsb[1], v = hsb[2];
    // Splits the circle into six sectors of 60 degrees; f is the position within one, q the
    // falling and t the rising component. Hue 210 with s = 0.5, v = 0.8 is sector 3 with f = 0.5,
    // giving r = 0.4, g = 0.6, b = 0.8. The remainder sends 360 back to sector 0.
    const int sector = static_cast<int>(h / 60);
    const int i = sector % 6;
    const double f = h / 60 - sector;
    const double p = (1 - s) * v;
    const double q = (1 - f * s) * v;
    const double t = (1 - (1 - f) * s) * v;
    double r = 0, g = 0, b = 0;
    switch (i) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    case 5: r = v; g = p; b = q; break;
    default: break; // a negative hue gives black
    }
    bgr[0] = toByte(b);
    bgr[1] = toByte(g);
    bgr[2] = toByte(r);
}

void BGR2HSL(const uchar *bgr, float *hsl)
{
    const double b = bgr[0] / 255.0, g = bgr[1] / 255.0, r = bgr[2] / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) / 2;
    double h = 0, s = 0;
    if (max != min) {
        // The divisor is the widest spread possible at this lightness, so s reaches 1 at the edge:
        // max = 1, min = 0.6 gives 0.4 / 0.4 = 1. It cannot be zero when max and min differ.
        s = l <= 0.5 ? (max - min) / (max + min) : (max - min) / (2 - max - min);
        // Rounded to a whole degree, whereas BGR2HSB keeps the fraction.
        h = static_cast<int>(hueOf(r, g, b, max, min) + 0.5);
    }
    hsl[0] = static_cast<float>(h);
    hsl[1] = static_cast<float>(s);
    hsl[2] = static_cast<float>(l);
}

float hueToRgb(float p, float q, float t)
{
    // One turn is enough because HSL2BGR passes a hue of 0..1 shifted by a third at most. The
    // result climbs from p to q in the first sixth, stays at q to one half and falls back to p at
    // two thirds: p = 0.2, q = 0.8, t = 1/12 gives 0.5.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0f / 6)
        return p + (q - p) * 6 * t;
    if (t < 1.0f / 2)
        return q;
    if (t < 2.0f / 3)
        return p + (q - p) * (2.0f / 3 - t) * 6;
    return p;
}

void HSL2BGR(const float *hsl, uchar *bgr)
{
    const float h = hsl[0], s = hsl[1], l = hsl[2];
    if (s == 0) {
        bgr[0] = bgr[1] = bgr[2] = toByte(l);
        return;
    }
    // q is the largest and p the smallest component, with l midway between them: l = 0.25, s = 0.5
    // gives q = 0.375 and p = 0.125.
    const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    const float p = 2 * l - q;
    const float hk = h / 360;
    bgr[2] = toByte(hueToRgb(p, q, hk + 1.0f / 3));
    bgr[1] = toByte(hueToRgb(p, q, hk));
    bgr[0] = toByte(hueToRgb(p, q, hk - 1.0f / 3));
}

namespace {

double srgbToLinear(double c)
{
    // The sRGB curve: a straight piece near black, a power above it. linearToSrgb switches at the
    // matching point, 0.04045 / 12.92 = 0.0031308.
    return c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92;
}

double linearToSrgb(double c)
{
    // Negative values, which Lab2BGR can produce, take the straight branch, so pow never gets a
    // negative base.
    return c > 0.0031308 ? 1.055 * std::pow(c, 1 / 2.4) - 0.055 : 12.92 * c;
}

double labF(double t)
{
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116;
}

double labFInverse(double t)
{
    // Tests the cube against labF's own threshold, so a value returns through the branch it came
    // by.
    const double cube = t * t * t;
    return cube > 0.008856 ? cube : (t - 16.0 / 116) / 7.787;
}

// The D65 white on a scale of Y = 100, hence the factor 100 in BGR2Lab and the division by 100 in
// Lab2BGR.
const double kWhiteX = 95.047, kWhiteY = 100.0, kWhiteZ = 108.883;

} // namespace

void BGR2Lab(const uchar *bgr, float *lab)
{
    const double r = srgbToLinear(bgr[2] / 255.0) * 100;
    const double g = srgbToLinear(bgr[1] / 255.0) * 100;
    const double b = srgbToLinear(bgr[0] / 255.0) * 100;
    const double x = r * 0.4124 + g * 0.3576 + b * 0.1805;
    const double y = r * 0.2126 + g * 0.7152 + b * 0.0722;
    const double z = r * 0.0193 + g * 0.1192 + b * 0.9505;
    const double fx = labF(x / kWhiteX), fy = labF(y / kWhiteY), fz = labF(z / kWhiteZ);
    // White has fy = 1 and so L = 116 - 16 = 100. Greys have nearly equal fx, fy and fz, which
    // leaves a and b near 0.
    lab[0] = static_cast<float>(116 * fy - 16);
    lab[1] = static_cast<float>(500 * (fx - fy));
    lab[2] = static_cast<float>(200 * (fy - fz));
}

void Lab2BGR(const float *lab, uchar *bgr)
{
    // L depends on fy alone, so fy is recovered first and the other two follow from it.
    const double fy = (lab[0] + 16) / 116.0;
    const double fx = lab[1] / 500.0 + fy;
    const double fz = fy - lab[2] / 200.0;
    const double x = labFInverse(fx) * kWhiteX / 100;
    const double y = labFInverse(fy) * kWhiteY / 100;
    const double z = labFInverse(fz) * kWhiteZ / 100;
    const double r = x * 3.2406 + y * -1.5372 + z * -0.4986;
    const double g = x * -0.9689 + y * 1.8758 + z * 0.0415;
    const double b = x * 0.0557 + y * -0.2040 + z * 1.0570;
    // Colours outside sRGB are clamped rather than wrapped around.
    bgr[0] = toByte(linearToSrgb(b));
    bgr[1] = toByte(linearToSrgb(g));
    bgr[2] = toByte(linearToSrgb(r));
}

void BGR2CMYK(const uchar *bgr, float *cmyk)
{
    const double b = bgr[0] / 255.0, g = bgr[1] / 255.0, r = bgr[2] / 255.0;
    // Black is what the brightest component lacks, and the inks share the rest: r = 0.5, g = 0.25,
    // b = 0 gives k = 0.5, c = 0, m = 0.5, y = 1.
    const double k = 1 - std::max({r, g, b});
    // Pure black has no ink colour: avoid dividing by zero.
    const double rest = 1 - k;
    cmyk[0] = static_cast<float>(rest > 0 ? (1 - r - k) / rest : 0);
    cmyk[1] = static_cast<float>(rest > 0 ? (1 - g - k) / rest : 0);
    cmyk[2] = static_cast<float>(rest > 0 ? (1 - b - k) / rest : 0);
    cmyk[3] = static_cast<float>(k);
}

void CMYK2BGR(const float *cmyk, uchar *bgr)
{
    const double c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    // saturate_cast rounds to the nearest byte and clamps, unlike toByte, which cuts off: 254.745
    // becomes 255 here.
    bgr[2] = saturate_cast<uchar>((1 - c) * 255 * (1 - k));
    bgr[1] = saturate_cast<uchar>((1 - m) * 255 * (1 - k));
    bgr[0] = saturate_cast<uchar>(255 * (1 - y) * (1 - k));
}

// Here and in the functions down to CMYK2RGB the output pointers are written without a check, so
// all must be valid.
void RGB2HSB(uchar r, uchar g, uchar b, float *h, float *s, float *v)
{
    const uchar bgr[3] = {b, g, r};
    float out[3];
    BGR2HSB(bgr, out);
    *h = out[0];
    *s = out[1];
    *v = out[2];
}

void HSB2RGB(float h, float s, float v, uchar *r, uchar *g, uchar *b)
{
    const float in[3] = {h, s, v};
    uchar bgr[3];
    HSB2BGR(in, bgr);
    *b = bgr[0];
    *g = bgr[1];
    *r = bgr[2];
}

void RGB2HSL(uchar r, uchar g, uchar b, float *h, float *s, float *l)
{
    const uchar bgr[3] = {b, g, r};
    float out[3];
    BGR2HSL(bgr, out);
    *h = out[0];
    *s = out[1];
    *l = out[2];
}

void HSL2RGB(float h, float s, float l, uchar *r, uchar *g, uchar *b)
{
    const float in[3] = {h, s, l};
    uchar bgr[3];
    HSL2BGR(in, bgr);
    *b = bgr[0];
    *g = bgr[1];
    *r = bgr[2];
}

// b is the blue byte; bb receives the b component of Lab.
void RGB2Lab(uchar r, uchar g, uchar b, float *l, float *a, float *bb)
{
    const uchar bgr[3] = {b, g, r};
    float out[3];
    BGR2Lab(bgr, out);
    *l = out[0];
    *a = out[1];
    *bb = out[2];
}

void Lab2RGB(float l, float a, float bb, uchar *r, uchar *g, uchar *b)
{
    const float in[3] = {l, a, bb};
    uchar bgr[3];
    Lab2BGR(in, bgr);
    *b = bgr[0];
    *g = bgr[1];
    *r = bgr[2];
}

void RGB2CMYK(uchar r, uchar g, uchar b, float *c, float *m, float *y, float *k)
{
    const uchar bgr[3] = {b, g, r};
    float out[4];
    BGR2CMYK(bgr, out);
    *c = out[0];
    *m = out[1];
    *y = out[2];
    *k = out[3];
}

void CMYK2RGB(float c, float m, float y, float k, uchar *r, uchar *g, uchar *b)
{
    const float in[4] = {c, m, y, k};
    uchar bgr[3];
    CMYK2BGR(in, bgr);
    *b = bgr[0];
    *g = bgr[1];
    *r = bgr[2];
}

} // namespace cv
