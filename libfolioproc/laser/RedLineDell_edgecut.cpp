#include "RedLineDell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BorderDetectFun.h"
#include "RegionWarp.h"

// Book edge cut: the outer ends of an open book's top and bottom edges curl towards the page;
// the box keeps only the span between the two kinks where the straight edge begins.

namespace {

// The outer k columns of one end of an edge profile: steps of 4 rows or more there are the
// torn or curled page corner, so the end takes the value just inside the last such step.
void repairEnd(std::vector<int> &profile, int k, bool leftEnd)
{
    const int cols = static_cast<int>(profile.size());
    bool recorded = false;
    int column = 0;
    int value = 0;
    for (int i = 0; i < k; ++i) {
        const int inner = leftEnd ? i + 1 : cols - 2 - i;
        const int outer = leftEnd ? inner - 1 : inner + 1;
        if (inner < 0 || inner >= cols || outer < 0 || outer >= cols)
            break;
        if (!recorded) {
            if (profile[outer] <= 0)
                continue;
            recorded = true;
            column = outer;
            value = profile[outer];
        }
        if (std::abs(profile[outer] - profile[inner]) >= 4) {
            column = inner;
            value = profile[inner];
        }
    }
    if (!recorded)
        return;
    if (leftEnd) {
        for (int x = 0; x < column; ++x)
            profile[x] = value;
    } else {
        for (int x = column + 1; x < cols; ++x)
            profile[x] = value;
    }
}

// A running median over 9 columns (MathFun1's, the first and last 4 kept): the outline of a
// tilted page is a staircase with blips of a row over a few columns, and the rake scores a blip
// of one row as a kink. A kink's corner and ramp keep their values.
void medianProfile(std::vector<int> &profile)
{
    MathFun1::smoothArray_Median(profile.data(), static_cast<int>(profile.size()), 9);
}

// The rake's two arms reach 20 columns either side of a column and are both measured from that
// column's own row, so a bump counts twice: one row over up to 4 columns scores above the kink
// threshold, two rows over up to 21. The running median takes a majority, and where blips crowd
// the majority is a blip itself (two blips of three columns four apart leave one of two columns
// in the gap). A curl runs one way from its kink to the corner, which an opening and a closing
// leave as it is; they level the bumps and notches that turn back within the rake's arm.
void levelProfileBumps(std::vector<int> &profile)
{
    constexpr int arm = 20;
    const int cols = static_cast<int>(profile.size());
    if (cols < arm + 1)
        return;
    cv::Mat values(1, cols, CV_32F);
    for (int x = 0; x < cols; ++x)
        values.at<float>(0, x) = static_cast<float>(profile[x]);
    const cv::Mat line = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(arm + 1, 1));
    cv::morphologyEx(values, values, cv::MORPH_OPEN, line);
    cv::morphologyEx(values, values, cv::MORPH_CLOSE, line);
    for (int x = 0; x < cols; ++x)
        profile[x] = cvRound(values.at<float>(0, x));
}

// Grey above which a pixel is book rather than platform.
constexpr int kPlatformGrey = 55;

// Where a turned crop reaches past the photo, the turn fills it with black. A page that runs
// off the photo meets that fill, and a column's first page row there is the photo's border: a
// line leaning by the book's angle, which reads as an edge curling towards the corner.
class EdgeCutPhotoView
{
public:
    // `turn` takes photo pixels to the crop's; `photo` is the photo's size.
    EdgeCutPhotoView(const cv::Mat &turn, cv::Size photo) : size_(photo)
    {
        cv::Mat back;
        cv::invertAffineTransform(turn, back);
        back.convertTo(back, CV_64F);
        back_ = cv::Matx23d(back.ptr<double>());
    }

