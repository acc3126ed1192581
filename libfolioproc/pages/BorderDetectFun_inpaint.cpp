// Margin inpainting of document photos and old book pages.
#include "BorderDetectFun.h"

#include <opencv2/imgproc.hpp>

#include "ImageDellFun.h"
#include "MarginInpaint.h"

namespace {

// Below this share of page pixels the picture is taken to hold no page worth treating.
constexpr float kMinPageFraction = 0.3f;

// Four times the working width: taller pages than 1:4 get a smaller working copy.
constexpr int kMaxInpaintRows = 3200;

float scaleTo800(const cv::Mat &img)
{
    return margin_inpaint::boundedScale(img, static_cast<float>(800.0 / img.cols), kMaxInpaintRows);
}

} // namespace

cv::Mat BorderDetectFun::inpainDocument(cv::Mat img)
{
    if (!margin_inpaint::usable(img))
        return img;

    const float scale = scaleTo800(img);
    const cv::Mat work = margin_inpaint::workingCopy(img, scale);
    if (work.empty())
        return img;
    cv::Mat mask;
    cv::cvtColor(work, mask, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(mask, mask, cv::Size(5, 5), 1.0, 1.0);
    const cv::Mat edges = ImageDellFun().getCannyMat(mask, 80);
    cv::threshold(mask, mask, 30, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    mask.setTo(255, edges > 100);

    const float fraction = margin_inpaint::whiteFraction(mask);
    if (fraction < kMinPageFraction)
        return img;
    if (fraction > 0.45f) {
        // A page that fills most of the picture: its coloured parts and its middle are page,
        // even where print or pictures make them dark.
        margin_inpaint::markColoured(work, mask, 20);
        const int r0 = static_cast<int>(0.25 * mask.rows);
        const int r1 = static_cast<int>(0.75 * mask.rows);
        const int c0 = static_cast<int>(0.25 * mask.cols);
        const int c1 = static_cast<int>(0.75 * mask.cols);
        mask(cv::Range(r0, r1), cv::Range(c0, c1)).setTo(255);
    }

    const cv::Point closeAnchor(2, 2);
    const cv::Mat cross = cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(4, 4), closeAnchor);
    cv::dilate(mask, mask, cross, closeAnchor, 1);
    cv::erode(mask, mask, cross, closeAnchor, 1);

    const cv::Point shrinkAnchor(5, 5);
    const cv::Mat shrink = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(10, 10), shrinkAnchor);
    return margin_inpaint::fillOutside(img, work, mask, scale, shrink, shrinkAnchor, 5.0, 5);
}

cv::Mat BorderDetectFun::inpainAncientBook(cv::Mat img)
{
    if (!margin_inpaint::usable(img))
        return img;

    const float scale = scaleTo800(img);
    const cv::Mat work = margin_inpaint::workingCopy(img, scale);
    if (work.empty())
        return img;
    cv::Mat mask;
    cv::cvtColor(work, mask, cv::COLOR_BGR2GRAY);
    cv::medianBlur(mask, mask, 5);
    cv::threshold(mask, mask, 30, 255, cv::THRESH_BINARY);
    // Old paper is often dark red or green: one bright channel makes it page.
    margin_inpaint::markColoured(work, mask, -1);
    if (margin_inpaint::whiteFraction(mask) < kMinPageFraction)
        return img;

    const cv::Point erodeAnchor(4, 4);
    const cv::Point dilateAnchor(3, 3);
    cv::erode(mask, mask, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(8, 8), erodeAnchor),
              erodeAnchor, 1);
    cv::dilate(mask, mask, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(6, 6), dilateAnchor),
               dilateAnchor, 1);

    const cv::Point shrinkAnchor(6, 6);
    const cv::Mat shrink = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(13, 13), shrinkAnchor);
    return margin_inpaint::fillOutside(img, work, mask, scale, shrink, shrinkAnchor, 5.0, 6);
}

void BorderDetectFun::bilinearInterPolate(cv::Mat source, cv::Mat destination, cv::Point target,
                                          float x, float y)
{
    margin_inpaint::sample(source, destination, target, x, y);
}
