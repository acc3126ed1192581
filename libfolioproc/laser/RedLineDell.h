#ifndef REDLINEDELL_H
#define REDLINEDELL_H

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "BookDetectFun.h"
#include "ImageDellFun1.h"
#include "MathFun1.h"
#include "PointFUN.h"
#include "UprightPhoto.h"

// The laser road in the order imageDell_N runs it: stage (the number is its Stage below, which
// the probe is told on reaching the stage's end), file and function, what it takes and gives, the
// test suites that cover it. trace (RedLineDell_road.cpp, with imageDell_N) runs stages 1 to 5
// into one LaserTrace (TracedScene, MappedScene, BookFingerScene, BookEdgeCut); curveMapped runs 6.
//
//  0 narrow photo  RedLineDell.cpp, deskewNarrowPhoto, narrowSplit: photo -> spread and pages,
//                  deskewed and cropped (RedLineDellNarrow); a wider photo, or one without a page,
//                  goes on to 1. No stage is reached on this road.
//  1 Frames        RedLineDell_road.cpp, laserFrames; RedLineDell.cpp, matchBrightness: off and on
//                  frames, photo -> LaserFrames (RedLineDellFrames, RedLineDellFrontEnd)
//  2 RedMask       RedLineDell_difference.cpp, laserDifference (calRedDiff, framsDiffDell,
//                  laserLightStrength in one pass, made with the frames): redDiff, redMask,
//                  lineIntensity (RedLineDellFrames, LaserScene)
//  3 Fingers       finger/BookFinger*.cpp, bookfinger::detectFinger or detectFingerCot (its stages
//                  mapped in BookFinger.h), kLaserFingers at the model's resolution: photo, workPhoto
//                  -> bookBox (kept as the outline), fingerMask, both pictures refilled under the
//                  fingers (BookFinger*); RedLineDell.cpp, fingerMaskToWorking, and BookDetectFun.cpp,
//                  eraseBookFingerRegion: fingerMask -> fingers, lineIntensity and redMask erased
//                  under them (BookDetectFunFingers)
//  4 EdgeCut       RedLineDell_edgecut.cpp, useBookBoderCutEdge (trim 2): workPhoto, bookBox ->
//                  bookBox narrowed to the flat part, edgeCut (BookEdgeCut)
//  5 Curves        RedLineDell_trace.cpp, curveDetect, called by traceCurves (RedLineDell_road.cpp):
//                  LaserTrace (within its outline) -> lineInfo, LaserCurves (LaserCurveDetect, LaserCurveTrace), with
//                  BookDetectFun_search.cpp (the rows below the lines, where they meet the box:
//                  LaserRowSearch, LaserRowBorders), BookDetectFun_gaps.cpp (gap repair: GapRepair),
//                  BookDetectFun_centre.cpp (lines centred on the light, row fractions:
//                  LaserLineCentring) and BookDetectFun_ends.cpp (the ends laid along their
//                  neighbours: LaserLineEnds)
//  6 Mapping       curveMapped (RedLineDell_curves.cpp), in three parts:
//    6a curves     mapPrepare, mapAlign, mapCut: the LaserTrace's workPhoto, curves, bookBox,
//                  lineInfo, edgeCut -> MappedCurves (CurveMappingSteps); into space, the book mask
//                  and the turn upright in BookDetectFun_space.cpp (CurveConversion, CurveTurning,
//                  BookMask); the spine in BookDetectFun_spine.cpp, centerLineDetect (SpineDetection);
//                  the page tilts in BookDetectFun_tilt.cpp, calExactDegreeForPage (PageTilt,
//                  PageTiltBorder); spine refinement, alignment and the bevel cut in
//                  RedLineDell_align.cpp (SpineRefinement, CurveAlignment, BevelDetection)
//    6b spread     mapPages: BookDetectFun_smooth.cpp, redLineCB_Smooth, the curves sampled per
//                  page and taken to space by uprightCurvesToSpace (CurveSmoothing,
//                  CurveSmoothingInSpace, PageSampling); mapSpread: RedLineDell_spread.cpp,
//                  calSpaceCurveSpread, with the text-line and outline adjustments of
//                  BookDetectFun_adjust.cpp (TextLineAdjustment, TextLineBinary, TextLineSlope,
//                  BorderAdjust, BorderBend, BorderOffsets), then each page taken out to the
//                  outline's outer side (outlineColumn, bookMaskColumn, extendPageToColumn), or cut back
//                  to the book where it runs past it (offBookSamples, trimPageOuterEnd): MappedCurves -> flat
//                  curves per page (PageSpread, SpreadScene)
//    6c pages      RedLineDell_render.cpp, bookSpread and finishSpread, on the upright photo of
//                  common/UprightPhoto.cpp: flat curves -> spread, pages, blankFlags
//                  (FlatPageRendering, PageFinishing, UprightPhoto, FlattenedScene)
//
// The model itself: BookDetectFun.cpp (parameter sets, the planes in single precision;
// BookDetectFunModel, BookDetectFunRecords).
// Reached by no run: RedLineDell_unreached.cpp, BookDetectFun_unreached.cpp, and in files of the
// road RedLineDell_align.cpp's smoothLineCenterRegion (SpineBridge), BookDetectFun_space.cpp's
// calScreenCurveHeight, BookDetectFun_smooth.cpp's imageCoorToSpaceByHeight, BookDetectFun_tilt.cpp's
// calExactDegreeForPage_Border and calLRPageDegree_Border (RedLineDellUnreached, PageTiltBorder).
//
// Book flattening with projected laser lines: from a frame without and a frame with the four
// red laser lines and the photo of an open book, the laser curves are found and the pages laid
// flat through the scanner model of `book`.
//
// One global instance (the interface unit's); a run writes photo and scale, so runs must not
// overlap. Stages throw BookRunAbort (or let cv::Exception, std::bad_alloc through) to end a
// run; the outputs are assigned only at a run's very end.
class RedLineDell
{
public:
    // The stages of a laser run, in order, numbered as in the map above; the probe below is told
    // each one as it is reached.
    enum class Stage { Frames = 1, RedMask = 2, Fingers = 3, EdgeCut = 4, Curves = 5, Mapping = 6 };

