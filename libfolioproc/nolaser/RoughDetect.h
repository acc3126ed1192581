#ifndef ROUGHDETECT_H
#define ROUGHDETECT_H

#include <limits>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

// Book flattening from the book's outline on the dark platform, for cameras without laser lines.
//
// One run: the book and the fingers holding it are found on a working copy about 1000 columns
// wide, the book is cut out upright at full resolution, the fingers are painted over from the
// paper above and below them, and the page split hands out the result.
// Not re-entrant: the library holds one global instance whose held picture every run rewrites.
// Boxes are cv::RotatedRect in OpenCV 4.1's form (angle in [-90, 0), see
// BorderDetectFun::toLegacyRect): the "below -45" rules rest on it.
//
// How a run goes: stage; file, function; what it takes -> what it returns; test suites.
// 1. Front end; RoughDetect.cpp, flatten (detect gives its result alone); the photo -> Flattening;
//    RoughDetect, RoughDetectScenes, RoughDetectPages. A ground that is not dark (fabric, a towel, a
//    light table) is found by colour and cleared to black first: RoughDetect_ground.cpp,
//    bookOffTheGround, clearGround; RoughDetectGround.
// 2. Fingers; RoughDetect_finger.cpp, fingerErase_TotalRigion, fingerErase_RigionDetect; the working
//    picture -> finger labels, then the cut's two finger strips; RoughDetectFinger. Fingers in cots:
//    RoughDetect.cpp, flatten, calls bookfinger::detectFingerCot (BookFinger.h) with
//    kNoLaserFingers; the photo, the working picture -> the book box, both refilled; RoughDetectScenes.
// 3. Book cut; RoughDetect_cut.cpp, counterDetect, imageCutandAdjust; the book mask -> the book box ->
//    the cut at working scale (FingerCut: box, rectangle, unturned angle, strips); then
//    imageCutandAdjustDirection; the photo, the box at full scale -> UprightCut; RoughDetect.
// 4. Print check; RoughDetect.cpp, printHeld, edgeThroughPrint; UprightCut -> the share of the photo's
//    print it holds (too little: the photo's paper is cut instead, cutPaper), whether its edges slice
//    print; RoughDetectUnlikeTheCamera, RoughDetectRealPrint.
// 5. Finger fill; RoughDetect_fingerfill.cpp, fingerErase_RigionFill; UprightCut, a strip -> the cut
//    and the held picture painted in place; RoughDetectFinger, RoughDetectScenesFill.
// 6. Page split; RoughDetect_split.cpp, bookSpread, imageSplitTwo (RoughDetect_lean.cpp,
//    leaningSidesShear; the spine's tilt set by a fold seen, RoughDetect_fold.cpp, spineOnTheFold;
//    the gutter test in RoughDetect_gutter.cpp, roughprint::gutterAt, the spine's lines down its
//    band in RoughDetect_spinelines.cpp, spineLinesOf, both on RoughDetectGutter.h); UprightCut ->
//    the outputs written, SpreadSplit; RoughDetectSplit, RoughDetectGutter, RoughDetectRealPages.
// 7. Page mapping; RoughDetect_map.cpp, bookspreadPiexMappedTest1; a page, its PageView -> the flat
//    page, or the page as given where its borders are no paper; RoughDetectMap. Its steps pass a
//    PageBorders on: borderRows, rakeTrim (RoughDetect_rake.cpp), smoothBorders, fineBorders,
//    stripWidths, stripLayout, stripsAlongLengths and warpStrips (RoughDetect_strips.cpp). It
//    smooths the border lines (RoughDetect_smooth.cpp; RoughDetectSmooth) and cuts the page to its content
//    (RoughDetect_adjust.cpp, bookFinalAdjust; RoughDetectAdjust) and brightens it
//    (RoughDetect_light.cpp, lightEnhance; RoughDetectMap). Pages the split hands out unmapped
//    (no paper borders to map by) are straightened by their lines of print instead:
//    RoughDetect_textlines.cpp, straightenByLines; RoughDetectTextLines.
// Reached by no run: RoughDetect_erasefinger.cpp, RoughDetect_borders.cpp, RoughDetect_statistics.cpp
// (RoughDetectDormant).
class RoughDetect
{
public:
    RoughDetect();
    ~RoughDetect();

