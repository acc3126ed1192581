#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ImageDellFun.h"
#include "MathFun.h"
#include "RegionWarp.h"
#include "RoughDetectPrint.h"

namespace {

// A book lying on the platform leaves some of it round its outline in the photo; a cut over this
// share of the photo shows none of it, so nothing but the paper itself.
constexpr double kSplitCutFillsThePhoto = 0.9;

// A straight book whose spine both borders place within this share of the photo's width of its
// middle column lies centred on the platform's mark, and is split there: 55 pixels of the widest
// camera's photo (3264 columns). Never less than those 55 pixels: the dip is found over 9-pixel
// steps whatever the resolution, and on a smaller photo a narrower allowance let a dip between a
// sheet's columns stand for the spine.
constexpr double kCentredSpine = 55.0 / 3264.0;
constexpr double kCentredSpineLeast = 55.0;

// Top and bottom paper borders of the upright cut's mask, in its rows up to `reach` from either
// edge; the rows between, which nothing reads, stay 0.
cv::Mat borderMaskOf(const cv::Mat &upright, int reach)
{
    const auto maskOf = [](const cv::Mat &part) {
        cv::Mat grey;
        cv::cvtColor(part, grey, cv::COLOR_BGR2GRAY);
        cv::GaussianBlur(grey, grey, cv::Size(9, 9), 1.2, 1.2, cv::BORDER_REPLICATE);
        cv::threshold(grey, grey, 50, 255, cv::THRESH_BINARY);
        cv::medianBlur(grey, grey, 3);
        const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(4, 4), cv::Point(2, 2));
        cv::erode(grey, grey, element, cv::Point(2, 2), 1);
        cv::dilate(grey, grey, element, cv::Point(2, 2), 2);
        return grey;
    };
    // Each band is worked with the rows its steps reach beyond it (11 at most), so its rows come out
    // as the whole picture's do.
    constexpr int kMargin = 32;
    const int h = upright.rows;
    const int topRows = reach + 1;
    if (topRows + reach + 2 * kMargin >= h)
        return maskOf(upright);
    cv::Mat mask(upright.size(), CV_8UC1, cv::Scalar(0));
    maskOf(upright.rowRange(0, topRows + kMargin)).rowRange(0, topRows).copyTo(mask.rowRange(0, topRows));
    maskOf(upright.rowRange(h - reach - kMargin, h))
        .rowRange(kMargin, kMargin + reach)
        .copyTo(mask.rowRange(h - reach, h));
    return mask;
}

// Spine column on a border line: the deepest dip (top, falling = true) or highest rise. *flat
// tells that the pick lies no deeper than both window ends by more than one row; *dip that the
// border dips there (a pick inside the window, deeper than its ends).
int spineColumn(const std::vector<int> &line, bool top, bool *flat, bool *dip)
{
    *flat = false;
    *dip = false;
    const int w = static_cast<int>(line.size());
    const int reach = static_cast<int>(0.12 * w);
    const int begin = w / 2 - reach;
    const int end = w / 2 + reach;
    auto falls = [&](int inner, int outer) { return top ? line[inner] >= line[outer] : line[inner] <= line[outer]; };
    int best = -1;
    const int first = std::max(begin, 9);
    for (int x = first; x < end && x + 9 < w; ++x) {
        int count = 0;
        for (int k = 1; k <= 9; ++k) {
            count += falls(x - k + 1, x - k) ? 1 : 0;
            count += falls(x + k - 1, x + k) ? 1 : 0;
        }
        if (static_cast<float>(count / 18.0) < 0.8f)
            continue;
        if (best < 0) {
            best = x;
            continue;
        }
        const int a = std::abs(line[x] - line[x - 9]);
        const int b = std::abs(line[x] - line[x + 9]);
        const int d = (a + b) - (std::abs(line[best] - line[best - 9]) + std::abs(line[best] - line[best + 9]));
        if (d > 1) {
            if (a <= 119 && b <= 119)
                best = x;
        } else if (d >= -1) {
            if (top ? line[best] < line[x] : line[best] > line[x])
                best = x;
        }
    }
    if (best >= 0) {
        const int edge = top ? std::max(line[first], line[end - 1]) : std::min(line[first], line[end - 1]);
        *flat = (top ? line[best] - edge : edge - line[best]) <= 1;
        *dip = !*flat && best != end - 1;
        if (best == end - 1)
            best = w / 2;
    }
    return best < 0 ? 0 : best;
}

} // namespace