    RedLineDell();
    ~RedLineDell();
    RedLineDell(const RedLineDell &) = delete;
    RedLineDell &operator=(const RedLineDell &) = delete;

    // Forwards to the book model.
    void setMachineParam(int type);

    // offFrame, onFrame, photoIn: 8-bit BGR, not empty. A photo at most 2499 columns wide whose
    // largest bright outline holds at least a third of its bright pixels (a page, not one cell of
    // print or grid) is only deskewed and cropped into spreadOut (halves into leftOut, rightOut,
    // views of it, parted at the gutter); no output is written where the frames do not match the
    // photo (framesMatchPhoto), the crop is too small for a book or leaves the photo's print
    // behind, or, for pages, it is taller than wide or has no gutter near its middle (the checks
    // of the engine without laser lines). Otherwise the laser road: pageMode 0 fills spreadOut,
    // another value leftOut and rightOut; blankFlags[2] is written by the blank-page test
    // (whiteTest); trim 2 also narrows the book box to its flat part. Outputs it does not reach
    // stay untouched.
    // The pictures' pixels may be written (the finger refill) and photo shares photoIn's.
    void imageDell_N(cv::Mat offFrame, cv::Mat onFrame, cv::Mat photoIn, cv::Mat &spreadOut, cv::Mat &leftOut,
                     cv::Mat &rightOut, int pageMode, int *blankFlags, int trim, int whiteTest, bool isCot);

    // Whether the frames fit the photo for a laser run: each at least kMinFrameSide rows and
    // columns, with the photo's aspect within 2 %, and the working pictures (workHeight rows at
    // that aspect) at most four times the photo's area, which bounds the run's memory and time.
    bool framesFitPhoto(cv::Size offFrame, cv::Size onFrame, cv::Size photo) const;
    // The first two of those: the sizes and the aspect, which the narrow road checks too.
    static bool framesMatchPhoto(cv::Size offFrame, cv::Size onFrame, cv::Size photo);
    static constexpr int kMinFrameSide = 240;