    // The book cut out upright at full resolution, and how it lies in the photo: what the finger
    // fill paints back through and the page split turns the held picture by.
    struct UprightCut
    {
        // The upright book, 8-bit BGR; empty where the rectangle misses the photo.
        cv::Mat picture;
        // Photo to picture (2 x 3, doubles); empty where picture is.
        cv::Mat turn;
        // The box turned about, in photo pixels, and the rectangle asked for (before clipping).
        cv::Point2f centre;
        cv::Size2f size;
        // Degrees turned.
        float angle = 0.0f;
        // Degrees the front end's whole-degree turn left the book aslant by (its box's angle less
        // the turn; 0 where the box's own angle is used).
        double unturnedAngle = 0.0;
        // An edge of the cut runs through lines of the photo's print: the cut as it is slices
        // them, and only pages mapped to their own borders may come of it.
        bool edgeThroughPrint = false;
        // The book was told from a light ground (fabric, a desk) by colour alone: its outline is
        // that of whatever paper lies there.
        bool onLightGround = false;
    };

    // What the page split did.
    struct SpreadSplit
    {
        // False: no spread; nothing was written and the run fails.
        bool taken = false;
        // Degrees it turned the held picture by beyond the book box (0: no spine tilt).
        double spineTurn = 0.0;
        // Columns per row it moved the book's rows by to set its leaning sides upright (0: none).
        double shear = 0.0;
        // Where it cut the book out of the turned held picture, and the spine column in that cut
        // where it parted the pages.
        cv::Rect bookRect;
        int spineColumn = 0;
        // A page's borders were no paper borders on the platform: the pages were not mapped.
        bool pagesRefused = false;
        // Level borders wholly on the platform, and nothing at the gutter showing a book's: no
        // spread, halved or not.
        bool noBookShown = false;
    };

    // One run: its result code (as detect's), the upright cut it split and the split's record.
    struct Flattening
    {
        int result = 0;
        UprightCut cut;
        SpreadSplit split;
    };

    // picture: 8-bit BGR still of the open book, in-out: finger columns are repainted in it.
    // Fills full (pageMode 0) or left and right (any other pageMode); outputs not written keep
    // their content. fillFingers 1 paints the fingers over; fingerCot takes the finger-cot road.
    // Returns 0 when the run reached the page split, and also, doing nothing, for a picture at
    // most 1000 pixels wide; -1, outputs and blankFlags untouched, when the scene is too dark,
    // not 8-bit BGR, no book outline is found, the outline covers under a twentieth of the
    // picture, neither the book found nor the photo's paper as a whole holds the photo's print
    // (kPrintHeld), or the page split finds no spread (see bookSpread). The export does not pass
    // the code on: it judges a run by the outputs it asked for (-2, or -3 for the whole spread).
    int detect(cv::Mat picture, cv::Mat &full, cv::Mat &left, cv::Mat &right, int pageMode,
               int *blankFlags, int trim, int whiteTest, int fillFingers, bool fingerCot);
    // detect, with the records of the cut and the split it made (empty where the run ended before).
    Flattening flatten(cv::Mat picture, cv::Mat &full, cv::Mat &left, cv::Mat &right, int pageMode,
                       int *blankFlags, int trim, int whiteTest, int fillFingers, bool fingerCot);

    // The camera a photo comes from, in shares of the photo's width and height: the point where
    // its axis meets the photo and its focal length over the photo's width. NaN: not known; the
    // photo's middle is taken for the axis and the focal length is judged from the page.
    struct Camera
    {
        double axisX = std::numeric_limits<double>::quiet_NaN();
        double axisY = std::numeric_limits<double>::quiet_NaN();
        double focal = std::numeric_limits<double>::quiet_NaN();
    };
    // The camera of the photos of the runs that follow.
    void setCamera(const Camera &camera) { m_camera = camera; }

    // The picture a run works on (shared pixels), held until the next run.
    void hold(cv::Mat picture) { m_src = picture; }
    const cv::Mat &held() const { return m_src; }