RoughDetect::SpreadSplit RoughDetect::bookSpread(const UprightCut &cut, cv::Mat &full, cv::Mat &left,
                                                 cv::Mat &right, int pageMode, int *blankFlags, int trim,
                                                 int whiteTest)
{
    SpreadSplit split;
    split.taken = true;
    const cv::Mat &upright = cut.picture;
    if (upright.empty())
        return split;
    const int w = upright.cols;
    const int h = upright.rows;
    const int reach = static_cast<int>(0.2 * h);
    const cv::Mat mask = borderMaskOf(upright, reach);

    std::vector<int> top(w), bottom(w);
    int carried = static_cast<int>(0.1 * h);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y <= reach && y < h; ++y) {
            if (mask.ptr<uchar>(y)[x] > 30) {
                carried = y;
                break;
            }
        }
        top[x] = carried;
    }
    carried = static_cast<int>(0.9 * h);
    for (int x = 0; x < w; ++x) {
        for (int y = h - 1; y >= h - reach && y >= 0; --y) {
            if (mask.ptr<uchar>(y)[x] > 30) {
                carried = y;
                break;
            }
        }
        bottom[x] = carried;
    }
    adjustIllegalPoint(bottom.data(), w, 0.25f);
    adjustIllegalPoint(top.data(), w, 0.25f);

    const int e = static_cast<int>(0.2 * w);
    long sumTop = 0, sumBottom = 0;
    for (int x = e; x < w - e; ++x) {
        sumTop += top[x];
        sumBottom += bottom[x];
    }
    const int inner = std::max(1, w - 2 * e);
    const long meanTop = sumTop / inner;
    const long meanBottom = sumBottom / inner;
    // Paper up to the picture's edges: no border to find a spine on.
    if (meanTop + (h - meanBottom) <= 13) {
        const bool fillsThePhoto = static_cast<double>(cut.size.width) * cut.size.height >=
                                   kSplitCutFillsThePhoto * static_cast<double>(m_src.total());
        split.taken = halvesAtTheGutter(cut, nullptr, fillsThePhoto, full, left, right, pageMode, blankFlags);
        return split;
    }

    bool topFlat = false, bottomFlat = false, topDip = false, bottomDip = false;
    int topSpine = spineColumn(top, true, &topFlat, &topDip);
    int bottomSpine = spineColumn(bottom, false, &bottomFlat, &bottomDip);
    // Borders without a dip (a flat book) make every column a candidate, and the picks (the first
    // column or, on a book slightly aslant, the last one-row step) say nothing about the spine:
    // against each other they made up a turn of several degrees. Such a book splits at the middle.
    // One flat border alone does not: its pick is set against the other border's real dip.
    const bool flatBook = topFlat && bottomFlat;
    if (flatBook)
        topSpine = bottomSpine = w / 2;

    const float a = cut.angle;
    if (std::fabs(a) < 0.5f || std::fabs(a) > 89.5f) {
        const float cutLeft = cut.centre.x - 0.5f * cut.size.width;
        const float half = static_cast<float>(m_src.cols / 2);
        const double centred = std::max(kCentredSpineLeast, kCentredSpine * m_src.cols);
        if (std::fabs(half - (cutLeft + topSpine)) < centred && std::fabs(half - (cutLeft + bottomSpine)) < centred) {
            topSpine = static_cast<int>(half - cutLeft);
            bottomSpine = topSpine;
        }
    }
    topSpine = std::clamp(topSpine, 0, w - 1);
    bottomSpine = std::clamp(bottomSpine, 0, w - 1);
    // A border bending unevenly into the spine (a page's corner standing up) moves its dip off the
    // spine, and the turn the two dips make is then no spine's: a fold seen through the other dip
    // wins.
    if (!flatBook && topSpine != bottomSpine)
        spineOnTheFold(upright, top.data(), bottom.data(), &topSpine, &bottomSpine);
    // With no print round the spine, the book's outline alone must show a spread: a border dipping
    // into the spine, or the level borders of a flat book, on a cut at least as wide as tall (two
    // pages side by side, as the fallback below asks).
    const bool outlineShowsSpread = (topDip || bottomDip || flatBook) && w >= h;
    split = imageSplitTwo(cut, topSpine, bottomSpine, top.data(), bottom.data(), full, left, right, pageMode,
                          blankFlags, trim, whiteTest, flatBook, outlineShowsSpread);
    if (split.taken || split.noBookShown)
        return split;
    // The pages have no paper borders to be mapped by (the book is not lying open on the platform
    // as the camera sees it), or the spine found is no gutter. Two pages side by side make a cut
    // wider than tall, and its halves are they where a gutter parts them; halves of a taller cut
    // (a book with its spine across the picture, a page alone) would cut pages through, so that
    // is no spread. A spine the borders placed elsewhere is no evidence for the gutter by the middle.
    std::vector<int> dips;
    if (topDip)
        dips.push_back(topSpine);
    if (bottomDip)
        dips.push_back(bottomSpine);
    split.taken = w >= h ? halvesAtTheGutter(cut, &dips, false, full, left, right, pageMode, blankFlags) : false;
    return split;
}

