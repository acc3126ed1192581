// ImageDellFun1: enhancement, tone curves, binarisation, edges and morphology.
#include "ImageDellFun1.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

inline int clampByte(int v)
{
    return std::clamp(v, 0, 255);
}

// Blend of the high-pass value h over v: 128 leaves v, higher lightens, lower darkens.
inline int highPassBlend(int h, int v)
{
    // The two branches meet at the neutral value and keep the result within 0 to 255, so it needs
    // no clamp. With v = 200, h = 64 gives 12800 >> 7 = 100 and h = 192 gives 255 - (3465 >> 7) =
    // 228.
    return h <= 128 ? (h * v) >> 7 : 255 - (((255 - h) * (255 - v)) >> 7);
}

// Steepens the middle tones and flattens both ends, with 0, 128 and 255 staying put: 64 falls to
// 32 and 192 rises to 224. A byte in gives a byte out, so the table's cast loses nothing.
inline int sCurve(int t)
{
    return t <= 128 ? (t * t) >> 7 : 255 - (((255 - t) * (255 - t)) >> 7);
}

// The shared high-pass scheme on one 8-bit channel: light smoothing, a wide blur of the smoothed
// copy, their difference around 128 blended over the smoothed value, then the S-curve.
cv::Mat highPassContrast(const cv::Mat& plane)
{
    // The result depends on the smoothed value and the wide blur alone: tabulated once.
    static const std::vector<uchar> table = [] {
        // Row a is the smoothed value, column b the wide blur; the reader below must build its
        // index the same way. For a = 200, b = 180 the high pass is 148, the blend 210 and the
        // stored byte 240. Being a static local, the table is filled by the first call, and C++
        // makes other threads wait for it.
        std::vector<uchar> t(256 * 256);
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                t[static_cast<size_t>(a * 256 + b)] =
                    static_cast<uchar>(sCurve(highPassBlend(clampByte(a - b + 128), a)));
        return t;
    }();
    // A Mat copy shares its pixels, so the clone is what keeps the in-place blur out of the
    // caller's picture.
    cv::Mat smooth = plane.clone();
    cv::GaussianBlur(smooth, smooth, cv::Size(3, 3), 0.7, 0.7);
    cv::Mat wide;
    cv::GaussianBlur(smooth, wide, cv::Size(13, 13), 13, 13);
    cv::Mat result(plane.size(), CV_8UC1);
    for (int y = 0; y < plane.rows; ++y) {
        const uchar* a = smooth.ptr<uchar>(y);
        const uchar* b = wide.ptr<uchar>(y);
        uchar* out = result.ptr<uchar>(y);
        for (int x = 0; x < plane.cols; ++x)
            out[x] = table[static_cast<size_t>(a[x] << 8 | b[x])];
    }
    return result;
}

inline uchar gain115(int v)
{
    // The product is cut to an integer and capped: 150 gives 172, and everything from 222 up gives
    // 255.
    static const std::array<uchar, 256> table = [] {
        std::array<uchar, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<size_t>(i)] = static_cast<uchar>(std::min(static_cast<int>(i * 1.15), 255));
        return t;
    }();
    return table[static_cast<size_t>(v)];
}

cv::Mat rectangle(int width, int height)
{
    // The anchor has no effect on a filled rectangle's shape. What places an even-sized element is
    // the same anchor handed to erode and dilate: one 4 wide reads 2 columns to the left and 1 to
    // the right.
    return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(width, height), cv::Point(width / 2, height / 2));
}

} // namespace

// Works in place: the header is passed by value but its pixels are the caller's. The high pass
// comes back in a separate picture, so writing here cannot disturb its input.
void ImageDellFun1::imageEnhance_GRAY(cv::Mat picture)
{
    CV_Assert(picture.type() == CV_8UC1);
    const cv::Mat r = highPassContrast(picture);
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* in = r.ptr<uchar>(y);
        uchar* out = picture.ptr<uchar>(y);
        for (int x = 0; x < picture.cols; ++x)
            out[x] = gain115(in[x]);
    }
}

