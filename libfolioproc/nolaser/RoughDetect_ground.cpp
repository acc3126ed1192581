// The book on a ground that is not dark (fabric, a towel, a light table): the threshold that
// parts paper from the dark platform takes the whole photo there.
#include "RoughDetect.h"

#include <algorithm>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BookFinger.h"
#include "RoughDetectPrint.h"

namespace {

// Columns the ground is modelled on at: the book's outline needs no more, and the colour
// models' fitting grows with the pixels.
constexpr double kGroundWidth = 320.0;

// Colour distance (CIE Lab, Delta E 1976) within which a pixel passes for the paper: about the
// paper's own spread from its lit middle to its shaded edges; ground beside a book (grey fabric, a
// towel, light wood) lies 20 and more away on most of its pixels.
constexpr double kPaperDistance = 10.0;
// Colour distance from the paper beyond which a pixel is surely no paper: where ground lies.
constexpr double kGroundDistance = 20.0;

// The book mask's threshold (50) is the platform's for paper at this level and brighter: a photo
// taken darker shows its platform darker in proportion, and ground as light against its paper is
// no platform.
constexpr double kPlatformPaper = 230.0;

// Pixels lighter than the dark platform, against the photo's paper: the book mask itself
// where the paper is lit as the platform's threshold takes it.
cv::Mat lighterThanPlatform(const cv::Mat &working, const cv::Mat &bookMask)
{
    const double paper = roughprint::paperLevel(working);
    if (paper >= kPlatformPaper)
        return bookMask;
    cv::Mat grey;
    cv::cvtColor(working, grey, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0.3, 0.3, cv::BORDER_REPLICATE);
    cv::threshold(grey, grey, 50.0 * paper / kPlatformPaper, 255, cv::THRESH_BINARY);
    return grey;
}

// Parts of a book's outline whose rows are narrower than a twentieth of the photo over more than a
// sixth of that (the rods of a cradle standing out below the book) are no paper: a page is wider
// wherever it runs. A book lying aslant narrows so at its corners too, over a few rows only.
void dropNarrowParts(cv::Mat outline)
{
    const int narrow = std::max(3, outline.cols / 20) | 1;
    cv::Mat wide, labels, stats, centroids;
    cv::morphologyEx(outline, wide, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(narrow, 1)));
    const int n = cv::connectedComponentsWithStats(outline & ~wide, labels, stats, centroids, 8, CV_32S);
    std::vector<uchar> drop(n, 0);
    for (int i = 1; i < n; ++i)
        drop[i] = 6 * stats.at<int>(i, cv::CC_STAT_HEIGHT) >= narrow;
    for (int y = 0; y < outline.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        uchar *o = outline.ptr<uchar>(y);
        for (int x = 0; x < outline.cols; ++x)
            if (drop[l[x]])
                o[x] = 0;
    }
}

double shareOn(const cv::Mat &mask, const cv::Mat &where)
{
    const int n = cv::countNonZero(where);
    return n > 0 ? cv::countNonZero(mask & where) / static_cast<double>(n) : 0.0;
}

} // namespace