    // --- stages (public so each can be run alone) ---

    // One traced laser curve: a point per column on its whole row and, with each point, the
    // light's middle less that row (0 where the light does not tell it). A curve made without
    // the light has no fractions; one with fractions has exactly one per point.
    struct LaserCurve
    {
        std::vector<cv::Point> points;
        std::vector<float> rowFractions;
    };
    using LaserCurves = std::vector<LaserCurve>;
    // The points of each curve.
    static std::vector<std::vector<cv::Point>> curvePoints(const LaserCurves &curves);

    // The working-size pictures of a laser run (workHeight rows, the off frame's aspect).
    struct LaserFrames
    {
        cv::Mat workPhoto;     // BGR
        cv::Mat redDiff;       // BGR frame difference, red only where the laser shows
        cv::Mat redMask;       // 255 on laser-line pixels
        cv::Mat lineIntensity; // the strength of the laser light (laserLightStrength)
    };
    // Frames resized, brightness-matched (types 0 and 1) and smoothed, then differenced.
    LaserFrames laserFrames(cv::Mat offFrame, cv::Mat onFrame, cv::Mat photoIn);

    // What the front half of a laser run hands the curve mapping.
    struct LaserTrace
    {
        // workPhoto refilled under the fingers; lineIntensity and redMask erased there, and
        // redMask then the tracing's working mask (peak lines, eroded, gaps bridged).
        LaserFrames frames;
        cv::RotatedRect bookBox;    // the finger detector's box, narrowed by the edge cut (trim 2)
        cv::RotatedRect outline;    // the finger detector's box as it found it
        cv::Mat fingerMask;         // fingers as marked, in the book's upright frame
        cv::Mat fingers;            // the same turned back into the working frame
        int edgeCut[2] = {-1, -1};  // as useBookBoderCutEdge sets it
        BookHorizionLineInfo lineInfo[4];
        LaserCurves curves;         // empty when the detection fails
    };
    // The front half of a laser run: photo and scale set, frames, book box and fingers, the mask
    // turned back and the laser light erased under it, the edge cut (trim 2) and the curves; it
    // stops after stage `last` (RedMask, Fingers, EdgeCut or Curves). Frames that do not fit the
    // photo give an empty record and reach no stage. The photo's pixels may be written (the refill).
    LaserTrace trace(cv::Mat offFrame, cv::Mat onFrame, cv::Mat photoIn, int trim, bool isCot,
                     Stage last = Stage::Curves);
    // The trace's last stage: curves and lineInfo from the erased pictures within the outline (the
    // edge cut's narrower box is the mapping's).
    void traceCurves(LaserTrace *t);