    // Whether crop pixel (x, y) shows the photo rather than the fill beyond it.
    bool shows(int x, int y) const
    {
        const double sx = back_(0, 0) * x + back_(0, 1) * y + back_(0, 2);
        const double sy = back_(1, 0) * x + back_(1, 1) * y + back_(1, 2);
        return sx >= 0.0 && sy >= 0.0 && sx <= size_.width - 1 && sy <= size_.height - 1;
    }

private:
    cv::Matx23d back_;
    cv::Size size_;
};

// Rows beyond a page row that must show the photo for it to count as the page's edge: the page
// in the binary crop reaches up to 3 rows past where the photo ends (the dilation grows it 4 rows
// downwards, the erosion takes 2 back, the bilinear turn blends one more).
constexpr int kEdgeCutClearance = 4;

// Per column of a binary crop, the first white row from the top within rows [0, topLimit] and
// from the bottom within rows [bottomLimit, rows), each only where the rows beyond it show the
// photo. A column without one repeats the last value found; columns before the first found take
// its value (-1 where no column has one).
void edgeProfiles(const cv::Mat &binary, const EdgeCutPhotoView &view, int topLimit, int bottomLimit,
                  std::vector<int> &top, std::vector<int> &bottom)
{
    const int rows = binary.rows;
    const int cols = binary.cols;
    top.assign(cols, -1);
    bottom.assign(cols, -1);
    int lastTop = -1;
    int lastBottom = -1;
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y <= topLimit && y < rows; ++y) {
            if (binary.at<uchar>(y, x) == 255) {
                if (view.shows(x, y - kEdgeCutClearance))
                    lastTop = y;
                break;
            }
        }
        for (int y = rows - 1; y >= bottomLimit && y >= 0; --y) {
            if (binary.at<uchar>(y, x) == 255) {
                if (view.shows(x, y + kEdgeCutClearance))
                    lastBottom = y;
                break;
            }
        }
        top[x] = lastTop;
        bottom[x] = lastBottom;
    }
    // A leading run without an edge longer than the end repair reaches would step from -1 to the
    // first edge row, which the rake scores as a bottom edge rising towards the corner.
    for (std::vector<int> *profile : {&top, &bottom}) {
        const auto first = std::find_if(profile->begin(), profile->end(), [](int v) { return v >= 0; });
        if (first != profile->end())
            std::fill(profile->begin(), first, *first);
    }
}

} // namespace

