#ifndef BOOKFINGER_H
#define BOOKFINGER_H

// The finger stage of both book engines: the book and the fingers holding it found on a photo,
// and the page painted back over the fingers. The detectors and refills read no scanner model:
// the letter the user's page may lose comes in the FingerPolicy, which atMachineResolution sets
// from a scanner's resolution where the caller has one (the laser road), and the record is
// BookRectInfo.h's. So any caller may run the stage on its own pictures, at once with others.
//
// Stage; file, function; what it takes -> what it returns; test suites.
// 1. Bare fingers; BookFinger.cpp, detectFinger (fingerErase_TotalRigion,
//    fingerErase_TotalRigionIn, counterDetect); source, mask-size picture, FingerPolicy -> book box,
//    fingerMask, both pictures refilled; BookFingerTest, BookFingerScene.
// 1'. Fingers in cots; BookFinger_cot.cpp, detectFingerCot (findCotSides, cotZone,
//    getFingerTBBorder, getInnerFinger); the same; BookFingerCotTest, BookFingerCotSides,
//    BookFingerScene, RoughDetectScenes (the engine without laser lines calls it alone).
// 2. Region location; BookFinger_region.cpp, fingerErase_RigionDetect, called by the
//    detectors' common end finishFingerRegions (BookFinger.cpp), which then runs the
//    refills; candidates, book box -> region mask, BookRectInfo, the sides with fingers;
//    BookFingerRegionTest, BookFingerRegionCase.
// 3. Refill; BookFinger_refill.cpp, refillWholeColumns, refillPhotoRim or refillNarrowRim
//    (the FingerPolicy's Refill for each picture; interpolationY; its finish in
//    BookFinger_finish.cpp, finderBoderSmooth and clearCutPrint);
//    picture, region mask, BookRectInfo -> the picture painted in place; BookFingerRefillTest,
//    BookFingerTest.
// Edges and warps both detectors share: BookFinger_edges.cpp, BookFinger_region.cpp.

#include <algorithm>
#include <vector>

#include <opencv2/core.hpp>

#include "BookRectInfo.h"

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
CotSides findCotSides(const cv::Mat &band, int W);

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

// How a refill treats the page beside a finger; each names the function that does it.
enum class Refill
{
    WholeColumns, // refillWholeColumns
    PhotoRim,     // refillPhotoRim
    NarrowRim,    // refillNarrowRim
};

// What the finger stage does to the page beside a finger: the refill of the picture at the finger
// mask's size, that of the full-size source, and whether a cot's tip keeps to its own rows (the
// page between two fingers, and beside the cut columns in their rows, stays page). letterCols and
// letterRows: the largest print a finger can cut that refillPhotoRim's page loses with it, in
// finger-mask columns and rows; atMachineResolution sets them.
struct FingerPolicy
{
    Refill work;
    Refill source;
    bool cotOwnRows;
    double letterCols = 12.0;
    double letterRows = 12.0;
};
// The tallest letter of body text, ascender to descender (12-point type), in millimetres: the
// largest print a finger can cut that the user's page loses with it.
inline constexpr double kLetterHeightMm = 3.5;
// Each road's policy, and why:
// - Laser: the lines are traced in the working picture, where a finger's light or shadow left
//   beside the refill would bend a line, so whole columns round each finger are painted there.
//   The full-size photo is the page the user gets: only what the finger hid is painted, the
//   rim reaching over the finger's soft, shaded edge, and the print beside it stays.
// - Without laser lines the book is cut and mapped from its outline, which no wide refill
//   serves: both pictures keep the page beside a finger behind a narrow rim, and a cot's tip
//   keeps to its rows, so the text between two fingers stays.
inline constexpr FingerPolicy kLaserFingers{Refill::WholeColumns, Refill::PhotoRim, false};
inline constexpr FingerPolicy kNoLaserFingers{Refill::NarrowRim, Refill::NarrowRim, true};
// The policy with its letter at a scanner's resolution: kLetterHeightMm in the columns and rows per
// millimetre where the flat page is laid out (the pixels are not square). Without a resolution (0)
// the policy stays as it is.
FingerPolicy atMachineResolution(FingerPolicy policy, double columnsPerMm, double rowsPerMm);

// --- detection (pictures BGR, masks one channel) ---

// Book box in the finger mask's frame; fingers marked (> 100) into fingerMask in the book's
// upright frame; finger regions refilled in source and maskSizeImage (shared pixels) as
// `policy` says.
cv::RotatedRect detectFinger(cv::Mat source, cv::Mat maskSizeImage, cv::Mat fingerMask, float scale,
                             const FingerPolicy &policy);