    // Scales V of offFrame (both BGR, one size) so that, over the pixels the lasers darken, its
    // brightness matches onFrame's; nothing changes when no pixel is darker with the lasers on.
    void matchBrightness(cv::Mat offFrame, cv::Mat onFrame);
    // Per-channel difference of the frames; red kept (x 1.2, capped, on machine type 2) only
    // where the laser lights the pixel, elsewhere |d x 0.01|.
    cv::Mat calRedDiff(cv::Mat onFrame, cv::Mat offFrame);
    // Red rise between the frames x 128 over the off frame's red (at least 24), capped at 255:
    // the laser light's strength whatever the surface's brightness.
    static cv::Mat laserLightStrength(cv::Mat onFrame, cv::Mat offFrame);
    // 255 where the frame difference shows laser light, rows from the red-line row limit on 0.
    cv::Mat framsDiffDell(cv::Mat redDiff);
    // calRedDiff, framsDiffDell and laserLightStrength in one pass over the smoothed frames (8-bit
    // BGR, one size): frames' redDiff, redMask and lineIntensity, bit for bit theirs.
    void laserDifference(cv::Mat onFrame, cv::Mat offFrame, LaserFrames *frames);
    // The same for the rows of two smoothed bands that start at firstRow of the frames.
    void laserDifferenceRows(cv::Mat onRows, cv::Mat offRows, int firstRow, int maskEnd, LaserFrames *frames);
    // A row of an 8-bit BGR frame smoothed 3x3 as cv::GaussianBlur (sigma 0, reflected border)
    // smooths it, from the rows above, itself and below (cols pixels each, the border's rows at
    // the frame's ends); sums holds cols x 3 words of scratch, row cols x 3 bytes.
    static void smoothRow(const uchar *above, const uchar *middle, const uchar *below, int cols, ushort *sums,
                          uchar *row);
    // The rows of a frame difference of `rows` rows the red-line mask covers.
    int maskRows(int rows) const;
    // The laser colour test on one frame-difference pixel (B, G, R) and its grey value.
    static bool laserColour(int b, int g, int r, int grey)
    {
        return r - g > 45 || r - b > 45 || (grey > 70 && r - b > 20 && r - g > 20);
    }
    // Narrows bookBox to the flat part of the spread, so the pages' curled outer edges stay out of
    // the search; edgeCut[i] = 0 marks a side cut by more than 15 columns. A box whose crop would
    // be empty (no book, off the picture) leaves box and edgeCut as they were.
    int useBookBoderCutEdge(cv::Mat workPhoto, cv::RotatedRect &bookBox, int *edgeCut);
    // Edge profile ends: the outer tenth takes the value just inside its last step of 4 rows.
    static void repairProfileEnds(std::vector<int> &profile);
    // The box shortened to columns [start, end) of its upright crop of `cols` columns (span the
    // box's own extent across; offset the box's columns left of the crop, off the picture);
    // edgeCut[i] = 0 for a side cut by more than 15 columns of the crop.
    static void cutBookBox(cv::RotatedRect &bookBox, bool exchanged, int span, int cols, int start, int end,
                           int *edgeCut, int offset);
    // Column where the curl of the book's top and bottom edge ends, searched in the outer eighth
    // from one end; result untouched when none is found.
    void bookHorizionBorderCalByRake(const int *topProfile, const int *bottomProfile, int n, bool fromLeft,
                                     int *result);
    // Up to four laser curves, bottom line first, with their points' fractions of a row; empty
    // when the detection fails. `fingers` (working size, or empty) marks the light erased under
    // fingers.
    LaserCurves curveDetect(cv::Mat lineIntensity, cv::Mat redMask, cv::RotatedRect bookBox,
                                                    BookHorizionLineInfo *lineInfo, cv::Mat redDiff,
                                                    cv::Mat fingers = cv::Mat());
    // Machine type 2: redMask's content replaced by thin lines at the peaks of the laser light
    // (red channel of redDiff), found at 0.4 of the working size and enlarged back.
    void redMaskPeakLines(cv::Mat redDiff, cv::Mat redMask);
    // Traces laser line `line` (0 = top) column by column upwards from its search row into
    // rowTable row 3 - line (maxSpan entries each; the rows below must be traced already).
    // Gaps under 40 columns between kept segments are bridged and drawn into redMask.
    void traceLaserLine(cv::Mat redMask, int line, const int *searchRows, const BookHorizionLineInfo *lineInfo,
                        int **rowTable, int maxSpan);
    // Curves in rowTable order (bottom line first): an empty one becomes the point-wise mean of
    // the first two non-empty ones and its entry (3 - position) takes the mean of their sides;
    // with fewer than two non-empty curves the empty ones are dropped.
    static std::vector<std::vector<cv::Point>> rebuildMissingCurves(std::vector<std::vector<cv::Point>> curves,
                                                                    BookHorizionLineInfo *lineInfo);
    // The finger mask (marked with the book upright) turned back into the working frame.
    static cv::Mat fingerMaskToWorking(cv::Mat fingerMask, cv::RotatedRect bookBox);
    // Image curves turned about the image spine point as BookDetectFun::spaceCurveRotate turns
    // space curves, each point's row with its fraction where the line lies level; z = 0. A curve
    // whose fractions are not one per point ends the run.
    static SpaceCurves imageCurveRotate(const LaserCurves &curves, cv::Point2f centre, int split,
                                        CenterLineInfo info);
    // --- steps of the curve mapping ---