// The cut as it is, unflattened: the spread whole, or its pages parted at the gutter by its
// middle (none there: no pages).
// Without paper borders nothing but the print tells a spread: an empty platform or a bare
// sheet is no book, whole or halved.
// `dips`, given where borders were found but split nowhere (their pages no paper, or their spine
// no gutter): the columns where a border dips into a spine. The outline has then shown no open
// book unless one dips at the gutter, and only the spine can: a wide bare band between print
// with neither (down a closed cover's picture) is no gutter. At the gutter: within the half of
// the widest gutter (7 % of the spread) and the 1.5 % a split may move to it.
bool RoughDetect::halvesAtTheGutter(const UprightCut &cut, const std::vector<int> *dips, bool noOutline,
                                    cv::Mat &full, cv::Mat &left, cv::Mat &right, int pageMode, int *blankFlags)
{
    const cv::Mat &upright = cut.picture;
    const int w = upright.cols;
    if (cut.edgeThroughPrint)
        return false;
    const roughprint::Gutter gutter = roughprint::gutterAt(upright, w / 2);
    if (w < 2 || !gutter.isGutter)
        return false;
    const auto atTheGutter = [&](int x) { return std::abs(x - gutter.column) <= 0.05 * w; };
    if (dips && !gutter.spine && std::none_of(dips->begin(), dips->end(), atTheGutter))
        return false;
    const int middle = std::clamp(gutter.column, 1, w - 1);
    // Where no outline on the platform shows a book (paper filling the photo to the cut's
    // edges, or paper told from a light desk by colour alone), only print tells a spread: a
    // page of print on one side at least. Cards, receipts or slips lying apart show a handful
    // of lines, or lines shorter than a quarter of their half.
    if ((noOutline || cut.onLightGround) && !showsLinesOfAPage(upright.colRange(0, middle)) &&
        !showsLinesOfAPage(upright.colRange(middle, w)))
        return false;
    if (blankFlags) {
        blankFlags[0] = 0;
        blankFlags[1] = 0;
    }
    // No borders to map by: each page is straightened by its own lines of print.
    const cv::Mat leftPage = straightenByLines(upright.colRange(0, middle));
    const cv::Mat rightPage = straightenByLines(upright.colRange(middle, w));
    if (pageMode == 0) {
        cv::hconcat(leftPage, rightPage, full);
    } else {
        leftPage.copyTo(left);
        rightPage.copyTo(right);
    }
    return true;
}

