#ifndef ROWRESIZER_H
#define ROWRESIZER_H

#include <vector>

#include <opencv2/core.hpp>

// An 8-bit picture enlarged with linear interpolation one row at a time, each row the bytes of
// cv::resize(INTER_LINEAR) of the whole picture: a pass that needs only a few rows of the
// enlarged picture at once keeps them in cache instead of writing and reading the whole.
class RowResizer
{
public:
    // size: the enlarged picture's; neither side may be smaller than the source's.
    RowResizer(const cv::Mat &source, cv::Size size);

    // Row y of the enlarged picture into out (size.width x channels bytes).
    void row(int y, uchar *out);

private:
    const int *horizontal(int sy);

    cv::Mat source_;
    cv::Size size_;
    int width_ = 0; // elements of an enlarged row
    // Per element of a row: the two source elements and their weights (of 2048).
    std::vector<int> offset0_, offset1_;
    std::vector<short> alpha_;
    // Per group of eight elements (AVX2): the source element the group's bytes are read from
    // (low and high half) and the shuffle that spreads them into word pairs; -1 where a group
    // cannot be read so.
    std::vector<int> groupBase_;
    std::vector<schar> groupShuffle_;
    int vectorGroups_ = 0;
    std::vector<int> plainElements_; // the elements no group reads (AVX2)
    // Per row: the two source rows and their weights.
    std::vector<int> rowOffset_;
    std::vector<short> beta_;
    // The horizontal pass of two source rows, kept for the next enlarged rows.
    std::vector<int> sums_[2];
    int sumsRow_[2] = {-1, -1};
    int nextSlot_ = 0;
};

#endif // ROWRESIZER_H