    // The spine direction (about -90 upright) as the book's tilt: -45 or less gains 90.
    static float foldBookDeg(float spineDeg);
    // bookRad, leftRad, rightRad = -degrees / 180 x 3.141593 (turning curves as the photo turns).
    static void setPageRadians(CenterLineInfo *info);
    // The book rectangle of the spread: longer side across, 5 columns to the left, 5 rows more.
    static cv::Rect bookRectangle(cv::RotatedRect bookBox);
    // The bevel cut of the upright curves: a side whose edge cut took more than 15 columns
    // (edgeCut 0) keeps its default bound (0, or n - 10 x resolutionFactor with n the length of
    // curve 0); the curves keep points [begin, end) (BookRunAbort past a curve's end, empty when
    // begin >= end) and the spine position drops by begin.
    static void cutCurveEnds(SpaceCurves *upright, int *spinePosition, int begin, int end, const int *edgeCut,
                             double resolutionFactor);
    // With a second spine point (altCentre.x > 0): each upright curve's spine index moves to the
    // column of that point turned by `angle`; the spine points follow spine index 0.
    static void reAdjustCenterInfo(SpaceCurves upright, SpaceCurves space, CenterLineInfo *info,
                                   cv::Point2f *imageSpine, cv::Point2f *spaceSpine, float angle);
    // Keeps the curves of valid laser rows, cut to one window around the spine; returns the spine
    // index in every kept curve (100000 when none is kept). kept receives the curve numbers.
    static int curveAdjust(SpaceCurves *space, SpaceCurves *upright, std::vector<int> *kept, CenterLineInfo info,
                           const BookHorizionLineInfo *lineInfo);
    // range = {begin, end}: where the bevelled ends of the page stack give way to the page, from
    // the depth profiles of the kept curves on rows within the book.
    void calBookBeveledge(std::vector<std::vector<float>> depths, int *range, std::vector<int> kept,
                          const BookHorizionLineInfo *lineInfo);
    // One end zone read from the outer end inwards: the index where an uneven outer side meets an
    // even inner one, -1 where no index scores above 0; confident when clear and the edge lies 2.5
    // deeper.
    static int bevelZoneFind(std::vector<float> buffer, int window, int medianWindow, double factor,
                             bool *confident);
    // Begin (start) or end bound from the finds of the four curves (-1: none).
    static int combineBevelFinds(const int *confident, const int *raw, bool start, double factor, int fallback);
    // The photo with each page turned upright about the spine (imageSpine / scale): columns left
    // of the spine turned by bookDeg + leftDeg, the rest by bookDeg + rightDeg; turned where it is read.
    UprightPhoto uprightPhoto(cv::Point2f imageSpine, const CenterLineInfo &info);
    // What the curve mapping holds between its steps.
    struct MappedCurves
    {
        cv::Mat bookMask;
        SpaceCurves space;       // in the scanner's space, then turned and aligned
        SpaceCurves upright;     // image curves turned upright (z = 0), then aligned and cut
        CenterLineInfo spine;
        cv::Point2f imageSpine;
        cv::Point2f spaceSpine;
        std::vector<int> kept;   // input numbers of the curves the alignment kept
        int spinePosition = 0;   // index of the spine in every aligned curve
        CurveLinePostion pages;  // the curves per page, then their spread
        cv::Point2f turnCentre;  // the image spine point the curves were turned upright about
        cv::Rect bookRect;
        UprightPhoto uprightPhoto;
    };
    // Book mask, curves into space, spine, book and page tilts, curves turned upright per page.
    MappedCurves mapPrepare(cv::Mat workPhoto, const LaserCurves &curves, cv::RotatedRect bookBox);
    // Spine refinement (not on machine type 2) and alignment on the spine.
    void mapAlign(MappedCurves *m, const BookHorizionLineInfo *lineInfo);
    // With trim 2 the bevelled ends cut off; no curve left ends the run.
    void mapCut(MappedCurves *m, const BookHorizionLineInfo *lineInfo, int trim, const int *edgeCut);
    // The curves sampled per page (smoothing in space) into a fresh page record.
    void mapPages(MappedCurves *m, cv::Mat lineIntensity, BookHorizionLineInfo *lineInfo);
    // Book rectangle, upright photo and the spread of the pages, each page whose curves end short of
    // the outer side of `outline` (the book box before the edge cut) reaching it, or the book mask's
    // end along its curves where that comes first; false when no page can be laid out.
    bool mapSpread(MappedCurves *m, cv::RotatedRect bookBox, cv::RotatedRect outline);
    bool mapSpread(MappedCurves *m, cv::RotatedRect bookBox) { return mapSpread(m, bookBox, bookBox); }
    // Where every curve sample lies on the flat page: per page the image and flat curves, bottom
    // edge first and top edge last, the right page's flat columns continuing the left page's.
    // False when a page cannot be laid out; inconsistent page records end the run (BookRunAbort).
    bool calSpaceCurveSpread(cv::Mat photo, cv::Mat bookMask, cv::RotatedRect bookBox, cv::Point2f spinePoint,
                             CenterLineInfo info, CurveLinePostion *curves, cv::Rect bookRect);
    // The same turning only the text band of the upright photo.
    bool calSpaceCurveSpread(UprightPhoto &photo, cv::Mat bookMask, cv::RotatedRect bookBox, cv::Point2f spinePoint,
                             CenterLineInfo info, CurveLinePostion *curves, cv::Rect bookRect);
    // --- steps of the spread (side true: the left page) ---

