#ifndef ROUGHDETECT_H
#define ROUGHDETECT_H

#include <vector>

#include <opencv2/core.hpp>

// Book flattening from the book's outline on the dark platform, for cameras without laser lines.
//
// One run: the book and the fingers holding it are found on a working copy about 1000 columns
// wide, the book is cut out upright at full resolution, the fingers are painted over from the
// paper above and below them, and the page split hands out the result.
// Not re-entrant: the library holds one global instance whose fields every run rewrites.
// Boxes are cv::RotatedRect in OpenCV 4.1's form (angle in [-90, 0), see
// BorderDetectFun::toLegacyRect): the "below -45" rules rest on it.
class RoughDetect
{
public:
    RoughDetect();
    ~RoughDetect();

    // picture: 8-bit BGR still of the open book, in-out: finger columns are repainted in it.
    // Fills full (pageMode 0) or left and right (any other pageMode); outputs not written keep
    // their content. fillFingers 1 paints the fingers over; fingerCot takes the finger-cot road.
    // Returns 0 when the run reached the page split, and also, doing nothing, for a picture at
    // most 1000 pixels wide; -1, outputs and blankFlags untouched, when the scene is too dark,
    // not 8-bit BGR, or no book outline is found.
    int detect(cv::Mat picture, cv::Mat &full, cv::Mat &left, cv::Mat &right, int pageMode,
               int *blankFlags, int trim, int whiteTest, int fillFingers, bool fingerCot);

    // Size of the working copy: about 1000 columns, the input's aspect.
    static cv::Size workingSize(cv::Size picture);
    // Share of pixels whose largest channel is above 70 in the middle 70 % x 70 % of the
    // working picture; a run needs 0.13.
    static float brightRatio(const cv::Mat &working);

    // Finger regions (red over green and blue) of the working picture, labelled 1, 2, ... in
    // the returned mask and blacked out in bookMask; *count grows by one per region.
    cv::Mat fingerErase_TotalRigion(cv::Mat working, cv::Mat bookMask, int *count);
    // Minimum-area box of the contour with the largest upright bounding rectangle; all zero
    // when the mask holds no contour.
    cv::RotatedRect counterDetect(cv::Mat bookMask);
    // Turns the working picture upright by the book box's whole-degree angle and cuts the book
    // out, sides trimmed to where paper reaches both the top and the bottom band. bookMask and
    // labels are turned in place. Writes the cut box's centre and angle and the cut rectangle.
    cv::Mat imageCutandAdjust(cv::Mat working, cv::Mat bookMask, cv::Mat labels,
                              const cv::RotatedRect &box, cv::RotatedRect *cutBox, cv::Rect *cutRect);
    // Finger pixels (255) in columns s .. e-1 of the cut; empty when the strip has no columns.
    cv::Mat fingerErase_RigionDetect(cv::Mat cut, cv::Mat labels, cv::Rect cutRect, int count,
                                     int s, int e);
    // The label (1 .. m-1) under at least a tenth of the points, the lowest on ties; else 0.
    int getFingerContourIndex(cv::Mat labels, const std::vector<cv::Point> &points, int dx,
                              int dy, int m);
    // The book turned by box.angle about its centre, rectangle rect of the turned picture
    // (clipped to it). Sets the engine's cut fields.
    cv::Mat imageCutandAdjustDirection(cv::Mat picture, const cv::RotatedRect &box, cv::Rect rect);
    // Paints the finger columns of stripMask (columns s .. e-1 of upright) in upright and in the
    // held picture, walking from the book's outer edge inward.
    void fingerErase_RigionFill(cv::Mat upright, cv::Mat stripMask, int s, int e);
    // Paints rows y0 .. y0+n-1 of column x with the colours running from row y0 to row y1,
    // in picture and at the same place in the held picture.
    void interpolationY(cv::Mat picture, int n, int x, int y0, int y1);
    // Page split of the upright cut.
    void bookSpread(cv::Mat upright, cv::Mat &full, cv::Mat &left, cv::Mat &right, int pageMode,
                    int *blankFlags, int trim, int whiteTest);
    // Turns the held picture by the spine's tilt, cuts the book again and splits it there.
    void imageSplitTwo(int topSpine, int bottomSpine, const int *top, const int *bottom, cv::Mat &full,
                       cv::Mat &left, cv::Mat &right, int pageMode, int *blankFlags, int trim,
                       int whiteTest);
    // Flattens one page (side 0 left, 1 right): its top and bottom borders become straight by
    // strip-wise perspective maps, then the page is cut to its content and brightened. Returns a
    // new picture; the page as given (after a rake trim) when it cannot be mapped.
    cv::Mat bookspreadPiexMappedTest1(cv::Mat part, int side, int trim);
    // The column where the page's outer edge ends from the corners of its border lines; cut is
    // left unchanged when no corner is found.
    static void bookHorizionBorderCalByRake(const int *top, const int *bottom, int n, bool left, int *cut);
    // Brightens, sharpens and saturates an 8-bit BGR picture in place.
    static void lightEnhance(cv::Mat picture);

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

    // Rows searched and painted round a finger in a cut of the given height.
    struct FillLimits
    {
        int above;
        int below;
        int margin;
    };
    static FillLimits fillLimits(int rows);

    // The box handed to the upright cut, in full-resolution pixels.
    float m_centreX = 0.0f;
    float m_centreY = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_angle = 0.0f;
    float m_offsetX = 0.0f;          // stay 0: read only by the rotation record
    float m_offsetY = 0.0f;
    float m_reserved[2] = {0.0f, 0.0f};
    float m_angleCorrection = 0.0f;

    // Degrees the page split turned the held picture by beyond the book box (0: no spine tilt).
    double m_spineTurn = 0.0;

    // The last picture given (shared pixels), held until the next run.
    cv::Mat m_src;

private:
    void resetFields();
};

#endif // ROUGHDETECT_H