RoughDetect::SpreadSplit RoughDetect::imageSplitTwo(const UprightCut &cut, int topSpine, int bottomSpine,
                                                    const int *top, const int *bottom, cv::Mat &full,
                                                    cv::Mat &left, cv::Mat &right, int pageMode,
                                                    int *blankFlags, int trim, int whiteTest, bool flatBook,
                                                    bool outlineShowsSpread)
{
    SpreadSplit split;
    split.taken = true;
    if (m_src.empty())
        return split;
    const int yTop = top[topSpine];
    const int yBottom = bottom[bottomSpine];
    const double divisor = topSpine == bottomSpine ? 1.0 : static_cast<double>(topSpine - bottomSpine);
    const double deg = std::atan(std::abs(yTop - yBottom) / divisor) * 180.0 / CV_PI;
    const double t = 90.0 - std::fabs(deg);
    const bool turned = t > 0.2 && t <= 8.0;
    const double rot = turned ? (deg > 0 ? 90.0 - deg : 270.0 - deg) : 0.0;
    const double angle = cut.angle + rot;
    split.spineTurn = rot;

    const float cx = static_cast<float>(static_cast<int>(cut.centre.x));
    const float cy = static_cast<float>(static_cast<int>(cut.centre.y));
    cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(cx, cy), angle, 1.0);

    // The extra turn swings the book's top and bottom corners out of the front end's rectangle,
    // which keeps only a few rows of margin: the crop takes the rows of that rectangle turned, so
    // no paper border leaves it. Its columns, and so the spine column, stay as they were. Without
    // it the book still lies aslant by the part of a degree the front end did not turn, and its
    // corners stick out of the rectangle the same way.
    const float width = cut.size.width, height = cut.size.height;
    float cropHeight = height;
    const double aslant = turned ? rot : cut.unturnedAngle;
    if (aslant != 0.0) {
        const double r = aslant * CV_PI / 180.0;
        cropHeight = static_cast<float>(width * std::fabs(std::sin(r)) + height * std::fabs(std::cos(r)));
    }
    const int r0 = std::max(0, static_cast<int>(cy - 0.5f * cropHeight));
    const int r1 = static_cast<int>(std::min(cy + 0.5f * cropHeight, static_cast<float>(m_src.rows - 1)));
    int c0 = std::max(0, static_cast<int>(cx - 0.5f * width));
    int c1 = static_cast<int>(std::min(cx + 0.5f * width, static_cast<float>(m_src.cols - 1)));
    if (r1 <= r0 || c1 <= c0)
        return split;
    // A camera whose pixels are not square shows a book lying aslant as a parallelogram: turned so
    // that its rows run level, its sides still lean, and the crop to paper cut the outer print of a
    // flat page on one end. Where both sides of a flat book lean alike, the turn also shears them
    // upright (rows stay where they are, and the same sampling makes both). A curled book's pages
    // are mapped strip by strip after the turn, and cropped after that.
    const int cutLeft = c0;
    double leftEdge = 0.0, rightEdge = 0.0;
    const double shear = !turned && flatBook ? leaningSidesShear(cut, turn, cx, cy, &leftEdge, &rightEdge) : 0.0;
    if (shear != 0.0) {
        split.shear = shear;
        for (int k = 0; k < 3; ++k)
            turn.at<double>(0, k) -= shear * turn.at<double>(1, k);
        turn.at<double>(0, 2) += shear * cy;
        // The sides, upright now where they crossed the middle row, stay in the crop.
        c0 = std::min(c0, std::max(0, static_cast<int>(std::floor(leftEdge)) - 3));
        c1 = std::max(c1, std::min(m_src.cols - 1, static_cast<int>(std::ceil(rightEdge)) + 3));
    }
    split.bookRect = cv::Rect(c0, r0, c1 - c0, r1 - r0);
    const cv::Rect &bookRect = split.bookRect;
    // Only the book's rectangle of the turned picture is computed (the same bytes as turning it
    // whole) and written back in place; the desk around it is not needed. The buffer is photo-sized
    // and kept from run to run: a fresh picture costs more in first-touch page faults than a copy.
    m_turnBuffer.create(m_src.size(), m_src.type());
    cv::Mat bookTurned = m_turnBuffer(cv::Rect(cv::Point(0, 0), bookRect.size()));
    RegionWarp::affine(m_src, bookTurned, turn, bookRect, cv::INTER_CUBIC, cv::Scalar::all(0));
    const cv::Mat book = m_src(bookRect);
    bookTurned.copyTo(book);

    int spine = topSpine + (cutLeft - c0);
    if (turned) {
        // The spine point in the grown crop: the upright cut lies centred in it.
        const float grownY = 0.5f * (cropHeight - height);
        const cv::Point2f p = MathFun::pointReverseRatito(
            cv::Point2f(static_cast<float>(topSpine), static_cast<float>(yTop) + grownY),
            cv::Point2f(static_cast<float>(book.cols / 2), static_cast<float>(book.rows / 2)),
            static_cast<float>(-rot / 180.0 * CV_PI));
        spine = static_cast<int>(p.x);
    }
    // A spine at or past an edge would leave a page without columns.
    if (spine <= 0 || spine >= book.cols)
        spine = book.cols / 2;
    if (spine <= 0)
        return split;
    // Pages part at a gutter; a column print crosses on many rows runs through a page.
    roughprint::Gutter gutter = roughprint::gutterAt(book, spine);
    if (!gutter.isGutter && !(gutter.printless && outlineShowsSpread)) {
        split.taken = false;
        return split;
    }
    // Level borders lying wholly on the platform show no spine, and a line down the gutter alone
    // (a rule down a sheet's column gap, a crease) shows none either: only the paper darkening
    // into it, or a band as wide as a gutter by itself.
    const cv::Rect2f box = cv::RotatedRect(cut.centre, cut.size, cut.angle).boundingRect2f();
    const float rim = 0.01f * static_cast<float>(std::max(m_src.cols, m_src.rows));
    const bool onThePlatform =
        box.x > rim && box.y > rim && box.br().x < m_src.cols - rim && box.br().y < m_src.rows - rim;
    if (flatBook && onThePlatform && gutter.spine && !gutter.shaded) {
        gutter = roughprint::gutterAt(book, spine, true);
        if (!gutter.isGutter) {
            split.taken = false;
            split.noBookShown = true;
            return split;
        }
    }
    spine = std::clamp(gutter.column, 1, book.cols - 1);
    split.spineColumn = spine;

    // Where the camera looks straight down, in the book's columns: its axis, or the photo's middle.
    const bool knownCamera = !std::isnan(m_camera.axisX) && !std::isnan(m_camera.axisY);
    const double axisX = knownCamera ? m_camera.axisX * m_src.cols - 0.5 : m_src.cols / 2;
    const double axisY = knownCamera ? m_camera.axisY * m_src.rows - 0.5 : m_src.rows / 2;
    const double axis =
        turn.at<double>(0, 0) * axisX + turn.at<double>(0, 1) * axisY + turn.at<double>(0, 2) - bookRect.x;
    // Where the photo ends inside the book, a page's border is the photo's edge, not paper.
    std::vector<float> viewTop, viewBottom;
    viewRows(turn, m_src.size(), bookRect, &viewTop, &viewBottom);
    PageView view;
    view.top.assign(viewTop.begin(), viewTop.begin() + spine);
    view.bottom.assign(viewBottom.begin(), viewBottom.begin() + spine);
    view.axisColumn = axis;
    view.focal = m_camera.focal * m_src.cols;
    bool paper = true;
    const cv::Mat leftPage = bookspreadPiexMappedTest1(book.colRange(0, spine), 0, trim, view, &paper);
    if (!paper) {
        split.taken = false;
        split.pagesRefused = true;
        return split;
    }
    view.top.assign(viewTop.begin() + spine, viewTop.end());
    view.bottom.assign(viewBottom.begin() + spine, viewBottom.end());
    view.axisColumn = axis - spine;
    const cv::Mat rightPage = bookspreadPiexMappedTest1(book.colRange(spine, book.cols), 1, trim, view, &paper);
    if (!paper) {
        split.taken = false;
        split.pagesRefused = true;
        return split;
    }
    if (whiteTest == 1 && blankFlags) {
        blankFlags[0] = isWhitePaper(leftPage, static_cast<int>(0.3 * leftPage.cols), leftPage.cols - 200) ? 1 : 0;
        blankFlags[1] = isWhitePaper(rightPage, 200, static_cast<int>(0.7 * rightPage.cols)) ? 1 : 0;
    }
    if (pageMode == 0) {
        conbineLRImage(leftPage, rightPage).copyTo(full);
    } else {
        leftPage.copyTo(left);
        rightPage.copyTo(right);
    }
    return split;
}

