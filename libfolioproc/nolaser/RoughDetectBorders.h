#ifndef ROUGHDETECTBORDERS_H
#define ROUGHDETECTBORDERS_H

#include <utility>
#include <vector>

#include <opencv2/core.hpp>

// The page mapping's measures of a page's top and bottom border lines (one row per column of the
// page picture): where they lie below a row, which columns they are judged on, and whether they
// can be a page's edges on the platform.
namespace roughborders {

// Half the window of the fits along a border: wide enough to quiet the noise of single columns,
// narrow against the bend into the spine.
constexpr int kFit = 15;
// Half the span over which a change along a border is taken: a slope from columns a fit apart
// still carries the noise left in them.
constexpr int kSlope = 2 * kFit;

// What lies beyond a border column: paper stands clear of darker ground there (+1), it does not
// (-1), or the rows to tell lie outside the picture (0).
using Steps = std::vector<signed char>;

// Local quadratic least-squares fit of each entry over its 2 kFit + 1 neighbours; the line
// continues point-mirrored past its ends.
std::vector<float> fitAlong(const std::vector<float> &line);

// Rows of a border line (integer rows of the grey page) below a row, fitted along the line; a
// column without a clear step from darker ground to paper keeps its integer row. `steps`, when
// given, receives the step found in each column.
std::vector<float> subRowBorder(const cv::Mat &grey, const std::vector<int> &line, bool top,
                                Steps *steps = nullptr);

// Length of paper each page column holds (one factor for the whole page aside), from the page's
// height between its borders `top` and `bottom` (rows per column), seen by a camera looking
// straight down at column `axis` with a focal length of `focal` columns (0 or NaN: not known, taken
// from the page's height); columns not `measured` take the nearest measured column's. `fold`: the
// page's column at the fold (-1: not known).
std::vector<float> columnLength(const std::vector<float> &top, const std::vector<float> &bottom, double axis,
                                const std::vector<uchar> &measured, double focal = 0.0, int fold = -1);

// Columns [first, last) of a page that its borders are judged on.
std::pair<int, int> judgedColumns(int n, bool left);

// Whether a row of a border (`top`: the upper one) lies clear of the row where what the photo shows
// ends in its column (`view`): at that row the border found is the photo's edge, not the paper's.
bool clearOfView(float border, float view, bool top);
// Columns (1) whose border lies on the edge of what the photo shows (`viewTop`/`viewBottom` per
// column of the untrimmed page, whose first `shift` columns were trimmed), and their neighbours.
std::vector<uchar> borderAtView(const std::vector<float> &top, const std::vector<float> &bottom, int first,
                                int last, const std::vector<float> &viewTop, const std::vector<float> &viewBottom,
                                int shift);

// True when the line keeps within a row of its least-squares straight line over columns
// begin .. end-1 but those `skip` marks.
bool runsStraight(const std::vector<float> &line, int begin, int end, const std::vector<uchar> &skip);

// True when the borders of a page `height` rows high can be its paper's edges on the platform:
// on most of its judged columns but `skip`, paper against darker ground, and neither border
// bending back and forth beyond a single valley (the droop at the outer edge and the dip into
// the spine bend a border the same way).
bool onPlatform(const std::vector<float> &top, const std::vector<float> &bottom, const Steps &topSteps,
                const Steps &bottomSteps, const std::vector<uchar> &skip, bool left, int height);

// A border's rows where it was not measured (`measured` 0), from the measured rows round them:
// straight between two measured columns, and past the last one on along the line fitted to the
// measured columns next to it, never beyond the page's `rows`.
void continueUnmeasured(std::vector<float> &line, const std::vector<uchar> &measured, int rows);

// Clears runs of measured columns narrower than a fit's window (see the definition).
void dropShortRuns(std::vector<uchar> &measured);

} // namespace roughborders

#endif // ROUGHDETECTBORDERS_H