cv::Mat RoughDetect::bookOffTheGround(const cv::Mat &working, const cv::Mat &bookMask)
{
    const int W = working.cols, H = working.rows;
    const cv::Mat lit = lighterThanPlatform(working, bookMask);
    const int band = std::max(4, std::min(W, H) / 40);
    if (W <= 2 * band || H <= 2 * band)
        return cv::Mat();
    cv::Mat ring(working.size(), CV_8UC1, cv::Scalar(255));
    ring(cv::Rect(band, band, W - 2 * band, H - 2 * band)).setTo(0);
    // A platform dark against the paper shows round the book: the threshold has found it.
    if (shareOn(lit, ring) < kGroundShown)
        return cv::Mat();
    // Paper round most of the photo: the book fills it, and there is no ground to part it from.
    const cv::Mat paperDistance = distanceToPaper(working);
    if (shareOn(paperDistance < kPaperDistance, ring) > kPaperRing)
        return cv::Mat();

    // Paper against the ground by their colours and the outline's shortness (a graph cut): the
    // band round the photo starts as ground, the rest as the book, and a patch in the middle, where
    // a spread's gutter lies, is the book. The photo's outermost line is held as ground: a book
    // running off the photo loses that line and nothing more.
    const double k = kGroundWidth / W;
    cv::Mat small;
    cv::resize(working, small, cv::Size(), k, k, cv::INTER_AREA);
    if (small.cols < 20 || small.rows < 20)
        return cv::Mat();
    const int b = std::max(2, static_cast<int>(band * k));
    cv::Mat frameLine = cv::Mat::zeros(small.size(), CV_8UC1);
    cv::rectangle(frameLine, cv::Rect(0, 0, small.cols, small.rows), cv::Scalar(255), 1);
    cv::Mat paper;
    cv::resize(lit, paper, small.size(), 0, 0, cv::INTER_AREA);
    const auto bookOf = [&](const cv::Mat &heldAsGround) {
        cv::Mat labels(small.size(), CV_8UC1, cv::Scalar(cv::GC_PR_BGD));
        labels(cv::Rect(b, b, small.cols - 2 * b, small.rows - 2 * b)).setTo(cv::GC_PR_FGD);
        labels.setTo(cv::GC_BGD, heldAsGround);
        labels(cv::Rect(small.cols * 2 / 5, small.rows * 2 / 5, small.cols / 5, small.rows / 5)).setTo(cv::GC_FGD);
        // The colour models start from k-means on the library's random generator: a fixed seed
        // gives one photo one outline, whatever ran before.
        const cv::RNG saved = cv::theRNG();
        cv::theRNG() = cv::RNG(0x5eed);
        cv::Mat groundModel, bookModel;
        cv::grabCut(small, labels, cv::Rect(), groundModel, bookModel, 4, cv::GC_INIT_WITH_MASK);
        cv::theRNG() = saved;
        cv::Mat book = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
        cv::resize(book, book, working.size(), 0, 0, cv::INTER_LINEAR);
        cv::threshold(book, book, 127, 255, cv::THRESH_BINARY);
        return book;
    };
    // A book running off the photo brings its paper to the photo's edge, and that paper held as
    // ground would teach the ground's colours the page's shaded margin, to be cleared off the page
    // with the print on it. So the edge is first held as ground only where it is as dark as the
    // platform; where the ground then met at the edge is mostly that dark, the photo is the dark
    // platform with the book running off it, and the threshold has found the book.
    cv::Mat edge(working.size(), CV_8UC1, cv::Scalar(0));
    cv::rectangle(edge, cv::Rect(0, 0, W, H), cv::Scalar(255), 1);
    edge &= bookOf(frameLine & (paper < 128)) == 0;
    if (2 * cv::countNonZero(edge & (lit == 0)) > cv::countNonZero(edge))
        return cv::Mat();
    // Only the edge's pixels that are surely no paper are held as ground: a page corner reaching
    // the edge, its shade near the ground's colour, held there would teach the ground's colours the
    // page's shaded corner, and the corner would be cleared with its last lines.
    cv::Mat surelyGround;
    cv::resize(paperDistance >= kGroundDistance, surelyGround, small.size(), 0, 0, cv::INTER_NEAREST);
    const cv::Mat book = bookOf(frameLine & surelyGround);
    // The paper reaching round the photo on every side: the book fills the frame, and the photo
    // is the book as the threshold found it.
    if (shareOn(book, ring) > kGroundFilled)
        return cv::Mat();
    cv::Mat outline = finerOutline(working, book, static_cast<int>(1.0 / k + 1.0));
    dropNarrowParts(outline);
    return outline;
}