    // Size of the working copy: about 1000 columns, the input's aspect.
    static cv::Size workingSize(cv::Size picture);
    // Share of pixels whose largest channel is above 70 in the middle 70 % x 70 % of the
    // working picture; a run needs 0.13.
    static float brightRatio(const cv::Mat &working);
    // The print check of a run, for a cut made by another road: whether `cut` (its picture and the
    // turn to it) holds as much of the print of `photo` (8-bit BGR) as a run's own pages must.
    static bool holdsPrint(const cv::Mat &photo, const UprightCut &cut);

    // Pixels of bgr passing the loose red test (the strict one where the loose one passes over a
    // fifth of the picture) that are 8-connected to a seed (non-zero in seeds), with the seeds.
    static cv::Mat skinGrownFrom(const cv::Mat &bgr, const cv::Mat &seeds);
    // Finger regions (red over green and blue, carrying no print) of the working picture, labelled
    // 1, 2, ... in the returned mask and blacked out in bookMask; *count grows by one per region.
    // print, if given: the working picture's printOf, taken from it where not empty, else kept in
    // it where the regions needed it.
    cv::Mat fingerErase_TotalRigion(cv::Mat working, cv::Mat bookMask, int *count, cv::Mat *print = nullptr);
    // Share of the band round the working picture that the dark-platform threshold must find
    // paper in before the ground is judged by colour instead (see bookOffTheGround).
    static constexpr double kGroundShown = 0.5;
    // Share of that band the book found by colour may cover before it is taken as filling the photo.
    static constexpr double kGroundFilled = 0.75;
    // Share of that band in the paper's colour above which the book fills the photo: the real grounds
    // (fabric, a towel, a light table) show it on a tenth at most, books filling the photo on half.
    static constexpr double kPaperRing = 0.4;
    // Colour distance (CIE Lab, CV_32F) of each pixel of the working picture (8-bit BGR) from the
    // paper, the brightest part of the picture's middle.
    static cv::Mat distanceToPaper(const cv::Mat &working);
    // The book mask on a ground that is not dark: where the band round the working picture is
    // mostly lighter than the dark platform against the photo's paper (the dark-platform mask
    // `bookMask` for a photo lit as the platform expects), the book parted from the ground by its
    // colours (a graph cut seeded with the band as ground), parts standing out of it narrower
    // than a twentieth of the photo left out; empty on a dark platform, and where the book fills the photo.
    static cv::Mat bookOffTheGround(const cv::Mat &working, const cv::Mat &bookMask);
    // Whether the lines of print inside `book` (a mask of the working picture) run down the
    // picture rather than across it: a page lying turned a quarter, never an upright spread, whose
    // lines run across each page. False where too few lines show to tell.
    static bool linesRunDown(const cv::Mat &working, const cv::Mat &book);
    // A line of print: a streak this many times longer than thick. Lines enough to judge by, and
    // how many more must run down than across: pages of pictures or a blank page tell nothing.
    static constexpr int kLineAspect = 6;
    static constexpr int kFewestLines = 5;
    static constexpr int kLinesDown = 3;
    // Sets what `book` (a mask of the working picture) leaves out to black in the working picture
    // and, scaled, in the full picture: the later stages find the book as on the dark platform.
    static void clearGround(cv::Mat picture, cv::Mat working, const cv::Mat &book);
    // The outline of `coarse` (the book mask found on cells of `cell` working pixels) to a working
    // pixel, by the colours on its two sides; holes are filled, pieces apart from coarse's certain
    // interior are dropped.
    static cv::Mat finerOutline(const cv::Mat &working, const cv::Mat &coarse, int cell);
    // Minimum-area box of the contour with the largest upright bounding rectangle; all zero
    // when the mask holds no contour.
    cv::RotatedRect counterDetect(cv::Mat bookMask);
    // False for a book box covering under a twentieth of the working picture: no book the
    // cameras hold, but a blot or a corner of something else.
    static bool coversABook(const cv::RotatedRect &box, cv::Size working);
    // Turns the working picture upright by the book box's whole-degree angle and cuts the book
    // out, sides trimmed to where paper reaches both the top and the bottom band. bookMask and
    // labels are turned in place. Writes the cut box's centre and angle, the cut rectangle and
    // (where given) the degrees the whole-degree turn leaves the book aslant by.
    cv::Mat imageCutandAdjust(cv::Mat working, cv::Mat bookMask, cv::Mat labels,
                              const cv::RotatedRect &box, cv::RotatedRect *cutBox, cv::Rect *cutRect,
                              double *unturnedAngle = nullptr);
    // Finger pixels (255) in columns s .. e-1 of the cut; empty when the strip has no columns.
    cv::Mat fingerErase_RigionDetect(cv::Mat cut, cv::Mat labels, cv::Rect cutRect, int count,
                                     int s, int e);
    // The label (1 .. m-1) under at least a tenth of the points, the lowest on ties; else 0.
    int getFingerContourIndex(cv::Mat labels, const std::vector<cv::Point> &points, int dx,
                              int dy, int m);
    // A cut rectangle (in the picture turned by box.angle about box's centre) clipped to the
    // picture, and box recentred on what is left, so that the upright cut and the page split,
    // which crops about the box's centre, take the same columns. False when nothing is left.
    static bool keepInside(cv::Size picture, cv::RotatedRect *box, cv::Rect *rect);
    // The book turned by box.angle about its centre, rectangle rect of the turned picture
    // (clipped to it); the record's unturned angle is 0.
    static UprightCut imageCutandAdjustDirection(cv::Mat picture, const cv::RotatedRect &box, cv::Rect rect);
    // Paints the finger that stripMask (columns s .. e-1 of the upright cut) marks, with the skin
    // connected to it, from the paper above and below it, in the cut and in the held picture; the
    // print and paper beside it keep their pixels.
    void fingerErase_RigionFill(const UprightCut &cut, cv::Mat stripMask, int s, int e);
    // The painted pixels (mask of the area of the cut's picture) given to the held picture, at the
    // places the cut took them from; nothing for a cut without its turn.
    void paintHeld(const UprightCut &cut, const cv::Mat &painted, cv::Rect area);
    // Paints rows y0 .. y0+n-1 of column x with the colours running from row y0 to row y1,
    // in picture and at the same place in the held picture, which cut's box was turned from.
    void interpolationY(cv::Mat picture, int n, int x, int y0, int y1, const UprightCut &cut);
    // Page split of the upright cut. Where the pages' borders are no paper borders on the
    // platform (see bookspreadPiexMappedTest1), or the spine found is no gutter, a cut wider than
    // tall is given unmapped (pageMode 0 whole, else halved), as for paper reaching the cut's edges;
    // a cut taller than wide (a book with its spine across the picture, a page alone) is no spread,
    // nor are pages the borders split nowhere whose gutter shows no spine and no border dipping
    // into it there.
    // Pages part only at a gutter (see roughprint::gutterAt), the halves at the one by the cut's
    // middle; a cut with no print there is halved by nothing, whole or in pages. Where no split is
    // taken nothing is written and the record is not taken.
    SpreadSplit bookSpread(const UprightCut &cut, cv::Mat &full, cv::Mat &left, cv::Mat &right, int pageMode,
                           int *blankFlags, int trim, int whiteTest);
    // The cut handed out unflattened: its pages parted at the gutter by its middle, each straightened
    // by its lines of print, whole (pageMode 0) or apart. False, nothing written, where no spread
    // shows: no gutter there, an edge of the cut slicing print, or (`dips` given: the columns where
    // the borders dip) a gutter with no spine where no border dips; with `noOutline` (paper filling
    // the photo) or on a light ground, neither half showing a page's lines.
    bool halvesAtTheGutter(const UprightCut &cut, const std::vector<int> *dips, bool noOutline, cv::Mat &full,
                           cv::Mat &left, cv::Mat &right, int pageMode, int *blankFlags);
    // Turns the held picture by the cut's turn and the spine's tilt (or, for a flat book, shears
    // its leaning sides upright), cuts the book again and splits it there. Not taken, nothing
    // written, when the spine is no gutter or a page's borders are no paper borders on the platform.
    // Where no print lies round the spine, it splits only when `outlineShowsSpread` (the spine
    // columns rest on the book's borders and the cut is as wide as two pages).
    SpreadSplit imageSplitTwo(const UprightCut &cut, int topSpine, int bottomSpine, const int *top,
                              const int *bottom, cv::Mat &full, cv::Mat &left, cv::Mat &right, int pageMode,
                              int *blankFlags, int trim, int whiteTest, bool flatBook = false,
                              bool outlineShowsSpread = true);
    // The spine columns on the top and bottom borders (at rows top[*topSpine], bottom[*bottomSpine]
    // of the upright cut) moved onto a fold running down through one of them, where one is seen
    // leaning otherwise than the two; left as they are elsewhere.
    static void spineOnTheFold(const cv::Mat &upright, const int *top, const int *bottom, int *topSpine,
                               int *bottomSpine);
    // Columns per row that set the leaning sides of the held book (cut's size), in the picture
    // turned by `turn` about (cx, cy), upright; their columns on row cy go to the two edges. 0 where
    // the sides do not show (a book the photo clips, a hand along a side) or do not lean alike.
    double leaningSidesShear(const UprightCut &cut, const cv::Mat &turn, float cx, float cy, double *leftEdge,
                             double *rightEdge) const;
    // For each column of `rect` in the picture turned by `turn`, the first and last rows (counted
    // from the rectangle's top) whose source lies inside a photo of `photo`'s size.
    static void viewRows(const cv::Mat &turn, cv::Size photo, const cv::Rect &rect, std::vector<float> *top,
                         std::vector<float> *bottom);
    // What the page split knows of the page it hands to the mapping, beyond its pixels.
    struct PageView
    {
        // Per column of the page, the first and last rows whose pixels the photo shows (a book
        // running past the photo's edge is cut there); empty: the whole page is seen.
        std::vector<float> top, bottom;
        // Column of the page where the camera looks straight down: its axis, or the photo's middle
        // where the camera is not known (NaN: not known; the spine is taken).
        double axisColumn = std::numeric_limits<double>::quiet_NaN();
        // The camera's focal length in the page's columns (NaN: not known).
        double focal = std::numeric_limits<double>::quiet_NaN();
    };
    // Flattens one page (side 0 left, 1 right): its top and bottom borders become straight by
    // strip-wise perspective maps, then the page is cut to its content and brightened. Returns a
    // new picture; the page as given (after a rake trim) when it cannot be mapped. *paper (when
    // given) tells whether the borders found are a page's on the platform: paper against darker
    // ground on most columns, each bending into one valley at most; where they are not, nothing is
    // mapped and the page comes back as given.
    cv::Mat bookspreadPiexMappedTest1(cv::Mat part, int side, int trim, const PageView &view, bool *paper);