int RedLineDell::useBookBoderCutEdge(cv::Mat workPhoto, cv::RotatedRect &bookBox, int *edgeCut)
{
    const cv::RotatedRect box = BorderDetectFun::toLegacyRect(bookBox);
    const int w = static_cast<int>(box.size.width);
    const int h = static_cast<int>(box.size.height);
    const bool exchanged = !(box.angle > -45.0f);
    const float rotation = exchanged ? box.angle + 90.0f : box.angle;
    const int span = exchanged ? h : w;
    const int depth = exchanged ? w : h;

    // Crop bounds first: a box that gives no crop (no book, or off the picture) is left alone.
    const int halfSpan = span / 2;
    const int halfDepth = depth / 2;
    const int boxLeft = static_cast<int>(box.center.x - halfSpan);
    const int x0 = std::max(0, boxLeft);
    int x1 = static_cast<int>(box.center.x + halfSpan);
    if (x1 >= workPhoto.cols)
        x1 = workPhoto.cols - 1;
    const int y0 = std::max(0, static_cast<int>(box.center.y - halfDepth));
    int y1 = static_cast<int>(box.center.y + halfDepth);
    if (y1 >= workPhoto.rows)
        y1 = workPhoto.rows - 1;
    if (x1 <= x0 || y1 <= y0)
        return 1;

    // Only the crop of the turned picture is made: the turn shifted by the crop's corner.
    cv::Mat turn = cv::getRotationMatrix2D(box.center, rotation, 1.0);
    turn.at<double>(0, 2) -= x0;
    turn.at<double>(1, 2) -= y0;
    cv::Mat crop;
    RegionWarp::affine(workPhoto, crop, turn, cv::Rect(0, 0, x1 - x0, y1 - y0), cv::INTER_LINEAR, cv::Scalar::all(0));
    cv::Mat binary;
    cv::cvtColor(crop, binary, cv::COLOR_BGR2GRAY);
    cv::medianBlur(binary, binary, 3);
    cv::erode(binary, binary, cv::Mat(), cv::Point(-1, -1), 2);
    const cv::Mat wide = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 3), cv::Point(3, 2));
    cv::dilate(binary, binary, wide, cv::Point(3, 2), 2);
    cv::threshold(binary, binary, 30, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);

    const int rows = binary.rows;
    const int cols = binary.cols;
    const int limit = static_cast<int>(rows * 0.15);
    std::vector<int> top;
    std::vector<int> bottom;
    edgeProfiles(binary, EdgeCutPhotoView(turn, workPhoto.size()), limit, rows - limit, top, bottom);

    repairProfileEnds(top);
    repairProfileEnds(bottom);

    int start = -1;
    bookHorizionBorderCalByRake(top.data(), bottom.data(), cols, true, &start);
    if (start < 0)
        start = 0;
    int end = -1;
    bookHorizionBorderCalByRake(top.data(), bottom.data(), cols, false, &end);
    if (end < 1)
        end = cols;

    // The box hugs the page, so its crop is nearly all page and Otsu may split the paper from its
    // print: paper in the light's falloff then drops out, and the edges seem to bend where the
    // page lies flat. The page's outline against the platform, in a band beyond the box's top
    // and bottom, tells a curl from shading: an end where the outline shows no kink keeps its
    // columns. A box as tall as the picture has no such band and keeps its cuts.
    // The band reaches a tenth of the book's depth beyond the box: the box comes from the finger
    // stage's cut mask and can stop some rows short of the page's edge (a zone cut beside a
    // finger, the mask's smoothing), and the band must hold platform beyond the edge in every
    // column for its first book row to be the page's edge; a tenth is many times that shortfall
    // and still only the platform's strip above and below a book that fills the picture's width.
    const int margin = depth / 10;
    const int bandTop = std::max(0, y0 - margin);
    const int bandBottom = std::min(workPhoto.rows - 1, y1 + margin);
    if ((start > 0 || end < cols) && (bandTop < y0 || bandBottom > y1)) {
        cv::Mat bandTurn = cv::getRotationMatrix2D(box.center, rotation, 1.0);
        bandTurn.at<double>(0, 2) -= x0;
        bandTurn.at<double>(1, 2) -= bandTop;
        cv::Mat band;
        RegionWarp::affine(workPhoto, band, bandTurn, cv::Rect(0, 0, cols, bandBottom - bandTop), cv::INTER_LINEAR,
                           cv::Scalar::all(0));
        cv::cvtColor(band, band, cv::COLOR_BGR2GRAY);
        cv::medianBlur(band, band, 3);
        cv::threshold(band, band, kPlatformGrey, 255, cv::THRESH_BINARY);
        std::vector<int> outlineTop;
        std::vector<int> outlineBottom;
        edgeProfiles(band, EdgeCutPhotoView(bandTurn, workPhoto.size()), (y0 - bandTop) + limit,
                     band.rows - (bandBottom - y1) - limit, outlineTop, outlineBottom);
        repairProfileEnds(outlineTop);
        repairProfileEnds(outlineBottom);
        medianProfile(outlineTop);
        medianProfile(outlineBottom);
        levelProfileBumps(outlineTop);
        levelProfileBumps(outlineBottom);
        int curlStart = -1;
        bookHorizionBorderCalByRake(outlineTop.data(), outlineBottom.data(), cols, true, &curlStart);
        int curlEnd = -1;
        bookHorizionBorderCalByRake(outlineTop.data(), outlineBottom.data(), cols, false, &curlEnd);
        // Where the outline kinks, the cut goes no further in than that kink: the crop's shading
        // can carry Otsu's kink far past a narrow curl. A finger holding the side changes none of
        // this: it lies in the middle rows, away from both edges, and the page under and beside
        // it is content (refilled where the finger was), not curl.
        start = curlStart < 0 ? 0 : std::min(start, curlStart);
        end = curlEnd < 1 ? cols : std::max(end, curlEnd);
    }

    // Crop columns count from the picture's edge where the box runs off its left side.
    cutBookBox(bookBox, exchanged, span, cols, start, end, edgeCut, x0 - boxLeft);
    return 1;
}