// The outline of the coarse cut to a working pixel: each pixel near it goes to the side whose colour
// round it (the book's within, the ground's without) it is nearer to. Print near the book's edge,
// taken for ground, is a hole inside the book and filled; only ground the photo's edge reaches is
// ground.
cv::Mat RoughDetect::finerOutline(const cv::Mat &working, const cv::Mat &coarse, int cell)
{
    const int r = 2 * cell;
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * r + 1, 2 * r + 1));
    cv::Mat inside, outside;
    cv::erode(coarse, inside, square);
    cv::dilate(coarse, outside, square);
    cv::bitwise_not(outside, outside);
    cv::Mat colour;
    working.convertTo(colour, CV_32FC3);
    // Mean colour of one side round each pixel, from the pixels of that side alone.
    const auto sideColour = [&](const cv::Mat &side) {
        cv::Mat sum, weight;
        cv::Mat masked = cv::Mat::zeros(colour.size(), colour.type());
        colour.copyTo(masked, side);
        const cv::Size window(4 * r + 1, 4 * r + 1);
        cv::boxFilter(masked, sum, -1, window, cv::Point(-1, -1), false);
        side.convertTo(weight, CV_32F, 1.0 / 255.0);
        cv::boxFilter(weight, weight, -1, window, cv::Point(-1, -1), false);
        cv::Mat weight3;
        cv::merge(std::vector<cv::Mat>{weight, weight, weight}, weight3);
        cv::divide(sum, cv::max(weight3, 1e-3), sum);
        return sum;
    };
    const cv::Mat bookColour = sideColour(inside);
    const cv::Mat groundColour = sideColour(outside);
    cv::Mat book = inside.clone();
    for (int y = 0; y < working.rows; ++y) {
        const uchar *in = inside.ptr<uchar>(y);
        const uchar *out = outside.ptr<uchar>(y);
        const cv::Vec3f *p = colour.ptr<cv::Vec3f>(y);
        const cv::Vec3f *b = bookColour.ptr<cv::Vec3f>(y);
        const cv::Vec3f *g = groundColour.ptr<cv::Vec3f>(y);
        uchar *o = book.ptr<uchar>(y);
        for (int x = 0; x < working.cols; ++x) {
            if (in[x] || out[x])
                continue;
            const cv::Vec3f db = p[x] - b[x], dg = p[x] - g[x];
            if (db.dot(db) <= dg.dot(dg))
                o[x] = 255;
        }
    }
    cv::medianBlur(book, book, 5);
    // Ground is what the photo's edge reaches through ground; the rest is the book.
    cv::Mat ground(book.rows + 2, book.cols + 2, CV_8UC1, cv::Scalar(255));
    cv::Mat groundInside = ground(cv::Rect(1, 1, book.cols, book.rows));
    cv::bitwise_not(book, groundInside);
    cv::floodFill(ground, cv::Point(0, 0), cv::Scalar(128));
    cv::Mat filled = groundInside != 128;
    // Bits the colours alone gave the book, apart from what the coarse cut held for certain (light
    // ground beyond a dark cover's edge), are ground: beside the cover they made it read as print.
    bookfinger::keepBlobsMeeting(filled, inside);
    return filled;
}

void RoughDetect::clearGround(cv::Mat picture, cv::Mat working, const cv::Mat &book)
{
    working.setTo(cv::Scalar::all(0), book == 0);
    cv::Mat large;
    cv::resize(book, large, picture.size(), 0, 0, cv::INTER_LINEAR);
    picture.setTo(cv::Scalar::all(0), large < 128);
}

cv::Mat RoughDetect::distanceToPaper(const cv::Mat &working)
{
    // The print smoothed away: a letter is no ground.
    cv::Mat smooth;
    cv::medianBlur(working, smooth, 5);
    cv::Mat lab;
    smooth.convertTo(lab, CV_32F, 1.0 / 255.0);
    cv::cvtColor(lab, lab, cv::COLOR_BGR2Lab);
    // The paper: the brightest three tenths of the photo's middle, where a book lies.
    const cv::Rect middle(working.cols * 3 / 10, working.rows * 3 / 10, working.cols * 2 / 5, working.rows * 2 / 5);
    cv::Mat grey;
    cv::cvtColor(smooth(middle), grey, cv::COLOR_BGR2GRAY);
    cv::Mat sorted = grey.clone().reshape(1, 1);
    cv::sort(sorted, sorted, cv::SORT_ASCENDING);
    const int level = sorted.at<uchar>(0, sorted.cols * 7 / 10);
    const cv::Scalar paper = cv::mean(lab(middle), grey >= level);
    cv::Mat distance;
    cv::subtract(lab, paper, distance);
    cv::multiply(distance, distance, distance);
    cv::transform(distance, distance, cv::Matx13f(1.0f, 1.0f, 1.0f));
    cv::sqrt(distance, distance);
    return distance;
}

bool RoughDetect::linesRunDown(const cv::Mat &working, const cv::Mat &book)
{
    // Inside the book, clear of its outline, whose shade would read as strokes.
    cv::Mat inside;
    const int margin = std::max(3, working.cols / 100);
    cv::erode(book, inside, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * margin + 1, 2 * margin + 1)));
    const cv::Mat print = printOf(working) & inside;
    // Letters a word apart join into a streak along their line: a line of print is a streak many
    // times longer than it is thick; across it, the gap between lines keeps lines apart.
    const int join = std::max(3, working.cols / 110);
    const int least = std::max(20, working.cols / 16);
    const auto streaks = [&](cv::Size kernel, bool along) {
        cv::Mat joined, labels, stats, centroids;
        cv::morphologyEx(print, joined, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, kernel));
        const int n = cv::connectedComponentsWithStats(joined, labels, stats, centroids, 8, CV_32S);
        int count = 0;
        for (int i = 1; i < n; ++i) {
            const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
            const int length = along ? w : h, thickness = along ? h : w;
            if (length >= least && length >= kLineAspect * thickness)
                ++count;
        }
        return count;
    };
    const int across = streaks(cv::Size(join, 1), true);
    const int down = streaks(cv::Size(1, join), false);
    return down >= kFewestLines && down > kLinesDown * across;
}