    // The page mapping in its steps, each taking the page's borders as the one before left them.
    // Strips a page is mapped in, from the spine outwards.
    static constexpr int kPageStrips = 50;
    // A page's top and bottom paper borders (one row per column of the page) and what the steps
    // found out about them.
    struct PageBorders
    {
        // The page to map: the part given, less the columns a rake cut took off its outer side.
        cv::Mat page;
        // The part given in grey, smoothed: the borders are found on it.
        cv::Mat grey;
        // Rows of the borders, whole.
        std::vector<int> top, bottom;
        // The rake cut the page's outer edge off; columns [cornerBegin, cornerEnd) lie past the
        // corner it found, kept for the print on them.
        bool trimmed = false;
        int cornerBegin = 0, cornerEnd = 0;
        // Rows of the borders below a row, and per column whether paper stands clear of darker
        // ground beyond them (+1), does not (-1) or cannot be told (0).
        std::vector<float> topFine, bottomFine;
        std::vector<signed char> topSteps, bottomSteps;
        // Columns [first, last) the borders are judged on; `skip` marks those on the photo's edge.
        int first = 0, last = 0;
        std::vector<uchar> skip;
        // Length of paper each column holds (step 5; columnLength), up to one factor.
        std::vector<float> length;
    };
    // Step 1: the borders' rows from the part's edges (the first edge within 15 % of its height from
    // the top and from the bottom), jumps in the middle that lead away from the line's mean undone,
    // and a rank filter over them.
    static PageBorders borderRows(const cv::Mat &part);
    // Step 2, with trim 2: the page's outer edge cut off at a corner of its borders (not one the
    // photo's edge makes), moved outwards past the print.
    static void rakeTrim(PageBorders &borders, bool left, const PageView &view);
    // Step 3: the integer rows smoothed (outliers resampled, the bend into the spine as a bell).
    static void smoothBorders(PageBorders &borders, bool left);
    // Step 4: the smoothed borders below a row, the columns they are judged on and those of them
    // lying on the photo's edge (`view`, of the part given).
    static void fineBorders(PageBorders &borders, bool left, const PageView &view);
    // A page whose borders run straight: its pixels between them, cut to its content and brightened.
    static cv::Mat flatPage(const PageBorders &borders, bool left, int trim);
    // Step 5: per strip (kPageStrips, from the spine; one more repeating the last) the columns it is
    // widened by, from how much more paper its columns hold than flat paper; returns their sum.
    // The fine borders of columns not measured are continued from the measured ones.
    static float stripWidths(PageBorders &borders, bool left, const PageView &view, float widths[kPageStrips + 1]);
    // Where a strip of a page is taken from and laid: its source columns [source0, source1), the
    // columns whose border rows it maps to the output's top and bottom rows (sample0, sample1), and
    // its columns [x0, x1) in the output.
    struct StripPlace
    {
        int source0, source1;
        int sample0, sample1;
        int x0, x1;
    };
    // Step 6: the strips of a page `w` columns wide, each `step` wide and widened by `widths`, laid
    // from the spine outwards (on the left page from the output's right edge leftwards); the
    // output's width goes to *outWidth.
    static std::vector<StripPlace> stripLayout(int w, int step, const float widths[kPageStrips + 1], float total,
                                               bool left, int *outWidth);
    // Step 6, continued: a strip whose columns hold lengths of paper so unlike that laying them
    // evenly would move print by over a pixel is laid in pieces, each as wide as the paper it
    // holds (`length` per column of the page).
    static std::vector<StripPlace> stripsAlongLengths(const std::vector<StripPlace> &places,
                                                      const std::vector<float> &length);
    // Step 7: the page's strips warped into an output `width` columns wide, so that the borders run
    // along its top and bottom rows; columns no strip lands on are black.
    static cv::Mat warpStrips(const PageBorders &borders, const std::vector<StripPlace> &places, int width);
    // A page (8-bit BGR) the border mapping gave no map for, its lines of print set straight: each
    // column's rows moved up or down by the bend its lines show there, none sideways. The page itself
    // (shared) where under ten lines show, they bend by under a pixel, or the moved page's lines
    // would run no straighter, or fewer of them would be found.
    static cv::Mat straightenByLines(const cv::Mat &page);
    // Whether an 8-bit BGR page shows lines of print across it as a page of a book does.
    static bool showsLinesOfAPage(const cv::Mat &page);
    // The column where the page's outer edge ends from the corners of its border lines; cut is
    // left unchanged when no corner is found. Given the same borders located below a row
    // (`fineTop`, `fineBottom`), a corner counts only where those show it too.
    static void bookHorizionBorderCalByRake(const int *top, const int *bottom, int n, bool left, int *cut,
                                            const float *fineTop = nullptr, const float *fineBottom = nullptr);
    // Brightens, sharpens and saturates an 8-bit BGR picture in place.
    static void lightEnhance(cv::Mat picture);
    // Its value step, in place: each value (8-bit) against its wide blur `wide` through the
    // soft-light blend and curve.
    static void brighten(cv::Mat value, const cv::Mat &wide);