cv::RotatedRect detectFingerCot(cv::Mat source, cv::Mat maskSizeImage, cv::Mat fingerMask, float scale,
                                const FingerPolicy &policy);
// The detectors' common end: region location, finger mask, both refills, box to the mask's frame.
cv::RotatedRect finishFingerRegions(cv::Mat source, cv::Mat maskSizeImage, cv::Mat fingerMask, float scale,
                                    cv::Mat workColour, cv::Mat candidates, cv::RotatedRect box,
                                    const FingerPolicy &policy);
// Minimum-area box of the contour with the largest bounding rectangle; works on the mask.
cv::RotatedRect counterDetect(cv::Mat mask);
cv::Mat fingerErase_TotalRigion(cv::Mat colour, cv::Mat bookMask);
void fingerErase_TotalRigionIn(cv::Mat colour, cv::Mat outlineMask, cv::Mat fingerMask, int *topProfile,
                               int *bottomProfile, int columns, int outerEdge, int bookEdge, int inset,
                               bool leftSide);
float fingerErase_TotalRigionRedRatio(cv::Mat colour, cv::Mat mask);
cv::Mat fingerErase_RigionDetect(cv::Mat colour, cv::Mat candidateMask, cv::RotatedRect box,
                                 BookRectInfo *record, bool *fingerSideFlags);
int getFingerContourIndex(cv::Mat labels, std::vector<cv::Point> points, int dx, int dy, int n);
void getFingerTBBorder(cv::Mat image, std::vector<cv::Point> contour, cv::Rect box, int column,
                       bool fromTop, bool leftSide, int *row);
// With `ownRows` each cot's tip spans its own rows only; else one tip spans all the cots' rows.
cv::Mat getInnerFinger(cv::Mat zone, cv::Mat tallZone, bool colourCot, bool leftSide, bool ownRows);

// --- refill ---

// The page painted back over the finger regions (regionMask over 180) of the sides set in
// fingerSideFlags, column by column in the book's upright frame: each line runs from paper above
// the finger to paper below it. record is in the region mask's frame; scale is the mask's size
// over the picture's.
// Whole columns: each line is written whole and the painted area softened into the page round it.
void refillWholeColumns(cv::Mat image, cv::Mat regionMask, BookRectInfo record, float scale,
                        bool *fingerSideFlags);
// The page the user gets: lines are written only over the finger and a rim of 8 mask pixels round
// it, and there only over coloured pixels; the print the finger cut (no larger than `letter`,
// finger-mask columns and rows) goes with it, the finger's shaded edge being no print; the print
// beside the paint keeps its own pixels, and the softening neither reads print nor spreads over it.
void refillPhotoRim(cv::Mat image, cv::Mat regionMask, BookRectInfo record, float scale, bool *fingerSideFlags,
                    cv::Size2d letter);
// A narrow rim: lines only over the finger and a rim of 3 mask pixels, over coloured pixels; the
// marks the finger cut, up to 12 mask pixels each way, go with it.
void refillNarrowRim(cv::Mat image, cv::Mat regionMask, BookRectInfo record, float scale,
                     bool *fingerSideFlags);
// One refill line (see refillWholeColumns) across column x, written whole; each pixel painted is
// appended to points.
void interpolationY(cv::Mat image, int length, int x, int startRow, int endRow, BookRectInfo record,
                    std::vector<cv::Point> *points);
// Softens the bounding box of points into the page: each pixel blended with its 25 x 25 blur, the
// blur weighing most at the box's middle; a box over 2000 pixels a side or leaving the picture stays.
void finderBoderSmooth(cv::Mat image, std::vector<cv::Point> points, bool leftSide);

// Print a finger hid in part (a dot or a letter under its edge): the part left beside the refill
// would be a stain with its centre moved, so it goes with the finger. Dark marks of `view` no wider
// and no taller than `largest` (columns, rows) that touch a pixel of `done` take the median colour
// of those pixels and join them. With `shadeIsNoPrint` strongly coloured dark pixels (the finger's
// shaded edge) are no print.
void clearCutPrint(cv::Mat view, cv::Mat done, cv::Size largest, bool shadeIsNoPrint = false);

// Clears in `blobs` (0 or 255) every 8-connected blob that no pixel of `marks` falls on.
void keepBlobsMeeting(cv::Mat blobs, const cv::Mat &marks);

} // namespace bookfinger

#endif // BOOKFINGER_H