void RoughDetect::adjustIllegalPoint(int *a, int n, float ratio)
{
    const int s = static_cast<int>(n / 2 - ratio * n);
    const int e = static_cast<int>(ratio * n + n / 2);
    const int len = e - s;
    if (len <= 0 || e >= n)
        return;

    std::vector<int> d(len, 0);
    int jumps = 0;
    for (int k = 0; k < len; ++k) {
        const int diff = a[s + k] - a[s + k + 1];
        if (std::abs(diff) > 18) {
            d[k] = diff;
            ++jumps;
        }
    }
    d[len - 1] = 1;
    if (jumps == 0 || jumps > 40)
        return;

    struct Segment
    {
        int start = 0;
        int end = 0;
        int length = 0;
        bool valid = true;
        bool filled = false;
    };
    std::vector<Segment> seg(jumps + 1);
    int c = 0;
    bool open = true;
    for (int k = 0; k < len && c <= jumps; ++k) {
        const int i = s + k;
        if (d[k] == 0 && open) {
            seg[c].start = i;
            seg[c].filled = true;
            open = false;
        } else if (d[k] != 0 && !open) {
            seg[c].end = i;
            ++c;
            open = true;
        } else if (d[k] != 0 && open && k > 0 && d[k - 1] != 0) {
            seg[c].start = i;
            seg[c].end = i;
            seg[c].filled = true;
            ++c;
        }
    }
    for (int r = 0; r <= jumps; ++r) {
        seg[r].length = seg[r].end - seg[r].start;
        if (seg[r].length <= 49 && r != 0 && r != jumps)
            seg[r].valid = false;
    }
    int longest = 0;
    for (int r = 1; r <= jumps; ++r)
        if (seg[r].length > seg[longest].length)
            longest = r;

    // Groups of records whose ends meet; one far from the longest record is dropped whole.
    std::vector<int> group;
    auto closeGroup = [&]() {
        if (group.empty())
            return;
        const int first = group.front();
        const int last = group.back();
        if (longest < first || longest > last) {
            const int diff = longest < first ? a[seg[longest].end] - a[seg[first].start]
                                             : a[seg[longest].start] - a[seg[last].end];
            if (std::abs(diff) > 200)
                for (int r : group)
                    seg[r].valid = false;
        }
        group.clear();
    };
    for (int r = 0; r < jumps; ++r) {
        if (seg[r].valid)
            group.push_back(r);
        if (std::abs(a[seg[r].end] - a[seg[r + 1].start]) > 25)
            closeGroup();
    }
    if (seg[jumps].valid)
        group.push_back(jumps);
    closeGroup();

    long sound = 0;
    for (const Segment &g : seg)
        if (g.valid)
            sound += g.length;
    if (sound < 0.4 * len)
        return;

    // Records the walk never filled would mark column 0: they are skipped.
    for (const Segment &g : seg)
        if (!g.valid && g.filled && g.start <= g.end)
            for (int i = g.start; i <= g.end; ++i)
                a[i] = -2;

    bool run = false;
    int runStart = 0;
    for (int i = s; i < e; ++i) {
        if (a[i] == -2) {
            if (!run) {
                run = true;
                runStart = i;
            }
        } else if (a[i] > 0 && run) {
            std::fill(a + runStart, a + i + 1, a[i]);
            run = false;
        }
        if (i == e - 1 && run && a[i] == -2) {
            int v = runStart > 0 ? a[runStart - 1] : -1;
            if (v < 0)
                v = a[(seg[longest].start + seg[longest].end) / 2];
            std::fill(a + runStart, a + e, v);
        }
    }
}

