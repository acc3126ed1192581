/*
 * Turns a photographed page into a grey copy, a black-and-white page or a colour page on white.
 * Both page treatments first run preparePage, which works on a private copy: it finds the outline
 * on a scaled picture, may blacken what lies outside the page box, cuts out the page region and
 * evens it with a retinex. The results travel in a Page, whose evened picture may be smaller than
 * the others and is then placed by its rectangle. A composing step starts from a white canvas and
 * fills in only the pixels it accepts, so whatever it rejects stays white.
 */
#include "ImagePattern.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ImageDellFun1.h"
#include "Msrcr1.h"
#include "SealPattern.h"

namespace {

// Smaller pictures are enlarged to this side: 3000 x 2000 gives f = 0.5 and a 1500 x 1000 copy,
// 750 x 500 gives f = 2.
constexpr double kPatternSide = 1500.0;

// Three channels for the three-sample walks; fewer is refused by the callers.
cv::Mat asThreeChannels(const cv::Mat &picture)
{
    // This result shares the caller's pixels, so whoever writes to it must clone it first.
    if (picture.channels() != 4)
        return picture;
    cv::Mat bgr;
    cv::cvtColor(picture, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

// Origin of the evened region: the picture's corner when it has the grey picture's size.
cv::Point regionOrigin(const cv::Mat &grey, const cv::Mat &evened, const cv::Rect &rect)
{
    // When the whole page was evened, rect still keeps its own corner; using that corner would
    // shift the values.
    return evened.size() == grey.size() ? cv::Point(0, 0) : rect.tl();
}

} // namespace

// Row y of the full-size pictures is row y - origin.y of evened, the origin coming from
// regionOrigin. rect and evened must stem from the same effectRegionMat call.
struct ImagePattern::Page
{
    cv::Mat colour;  // the picture, cleared outside the page box
    cv::Mat grey;    // full size, cleared alike
    cv::Mat evened;  // retinex of the page region
    cv::Mat mask;    // full size: 0 outside the page outline
    cv::Rect rect;   // page region in full-size pixels
};

ImagePattern::ImagePattern() = default;

ImagePattern::~ImagePattern() = default;

bool ImagePattern::clearsOutside(float boxWidth, float boxHeight, int rows, int cols)
{
    // Without an outline the box is all zero, so coverage is 0 and everything counts as outside.
    const float coverage = (boxWidth * boxHeight) / static_cast<float>(rows * cols);
    return coverage < 0.9;
}

bool ImagePattern::preparePage(const cv::Mat &picture, bool redGrey, Page *page)
{
    if (picture.channels() < 3 || picture.depth() != CV_8U || picture.empty())
        return false;
    // A copy: the clearing must not reach the caller's picture.
    page->colour = asThreeChannels(picture).clone();
    cv::Mat &colour = page->colour;
    if (redGrey)
        page->grey = enHanceRed_Gray(colour);
    else
        cv::cvtColor(colour, page->grey, cv::COLOR_BGR2GRAY);

    const float f = static_cast<float>(kPatternSide / std::max(colour.rows, colour.cols));
    // A very narrow picture must keep one pixel: 30000 x 10 gives f = 0.05 and a short side of
    // 0.5, cut to 0, which resize refuses.
    const cv::Size working(std::max(1, static_cast<int>(static_cast<float>(colour.cols) * f)),
                           std::max(1, static_cast<int>(static_cast<float>(colour.rows) * f)));
    cv::Mat work;
    cv::resize(colour, work, working, 0, 0, cv::INTER_LINEAR);
    cv::Mat binary;
    cv::cvtColor(work, binary, cv::COLOR_BGR2GRAY);
    cv::threshold(binary, binary, 15, 255, cv::THRESH_BINARY);
    // counterDetect redraws binary as the filled outline, while isClearOutRegion needs the
    // thresholded pixels, hence the copy.
    const cv::Mat before = binary.clone();

    cv::Rect rect(0, 0, 0, 0);
    bool flag = false;
    const cv::RotatedRect box = counterDetect(binary, &rect, &flag);
    flag = flag && isClearOutRegion(work, before, box);
    // Back to full-size pixels, fractions cut off: with f = 0.5 an x of 101 becomes 202. box stays
    // at working scale, so clearRectOutPiex is given f.
    rect = cv::Rect(static_cast<int>(rect.x / static_cast<double>(f)), static_cast<int>(rect.y / static_cast<double>(f)),
                    static_cast<int>(rect.width / static_cast<double>(f)),
                    static_cast<int>(rect.height / static_cast<double>(f)));

    // Has to come before effectRegionMat, which copies grey: the retinex must see the cleared
    // surroundings.
    if (clearsOutside(box.size.width, box.size.height, work.rows, work.cols))
        clearRectOutPiex(colour, page->grey, cv::Mat(), box, f, cv::Mat());
    page->evened = effectRegionMat(page->grey, &rect);
    page->rect = rect;

    if (flag) {
        const cv::Point anchor(3, 3);
        // The window reaches three pixels left and up, two right and down, so the mask loses that
        // much at its edges in working pixels. The linear enlargement leaves values between 0 and
        // 255 there; the composing steps test only for 0.
        cv::erode(binary, page->mask, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(6, 6), anchor), anchor);
        cv::resize(page->mask, page->mask, colour.size(), 0, 0, cv::INTER_LINEAR);
    } else {
        page->mask = cv::Mat(colour.size(), CV_8UC1, cv::Scalar(255));
    }

    // Output is 270 * log(sample / surroundings) + 270. Paper equal to its surroundings gives 270,
    // saturated to 255; a sample of 100 among 200 gives about 83. Only evened changes, since it is
    // a clone, and grey stays available for composing.
    double weight = 1.0, sigma = 30.0;
    Msrcr1().MultiScaleRetinex(page->evened, 1, &weight, &sigma, 270, 270);
    return true;
}

void ImagePattern::grayPattern(cv::Mat picture, const std::string &path)
{
    if (path.empty() || picture.empty() || picture.depth() != CV_8U)
        return;
    cv::Mat grey;
    switch (picture.channels()) {
    case 1:
        grey = picture;
        break;
    case 3:
        cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
        break;
    case 4:
        cv::cvtColor(picture, grey, cv::COLOR_BGRA2GRAY);
        break;
    default:
        return;
    }
    ImageDellFun1::writeWhole(grey, path);
}

void ImagePattern::sealPattern(cv::Mat picture, const std::string &path)
{
    Page page;
    // The red-weighted grey keeps seals lighter, so they stand out less from the paper in the
    // retinex and lose less colour to darkening.
    if (!preparePage(picture, true, &page))
        return;
    const cv::Mat result = addColor_sealPattern(page.colour, page.grey, page.evened, cv::Mat(), &page.rect, page.mask);
    if (!path.empty())
        ImageDellFun1::writeWhole(result, path, {cv::IMWRITE_JPEG_QUALITY, 100});
}

cv::Mat ImagePattern::binaryPatternN(cv::Mat picture, const std::string & /*text*/)
{
    Page page;
    if (!preparePage(picture, false, &page))
        return cv::Mat();
    return addOutRect_grayPattern(page.grey, page.evened, &page.rect, page.mask);
}

int ImagePattern::binaryPatternO(cv::Mat picture, const std::string &path)
{
    const cv::Mat result = binaryPatternN(picture, path);
    // A finished page has the picture's size, so an empty one can only mean that preparePage
    // refused the picture.
    if (result.empty())
        return -1;
    if (path.empty())
        return 0;
    return ImageDellFun1::writeWhole(result, path, {cv::IMWRITE_JPEG_QUALITY, 100}) ? 0 : -1;
}

cv::Mat ImagePattern::enHanceRed_Gray(cv::Mat colour)
{
    cv::Mat grey(colour.size(), CV_8UC1);
    for (int y = 0; y < colour.rows; ++y) {
        const cv::Vec3b *c = colour.ptr<cv::Vec3b>(y);
        uchar *g = grey.ptr<uchar>(y);
        for (int x = 0; x < colour.cols; ++x) {
            // Samples lie in B, G, R order. Pure red 255 gives 149 here, against 76 in the
            // standard grey.
            const int v = static_cast<int>((c[x][1] * 0.299 + c[x][2] * 0.587) + c[x][0] * 0.114);
            g[x] = static_cast<uchar>(std::min(v, 255));
        }
    }
    return grey;
}

cv::Mat ImagePattern::effectRegionMat(cv::Mat grey, cv::Rect *rect)
{
    // Widening is clipped at the picture: x 5, y 40, 600 x 800 becomes x 0, y 30, 615 x 820 if the
    // picture is large enough. *rect must follow the cut, because composing places the copy by it.
    if (rect->height > 500 && rect->width > 500) {
        const int x0 = std::max(rect->x - 10, 0), y0 = std::max(rect->y - 10, 0);
        const int x1 = std::min(grey.cols, rect->x + rect->width + 10);
        const int y1 = std::min(grey.rows, rect->y + rect->height + 10);
        if (x1 > x0 && y1 > y0) {
            *rect = cv::Rect(x0, y0, x1 - x0, y1 - y0);
            return grey(*rect).clone();
        }
    }
    return grey.clone();
}

cv::RotatedRect ImagePattern::counterDetect(cv::Mat binary, cv::Rect *rect, bool *flag)
{
    // binary shares its pixels with the caller's picture, so the redrawn outline reaches
    // preparePage, which builds its mask from it.
    return SealPattern().counterDetect(binary, rect, flag);
}

bool ImagePattern::isClearOutRegion(cv::Mat colour, cv::Mat binary, cv::RotatedRect box)
{
    return SealPattern().isClearOutRegion(colour, binary, box);
}

void ImagePattern::getMaxThroughValue(cv::Mat colour, cv::Mat grey)
{
    SealPattern().getMaxThroughValue(colour, grey);
}

cv::Mat ImagePattern::clearRectOutPiex(cv::Mat colour, cv::Mat grey, cv::Mat /*third*/, cv::RotatedRect box,
                                       float scale, cv::Mat /*fourth*/)
{
    cv::Mat mask = cv::Mat::zeros(colour.size(), CV_8UC1);
    // One scale serves both axes, so the angle stays valid and only centre and size are divided.
    const cv::RotatedRect full(cv::Point2f(box.center.x / scale, box.center.y / scale),
                               cv::Size2f(box.size.width / scale, box.size.height / scale), box.angle);
    cv::Point2f corners[4];
    full.points(corners);
    cv::Point polygon[4];
    for (int i = 0; i < 4; ++i)
        polygon[i] = cv::Point(cvRound(corners[i].x), cvRound(corners[i].y));
    cv::fillConvexPoly(mask, polygon, 4, cv::Scalar(255), cv::LINE_8, 0);

    for (int y = 0; y < colour.rows; ++y) {
        const uchar *m = mask.ptr<uchar>(y);
        cv::Vec3b *c = colour.ptr<cv::Vec3b>(y);
        uchar *g = grey.ptr<uchar>(y);
        for (int x = 0; x < colour.cols; ++x) {
            // Both tests read the pixel before it is overwritten. The writes go through shared
            // headers into the caller's colour and grey.
            const bool dark = g[x] <= 17 && c[x][0] <= 29 && c[x][1] <= 29 && c[x][2] <= 29;
            if (m[x] == 0 || dark) {
                g[x] = 0;
                c[x] = cv::Vec3b(0, 0, 0);
            }
        }
    }
    return mask;
}

cv::Mat ImagePattern::addOutRect_grayPattern(cv::Mat grey, cv::Mat evened, cv::Rect *rect, cv::Mat mask)
{
    cv::Mat page(grey.size(), CV_8UC1, cv::Scalar(255));
    const cv::Point o = regionOrigin(grey, evened, *rect);
    // Only what the evened region covers can take its value.
    const cv::Rect inside = *rect & cv::Rect(o.x, o.y, evened.cols, evened.rows) & cv::Rect(0, 0, grey.cols, grey.rows);
    for (int y = inside.y; y < inside.y + inside.height; ++y) {
        const uchar *g = grey.ptr<uchar>(y);
        const uchar *k = mask.ptr<uchar>(y);
        const uchar *e = evened.ptr<uchar>(y - o.y);
        uchar *out = page.ptr<uchar>(y);
        // Outside the outline a pixel still passes when it is bright enough, which keeps paper
        // trimmed off by the erosion: grey 55 takes the evened value, grey 54 stays white.
        for (int x = inside.x; x < inside.x + inside.width; ++x)
            if (k[x] != 0 || g[x] >= 55)
                out[x] = e[x - o.x];
    }
    return page;
}

cv::Mat ImagePattern::addColor_sealPattern(cv::Mat colour, cv::Mat grey, cv::Mat evened, cv::Mat /*fourth*/,
                                           cv::Rect *rect, cv::Mat mask)
{
    cv::Mat page(colour.size(), CV_8UC3, cv::Scalar::all(255));
    const cv::Point o = regionOrigin(grey, evened, *rect);
    const cv::Rect inside = *rect & cv::Rect(o.x, o.y, evened.cols, evened.rows) & cv::Rect(0, 0, colour.cols, colour.rows);
    for (int y = inside.y; y < inside.y + inside.height; ++y) {
        const cv::Vec3b *c = colour.ptr<cv::Vec3b>(y);
        const uchar *g = grey.ptr<uchar>(y);
        const uchar *k = mask.ptr<uchar>(y);
        const uchar *ev = evened.ptr<uchar>(y - o.y);
        cv::Vec3b *out = page.ptr<cv::Vec3b>(y);
        for (int x = inside.x; x < inside.x + inside.width; ++x) {
            const int e = ev[x - o.x];
            const int v = g[x];
            // Outside the outline only grey of 55 or more goes on, so the division by v below
            // cannot meet 0.
            if (k[x] == 0) {
                if (v <= 54)
                    continue;
                for (int ch = 0; ch < 3; ++ch) {
                    // The exponent under 1 draws the ratio of sample to grey towards 1 and so
                    // mutes the colour: sample 200, grey 100 and e = 100 give 162 instead of 200.
                    // Values over 254 are capped because the cast to uchar would wrap.
                    const int value = static_cast<int>(std::pow(static_cast<double>(c[x][ch]) / v, 0.7) * e);
                    out[x][ch] = static_cast<uchar>(value > 254 ? 255 : value);
                }
            } else if (v == 0) {
                // Blackened pixels have no colour left to scale, so they take the evened value as
                // a neutral grey.
                out[x] = cv::Vec3b(static_cast<uchar>(e), static_cast<uchar>(e), static_cast<uchar>(e));
            } else {
                // One factor for all three samples keeps their proportions until one hits the cap:
                // e = 200 and v = 99 give 2, so 60 becomes 120.
                const float kf = static_cast<float>(static_cast<double>(e) / (v + 1));
                for (int ch = 0; ch < 3; ++ch) {
                    const int value = static_cast<int>(static_cast<float>(c[x][ch]) * kf);
                    out[x][ch] = static_cast<uchar>(value > 254 ? 255 : value);
                }
            }
        }
    }
    return page;
}

void ImagePattern::matScaleShow(cv::Mat /*picture*/, double /*factor*/, const char * /*title*/)
{
    // The library runs on worker and camera threads and links no window backend.
}
