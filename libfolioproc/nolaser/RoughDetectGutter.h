#ifndef ROUGHDETECTGUTTER_H
#define ROUGHDETECTGUTTER_H

#include <utility>
#include <vector>

#include <opencv2/core.hpp>

// The gutter test's own steps, shared between its files: the band of columns round a split
// (RoughDetect_gutter.cpp, which judges it) and the spine's lines down it (RoughDetect_spinelines.cpp).
namespace roughprint {

// Sobel response (|dx| + |dy| of 3 x 3 kernels) a stroke's edge reaches somewhere: a step of 30 grey
// levels within a pixel or two, where the shade beside a spine changes a few levels a pixel.
constexpr int kSharpEdge = 100;

// The band of columns round the split, worked about 1000 pixels across the book's shorter side:
// letters keep a few pixels, the band costs little.
struct Band
{
    double g = 1.0;       // working pixels per book pixel
    int x0 = 0, x1 = 0;   // the book's columns it covers
    int k = 7;            // a disc wider than a letter's strokes, narrow against the lines' spacing
    double paper = 0.0;   // the book's paper level
    cv::Mat grey, level;  // the band, and its paper's level (a closing by the disc)
    cv::Mat strokes;      // dark strokes on its paper
    cv::Mat onPaper;      // where its paper is
    int split = 0;        // the split's column in the band
    double grain = 0.0;   // the paper's grain (see grainOf)
};

// Lines down the band are no print: the fold (a thin line, often broken, joined here), the shade
// where a page bends into the spine (no wider than the disc). They are the spine's marks.
struct SpineLines
{
    std::vector<std::pair<double, int>> spans; // column and rows of each line
    std::vector<std::pair<int, int>> shade;    // first and last column of the spine's shade
    cv::Mat mask;                              // their strokes
    cv::Mat runs;                              // of those, the ones found as runs down the band
    std::vector<std::pair<int, int>> rules;    // first and last column of lines told as print's rules
};

// The spine's lines down the band: the fold and the shade beside it, rules down the gaps between
// columns of print told apart and left out.
SpineLines spineLinesOf(const Band &band);

// The print's line height: its letters' median size; without letters to tell, the disc.
double lineHeightOf(std::vector<int> sizes, int k);

// The sharpest edge (Sobel |dx| + |dy|) of each of the n components `labels` marks in the band.
std::vector<int> sharpestOf(const Band &band, const cv::Mat &labels, int n);

} // namespace roughprint

#endif // ROUGHDETECTGUTTER_H
