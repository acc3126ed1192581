#ifndef ROUGHDETECTPRINT_H
#define ROUGHDETECTPRINT_H

#include <vector>

#include <opencv2/core.hpp>

// The print on a book's paper, as the engine without laser lines checks its own results by it:
// how much of the photo's print the book it cut out holds, and whether the column where it parts
// two pages is a gutter or runs through lines of print.
namespace roughprint {

// Grey level of the bright paper of an 8-bit BGR picture: the level a twentieth of it lies above.
double paperLevel(const cv::Mat &bgr);

// Strokes of print (255) in a grey picture: clearly darker than the paper round them (a closing by a
// disc `k` pixels wide gives the paper), on paper at least half as bright as `paper`, away from the
// paper's edge.
// The paper's level (the closing) goes to `paperLevels` when given.
cv::Mat printStrokes(const cv::Mat &grey, int k, double paper, cv::Mat *paperLevels = nullptr);

// Dilation (or erosion) of an 8-bit picture by a kernel each of whose rows is one run of set
// columns, anchored at its middle, the same bytes as OpenCV's with a constant border: zero where
// `zeroOutside`, otherwise a border that changes nothing. False (and `dst` untouched) for other
// pictures or kernels, and for a picture inside a larger one, whose pixels beyond it OpenCV reads.
bool morphByRuns(const cv::Mat &src, cv::Mat &dst, const cv::Mat &kernel, bool dilate, bool zeroOutside);

// What a band of columns round a split shows of the print across it.
struct Gutter
{
    // Rows of the band with print anywhere in it.
    int printRows = 0;
    // Rows of the band's paper.
    int paperRows = 0;
    // Columns round the split that print crosses on few of the print rows, and no more than one
    // rule across, as a share of the book's width.
    double clearWidth = 0.0;
    // The same in units of the print's line height.
    double clearLines = 0.0;
    // Whether the spine shows in those columns (its fold, or the paper darkening into it), and by
    // how many grey levels the paper darkens there.
    bool spine = false;
    double valley = 0.0;
    // Whether it is the paper darkening into the split that shows the spine, not a line alone.
    bool shaded = false;
    // The paper's grain in the band (grey levels): the depth a spine's shade must reach scales
    // with it.
    double grain = 0.0;
    bool isGutter = false;
    // Too little print round the split to tell a gutter from a page (bare paper, an empty
    // picture): the print says nothing, and only the book's own outline can part pages there.
    bool printless = false;
    // Where to part the pages: the column asked about where it lies in a gutter, else the nearest
    // column just inside the nearest gutter the spine shows in, within 1.5 % of the book's width.
    int column = 0;
};

// Reads the band round `column` of an 8-bit BGR book picture (both pages, upright, the spine
// running down the picture). The figures are those of the gutter taken, or of none. A clear band
// the spine shows in nowhere is no gutter where a band across the whole book parts the print on
// both of its sides too (panels of a grid, as slides printed several to a sheet).
// `shadeOnly`: the spine shows only by the paper darkening into it; a line down the band alone (a
// rule, a crease) shows none.
Gutter gutterAt(const cv::Mat &book, int column, bool shadeOnly = false);

// Whether a clear band at least four lines of `line` rows tall crosses `strokes` (of a whole
// book) on both sides of its columns c0 .. c1-1 and parts each side's print into a block above and
// a block below it, each an eighth of that side's rows with print or more: panels of a grid.
bool panelsAcross(const cv::Mat &strokes, int c0, int c1, double line);

// Share of the print (non-zero pixels) lying inside a convex polygon; 1 where there is no print.
double shareInside(const cv::Mat &print, const std::vector<cv::Point2f> &polygon);

// Whether an edge of a polygon (corners clockwise as the picture shows them) runs through lines of
// the print (found with a disc `letter` wide, no narrower than a letter): letters' strokes close by
// on both sides of it along a stretch of it. A line running along the edge (a page's edge, a
// rule) slices nothing; where the edge lies beyond the picture nothing is sliced. `sliced` is the
// share of an edge's length that must cross strokes; 0: a single crossing slices.
bool edgeThroughPrint(const cv::Mat &print, const std::vector<cv::Point2f> &corners, int letter,
                      double sliced = 0.02);

} // namespace roughprint

#endif // ROUGHDETECTPRINT_H
