#ifndef BOOKDETECTFUN_FINGER_H
#define BOOKDETECTFUN_FINGER_H

// Shared by the two finger detectors: the frame they work in and the way back to the caller's.

#include <algorithm>

#include <opencv2/core.hpp>

#include "BookDetectFun.h"

namespace bookfinger {

// Red test of the finger routines: red leads blue and green by more than 17 and exceeds 30.
inline bool isSkin(const cv::Vec3b &p)
{
    const int b = p[0], g = p[1], r = p[2];
    return r - b > 17 && r - g > 17 && r > 30;
}

// Colour of a finger cot: red and green lead blue by more than 35, red leads green by less than 45.
inline bool isCot(const cv::Vec3b &p)
{
    const int b = p[0], g = p[1], r = p[2];
    return r - b > 35 && g - b > 35 && r - g < 45;
}

// Largest channel less smallest.
inline int channelSpread(const cv::Vec3b &p)
{
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
}

// What a refill that keeps the page may paint over: print is near neutral (dark print spreads its
// channels by under 10 on most photos), skin and cots by 40 or more. Paper may pass either way:
// painted, it stays paper.
inline bool isColoured(const cv::Vec3b &p)
{
    return channelSpread(p) > 12;
}

// A dark pixel that is no print but the finger's shaded edge: twice isColoured's spread, since dark
// print on a tinted or JPEG-blurred photo spreads its channels by up to about 20.
inline bool isStronglyColoured(const cv::Vec3b &p)
{
    return channelSpread(p) > 24;
}

// Per channel a histogram of the pixels added, and their median: the value of rank count / 2, the
// one nth_element would put in the middle. Paper beside a finger is read this way, which a single
// pixel on a letter or a dot would not give.
struct ChannelMedian
{
    int histogram[3][256] = {};
    int count = 0;

    void add(const cv::Vec3b &p)
    {
        for (int c = 0; c < 3; ++c)
            ++histogram[c][p[c]];
        ++count;
    }
    cv::Vec3b median() const
    {
        cv::Vec3b colour;
        for (int c = 0; c < 3; ++c) {
            int value = 0;
            for (int below = histogram[c][0]; below <= count / 2; below += histogram[c][value])
                ++value;
            colour[c] = static_cast<uchar>(value);
        }
        return colour;
    }
};

// A finger mask taller than 1000 rows is worked at 800 x 600. Each axis has its own factor back,
// so a 16:9 preview maps back as exactly as a 4:3 one.
struct WorkFrame
{
    cv::Size size;
    float sx = 1.0f;
    float sy = 1.0f;
};

inline WorkFrame workFrameFor(const cv::Mat &fingerMask)
{
    WorkFrame frame;
    frame.size = fingerMask.size();
    if (fingerMask.rows > 1000) {
        frame.size = cv::Size(800, 600);
        frame.sx = static_cast<float>(1.0 / (800.0 / fingerMask.cols));
        frame.sy = static_cast<float>(1.0 / (600.0 / fingerMask.rows));
    }
    return frame;
}

// Record fields from the working frame to the finger mask's; angleDeg stays.
inline BookRectInfo recordToMaskFrame(BookRectInfo r, const WorkFrame &f)
{
    r.spanX = static_cast<int>(r.spanX * f.sx);
    r.left = static_cast<int>(r.left * f.sx);
    r.leftInner = static_cast<int>(r.leftInner * f.sx);
    r.rightInner = static_cast<int>(r.rightInner * f.sx);
    r.right = static_cast<int>(r.right * f.sx);
    r.spanY = static_cast<int>(r.spanY * f.sy);
    r.top = static_cast<int>(r.top * f.sy);
    r.bottom = static_cast<int>(r.bottom * f.sy);
    r.centreX *= f.sx;
    r.centreY *= f.sy;
    return r;
}

// A box with a zero side comes back as it is. With equal factors the box is simply scaled;
// otherwise each side is stretched along its own direction and the angle follows.
cv::RotatedRect boxToMaskFrame(cv::RotatedRect box, const WorkFrame &f);

// Minimum-area rectangle in the [-90, 0) angle form the book rules are written for.
cv::RotatedRect legacyMinAreaRect(const std::vector<cv::Point> &points);

cv::Mat rectElement(int width, int height);

// cv::Canny(picture, edges, low, high, 3) with the L1 gradient, the same bytes, for 8-bit pictures
// of one or three channels (of three, each pixel takes the channel of the largest gradient, the
// first of equals). Edges are 255, the rest 0.
cv::Mat cannyEdges(const cv::Mat &picture, int low, int high);

// cv::warpAffine(mask, M, mask.size(), INTER_LINEAR, BORDER_CONSTANT, 0) of an 8-bit mask, the same
// bytes; only the tiles whose source area holds a non-zero pixel are warped, the rest stay 0.
cv::Mat sparseLinearWarp(const cv::Mat &mask, const cv::Mat &M);

// Finger cots: the background regions of the band (the book's middle rows) that reach in from
// above or below beside a finger, one per corner of the book, in band coordinates. column: the
// region's edge facing the book; row: how far it reaches towards the band's middle.
struct CotSides
{
    struct Corner
    {
        int column;
        int row;
    };
    Corner leftTop, leftBottom, rightTop, rightBottom;
};
CotSides findCotSides(BookDetectFun &book, const cv::Mat &band, int W);

// The zone beside the gaps of one side in which the finger is shaped, the taller zone searched for
// the finger's tip and the columns beyond it that are cut away, in the working frame. A zone that
// would start left of column 0 starts at 0.
struct CotZone
{
    bool cut = false;
    cv::Rect zone;
    cv::Rect tall;
    cv::Range outside;
};
CotZone cotZone(const CotSides &sides, bool leftSide, cv::Size work, int bandTop, int bandRows);

// Print a finger hid in part (a dot or a letter under its edge): the part left beside the refill
// would be a stain with its centre moved, so it goes with the finger. Dark marks of `view` no wider
// and no taller than `largest` (columns, rows) that touch a pixel of `done` take the median colour
// of those pixels and join them. With `shadeIsNoPrint` strongly coloured dark pixels (the finger's
// shaded edge) are no print.
void clearCutPrint(cv::Mat view, cv::Mat done, cv::Size largest, bool shadeIsNoPrint = false);

} // namespace bookfinger

#endif // BOOKDETECTFUN_FINGER_H
