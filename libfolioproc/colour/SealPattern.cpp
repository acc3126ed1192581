#include "SealPattern.h"

#include <algorithm>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ImageDellFun1.h"
#include "SealPatternDetail.h"

namespace {

// Working copies are taken with this longer side.
constexpr double kWorkingSide = 1500.0;

// The treatments work on 8-bit B, G, R; other channel counts get a three-channel copy, so a
// result never holds pixels the treatment did not set.
cv::Mat threeChannels(const cv::Mat &img)
{
    CV_Assert(img.depth() == CV_8U);
    cv::Mat out;
    switch (img.channels()) {
    case 3:
        return img;
    case 4:
        cv::cvtColor(img, out, cv::COLOR_BGRA2BGR);
        return out;
    case 2:
        cv::extractChannel(img, out, 0);
        cv::cvtColor(out, out, cv::COLOR_GRAY2BGR);
        return out;
    case 1:
        cv::cvtColor(img, out, cv::COLOR_GRAY2BGR);
        return out;
    default:
        CV_Error(cv::Error::StsBadArg, "8-bit picture of 1 to 4 channels expected");
    }
}

// The closing ellipse is anchored one pixel off its centre: the page mask moves a pixel right and
// down, a shift both page treatments keep.
cv::Mat closingEllipse()
{
    return cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 9));
}
const cv::Point kEllipseAnchor(5, 5);

} // namespace

struct SealPattern::PageOutline
{
    cv::Mat mask;     // working size: the filled outline, or all 255 for a page that fills the copy
    cv::Rect rect;    // full-size bounding rectangle of the outline; empty when there is none
    bool flag = false; // clear along the outline's own shape
};

SealPattern::SealPattern() = default;

SealPattern::~SealPattern() = default;

SealPattern::PageOutline SealPattern::findPageOutline(const cv::Mat &img, bool older)
{
    const float s = static_cast<float>(kWorkingSide / std::max(img.rows, img.cols));
    // A very narrow picture keeps at least one working column or row.
    const cv::Size working(std::max(1, static_cast<int>(static_cast<float>(img.cols) * s)),
                           std::max(1, static_cast<int>(static_cast<float>(img.rows) * s)));
    cv::Mat work;
    cv::resize(img, work, working, 0, 0, cv::INTER_LINEAR);

    cv::Mat binary;
    cv::cvtColor(work, binary, cv::COLOR_BGR2GRAY);
    if (older) {
        // Yellowed paper can fall below Otsu's split: only nearly black surroundings count as dark.
        cv::threshold(binary, binary, 15, 255, cv::THRESH_BINARY);
    } else {
        cv::GaussianBlur(binary, binary, cv::Size(5, 5), 1.0, 1.0);
        cv::threshold(binary, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
        const cv::Mat ellipse = closingEllipse();
        cv::dilate(binary, binary, ellipse, kEllipseAnchor);
        cv::erode(binary, binary, ellipse, kEllipseAnchor);
    }
    const cv::Mat before = binary.clone();

    PageOutline page;
    cv::Rect rect(0, 0, 0, 0);
    const cv::RotatedRect box = counterDetect(binary, &rect, &page.flag);
    // A large outline that exists only through a red seal is not the page's shape.
    if (page.flag)
        page.flag = isClearOutRegion(work, before, box);

    page.rect = cv::Rect(static_cast<int>(rect.x / static_cast<double>(s)),
                         static_cast<int>(rect.y / static_cast<double>(s)),
                         static_cast<int>(rect.width / static_cast<double>(s)),
                         static_cast<int>(rect.height / static_cast<double>(s)));
    const float coverage = (box.size.width * box.size.height)
                           / static_cast<float>(work.rows * work.cols);
    if (!older && coverage >= 0.97f)
        binary.setTo(255);
    page.mask = binary;
    return page;
}

cv::Mat SealPattern::detectN_WhiteBlack(cv::Mat img, char * /*text*/)
{
    const cv::Mat bgr = threeChannels(img);
    cv::Mat page;
    cv::cvtColor(bgr, page, cv::COLOR_BGR2GRAY);
    m_imageFun.imageEnhance_GRAY(page);

    PageOutline outline = findPageOutline(bgr);
    cv::Rect rect = outline.rect;
    cv::Mat evened = mccann(page, cv::Mat(), cv::Mat(), &rect);
    const bool whole = evened.size() == page.size();
    const int ox = whole ? 0 : rect.x;
    const int oy = whole ? 0 : rect.y;

    if (outline.flag) {
        cv::Mat keep;
        cv::erode(outline.mask, keep, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7)),
                  cv::Point(4, 4));
        cv::resize(keep, keep, page.size(), 0, 0, cv::INTER_LINEAR);
        sealpattern_detail::forEachRow(page.rows, [&](int y) {
            uchar *out = page.ptr<uchar>(y);
            const uchar *k = keep.ptr<uchar>(y);
            const int ey = y - oy;
            const uchar *e = (ey >= 0 && ey < evened.rows) ? evened.ptr<uchar>(ey) : nullptr;
            for (int x = 0; x < page.cols; ++x) {
                if (k[x] == 0)
                    out[x] = 255;
                else if (e && x - ox >= 0 && x - ox < evened.cols)
                    out[x] = e[x - ox];
            }
        });
        return page;
    }

    if (!whole) {
        // The evened region lies inside the page (mccann clips it), also where it reaches the
        // right or bottom edge; everything else is outside the page rectangle.
        page.setTo(255);
        evened.copyTo(page(cv::Rect(ox, oy, evened.cols, evened.rows)));
        return page;
    }
    // Only what lies strictly inside the rectangle stays: its first row and column turn white.
    for (int y = 0; y < evened.rows; ++y) {
        uchar *e = evened.ptr<uchar>(y);
        const bool rowInside = y > rect.y && y < rect.y + rect.height;
        for (int x = 0; x < evened.cols; ++x) {
            if (!rowInside || x <= rect.x || x >= rect.x + rect.width)
                e[x] = 255;
        }
    }
    return evened;
}

