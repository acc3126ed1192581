#ifndef HSL_H
#define HSL_H

// Colour-space conversions of single 8-bit pixels, and the hue/saturation/brightness adjuster.
// They live beside OpenCV in its namespace but are our own code.

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include <opencv2/core.hpp>

namespace cv {

// One hue range of the adjuster with its three steps.
class HSLChannel
{
public:
    HSLChannel();
    virtual ~HSLChannel();

    // 0 all colours, 1 reds, 2 yellows, 3 greens, 4 cyans, 5 blues, 6 magentas; clamped to 0..6.
    void setColorIndex(int index);
    void calcDefined();
    // Adds this range's steps, weighted by where hue h (degrees) falls, to delta[0..2].
    void adjust(int h, float *delta) const;
    bool match(float h) const;

    int hue = 0;        // degrees
    int saturation = 0; // per cent, -100..100 take effect
    int brightness = 0; // per cent, -100..100 take effect
    int colorIndex = 0;
    // Hue bounds in degrees: the steps ramp in from leftLeft to left, are full from left to
    // right and ramp out from right to rightRight. A range with left >= right wraps through 0.
    float leftLeft = 0;
    float left = 0;
    float right = 360;
    float rightRight = 360;
    bool defined = false;
};

// The seven ranges of one adjustment (index = colour index), fixed for a whole picture.
struct HSLSetting
{
    HSLChannel channels[7];
};

// Hue/saturation/brightness adjuster over seven hue ranges (index = colour index).
// Safe to use from several threads at once: each run works on its own copy of the ranges.
class HSL
{
public:
    enum { ChannelCount = 7 };

    HSL();
    virtual ~HSL();

    static HSL *instance();

    // Sets the all-colours range to the given steps and returns the adjusted picture
    // (empty when the input is empty or not an 8-bit picture of 1, 3 or 4 channels).
    Mat adjust(Mat src, int hue, int saturation, int brightness);
    // Adjusts with the current ranges. 8-bit, 3 or 4 channels (a fourth is copied unchanged);
    // one grey channel is taken as B = G = R and gives 3 channels. Returns -1, leaving dst
    // untouched, for an empty or unsupported input; else 0.
    int adjust(InputArray src, OutputArray dst);

    // The ranges adjust(src, hue, saturation, brightness) works with (it sets the all-colours
    // range the same way), for adjusting a picture band by band with HSLBands.
    HSLSetting setting(int hue, int saturation, int brightness);

    HSLChannel channel(int index) const;
    void setChannel(int index, const HSLChannel &channel);

private:
    mutable std::mutex m_mutex;
    HSLChannel m_channels[ChannelCount];
};

// Adjusts pictures row band by row band with one setting, keeping the colours it has worked out
// from band to band. One per thread.
class HSLBands
{
public:
    // With a table, every byte (a fourth channel too) is mapped through it first: the result is
    // that of the table applied to the whole picture and then the adjustment.
    explicit HSLBands(const HSLSetting &setting, const uchar *table = nullptr);
    // src and dst: 8-bit, the same size, 3 or 4 channels; they must not overlap.
    void adjust(const Mat &src, Mat &dst);

private:
    HSLSetting m_setting;
    const uchar *m_table;
    std::vector<uint32_t> m_keys;
    std::vector<std::array<uchar, 3>> m_values;
};

// Pixel converters. Bytes are in B, G, R order; HSB and HSL hue in degrees [0, 360), the other
// components 0..1; Lab as L 0..100, a and b signed; CMYK components 0..1 in the order C, M, Y, K.
void BGR2HSB(const uchar *bgr, float *hsb);
void HSB2BGR(const float *hsb, uchar *bgr);
void BGR2HSL(const uchar *bgr, float *hsl);
void HSL2BGR(const float *hsl, uchar *bgr);
void BGR2Lab(const uchar *bgr, float *lab);
void Lab2BGR(const float *lab, uchar *bgr);
void BGR2CMYK(const uchar *bgr, float *cmyk);
void CMYK2BGR(const float *cmyk, uchar *bgr);

void RGB2HSB(uchar r, uchar g, uchar b, float *h, float *s, float *v);
void HSB2RGB(float h, float s, float v, uchar *r, uchar *g, uchar *b);
void RGB2HSL(uchar r, uchar g, uchar b, float *h, float *s, float *l);
void HSL2RGB(float h, float s, float l, uchar *r, uchar *g, uchar *b);
void RGB2Lab(uchar r, uchar g, uchar b, float *l, float *a, float *bb);
void Lab2RGB(float l, float a, float bb, uchar *r, uchar *g, uchar *b);
void RGB2CMYK(uchar r, uchar g, uchar b, float *c, float *m, float *y, float *k);
void CMYK2RGB(float c, float m, float y, float k, uchar *r, uchar *g, uchar *b);

float hueToRgb(float p, float q, float t);

} // namespace cv

#endif // HSL_H