void ImageDellFun1::imageEnhance_HP(cv::Mat picture)
{
    CV_Assert(picture.type() == CV_8UC3);
    // V of an 8-bit HSV pixel is its largest channel: the high pass needs no conversion.
    cv::Mat value(picture.size(), CV_8UC1);
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* in = picture.ptr<uchar>(y);
        uchar* out = value.ptr<uchar>(y);
        for (int x = 0; x < picture.cols; ++x)
            out[x] = std::max({in[3 * x], in[3 * x + 1], in[3 * x + 2]});
    }
    // Computed for the whole picture before the first band is rewritten: the blurs read
    // neighbouring rows across band borders and must see the old values.
    const cv::Mat r = highPassContrast(value);
    // The round trip through HSV runs a band of rows at a time, so the HSV copy stays in cache
    // instead of a whole picture of it; every pixel converts on its own, the bytes are the same.
    constexpr int kBand = 16;
    cv::Mat hsv;
    for (int y0 = 0; y0 < picture.rows; y0 += kBand) {
        // The last band may be shorter: 40 rows run as 16, 16 and 8.
        const cv::Range rows(y0, std::min(y0 + kBand, picture.rows));
        cv::Mat band = picture.rowRange(rows);
        cv::cvtColor(band, hsv, cv::COLOR_BGR2HSV);
        for (int y = 0; y < hsv.rows; ++y) {
            cv::Vec3b* px = hsv.ptr<cv::Vec3b>(y);
            // The HSV rows restart at 0 in each band while the high pass covers the whole picture,
            // hence the offset y0.
            const uchar* v = r.ptr<uchar>(y0 + y);
            for (int x = 0; x < hsv.cols; ++x) {
                px[x][1] = gain115(px[x][1]);
                px[x][2] = v[x];
            }
        }
        // The band is a view of matching size and type, so the conversion writes straight into the
        // caller's picture instead of allocating a new one.
        cv::cvtColor(hsv, band, cv::COLOR_HSV2BGR);
    }
}

void ImageDellFun1::imageEnhance0(cv::Mat picture)
{
    CV_Assert(picture.type() == CV_8UC3);
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    // Brightens the grey copy in place along a curve that takes 180 to about 200; the returned
    // list is not needed. The colour picture keeps its own values until the loop below.
    lightCurveAdjust(cv::Point(180, 200), grey);
    cv::Mat blurred;
    cv::GaussianBlur(grey, blurred, cv::Size(7, 7), 7, 7);
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* g = grey.ptr<uchar>(y);
        const uchar* l = blurred.ptr<uchar>(y);
        cv::Vec3b* px = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < picture.cols; ++x) {
            const int G = g[x];
            // The ratio below divides by G, so zero grey has to be dealt with first.
            if (G == 0) {
                px[x] = cv::Vec3b(0, 0, 0);
                continue;
            }
            const int H = clampByte(G - l[x] + 128);
            // The branch follows the blurred surroundings, not H, so both formulas can leave the
            // byte range and the clamp is needed. With l = 200 and G = 100, H is 28 and the second
            // one gives 255 - 274 = -19, stored as 0.
            const int r = clampByte(l[x] <= 128 ? (H * G) >> 7 : 255 - (((255 - G) * (255 - H)) >> 7));
            for (int c = 0; c < 3; ++c) {
                // A channel equal to G becomes r. The exponent pulls the other ratios towards 1,
                // which softens the colour: a ratio of 2 counts as about 1.62.
                const double v = std::pow(static_cast<double>(px[x][c]) / G, 0.7) * r;
                px[x][c] = static_cast<uchar>(std::min(static_cast<int>(v), 255));
            }
        }
    }
}

void ImageDellFun1::imageEnhace(cv::Mat picture)
{
    CV_Assert(picture.depth() == CV_8U);
    cv::Mat detail;
    cv::GaussianBlur(picture, detail, cv::Size(5, 5), 0);
    // Channels are handled as independent bytes, so one loop serves grey and colour pictures
    // alike.
    const int width = picture.cols * picture.channels();
    for (int y = 0; y < picture.rows; ++y) {
        uchar* p = picture.ptr<uchar>(y);
        uchar* s = detail.ptr<uchar>(y);
        for (int x = 0; x < width; ++x) {
            // Kept to the low 8 bits on purpose: no offset, no limit.
            const int h = static_cast<uchar>(p[x] - s[x]);
            const int v = p[x];
            s[x] = static_cast<uchar>(h);
            p[x] = static_cast<uchar>(h > 128 ? (v * h) >> 7 : 255 - (((255 - v) * (255 - h)) >> 7));
        }
    }
    matScaleShow(detail, 0.5, "guassSmoothMat");
}