    // The page's flat curves from its space curves: first point projected onto the reference
    // plane, each further one by the arc length in X-Z. False when the page has no samples.
    bool calSpaceCurveSpread_Page(CurveLinePostion *curves, bool side);
    // Each flat curve to the line at its mean row; the image rows moved by the same offset seen
    // at the column's depth.
    void adjustSpaceCurveStraight(CurveLinePostion *curves, bool side);
    // Bottom and top edge curves added: the outer laser curves moved to the rectangle's rows,
    // measured at the (first) column of smallest depth.
    void calBorderCurve(CurveLinePostion *curves, cv::Rect bookRect, bool side);
    // The image curves' rows smoothed (sigma 6).
    static void smoothScreenOriginCurve(CurveLinePostion *curves, bool side);
    // The page's edge shifts above -1000 (picture rows) taken off its first and last image
    // curves, and off its flat edge curves as flat rows at the page's smallest depth (where the
    // edge curves were laid out).
    void spreadLinePositonAdjust_Horizion(CurveLinePostion *curves, bool side);
    // The right page's flat columns moved to start where the left page's bottom edge ends.
    static void spreadLinePositonAdjust_RightToLeft(CurveLinePostion *curves);
    // Where the book outline's outer side (working frame, the finger stage's box) crosses the
    // page's laser curves (between its edge curves), turned upright as the page's curves were
    // (about centre by angle, pixels `aspect` as in CenterLineInfo): the innermost crossing, in
    // upright columns; NaN for a page without laser curves. side true: the left page.
    static float outlineColumn(const SpaceCurves &image, cv::RotatedRect outline, cv::Point2f centre, float angle,
                               float aspect, bool side);
    // How far the book mask (working frame, 255 on the book) goes on outwards along the page's
    // laser curves from their outer ends, at most to upright column `reach`: the outermost column
    // still on the book over the curves, turned as in outlineColumn; NaN without laser curves or
    // an empty mask. A finger beside the book widens the outline, not the mask.
    static float bookMaskColumn(const SpaceCurves &image, cv::Mat mask, cv::Point2f centre, float angle, float aspect,
                                bool side, float reach);
    // A page whose curves end more than kOutlineSlack columns short of `column` at its outer side
    // (cut there by the edge cut, the bevel cut or the alignment's common window, or traced short
    // where the line fades at the page's drooping edge) gets samples out to it: image rows and
    // flat columns going on as over its last kOutlineFit samples, flat rows and depths those of
    // its outer sample. Curves that do not match end the run.
    static void extendPageToColumn(CurveLinePostion *curves, bool side, float column);
    // How many samples at the page's outer end lie off the book mask along its laser curves
    // (between its edge curves), turned as in outlineColumn: the lower median over the curves of
    // the run of outer samples before the first on the book, each run at most a quarter of the
    // curve (a curve with no sample on the book within that counts 0); 0 without laser curves or
    // an empty mask. A finger or cot beside the page widens the outline the curves are traced in,
    // so gaps laid along their neighbours may run on over the platform.
    static int offBookSamples(const SpaceCurves &image, cv::Mat mask, cv::Point2f centre, float angle, float aspect,
                              bool side);
    // Takes `count` samples off the page's outer end: image and flat curves and depths alike.
    // Curves that do not match, or a count that would leave fewer than two samples, end the run.
    static void trimPageOuterEnd(CurveLinePostion *curves, bool side, int count);
    static constexpr int kOutlineSlack = 6;
    static constexpr size_t kOutlineFit = 20;
    // Renders both flat pages into one canvas and finishes them into the outputs (pageMode 0: full,
    // else left and right; blankFlags written when whiteTest is 1). Degenerate layouts (curves of
    // different lengths, a canvas not finite or far beyond the photo, inverted crops) end the run.
    void bookSpread(cv::Mat photo, CurveLinePostion curves, CenterLineInfo info, cv::Mat &full, cv::Mat &left,
                    cv::Mat &right, int whiteTest, int *blankFlags, int pageMode);
    // The same turning only the parts of the upright photo the cells read.
    void bookSpread(UprightPhoto &photo, CurveLinePostion curves, CenterLineInfo info, cv::Mat &full, cv::Mat &left,
                    cv::Mat &right, int whiteTest, int *blankFlags, int pageMode);
    // The page's photo grid (image curves / scale) and canvas grid (flat curves / scale), both
    // sized curves x points of the first image curve.
    void calEnlargeCurvePts(CurveLinePostion curves, SPACEPoint **photoGrid, SPACEPoint **canvasGrid, bool side);
    // The page's own lean, in degrees, that its measuring can give by error alone (the print's
    // tilt less the outline's lean, BookDetectFun::calExactDegreeForPage): at most 0.262 on 260
    // rendered pages, which never lean, plus one search step of 0.1, rounded up.
    static constexpr float kPageAngleNoise = 0.37f;
    // One page drawn into canvas (shares its pixels) by a perspective map per grid cell, its outer
    // edge leaned back by the page's edge angle in info (leftEdgeDeg for side true, else
    // rightEdgeDeg) where that angle lies beyond kPageAngleNoise. Fewer than two curves or points
    // end the run.
    void bookSpread_InterPlote(cv::Mat photo, cv::Mat canvas, int curves, int points, SPACEPoint **photoGrid,
                               SPACEPoint **canvasGrid, CenterLineInfo info, bool side);
    // The same turning first what the cells read of the upright photo (all of it when a cell's
    // reads cannot be bounded).
    void bookSpread_InterPlote(UprightPhoto &photo, cv::Mat canvas, int curves, int points, SPACEPoint **photoGrid,
                               SPACEPoint **canvasGrid, CenterLineInfo info, bool side);
    // The canvas rows kept by the finishing: the black (or, at the top, grey-200) margins cut off.
    static cv::Range canvasRowRange(cv::Mat greyCanvas);
    // The second half of bookSpread: crop, enhancement, split at spineColumn (canvas column),
    // page borders, common size, blank test and joining.
    void finishSpread(cv::Mat canvas, float spineColumn, cv::Mat &full, cv::Mat &left, cv::Mat &right, int whiteTest,
                      int *blankFlags, int pageMode);
    // rows = {first, last}: replaced by the last dark row of a dark border at the top or bottom.
    static void getPageBlackBorder(cv::Mat grey, int *rows);
    // True when columns [x0, x1) of the colour page (rows 100 to rows - 100) hold no marks.
    bool isWhitePaper(cv::Mat page, int x0, int x1);
    // blankFlags[0], [1] = 1 for a blank left, right page (tested away from the spine), else 0;
    // a page too small for the test is not blank.
    void blankPageFlags(cv::Mat left, cv::Mat right, int *blankFlags);
    // Both pages side by side on black, each centred vertically.
    static cv::Mat conbineLRImage(cv::Mat left, cv::Mat right);
    // Maps the curves into space and renders the pages into the outputs. The pages reach the outer
    // sides of `outline` (the book box before the edge cut; bookBox when not given).
    void curveMapped(cv::Mat workPhoto, cv::Mat lineIntensity, const LaserCurves &curves,
                     cv::RotatedRect bookBox, BookHorizionLineInfo *lineInfo, cv::Mat &spreadOut, cv::Mat &leftOut,
                     cv::Mat &rightOut, int trim, int whiteTest, int *blankFlags, int pageMode, int *edgeCut,
                     const cv::RotatedRect *outline = nullptr);

