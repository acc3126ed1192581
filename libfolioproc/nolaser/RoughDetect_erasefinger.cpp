// RoughDetect: the older finger-erasing front end and its helpers, reached by no run.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <opencv2/imgproc.hpp>

#include "BookDetectFun.h"
#include "BookFinger.h"
#include "ImageDellFun1.h"

// Finds the cut on a working copy, then scales it to the full picture and paints the finger strips
// there. Returns 0 on success and -1 for an unsuitable picture, a failed cut or a failed write; an
// empty path skips the writing and still returns 0.
int RoughDetect::eraseFinger(cv::Mat picture, const std::string &path)
{
    hold(picture);
    if (picture.type() != CV_8UC3 || picture.empty())
        return -1;

    // Ratio of working to full coordinates for a working copy 1000 columns wide: with 4000 columns
    // s is 0.25, and x = 300 becomes 1200.
    const double s = 1000.0 / picture.cols;
    const cv::Size size = workingSize(picture.size());
    if (size.area() <= 0)
        return -1;
    cv::Mat working;
    cv::resize(picture, working, size, 0, 0, cv::INTER_LINEAR);
    if (brightRatio(working) < 0.13f)
        return -1;

    const cv::Mat bookMask = binaryzation_Globle(working);
    FingerCut fingers;
    if (!cutWithFingerStrips(working, bookMask, &fingers))
        return -1;
    const cv::RotatedRect &cutBox = fingers.cutBox;
    const cv::Rect &cutRect = fingers.cutRect;

    // cutBox.size goes along unscaled: imageCutandAdjustDirection takes its size from fullRect and
    // reads only the box's centre and angle.
    const cv::RotatedRect fullBox(cv::Point2f(static_cast<float>(static_cast<int>(cutBox.center.x / s)),
                                              static_cast<float>(static_cast<int>(cutBox.center.y / s))),
                                  cutBox.size, cutBox.angle);
    const cv::Rect fullRect(static_cast<int>(cutRect.x / s), static_cast<int>(cutRect.y / s),
                            static_cast<int>(cutRect.width / s), static_cast<int>(cutRect.height / s));
    UprightCut upright = imageCutandAdjustDirection(picture, fullBox, fullRect);
    // imageCutandAdjustDirection does not set this angle, so it is carried over before the strips
    // are painted.
    upright.unturnedAngle = fingers.unturnedAngle;
    if (upright.picture.empty())
        return -1;

    paintFingerStrips(upright, fingers, s);

    if (path.empty())
        return 0;
    return ImageDellFun1::writeWhole(upright.picture, path) ? 0 : -1;
}

// Fills out for one side: the mask between columns a and z, then a skin test on the wd columns
// beyond z. forward means z lies right of a. top and bottom need an entry per mask column, and
// bookMask itself may lose pixels.
void RoughDetect::fingerErase_TotalRigionIn(cv::Mat colour, cv::Mat bookMask, cv::Mat out, int *top,
                                            int *bottom, int /*unused*/, int a, int z, int wd, bool forward)
{
    const int cols = bookMask.cols, rows = bookMask.rows;
    if (z < 0 || z >= cols)
        return;
    const cv::Rect whole(0, 0, cols, rows);
    // Border jumps are looked for only when a and z are at least 70 columns apart (0.3 * 70 = 21);
    // closer than that, the band uses top[z] and bottom[z] directly.
    const int w = static_cast<int>(0.3 * std::abs(z - a));
    int bandTop = top[z];
    int bandBottom = bottom[z];

    if (w > 20) {
        // First column walking w columns back from z whose border jumps by more than 50 rows
        // five columns further back; the jump's far row and the bump columns. Reads that would
        // leave the border arrays end the walk.
        const int d = forward ? -1 : 1;
        auto jump = [&](const int *border, int *row, cv::Range *bump) {
            for (int i = 0; i < w; ++i) {
                const int j = z + i * d;
                const int far = j + 5 * d;
                if (j < 0 || j >= cols || far < 0 || far >= cols)
                    break;
                if (std::abs(border[j] - border[far]) > 50) {
                    *row = border[far];
                    *bump = forward ? cv::Range(far, z) : cv::Range(z, far);
                    return true;
                }
            }
            return false;
        };
        cv::Range bump;
        // Without a jump in the top border the method ends here with out untouched; a missing jump
        // in the bottom border just keeps bottom[z].
        if (!jump(top, &bandTop, &bump) || bandTop <= 0 || bump.size() <= 0)
            return;
        bookMask(cv::Rect(bump.start, 0, bump.size(), std::min(bandTop, rows)) & whole).setTo(0);
        if (jump(bottom, &bandBottom, &bump)) {
            const cv::Rect below = cv::Rect(bump.start, bandBottom, bump.size(), rows - bandBottom) & whole;
            if (below.area() > 0)
                bookMask(below).setTo(0);
        }
    }

    // Copied after the clearing, so the bump does not reach out. Column z belongs to the band when
    // going forward and to this span when going backward, so the two do not overlap.
    const cv::Rect span = (forward ? cv::Rect(a, 0, z - a, rows) : cv::Rect(z, 0, a - z, rows)) & whole;
    if (span.area() > 0)
        bookMask(span).copyTo(out(span));

    // A band reaching outside the picture is clipped; an inverted one marks nothing.
    const cv::Rect band = (forward ? cv::Rect(z, bandTop, wd, bandBottom - bandTop)
                                   : cv::Rect(z - wd, bandTop, wd, bandBottom - bandTop));
    if (band.width <= 0 || band.height <= 0)
        return;
    const cv::Rect clipped = band & whole;
    for (int y = clipped.y; y < clipped.y + clipped.height; ++y) {
        const cv::Vec3b *p = colour.ptr<cv::Vec3b>(y);
        uchar *o = out.ptr<uchar>(y);
        for (int x = clipped.x; x < clipped.x + clipped.width; ++x)
            o[x] = bookfinger::isSkin(p[x]) ? 255 : 0;
    }
}

float RoughDetect::fingerErase_TotalRigionRedRatio(cv::Mat colour, cv::Mat mask)
{
    return bookfinger::fingerErase_TotalRigionRedRatio(colour, mask);
}