// Bends the tones along the parabola c * i + k * i * i through (0, 0), (a, b) and (255, 255),
// changes the picture in place and returns the curve. An a outside 1 to 254 would make a divisor
// zero; it yields the identity and leaves the picture alone, before its type is even checked.
std::vector<int> ImageDellFun1::lightCurveAdjust(cv::Point ab, cv::Mat picture)
{
    const int a = ab.x;
    const int b = ab.y;
    std::vector<int> curve(256);
    if (a <= 0 || a >= 255) {
        for (int i = 0; i < 256; ++i)
            curve[i] = i;
        return curve;
    }
    CV_Assert(picture.type() == CV_8UC1);
    const float k = static_cast<float>(static_cast<double>(a - b) / (255.0 * a - static_cast<double>(a) * a));
    const float c = static_cast<float>((b - static_cast<double>(k) * a * a) / a);
    cv::Mat lut(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i) {
        const float fi = static_cast<float>(i);
        // The returned curve keeps the raw number while the picture's table takes its low 8 bits.
        // The two agree only as long as a and b keep the parabola within 0 to 255.
        curve[i] = static_cast<int>(c * fi + (k * fi) * fi);
        lut.at<uchar>(i) = static_cast<uchar>(curve[i] & 0xFF);
    }
    cv::LUT(picture, lut, picture);
    return curve;
}

// Fills 256 entries supplied by the caller with the same kind of parabola, here clamped to a byte.
// Setting c to 1 - 255 * k is what holds 255 in place. With a = 128 and b = 160, k is about
// -0.00197 and c about 1.502, so entry 64 becomes 88.
void ImageDellFun1::colorTransArr(int* table, int a, int b)
{
    if (a <= 0 || a >= 255) {
        for (int i = 0; i < 256; ++i)
            table[i] = i;
        return;
    }
    const float k = static_cast<float>(static_cast<double>(b - a) / (static_cast<double>(a) * (a - 255)));
    const float c = 1 - 255 * k;
    for (int i = 0; i < 256; ++i) {
        const float fi = static_cast<float>(i);
        table[i] = clampByte(static_cast<int>(c * fi + k * fi * fi));
    }
}

void ImageDellFun1::localBinary(cv::Mat source, cv::Mat destination, int smoothingSize, int blockSize, int constant)
{
    // Checked first, so a wrong destination leaves the source unsmoothed.
    CV_Assert(source.type() == CV_8UC1 && destination.type() == CV_8UC1 && destination.size() == source.size());
    // Smoothing overwrites the caller's source. OpenCV takes odd sizes only, here and for
    // blockSize, which must also exceed 1.
    if (smoothingSize > 0)
        cv::GaussianBlur(source, source, cv::Size(smoothingSize, smoothingSize), 0);
    // The inverted form marks dark print as 255: with a local mean of 200 and a constant of 10,
    // values up to 190 are marked and lighter ones become 0.
    cv::adaptiveThreshold(source, destination, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, blockSize,
                          constant);
}

void ImageDellFun1::getGlobleBinaryMat(cv::Mat picture, int threshold)
{
    cv::threshold(picture, picture, threshold, 255, cv::THRESH_BINARY);
}

// Starts at the mean of the bins from start up to, not including, end, then moves to the midpoint
// between the means of the two sides until it stands still. With 100 pixels at 20 and 300 at 200
// it starts at 155, moves to 110 and stays there. An empty range returns 0.
int ImageDellFun1::BasicGlobalThreshold(const int* histogram, int start, int end, int maxRounds)
{
    int total = 0;
    double moment = 0;
    for (int i = start; i < end; ++i) {
        total += histogram[i];
        moment += static_cast<double>(i * histogram[i]);
    }
    if (total == 0)
        return 0;
    int threshold = static_cast<int>(moment / total);
    // The split converges in a few rounds; the bound only guards against a histogram that cycles.
    for (int round = 0; round < maxRounds; ++round) {
        int lowCount = 0;
        double lowMoment = 0;
        for (int i = start; i <= threshold && i < end; ++i) {
            lowCount += histogram[i];
            lowMoment += static_cast<double>(i * histogram[i]);
        }
        const int highCount = total - lowCount;
        const double highMoment = moment - lowMoment;
        // An empty side counts as mean 0 rather than dividing by zero. A picture of the single
        // value 100 therefore settles at 50, and its pixels end up above the threshold.
        const double lowMean = lowCount == 0 ? 0 : lowMoment / lowCount;
        const double highMean = highCount == 0 ? 0 : highMoment / highCount;
        const int next = static_cast<int>((lowMean + highMean) * 0.5);
        if (next == threshold)
            break;
        threshold = next;
    }
    return threshold;
}

// The threshold is the iterated midpoint of means, not Otsu's variance criterion. All channels
// feed one histogram and share the one threshold.
void ImageDellFun1::getGlobleBinaryMat_OTSU(cv::Mat picture)
{
    CV_Assert(picture.depth() == CV_8U);
    int histogram[256] = {0};
    const int width = picture.cols * picture.channels();
    for (int y = 0; y < picture.rows; ++y) {
        const uchar* p = picture.ptr<uchar>(y);
        for (int x = 0; x < width; ++x)
            ++histogram[p[x]];
    }
    getGlobleBinaryMat(picture, BasicGlobalThreshold(histogram, 0, 256));
}

