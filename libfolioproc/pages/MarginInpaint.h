#ifndef MARGININPAINT_H
#define MARGININPAINT_H

#include <opencv2/core.hpp>

// The margin-inpainting pipeline shared by the document, old-book and bill treatments. Each
// treatment builds its own page mask on a reduced working copy; finding the page in the mask,
// inpainting everything outside it and writing the result back into the full picture is common.
namespace margin_inpaint {

// 8-bit BGR and more than 12 pixels each way, so that the largest frame cut (6 pixels on
// each side) still leaves a picture.
bool usable(const cv::Mat &img);

// scale, lowered where needed so that the working copy has at most maxRows rows: a picture
// much taller than wide, scaled to a fixed working width, would otherwise grow without bound.
float boundedScale(const cv::Mat &img, float scale, int maxRows);

// img resized bilinearly to trunc(cols x scale) by trunc(rows x scale), products in float;
// empty when either side comes out below one pixel.
cv::Mat workingCopy(const cv::Mat &img, float scale);

// Sets to 255 every mask pixel whose working pixel has a channel above 45 and, when
// minSpread >= 0, a spread between its largest and smallest channel above minSpread.
void markColoured(const cv::Mat &work, cv::Mat &mask, int minSpread);

// Share of 255 pixels in the mask, computed in double and rounded to float.
float whiteFraction(const cv::Mat &mask);

// The page is the first contour of mask with the largest rotated-rectangle area. It is drawn
// filled, pulled in from the mask's rim and shrunk by eroding with `shrink`; everything outside
// is inpainted on work (Telea, the given radius) and sampled back into img's own pixels. Returns
// img without `frame` pixels on each side, or img itself when the mask holds no contour.
// mask and work are used up.
cv::Mat fillOutside(cv::Mat img, cv::Mat work, cv::Mat mask, float scale, const cv::Mat &shrink,
                    cv::Point shrinkAnchor, double radius, int frame);

// Bilinear sample of the BGR source at (x, y) into destination's pixel at target. Writes
// nothing unless trunc(x), trunc(y) lie inside the source short of its last column and row.
void sample(const cv::Mat &source, cv::Mat &destination, cv::Point target, float x, float y);

} // namespace margin_inpaint

#endif // MARGININPAINT_H