    // Border-line smoothing, in place on arrays of n entries.
    static void smoothArray_Median(int *line, int n);
    static void smoothArray_Guass(int *line, int n, int k);
    static void smoothArray_Linear(int *line, int n, int size, bool left);
    static void generateGaussianKeneral(int r, float sigma, float *kernel);
    static void smoothLineByBells(int *top, int *bottom, int n, bool left);
    static void smoothLineByBell(int *line, int n, bool bottomLine);
    // Bezier arc from a to b, one point per column, ending with b.
    static std::vector<cv::Point2f> drawBellLine(cv::Point2f a, cv::Point2f b, cv::Point2f c1, cv::Point2f c2);

    // Cuts a mapped page to its content: outer paper edge, dark spine strip, a rows off the top and
    // bottom; with trim 2 and no rake cut also the outer content border. Shares the page's pixels.
    static cv::Mat bookFinalAdjust(cv::Mat page, int a, int b, bool left, int trim, bool rakeCut);
    // Outer content border of a grey page strip, in the strip's columns; 0 (left) or the last
    // column (right) when none is found.
    static int bookBorderCut(cv::Mat strip, bool left);
    // Repairs jumps of the middle part of a border line of n entries in place.
    static void adjustIllegalPoint(int *line, int n, float ratio);
    // True when columns x0 .. x1-1 of the page hold at most 150 ink pixels.
    static bool isWhitePaper(cv::Mat page, int x0, int x1);
    // The two pages side by side on black, the shorter one centred.
    static cv::Mat conbineLRImage(cv::Mat leftPage, cv::Mat rightPage);


