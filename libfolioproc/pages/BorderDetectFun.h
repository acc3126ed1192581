#ifndef BORDERDETECTFUN_H
#define BORDERDETECTFUN_H

#include <utility>
#include <vector>

#include <opencv2/core.hpp>

// Document borders on camera pictures. No state: every user builds one on the stack per call.
//
// A found document is reported as a rotated rectangle: the angle in degrees (0 < angle <= 90,
// 90 for an upright document) and the corners P1..P4 in pixels of the given picture. P1-P2
// and P1-P3 are sides, P4 is opposite P1, and the outline runs P1, P2, P4, P3. An upright
// document has P1 bottom-right, P2 bottom-left, P3 top-right, P4 top-left.
class BorderDetectFun
{
public:
    BorderDetectFun();
    ~BorderDetectFun();

    // General single-document finder. img: 8-bit BGR. Writes the angle and P1..P4 (x, y)
    // through the nine pointers; an empty picture leaves them untouched. When nothing stands
    // out of the ground the whole picture is reported (angle 0, P1 at the origin).
    void findboard(cv::Mat img, float *angle, float *x1, float *y1, float *x2, float *y2,
                   float *x3, float *y3, float *x4, float *y4);

    // Finder for machine type 2 (fixed 640 x 480 working picture; corners scaled back by the
    // width factor only, so they are exact for 4:3 pictures). An empty picture or one without
    // any outline leaves the outputs untouched.
    void findboard_T2(cv::Mat img, float *angle, float *x1, float *y1, float *x2, float *y2,
                      float *x3, float *y3, float *x4, float *y4);

    // Up to twelve documents side by side. img: 8-bit BGR (BGRA accepted), not empty. Sets
    // *count (0 to 12) and writes document k's angle and P1..P4 into element k of the nine
    // arrays, in contour-search order; arrays from *count on are not written.
    void findEdge_onemore(cv::Mat img, int *count, float *angles, float *x1, float *y1,
                          float *x2, float *y2, float *x3, float *y3, float *x4, float *y4);

    // Margin inpainting. img: 8-bit BGR. The dark margin around the page is filled in img's
    // own pixels with colour continued from the page edge, and a view of img without a frame
    // (5 pixels for a document, 6 for an old book) is returned. img itself comes back,
    // untouched, when it is empty, too small for the frame, not 8-bit BGR, mostly dark, or
    // when no page outline is found.
    cv::Mat inpainDocument(cv::Mat img);
    cv::Mat inpainAncientBook(cv::Mat img);
    // Bilinear sample of the BGR source at (x, y) written into destination's pixel at target;
    // nothing is written unless (x, y) lies at least one pixel inside the last row and column.
    void bilinearInterPolate(cv::Mat source, cv::Mat destination, cv::Point target, float x, float y);

    // Narrows img (8-bit BGR) in place to the page inside its black border; the pixels are
    // not changed. Pictures without a bright page or with fewer than 3 rows or columns stay.
    void blackBorderDell(cv::Mat &img);
    // The page rectangle inside the black border of img (8-bit BGR): border = {left x, top y,
    // right x, bottom y}, right and bottom counted back from the last column and row. False,
    // border untouched, for an empty or non-BGR picture or one without a bright region.
    bool measureBlackBorder(const cv::Mat &img, int *border);
    // Rows (or columns) to cut on one side, from that side's profile of page fractions read
    // from the edge inward: a sharp edge is cut just past its first page pixels, a gradual
    // one where the page is nearly full. At least 1.
    int getBorderLen(std::vector<float> profile);

    // value clamped to [low, high]; the high bound is tested first.
    int dataLimit(int value, int low, int high);

    // Appends to *proj, per row from the top, the number of pixels equal to 255.
    // img: 8-bit single channel.
    void verticalProject(cv::Mat img, std::vector<int> *proj);

    // Column windows at the left (right == false: rows 2, 3) or right edge (rows 0, 1) of a
    // binary picture, over the first and the last band of rows whose white count lies in
    // [26, 44]. Each window row is {first column, last column, first row, end row}.
    void detecBorder(cv::Mat img, bool right, int (*result)[4]);

    // OpenCV >= 4.5.1 gives cv::minAreaRect angles in (0, 90]; the finders' corner order and
    // reported angle rest on the older form with -90 <= angle < 0. Returns the same rectangle
    // in that form (angle moved by quarter turns, width and height swapped per turn).
    // Every border finder converts its boxes through this one function.
    // Its points() pt0..pt3 are then the finders' P1 = pt0, P2 = pt1, P3 = pt3, P4 = pt2.
    // Inline, so the program's own box users take the same form without the library's internals.
    static cv::RotatedRect toLegacyRect(const cv::RotatedRect &box)
    {
        cv::RotatedRect legacy = box;
        while (legacy.angle >= 0.0f) {
            legacy.angle -= 90.0f;
            std::swap(legacy.size.width, legacy.size.height);
        }
        while (legacy.angle < -90.0f) {
            legacy.angle += 90.0f;
            std::swap(legacy.size.width, legacy.size.height);
        }
        return legacy;
    }
};

#endif // BORDERDETECTFUN_H