    // --- operations no road of the library reaches ---

    using PatchRows = std::vector<std::vector<QuadrangleSPoint>>;

    // Kept empty: they change nothing.
    void dell(cv::Mat image);
    void redLineEnhance(cv::Mat image);
    void framsDiffDell_PW(cv::Mat first, cv::Mat second);
    // Depth of the working-image point (x, y) on plane through the model of `book`; the two are one.
    float calSreenHeight(float x, float y, const float *plane) const;
    float screenToHeight_SpaceH(float x, float y, const float *plane) const;
    // The working-image point (x, y) at depth z in space; the two are one.
    SPACEPoint screenToSpace_OnePt(float x, float y, float z) const;
    SPACEPoint screenHeight_XYSpace(float x, float y, float z) const;
    // The laser colour test of framsDiffDell over every row: 255 written into mask (8-bit, one
    // channel, redDiff's size, cleared by the caller) where redDiff shows laser light.
    static void framsDiffDellXK(cv::Mat redDiff, cv::Mat mask);
    // Columns [0, column] (fromLeft) or [column, last] of image (BGR) whose top mask pixel is
    // under 40 painted light grey (240) from the top down to the first row of mask 40 or more.
    static void bookBorderCompensate(cv::Mat image, cv::Mat mask, int column, bool fromLeft);
    // The black border removal's cut of one side's profile of page fractions.
    static int getBorderLen(std::vector<float> profile);
    // The page rectangle inside the dark margins of image (BGR), unchanged: border = {left x,
    // top y, right x, bottom y}. A picture without a bright region leaves border untouched.
    static void blackBorderDell(cv::Mat image, int *border);
    // Rows whose first patch lies left of their second moved left by the distance from the
    // first row's first patch to the last row's, one more than that, away from zero. A list
    // without rows or with a row under two patches is left as it is.
    static void rightClapSreenAdjust(PatchRows *rows);
    // Appends to A and B one row each per step of at most 150 over `length`: A's new edge at
    // start + i x step (atEnd: from A's last row) or start - i x step (from its first row, then
    // the last), B's moved by A's step times referenceDepth over the depth of grid's last (or
    // first) row. B's new edge is median-filtered (3) as one chain, neighbouring patches
    // sharing a corner; alongY: each patch's corner-1 side comes first. New corners keep the
    // depth of the corner they are made from. Empty lists, or B or grid rows shorter than A's
    // template row, change nothing.
    void calBookBorderSpreadRegion(PatchRows *a, PatchRows *b, PatchRows grid, float start, float length,
                                   bool atEnd, bool alongY, int unused);

    cv::Mat photo;
    float scale = 1.0f;
    PointFUN pointHelper;
    MathFun1 mathHelper;
    ImageDellFun1 imageHelper;
    BookDetectFun book;

    // Called as each stage of a laser run is reached; empty in the product. Tests end a run here.
    std::function<void(Stage)> stageProbe;

private:
    // A narrow photo deskewed and cut to its page outline.
    struct NarrowCrop
    {
        // A view of the turned photo; empty when no white region of the binary picture can be
        // the page.
        cv::Mat spread;
        // Photo to spread (2 x 3, doubles), and the page outline in the photo.
        cv::Mat turn;
        cv::RotatedRect box;
    };
    NarrowCrop deskewNarrowPhoto(cv::Mat photoIn);
    // The column the crop's pages part at (its middle for pageMode 0), or -1 where it is no book's
    // or has no gutter to part at.
    static int narrowSplit(cv::Mat photoIn, const NarrowCrop &crop, int pageMode);
    void reachStage(Stage stage);
};

#endif // REDLINEDELL_H