    // --- routines no run reaches (kept with the engine) ---

    // Older front end: scales picture (8-bit BGR, painted in place) to 1000 columns whatever its
    // width, masks the book by the global binarisation, cuts it upright at full resolution with
    // the fingers painted over, and writes the cut to path (format by extension; the file appears
    // whole or not at all; an empty path writes nothing). -1 for a dark scene, no book outline, a
    // picture not 8-bit BGR or a failed write; else 0.
    int eraseFinger(cv::Mat picture, const std::string &path);
    // Clears finger bumps of the border rows top and bottom (one per column) from bookMask near
    // column z, copies the span between a and z into out and writes there the red mask of the
    // band of wd columns beyond z. forward: the span runs from a up to z (a < z) and the band
    // starts at z; else from z up to a and the band ends before z.
    void fingerErase_TotalRigionIn(cv::Mat colour, cv::Mat bookMask, cv::Mat out, int *top,
                                   int *bottom, int unused, int a, int z, int wd, bool forward);
    // Share of red pixels among those above 200 in mask; 1.0 for 299 or fewer.
    float fingerErase_TotalRigionRedRatio(cv::Mat colour, cv::Mat mask);

    // Turning record of the cut box: half sizes, shift, angle in radians reduced into one turn.
    struct ImageRotateInfo
    {
        int halfWidth;
        int halfHeight;
        int shiftX;
        int shiftY;
        float angle;
        float sinA;
        float cosA;
    };
    ImageRotateInfo getImageRotateInfo(const UprightCut &cut);
    cv::Point2f getMappedStartPoint(ImageRotateInfo info, float x, float y);
    // As getMappedStartPoint, the sine and cosine taken afresh from the angle.
    cv::Point2d getMappedOrginPoint(float x, float y, ImageRotateInfo info);
    cv::Point2f getRotatePosition(float r, float a);