// Leaves the colour picture untouched and returns a mask of what is lighter than 23. The median
// drops single specks and the erosion, 3 x 3 for an empty element, thin remains; both must come
// before the dilation, which would enlarge them.
cv::Mat ImageDellFun1::binaryzation_Globle(cv::Mat picture)
{
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, grey, 23, 255, cv::THRESH_BINARY);
    cv::medianBlur(grey, grey, 3);
    cv::erode(grey, grey, cv::Mat());
    const cv::Point anchor(3, 2);
    cv::dilate(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(6, 4), anchor), anchor);
    return grey;
}

cv::Mat ImageDellFun1::getCannyMat(cv::Mat picture, int lowThreshold)
{
    cv::Mat edges;
    cv::Canny(picture, edges, lowThreshold, 3 * lowThreshold, 3);
    return edges;
}

void ImageDellFun1::getSobelMat(cv::Mat source, cv::Mat destination, int kernelSize, int smoothingSize)
{
    cv::Mat work = source;
    // At this point work shares the source's pixels, so the smoothing also changes the caller's
    // source.
    if (smoothingSize > 0)
        cv::GaussianBlur(source, work, cv::Size(smoothingSize, smoothingSize), 0);
    cv::Mat derivative;
    // Only the horizontal derivative is taken, at the source's own depth. On 8-bit input negative
    // slopes saturate to 0, so the edges that remain are those growing lighter from left to right.
    cv::Sobel(work, derivative, work.depth(), 1, 0, kernelSize, 1, 0, cv::BORDER_DEFAULT);
    cv::Mat magnitude;
    cv::convertScaleAbs(derivative, magnitude);
    // Copying into a destination of another shape would allocate new pixels for the local header
    // only. A mismatch is passed over silently and the destination keeps its content.
    if (destination.depth() == CV_8U && destination.size() == source.size()
        && destination.channels() == source.channels())
        magnitude.copyTo(destination);
}

// Erosion comes first, so the terms fit dark print on light paper: light gaps narrower than k
// inside dark marks are filled. For light marks on black the effect is an opening.
void ImageDellFun1::closeOperal(cv::Mat picture, int k)
{
    const cv::Mat element = rectangle(k, k);
    const cv::Point anchor(k / 2, k / 2);
    cv::erode(picture, picture, element, anchor);
    cv::dilate(picture, picture, element, anchor);
}

// The reverse order: dark specks smaller than k vanish, and larger dark shapes get about their old
// size back.
void ImageDellFun1::openOperal(cv::Mat picture, int k)
{
    const cv::Mat element = rectangle(k, k);
    const cv::Point anchor(k / 2, k / 2);
    cv::dilate(picture, picture, element, anchor);
    cv::erode(picture, picture, element, anchor);
}

// Dilates the light pixels, which thins dark marks; on a mask with white marks it thickens them.
void ImageDellFun1::erodeOperal(cv::Mat picture, int width, int height)
{
    cv::dilate(picture, picture, rectangle(width, height), cv::Point(width / 2, height / 2));
}

void ImageDellFun1::getMaxColorThrough(cv::Mat source, cv::Mat destination)
{
    CV_Assert(source.type() == CV_8UC3 && destination.type() == CV_8UC1 && destination.size() == source.size());
    for (int y = 0; y < source.rows; ++y) {
        const cv::Vec3b* in = source.ptr<cv::Vec3b>(y);
        uchar* out = destination.ptr<uchar>(y);
        for (int x = 0; x < source.cols; ++x) {
            const int b = in[x][0];
            const int g = in[x][1];
            const int r = in[x][2];
            int m = std::max({b, g, r});
            // The maximum is raised by a fifth unless green equals red and blue lies within 40 of
            // green. B, G, R of 90, 120, 120 stay at 120, while 90, 120, 121 give 145.
            if (std::abs(b - g) > 40 || g != r)
                m = static_cast<int>(m * 1.2);
            out[x] = static_cast<uchar>(std::min(m, 255));
        }
    }
}

cv::Mat ImageDellFun1::imageResize(cv::Mat picture, double scale)
{
    cv::Mat result;
    // Both sides are cut to whole pixels, so 101 columns at 0.5 become 50. A scale that brings a
    // side to 0 makes resize throw.
    cv::resize(picture, result, cv::Size(static_cast<int>(picture.cols * scale), static_cast<int>(picture.rows * scale)),
               0, 0, cv::INTER_LINEAR);
    return result;
}

void ImageDellFun1::matScaleShow(cv::Mat /*picture*/, double /*scale*/, const std::string& /*windowName*/)
{
    // The library runs on worker and camera threads and links no window backend: debug display
    // stays off.
}