void RedLineDell::repairProfileEnds(std::vector<int> &profile)
{
    const int k = static_cast<int>(profile.size() * 0.1);
    repairEnd(profile, k, true);
    repairEnd(profile, k, false);
}

void RedLineDell::cutBookBox(cv::RotatedRect &bookBox, bool exchanged, int span, int cols, int start, int end,
                             int *edgeCut, int offset)
{
    const cv::RotatedRect box = BorderDetectFun::toLegacyRect(bookBox);
    cv::Point2f corners[4];
    box.points(corners);
    cv::Point c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = cv::Point(static_cast<int>(corners[i].x), static_cast<int>(corners[i].y));
    cv::RotatedRect cut = box;
    cv::Point d;
    if (exchanged) {
        cut.size.height = static_cast<float>(end - start);
        d = c[0] - c[1];
    } else {
        cut.size.width = static_cast<float>(end - start);
        d = c[3] - c[0];
    }
    const float len = std::sqrt(static_cast<float>(d.x) * d.x + static_cast<float>(d.y) * d.y);
    if (!(len > 0.0f))
        throw BookRunAbort("degenerate book box");
    // The kept span's middle, measured from the box's middle along its side.
    const float f = ((start + offset) - (span - (end + offset))) / (2 * len);
    cut.center.x += d.x * f;
    cut.center.y += d.y * f;
    bookBox = cut;

    if (start > 15)
        edgeCut[0] = 0;
    if (cols - end > 15)
        edgeCut[1] = 0;
}

void RedLineDell::bookHorizionBorderCalByRake(const int *topProfile, const int *bottomProfile, int n,
                                              bool fromLeft, int *result)
{
    const int m = static_cast<int>(n * 0.125);
    if (m <= 40)
        return;
    std::vector<int> a(m);
    std::vector<int> b(m);
    for (int j = 0; j < m; ++j) {
        const int src = fromLeft ? j : n - 1 - j;
        a[j] = topProfile[src];
        b[j] = bottomProfile[src];
    }

    float bestTop = 1.7f;
    float bestBottom = 1.7f;
    int jTop = -1;
    int jBottom = -1;
    for (int j = 20; j <= m - 21; ++j) {
        float riseTop = 0.0f;
        float flatTop = 0.0f;
        float riseBottom = 0.0f;
        float flatBottom = 0.0f;
        for (int t = 0; t < 20; ++t) {
            riseTop += a[j - t] - a[j];
            flatTop += a[j] - a[j + t];
            riseBottom += b[j] - b[j - t];
            flatBottom += b[j + t] - b[j];
        }
        riseTop /= 20;
        flatTop /= 20;
        riseBottom /= 20;
        flatBottom /= 20;
        if (flatTop < 2.0f && riseTop - flatTop > bestTop) {
            bestTop = riseTop - flatTop;
            jTop = j;
        }
        if (flatBottom < 2.0f && riseBottom - flatBottom > bestBottom) {
            bestBottom = riseBottom - flatBottom;
            jBottom = j;
        }
    }

    const auto column = [&](int j) { return fromLeft ? j : n - 1 - j; };
    if (jTop >= 0 && jBottom >= 0)
        *result = (column(jTop) + column(jBottom)) / 2;
    else if (jTop >= 0)
        *result = column(jTop);
    else if (jBottom >= 0)
        *result = column(jBottom);
}
