// ImageThin: thinning, line-pixel classes and line tracing on one-pixel skeletons.
#include "ImageThin.h"

#include <array>

namespace {

inline bool inside(const cv::Mat& m, cv::Point p)
{
    return p.x >= 0 && p.y >= 0 && p.x < m.cols && p.y < m.rows;
}

inline bool isBlack(const cv::Mat& m, cv::Point p)
{
    // The bounds test has to come first, because at does not check the position in a release
    // build.
    return inside(m, p) && m.at<uchar>(p.y, p.x) == 0;
}

// Whether a pixel of the deletion-driven thinning may go, by its neighbour code (SW 1, S 2, SE 4,
// W 8, E 16, NW 32, N 64, NE 128 for each white neighbour).
constexpr std::array<uchar, 256> deletionTable()
{
    // E, NW, N and NE together choose the string, and SW, S, SE and W the digit in it. With only S
    // and E white the code is 2 + 16 = 18, which is string 1, digit 2.
    constexpr const char* rows[16] = {
        "0011001111011101", "1100111100000001", "0011001111011101", "1100111100000001",
        "1100110000000000", "0000000000000000", "1100110011011101", "0000000000000000",
        "0011001111011101", "1100111100000001", "0011001111011101", "1100111100000000",
        "1100110000000000", "1100111100000000", "1100110011011100", "1100111011001000",
    };
    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uchar>(rows[i / 16][i % 16] - '0');
    return table;
}

constexpr std::array<uchar, 256> kDeletion = deletionTable();

} // namespace

ImageThin::ImageThin()
    : m_neighbour{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}
{
}

int ImageThin::blackNeighbourCount(const cv::Mat& picture, cv::Point p) const
{
    CV_Assert(picture.type() == CV_8UC1);
    int count = 0;
    for (const cv::Point& d : m_neighbour)
        count += isBlack(picture, p + d);
    return count;
}

// The colour of p itself is not tested. Diagonals count, so an end that also touches the third
// pixel of its line is not terminal: on (1, 1), (2, 1), (2, 2) the end (1, 1) has two black
// neighbours.
bool ImageThin::isTerminalPoint(cv::Mat picture, cv::Point p) const
{
    return blackNeighbourCount(picture, p) == 1;
}

bool ImageThin::isConnectPoint(cv::Mat picture, cv::Point p) const
{
    return blackNeighbourCount(picture, p) == 2;
}

// The arms next to a crossing count as forks too: in a plus centred on (2, 2), the pixel (3, 2)
// touches the centre, (4, 2) and, diagonally, (2, 1) and (2, 3).
bool ImageThin::isForkPoint(cv::Mat picture, cv::Point p) const
{
    return blackNeighbourCount(picture, p) > 2;
}

bool ImageThin::isIsolatePoint(cv::Mat picture, cv::Point p) const
{
    return blackNeighbourCount(picture, p) == 0;
}

std::vector<cv::Point> ImageThin::getSurroundPtVec(cv::Mat picture, cv::Point p) const
{
    CV_Assert(picture.type() == CV_8UC1);
    std::vector<cv::Point> result;
    for (const cv::Point& d : m_neighbour)
        if (isBlack(picture, p + d))
            result.push_back(p + d);
    return result;
}

int ImageThin::getNextBlackPoint(cv::Mat picture, cv::Mat mask, const cv::Point* p, cv::Point* next) const
{
    CV_Assert(picture.type() == CV_8UC1 && mask.type() == CV_8UC1 && mask.size() == picture.size());
    int count = 0;
    bool written = false;
    for (const cv::Point& d : m_neighbour) {
        const cv::Point n = *p + d;
        if (!isBlack(picture, n))
            continue;
        ++count;
        // The mask needs no bounds test here, since isBlack has shown n to lie in the picture and
        // the sizes are equal. A later unvisited neighbour overwrites an earlier one.
        if (mask.at<uchar>(n.y, n.x) == 0) {
            *next = n;
            written = true;
        }
    }
    if (!written)
        return -1;
    // The count includes visited neighbours: in the middle of a line, with the pixel behind
    // already marked, the result is 2 while *next holds the pixel ahead.
    return count >= 3 ? 3 : count;
}

