// RoughDetect: the fingers at the book's outer edges painted over with the paper round them.
#include "RoughDetect.h"
#include "BookFinger.h"
#include "RoughDetectPrint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

// A finger's soft edge, in full-resolution pixels: it blends skin into the paper.
constexpr int kRim = 3;
// Grey levels between the paper read above and below a finger beyond which one of them is print:
// the lamp's falloff over a finger's height shades paper by a few levels.
constexpr int kPrintContrast = 30;

int brightness(const cv::Vec3b &p)
{
    return (p[0] * 1868 + p[1] * 9617 + p[2] * 4899 + 8192) >> 14;
}

// Per channel the median of the brightest quarter of the pixels of columns x0 .. x1-1 in up to
// `run` rows from row y on, walking by step, that `hidden` leaves free: the paper beside a finger.
// A dot or a line's letters next to the finger can cover over half of them; a plain median there
// reads print, which the blend draws across the finger as a bar or a grey streak. False when no
// such pixel is found. *free: the rows walked that hold such pixels.
bool paperColour(const cv::Mat &picture, const cv::Mat &hidden, int x0, int x1, int y, int step, int run,
                 cv::Vec3b *colour, int *free)
{
    x0 = std::max(x0, 0);
    x1 = std::min(x1, picture.cols);
    std::vector<cv::Vec3b> pixels;
    *free = 0;
    for (int k = 0; k < run && y >= 0 && y < picture.rows; ++k, y += step) {
        const cv::Vec3b *p = picture.ptr<cv::Vec3b>(y);
        const uchar *h = hidden.ptr<uchar>(y);
        const size_t before = pixels.size();
        for (int x = x0; x < x1; ++x)
            if (!h[x])
                pixels.push_back(p[x]);
        *free += pixels.size() > before ? 1 : 0;
    }
    if (pixels.empty())
        return false;
    std::vector<int> levels(pixels.size());
    std::transform(pixels.begin(), pixels.end(), levels.begin(), brightness);
    const size_t quarter = 3 * levels.size() / 4;
    std::nth_element(levels.begin(), levels.begin() + quarter, levels.end());
    const int bright = levels[quarter];
    bookfinger::ChannelMedian paper;
    for (const cv::Vec3b &p : pixels)
        if (brightness(p) >= bright)
            paper.add(p);
    *colour = paper.median();
    return true;
}

// Lab levels (8-bit, L over 0 .. 255) within which a region's colour matches the paper round it.
// Lit paper and its shade differ by the lamp's falloff over a region's reach: the lit top margin
// that a warm page passed off as skin (FederCO23_chamber_pag22) stood 5 levels from the paper
// beside it. Fingers and cots stand 50 to 80 levels apart (dL alone on rendered bare fingers and
// cots: 50 at the least), as skin over paper does.
constexpr double kPaperMatch = 20.0;

// Whether the skin region `region` of `view` has the colour of the paper round it (within `reach`
// pixels, no darker than half the paper's level: not ground, not print): then it is that paper,
// lit warmly, and no finger. Medians: print in the paper, or a nail on the finger, moves neither.
// Without paper round it nothing tells, and it stays a finger.
// `half` is half the paper's level of the whole view.
bool paperColouredSkin(const cv::Mat &view, const cv::Mat &region, const cv::Mat &skin, int reach, double half)
{
    cv::Mat around;
    cv::dilate(region, around, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * reach + 1, 2 * reach + 1)));
    bookfinger::ChannelMedian inside, paper;
    for (int y = 0; y < view.rows; ++y) {
        const cv::Vec3b *p = view.ptr<cv::Vec3b>(y);
        const uchar *r = region.ptr<uchar>(y);
        const uchar *a = around.ptr<uchar>(y);
        const uchar *k = skin.ptr<uchar>(y);
        for (int x = 0; x < view.cols; ++x) {
            if (r[x])
                inside.add(p[x]);
            else if (a[x] && !k[x] && brightness(p[x]) >= half)
                paper.add(p[x]);
        }
    }
    if (inside.count == 0 || paper.count == 0)
        return false;
    cv::Mat pair(1, 2, CV_8UC3);
    pair.at<cv::Vec3b>(0, 0) = inside.median();
    pair.at<cv::Vec3b>(0, 1) = paper.median();
    cv::cvtColor(pair, pair, cv::COLOR_BGR2Lab);
    const cv::Vec3b a = pair.at<cv::Vec3b>(0, 0), b = pair.at<cv::Vec3b>(0, 1);
    double distance = 0.0;
    for (int c = 0; c < 3; ++c)
        distance += (a[c] - b[c]) * (a[c] - b[c]);
    return std::sqrt(distance) <= kPaperMatch;
}