    // Cubic convolution weight (free parameter -1) at offset t.
    double CatMullRomInterpolation(double t);
    // Writes dst's pixel p from src at (x, y), bilinear; nothing when the four samples or p lie
    // outside the pictures.
    void bilinearInterPolate(cv::Mat src, cv::Mat dst, cv::Point p, float x, float y);
    // Writes trunc(v / 4), limited to 0..255, to the three channels at column x, row y.
    void imageCubMapped(cv::Mat img, int x, int y, double unused1, double unused2, int v);

    // Mean (and mean absolute deviation from m) of a one-channel block; 0 for an empty block.
    int blockAvr(cv::Mat img, int x, int y, int w, int h);
    int blockVariance(cv::Mat img, int x, int y, int w, int h, int m);
    // Non-zero pixels of columns x0..x1-1, rows y0..y1-1 (clipped to the picture).
    int getRectWhitePiexNum(cv::Mat img, int x0, int x1, int y0, int y1);
    // True when a pixel of columns m..W-m-1 has |B - G| or |R - G| above 40.
    bool isColorMat(cv::Mat img, int m);
    void getMaxThroughValue(cv::Mat src, cv::Mat dst);
    // Quadratic tone curve through (0, 0), (a, b), (255, 255); the identity for a of 0 or 255.
    void colorTransArr(int *table, int a, int b);