cv::Mat SealPattern::detectN(cv::Mat img, char * /*text*/)
{
    cv::Mat bgr = threeChannels(img);
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);

    PageOutline outline = findPageOutline(bgr);
    cv::Rect rect = outline.rect;
    const cv::Mat evened = mccann(grey, cv::Mat(), cv::Mat(), &rect);

    // Without the outline flag nothing is whitened: no mask.
    cv::Mat mask;
    if (outline.flag) {
        cv::erode(outline.mask, mask, closingEllipse(), kEllipseAnchor);
        cv::resize(mask, mask, bgr.size(), 0, 0, cv::INTER_LINEAR);
    }
    return addColor(bgr, grey, evened, &rect, mask);
}

int SealPattern::detectO(cv::Mat img, const std::string &path)
{
    if (img.channels() < 3 || img.depth() != CV_8U)
        return -1;
    cv::Mat bgr = threeChannels(img);
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);

    PageOutline outline = findPageOutline(bgr, true);
    cv::Rect rect = outline.rect;
    const cv::Mat evened = mccann(grey, cv::Mat(), cv::Mat(), &rect);

    cv::Mat mask;
    if (outline.flag) {
        const cv::Point anchor(3, 3);
        cv::erode(outline.mask, mask, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5), anchor), anchor);
        cv::resize(mask, mask, bgr.size(), 0, 0, cv::INTER_LINEAR);
    }
    addColor(bgr, grey, evened, &rect, mask);
    if (img.channels() == 4) {
        const int pairs[] = {0, 0, 1, 1, 2, 2};
        cv::mixChannels(&bgr, 1, &img, 1, pairs, 3);
    }

    if (path.empty())
        return 0;
    return ImageDellFun1::writeWhole(bgr, path, {cv::IMWRITE_JPEG_QUALITY, 100}) ? 0 : -1;
}