void ImageThin::getNextTwoBlackPoint(cv::Mat first, cv::Mat second, const cv::Point* p,
                                     std::vector<cv::Point>* list) const
{
    CV_Assert(first.type() == CV_8UC1 && second.type() == CV_8UC1);
    // The two pictures may differ in size, as isBlack checks the bounds of each one separately.
    // The list is not cleared first, so the points of earlier calls stay in it.
    for (const cv::Point& d : m_neighbour)
        if (isBlack(first, *p + d) && isBlack(second, *p + d))
            list->push_back(*p + d);
}

std::vector<cv::Point> ImageThin::getThinLinePt(cv::Mat picture, cv::Mat mask, cv::Point start, int value) const
{
    CV_Assert(picture.type() == CV_8UC1 && mask.type() == CV_8UC1 && mask.size() == picture.size());
    std::vector<cv::Point> line{start};
    // The mask is a header on the caller's pixels, so marks made here outlive the call. The start
    // is put in the line whatever its value, and it may even lie outside the picture.
    if (inside(mask, start))
        mask.at<uchar>(start.y, start.x) = 255;
    cv::Point current = start;
    // Every further step marks a pixel that was unmarked before, so the walk must end, even on a
    // ring.
    for (;;) {
        int candidates = 0;
        cv::Point chosen;
        for (const cv::Point& d : m_neighbour) {
            const cv::Point n = current + d;
            // Column 0 and row 0 are never entered; the last ones are.
            if (n.x < 1 || n.y < 1 || n.x >= picture.cols || n.y >= picture.rows)
                continue;
            uchar& visited = mask.at<uchar>(n.y, n.x);
            // With (5, 5), (6, 5), (7, 5) set and then both (8, 4) and (8, 6), the walk from (5,
            // 5) finds two candidates at (7, 5) and returns three points.
            if (picture.at<uchar>(n.y, n.x) == value && visited == 0) {
                visited = 255;
                chosen = n;
                ++candidates;
            }
        }
        // The line ends, or branches: the candidates stay marked but are not part of it.
        if (candidates != 1)
            return line;
        line.push_back(chosen);
        current = chosen;
    }
}

// On the ring (2, 1), (1, 2), (2, 3), (3, 2) with start (2, 1), the first black neighbour is (1,
// 2), and the walk goes on to (2, 3) and (3, 2), where every neighbour is marked. A start without
// black neighbours comes back alone.
std::vector<cv::Point> ImageThin::getCloseLine(cv::Mat picture, cv::Point start, int value) const
{
    CV_Assert(picture.type() == CV_8UC1);
    cv::Mat mask = cv::Mat::zeros(picture.size(), CV_8UC1);
    if (inside(mask, start))
        mask.at<uchar>(start.y, start.x) = 255;
    for (const cv::Point& d : m_neighbour) {
        const cv::Point first = start + d;
        if (!isBlack(picture, first))
            continue;
        // Walk on from the first black neighbour; the start is marked, so the walk ends just
        // before it.
        std::vector<cv::Point> line = getThinLinePt(picture, mask, first, value);
        line.insert(line.begin(), start);
        return line;
    }
    return {start};
}

std::vector<std::vector<cv::Point>> ImageThin::getThinLine(cv::Mat picture, int value) const
{
    CV_Assert(picture.type() == CV_8UC1);
    std::vector<std::vector<cv::Point>> lines;
    if (picture.empty())
        return lines;
    // One mask serves all the traces. The far end of a traced line is marked by the time the scan
    // reaches it, so it does not start the same line again.
    cv::Mat mask = cv::Mat::zeros(picture.size(), CV_8UC1);
    for (int x = 1; x < picture.cols - 1; ++x) {
        for (int y = 1; y < picture.rows - 1; ++y) {
            if (mask.at<uchar>(y, x) != 0 || picture.at<uchar>(y, x) != value)
                continue;
            if (blackNeighbourCount(picture, cv::Point(x, y)) != 1)
                continue;
            std::vector<cv::Point> line = getThinLinePt(picture, mask, cv::Point(x, y), value);
            // The start counts as a point, so 41 points are the fewest kept. A shorter line is
            // dropped but stays marked.
            if (line.size() > 40)
                lines.push_back(std::move(line));
        }
    }
    return lines;
}