bool RoughDetect::isWhitePaper(cv::Mat page, int x0, int x1)
{
    if (page.rows <= 200 || x1 <= x0)
        return true;
    x0 = std::max(0, x0);
    x1 = std::min(page.cols, x1);
    if (x1 <= x0)
        return true;
    // Bands of rows, each worked with the rows its filters reach (15 above, 11 below), count as the
    // whole area does; a printed page stops at its first band.
    constexpr int kBand = 512, kReach = 32;
    const cv::Mat area = page(cv::Range(100, page.rows - 100), cv::Range(x0, x1));
    int ink = 0;
    for (int y0 = 0; y0 < area.rows && ink <= 150; y0 += kBand) {
        const int y1 = std::min(area.rows, y0 + kBand);
        const int from = std::max(0, y0 - kReach), to = std::min(area.rows, y1 + kReach);
        cv::Mat grey;
        cv::cvtColor(area.rowRange(from, to), grey, cv::COLOR_BGR2GRAY);
        ImageDellFun().localBinary(grey, grey, 5, 13, 13);
        cv::dilate(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)), cv::Point(3, 3));
        cv::erode(grey, grey, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7)), cv::Point(4, 4));
        ink += cv::countNonZero(grey.rowRange(y0 - from, y1 - from) == 255);
    }
    return ink <= 150;
}

cv::Mat RoughDetect::conbineLRImage(cv::Mat leftPage, cv::Mat rightPage)
{
    const int h = std::max(leftPage.rows, rightPage.rows);
    cv::Mat joined(h, leftPage.cols + rightPage.cols, CV_8UC3, cv::Scalar::all(0));
    if (!leftPage.empty())
        leftPage.copyTo(joined(cv::Rect(0, (h - leftPage.rows) / 2, leftPage.cols, leftPage.rows)));
    if (!rightPage.empty())
        rightPage.copyTo(joined(cv::Rect(leftPage.cols, (h - rightPage.rows) / 2, rightPage.cols, rightPage.rows)));
    return joined;
}