    // Spine column as a local extreme of line (one row per column of img) near the middle: a
    // minimum for kind false, a maximum for kind true. 0 when none; a last-candidate result is
    // W / 2. Candidates whose windows would leave the line are skipped.
    int getBookMedianPosion(cv::Mat img, const int *line, bool kind);
    // First column of the middle half whose top 19 and bottom 15 pixels are nearly all dark
    // (grey 20 or less); W / 2 when none, or for a picture under 19 rows.
    int getBookMedianPosion_AlreadySpread(cv::Mat img);

    // Copy of the one-channel picture cut to its pixels above 30 (last bright row and column
    // excluded); *left and *top are written, *right and *bottom not.
    cv::Mat cutImageBorder(cv::Mat img, int *left, int *right, int *top, int *bottom);
    // Left and right page edges of a two-level picture from its top and bottom 15 %.
    void imageCutandAdjust_findLRBorderline(cv::Mat img, int *left, int *right, int *first, int *last);
    // Content border of a grey page from the vertical edges of its outer 30 %: 0 (left side) or W
    // (right side) when none.
    int bookBorderCut(cv::Mat grey, cv::Mat unused, int *unusedValues, bool leftSide);
    // The book cut from picture by the outline of mask, turned by the outline's slope; empty for
    // an empty mask.
    cv::Mat getCounter(cv::Mat mask, cv::Mat picture);

    // Iterative mean threshold of hist[start..end-1]; start for an empty range or no counts.
    int BasicGlobalThreshold(int *hist, int start, int end);
    // Book mask: grey above 25, median 3 x 3, two erosions, two dilations of 5 x 3.
    cv::Mat binaryzation_Globle(cv::Mat img);

    cv::Mat test();
    void cutUnContentBorder(cv::Mat first, cv::Mat second, bool flag);
    // The library has no window backend: nothing is shown.
    void matScaleShow(cv::Mat picture, double factor, const char *windowName);

private:
    // The book cut at working scale with the finger strips of its outer eighths.
    struct FingerCut
    {
        cv::RotatedRect cutBox;
        cv::Rect cutRect;
        double unturnedAngle = 0.0;
        cv::Mat leftStrip, rightStrip;
        // The working picture's print, where the finger search worked it out (else empty).
        cv::Mat print;
    };
    // False when no book outline is found, or one too small for a book.
    bool cutWithFingerStrips(cv::Mat working, cv::Mat bookMask, FingerCut *out);
    // Paints the strips, scaled by 1 / s, over the upright cut's outer columns. Strips of a cut under
    // 8 columns are empty: nothing to paint.
    void paintFingerStrips(const UprightCut &upright, const FingerCut &cut, double s);
    // The cut at full resolution (the picture's scale is 1 / s of the working one).
    static UprightCut uprightCut(cv::Mat picture, const FingerCut &cut, double s);
    // Print strokes of the working picture, found with a disc printDisc wide.
    static int printDisc(cv::Size working);
    static cv::Mat printOf(const cv::Mat &working);
    // Share of the working picture's print (1 / s of the full resolution) that the upright cut holds.
    static double printHeld(const cv::Mat &print, double s, const UprightCut &cut);
    // Whether an edge of the upright cut runs through the working picture's print: print on both
    // sides of it, close by, along a stretch of it.
    static bool edgeThroughPrint(const cv::Mat &print, double s, const UprightCut &cut);
    // The book cut by the outline of the working picture's paper, no finger taken from it. False
    // when the paper's outline is too small for a book.
    bool cutPaper(cv::Mat working, FingerCut *out);
    // Rows of platform a cut keeps above and below the book, in working pixels: the page split tells
    // the paper's borders from the cut's edges by them.
    static int platformRows(int workingColumns);
    // Pages must hold this much of the photo's print.
    static constexpr double kPrintHeld = 0.85;

    // The last picture given (shared pixels), held until the next run.
    cv::Mat m_src;
    Camera m_camera;
    // Scratch for the page split's turn of the held picture, reused by the next run.
    cv::Mat m_turnBuffer;
};

#endif // ROUGHDETECT_H