cv::Mat ImageThin::dell(cv::Mat picture)
{
    CV_Assert(picture.empty() || picture.type() == CV_8UC1);
    // Work on a clone, because a cv::Mat passed by value still shares its pixels with the caller.
    cv::Mat work = picture.clone();
    if (work.rows < 3 || work.cols < 3)
        return work;
    // Pixels are noted during a scan and erased after it, so each decision in a sub-pass sees the
    // same picture. Erasing at once would make the result depend on the scan order.
    std::vector<cv::Point> noted;
    for (;;) {
        for (int pass = 0; pass < 2; ++pass) {
            noted.clear();
            for (int y = 1; y < work.rows - 1; ++y) {
                const uchar* up = work.ptr<uchar>(y - 1);
                const uchar* row = work.ptr<uchar>(y);
                const uchar* down = work.ptr<uchar>(y + 1);
                for (int x = 1; x < work.cols - 1; ++x) {
                    if (row[x] != 255)
                        continue;
                    // Clockwise from north: N, NE, E, SE, S, SW, W, NW.
                    const int v[8] = {up[x] == 255,       up[x + 1] == 255,   row[x + 1] == 255,
                                      down[x + 1] == 255, down[x] == 255,     down[x - 1] == 255,
                                      row[x - 1] == 255,  up[x - 1] == 255};
                    int b = 0;
                    int a = 0;
                    for (int k = 0; k < 8; ++k) {
                        b += v[k];
                        // a counts the steps from not white to white around the ring, so it is the
                        // number of separate white runs.
                        a += v[k] == 0 && v[(k + 1) % 8] == 1;
                    }
                    // With fewer than two white neighbours the pixel is a line end or a lone dot,
                    // and with more than six it lies inside the shape. Where a is not 1, removal
                    // could break a connection: inside a level line only E and W are white, which
                    // gives a = 2.
                    if (b < 2 || b > 6 || a != 1)
                        continue;
                    const int n = v[0], e = v[2], s = v[4], w = v[6];
                    // The two sub-passes test mirrored sets of sides, so a stroke two pixels thick
                    // is not stripped from both sides in the same scan.
                    const bool keep = pass == 0 ? (n * s * w != 0 || e * s * w != 0)
                                                : (n * e * s != 0 || n * e * w != 0);
                    if (!keep)
                        noted.emplace_back(x, y);
                }
            }
            // A sub-pass that notes nothing ends the work. Any other erases at least one white
            // pixel, so the loop cannot run forever.
            if (noted.empty())
                return work;
            for (const cv::Point& p : noted)
                work.at<uchar>(p.y, p.x) = 0;
        }
    }
}

cv::Mat ImageThin::dell1(cv::Mat picture)
{
    CV_Assert(picture.empty() || picture.type() == CV_8UC1);
    cv::Mat copy = picture.clone();
    if (picture.rows < 3 || picture.cols < 3)
        return copy;
    // Removes (x, y) when its code allows it; changes are seen by the pixels visited after it.
    auto visit = [&](int x, int y) {
        const uchar* up = picture.ptr<uchar>(y - 1);
        uchar* row = picture.ptr<uchar>(y);
        const uchar* down = picture.ptr<uchar>(y + 1);
        // Only a black pixel with white directly to its left or right is considered.
        if (row[x] != 0 || (row[x - 1] != 255 && row[x + 1] != 255))
            return false;
        // The integer division gives 1 for 255 and 0 for anything less, so a grey neighbour counts
        // as not white.
        const int code = down[x - 1] / 255 + 2 * (down[x] / 255) + 4 * (down[x + 1] / 255) + 8 * (row[x - 1] / 255)
                         + 16 * (row[x + 1] / 255) + 32 * (up[x - 1] / 255) + 64 * (up[x] / 255)
                         + 128 * (up[x + 1] / 255);
        if (kDeletion[code] == 0)
            return false;
        // Both pictures get the change: later visits read their codes from picture, and copy is
        // what the caller receives.
        row[x] = 255;
        copy.at<uchar>(y, x) = 255;
        return true;
    };
    bool changed = true;
    while (changed) {
        changed = false;
        // Each round sweeps by columns and then by rows. The |= still calls visit when changed is
        // already true, where || would skip it.
        for (int x = 1; x < picture.cols - 1; ++x)
            for (int y = 1; y < picture.rows - 1; ++y)
                changed |= visit(x, y);
        for (int y = 1; y < picture.rows - 1; ++y)
            for (int x = 1; x < picture.cols - 1; ++x)
                changed |= visit(x, y);
    }
    return copy;
}