// The skin grown from the seeds without its regions that are the paper round them.
cv::Mat fingersNotPaper(const cv::Mat &view, const cv::Mat &skin, int reach)
{
    cv::Mat labels;
    const int n = cv::connectedComponents(skin, labels, 8, CV_32S);
    cv::Mat kept = skin.clone();
    if (n < 2)
        return kept;
    // Each region is judged within its box widened by the reach: nothing beyond it is near it.
    std::vector<cv::Vec4i> boxes(static_cast<size_t>(n), cv::Vec4i(labels.cols, labels.rows, -1, -1));
    for (int y = 0; y < labels.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        for (int x = 0; x < labels.cols; ++x) {
            if (!l[x])
                continue;
            cv::Vec4i &b = boxes[static_cast<size_t>(l[x])];
            b[0] = std::min(b[0], x);
            b[1] = std::min(b[1], y);
            b[2] = std::max(b[2], x);
            b[3] = std::max(b[3], y);
        }
    }
    const double half = 0.5 * roughprint::paperLevel(view);
    for (int i = 1; i < n; ++i) {
        const cv::Vec4i &b = boxes[static_cast<size_t>(i)];
        const cv::Rect near =
            cv::Rect(cv::Point(b[0] - reach, b[1] - reach), cv::Point(b[2] + reach + 1, b[3] + reach + 1)) &
            cv::Rect(0, 0, labels.cols, labels.rows);
        const cv::Mat region = labels(near) == i;
        if (paperColouredSkin(view(near), region, skin(near), reach, half))
            kept(near).setTo(0, region);
    }
    return kept;
}

} // namespace

void RoughDetect::fingerErase_RigionFill(const UprightCut &cut, cv::Mat stripMask, int s, int e)
{
    cv::Mat upright = cut.picture;
    if (upright.empty() || stripMask.empty() || upright.type() != CV_8UC3 || stripMask.type() != CV_8UC1)
        return;
    s = std::max(s, 0);
    e = std::min(e, upright.cols);
    const int width = e - s;
    const int rows = std::min(upright.rows, stripMask.rows);
    if (width <= 0 || rows <= 0)
        return;
    const bool leftForm = s == 0;
    // A finger can run on past the strip towards the spine: it is followed as far again.
    const int first = leftForm ? 0 : std::max(0, s - width);
    const int end = leftForm ? std::min(upright.cols, 2 * width) : e;
    const cv::Rect area(first, 0, end - first, rows);
    cv::Mat view = upright(area);

    // The strip's finger pixels seed the skin connected to them: the strip search's tests and
    // opening leave out a finger's shaded sides and its tip beyond the strip.
    cv::Mat seeds = cv::Mat::zeros(area.size(), CV_8UC1);
    const int seeded = std::min(width, stripMask.cols);
    if (seeded > 0)
        cv::threshold(stripMask(cv::Rect(0, 0, seeded, rows)), seeds(cv::Rect(s - first, 0, seeded, rows)), 180,
                      255, cv::THRESH_BINARY);
    if (cv::countNonZero(seeds) == 0)
        return;
    // q: the picture's height in thousands of rows, rounded up, so that lengths given for a picture
    // of under 1000 rows cover at least as much of the page at any size.
    const int q = upright.rows / 1000 + 1;
    // A region taken for skin that has the colour of the paper round it (a line pitch of text
    // wide) is that paper: painted, it would cover the print beside it.
    const cv::Mat finger = fingersNotPaper(view, skinGrownFrom(view, seeds), 16 * q);
    if (cv::countNonZero(finger) == 0)
        return;
    cv::Mat hidden;
    cv::dilate(finger, hidden, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * kRim + 1, 2 * kRim + 1)));
    // Every pixel painted lies in the finger's rim: nothing outside its box is walked.
    const cv::Rect rim = cv::boundingRect(hidden);
    // Over the rim only coloured pixels go: grey print beside a finger keeps its pixels.
    cv::Mat painted = finger.clone();
    for (int y = rim.y; y < rim.y + rim.height; ++y) {
        const cv::Vec3b *p = view.ptr<cv::Vec3b>(y);
        const uchar *h = hidden.ptr<uchar>(y);
        uchar *out = painted.ptr<uchar>(y);
        for (int x = rim.x; x < rim.x + rim.width; ++x)
            if (h[x] && bookfinger::isColoured(p[x]))
                out[x] = 255;
    }

    // Each run of painted rows in a column is blended from the paper above it to the paper below.
    // Paper is read only off the finger and its rim, which hold every painted pixel: the runs
    // need no copy of the view.
    // The paper is read over 16 q rows, about a line pitch of text: a letter covers less than half
    // of it, so the median is paper.
    const int run = 16 * q;
    const int reach = 4;
    // Walked column by column: the transposed mask keeps each column's pixels together.
    cv::Mat columns;
    cv::transpose(painted(rim), columns);
    const int rimEnd = rim.y + rim.height;
    for (int x = rim.x; x < rim.x + rim.width; ++x) {
        // Row y of this column at column[y - rim.y].
        const uchar *column = columns.ptr<uchar>(x - rim.x);
        for (int y = rim.y; y < rimEnd;) {
            if (!column[y - rim.y]) {
                ++y;
                continue;
            }
            const int y0 = y;
            while (y < rimEnd && column[y - rim.y])
                ++y;
            const int y1 = y;
            cv::Vec3b top, bottom;
            int topRows = 0, bottomRows = 0;
            bool hasTop = paperColour(view, hidden, x - reach, x + reach + 1, y0 - 1, -1, run, &top, &topRows);
            bool hasBottom = paperColour(view, hidden, x - reach, x + reach + 1, y1, 1, run, &bottom, &bottomRows);
            // Under half a line pitch of paper (a narrow gap between two fingers, the picture's
            // edge) a dot or a letter can fill: blended in, it would streak the whole run. The
            // other side's paper, read in full, is taken alone.
            if (hasTop && hasBottom && 2 * topRows < run && 2 * bottomRows >= run)
                hasTop = false;
            else if (hasTop && hasBottom && 2 * bottomRows < run && 2 * topRows >= run)
                hasBottom = false;
            // Paper read far darker on one side than on the other is print filling that side's read
            // (a dot against the finger): the other side's paper is taken alone.
            if (hasTop && hasBottom && brightness(top) + kPrintContrast < brightness(bottom))
                hasTop = false;
            else if (hasTop && hasBottom && brightness(bottom) + kPrintContrast < brightness(top))
                hasBottom = false;
            if (!hasTop && !hasBottom)
                continue;
            if (!hasTop)
                top = bottom;
            if (!hasBottom)
                bottom = top;
            const double span = y1 - y0 + 1;
            for (int k = y0; k < y1; ++k) {
                const double t = (k - y0 + 1) / span;
                cv::Vec3b &pixel = view.at<cv::Vec3b>(k, x);
                for (int c = 0; c < 3; ++c)
                    pixel[c] = cv::saturate_cast<uchar>(top[c] + t * (bottom[c] - top[c]));
            }
        }
    }
    // Print it may clear lies within `largest` of the painted pixels: a letter or a dot cut by the
    // finger, with the finger's shaded edge joined to it, is at most about 14 q rows.
    const int largest = 14 * q;
    const cv::Rect near = (cv::boundingRect(painted) + cv::Size(2 * largest + 2, 2 * largest + 2) -
                           cv::Point(largest + 1, largest + 1)) &
                          cv::Rect(0, 0, area.width, area.height);
    if (!near.empty())
        bookfinger::clearCutPrint(view(near), painted(near), cv::Size(largest, largest));
    paintHeld(cut, painted, area);
}

