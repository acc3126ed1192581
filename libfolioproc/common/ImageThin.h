#ifndef IMAGETHIN_H
#define IMAGETHIN_H

#include <opencv2/core.hpp>

#include <vector>

// Skeletons: two thinnings that reduce a drawing to lines one pixel thick, predicates that classify
// a line pixel by its black neighbours, and tracers that walk a line pixel by pixel.
//
// Pictures are 8-bit, one channel; point (x, y) is column x, row y. The predicates and tracers take
// 0 (black) as the line and anything else as background. Neighbours are visited in raster order of
// the 3 x 3 window (upper left, above, upper right, left, right, lower left, below, lower right);
// that order decides every "first" and "last" neighbour. A neighbour outside the picture counts as
// background, so points on the outermost rows and columns are safe to ask about.
class ImageThin
{
public:
    ImageThin();
    ~ImageThin() = default;

    // Parallel two-sub-pass thinning of a white (255) drawing; returns a thinned copy. The
    // outermost rows and columns are never changed.
    cv::Mat dell(cv::Mat picture);
    // Sequential table-driven thinning of a black (0) drawing. The caller's picture is thinned as
    // well; the returned copy equals it.
    cv::Mat dell1(cv::Mat picture);

    bool isTerminalPoint(cv::Mat picture, cv::Point p) const; // one black neighbour
    bool isConnectPoint(cv::Mat picture, cv::Point p) const;  // two
    bool isForkPoint(cv::Mat picture, cv::Point p) const;     // more than two
    bool isIsolatePoint(cv::Mat picture, cv::Point p) const;  // none

    // The black neighbours of p, in neighbour order.
    std::vector<cv::Point> getSurroundPtVec(cv::Mat picture, cv::Point p) const;
    // Writes the last black neighbour of p that the mask has not visited to *next and returns the
    // number of black neighbours (visited ones included) as 1, 2 or 3 for three or more; -1, with
    // *next untouched, when every black neighbour is visited or there is none.
    int getNextBlackPoint(cv::Mat picture, cv::Mat mask, const cv::Point* p, cv::Point* next) const;
    // Appends the neighbours of p that are black in both pictures.
    void getNextTwoBlackPoint(cv::Mat first, cv::Mat second, const cv::Point* p, std::vector<cv::Point>* list) const;

    // Follows an open line of pixels equal to `value` from start until it ends or branches, marking
    // what it looks at in the visit mask (255). Column 0 and row 0 are never entered.
    std::vector<cv::Point> getThinLinePt(cv::Mat picture, cv::Mat mask, cv::Point start, int value) const;
    // Follows a closed line from start around to the pixel before it.
    std::vector<cv::Point> getCloseLine(cv::Mat picture, cv::Point start, int value) const;
    // Every open line of more than 40 points whose end lies inside the outermost frame, each traced
    // once from the end met first in column order.
    std::vector<std::vector<cv::Point>> getThinLine(cv::Mat picture, int value) const;

private:
    int blackNeighbourCount(const cv::Mat& picture, cv::Point p) const;

    cv::Point m_neighbour[8];
};

#endif // IMAGETHIN_H