void RoughDetect::paintHeld(const UprightCut &cut, const cv::Mat &painted, cv::Rect area)
{
    if (m_src.empty() || m_src.type() != CV_8UC3 || cut.turn.empty() || cv::countNonZero(painted) == 0)
        return;
    const cv::Mat &upright = cut.picture;
    // Every held pixel whose place in the cut was painted takes the painted colour: walking the
    // held picture, a turned cut leaves no holes.
    cv::Mat back;
    cv::invertAffineTransform(cut.turn, back);
    const cv::Rect box = cv::boundingRect(painted) + area.tl();
    std::vector<cv::Point2f> corners{cv::Point2f(box.x, box.y), cv::Point2f(box.x + box.width, box.y),
                                     cv::Point2f(box.x, box.y + box.height),
                                     cv::Point2f(box.x + box.width, box.y + box.height)};
    cv::transform(corners, corners, back);
    const cv::Rect held = (cv::boundingRect(corners) + cv::Size(2, 2) - cv::Point(1, 1)) &
                          cv::Rect(0, 0, m_src.cols, m_src.rows);
    const cv::Matx23d turn = cut.turn;
    for (int Y = held.y; Y < held.y + held.height; ++Y) {
        cv::Vec3b *out = m_src.ptr<cv::Vec3b>(Y);
        for (int X = held.x; X < held.x + held.width; ++X) {
            const int x = cvRound(turn(0, 0) * X + turn(0, 1) * Y + turn(0, 2)) - area.x;
            const int y = cvRound(turn(1, 0) * X + turn(1, 1) * Y + turn(1, 2)) - area.y;
            if (x < 0 || y < 0 || x >= painted.cols || y >= painted.rows || !painted.at<uchar>(y, x))
                continue;
            out[X] = upright.at<cv::Vec3b>(y + area.y, x + area.x);
        }
    }
}
