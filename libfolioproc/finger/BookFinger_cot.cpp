// bookfinger: the book's outline and the fingers in finger cots that hold its side edges.
#include "BookFinger.h"
#include "ImageDellFun1.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

using bookfinger::rectElement;

namespace {

using Contours = std::vector<std::vector<cv::Point>>;

// Closes the gaps of a Canny edge image with tall, thin elements.
void closeTallEdges(cv::Mat edges)
{
    const cv::Mat thin = rectElement(3, 7);
    cv::dilate(edges, edges, thin, cv::Point(2, 4));
    cv::erode(edges, edges, rectElement(5, 9), cv::Point(3, 5));
    cv::dilate(edges, edges, thin, cv::Point(2, 4));
}

// The rounded tip: an ellipse w/2 wide and h high (the drawing call takes half-axes), so it spans
// the finger's rows and the last quarter of its length: a right finger without a strong edge
// beside it then starts at column 1, and a left tip ends 10 columns short of its edge.
cv::Size tipAxes(int w, int h)
{
    return cv::Size(w / 2 / 2, h / 2);
}

bool columnHasEdge(const cv::Mat &edges, int x)
{
    for (int y = 0; y < edges.rows; ++y)
        if (edges.at<uchar>(y, x) > 200)
            return true;
    return false;
}

// The cut beside a zone runs straight down the column where the gap beside the finger ends, so on
// a tilted book it also takes a wedge of the page along its side edge, which would tilt the box and
// be refilled as finger. Outside the finger's rows, the parts of the book that still touch the
// book's side of that column are page, not hand (the gap lies between the hand and the page):
// they go back into the cut mask. Without this a book lying aslant and held by a cot loses that
// wedge: its box turns away from the book's sides, the wedge's print is refilled as finger, and
// the laser lines are traced short of the page's edge.
void restorePageEdge(cv::Mat cut, const cv::Mat &bookMask, cv::Range outside, bool leftSide, cv::Range fingerRows)
{
    if (outside.size() <= 0)
        return;
    // Only the columns beyond the cut: nothing outside them could join their parts.
    cv::Mat beside = bookMask.colRange(outside).clone();
    const cv::Range rows(std::max(0, fingerRows.start), std::min(bookMask.rows, fingerRows.end));
    if (rows.size() > 0)
        beside.rowRange(rows).setTo(0);
    cv::Mat labels;
    const int n = cv::connectedComponents(beside, labels, 8, CV_32S);
    std::vector<bool> page(n, false);
    const int edgeColumn = leftSide ? labels.cols - 1 : 0;
    for (int y = 0; y < labels.rows; ++y)
        page[labels.at<int>(y, edgeColumn)] = true;
    page[0] = false;
    for (int y = 0; y < labels.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        uchar *out = cut.ptr<uchar>(y) + outside.start;
        for (int x = 0; x < labels.cols; ++x)
            if (page[l[x]])
                out[x] = 255;
    }
}

// The pixels of `work` whose colour passes `test`, grown as getInnerFinger grows the cot's colour.
template <typename Test>
cv::Mat grownColour(const cv::Mat &work, Test test)
{
    cv::Mat mask(work.size(), CV_8UC1);
    for (int y = 0; y < work.rows; ++y) {
        const cv::Vec3b *p = work.ptr<cv::Vec3b>(y);
        uchar *out = mask.ptr<uchar>(y);
        for (int x = 0; x < work.cols; ++x)
            out[x] = test(p[x]) ? 255 : 0;
    }
    cv::dilate(mask, mask, rectElement(9, 9), cv::Point(5, 5));
    return mask;
}

// Cot or skin coloured pixels.
cv::Mat handColour(const cv::Mat &work)
{
    return grownColour(work, [](const cv::Vec3b &p) { return bookfinger::isCot(p) || bookfinger::isSkin(p); });
}

// In the finger's rows a slanted book's edge runs through the cut columns too: from the column
// next to the cut outwards, each row's book pixels up to the gap or the hand are page, marked in
// `page`.
void restorePageRows(cv::Mat page, const cv::Mat &bookMask, const cv::Mat &hand, cv::Range outside, bool leftSide,
                     cv::Range fingerRows)
{
    if (outside.size() <= 0)
        return;
    const int first = leftSide ? outside.end - 1 : outside.start;
    const int step = leftSide ? -1 : 1;
    for (int y = std::max(0, fingerRows.start); y < std::min(page.rows, fingerRows.end); ++y) {
        const uchar *book = bookMask.ptr<uchar>(y);
        const uchar *skin = hand.ptr<uchar>(y);
        uchar *out = page.ptr<uchar>(y);
        for (int x = first; x >= outside.start && x < outside.end && book[x] && !skin[x]; x += step)
            out[x] = 255;
    }
}

// The zones are 65 columns wide, and a finger that reaches further onto the page leaves its tip
// outside its zone, on the page. Each cot-coloured blob (grown as in getInnerFinger) that meets a
// finger candidate joins the candidates whole.
void joinCotTips(const cv::Mat &work, cv::Mat candidates)
{
    cv::Mat colour = grownColour(work, bookfinger::isCot);
    bookfinger::keepBlobsMeeting(colour, candidates);
    cv::bitwise_or(candidates, colour, candidates);
}

} // namespace

namespace bookfinger {

void keepBlobsMeeting(cv::Mat blobs, const cv::Mat &marks)
{
    cv::Mat labels;
    const int count = cv::connectedComponents(blobs, labels, 8, CV_32S);
    std::vector<uchar> met(static_cast<size_t>(count), 0);
    for (int y = 0; y < blobs.rows; ++y) {
        const int *label = labels.ptr<int>(y);
        const uchar *mark = marks.ptr<uchar>(y);
        for (int x = 0; x < blobs.cols; ++x)
            if (label[x] > 0 && mark[x])
                met[static_cast<size_t>(label[x])] = 1;
    }
    for (int y = 0; y < blobs.rows; ++y) {
        const int *label = labels.ptr<int>(y);
        uchar *out = blobs.ptr<uchar>(y);
        for (int x = 0; x < blobs.cols; ++x)
            out[x] = met[static_cast<size_t>(label[x])] ? 255 : 0;
    }
}

CotSides findCotSides(const cv::Mat &band, int W)
{
    CotSides s{{0, 0}, {0, band.rows}, {W, 0}, {W, band.rows}};
    ImageDellFun1 imageHelper;
    for (const auto &contour : imageHelper.getCountour(band)) {
        if (contour.size() < 40)
            continue;
        const cv::Rect r = cv::boundingRect(contour);
        if (r.width <= 19 || r.height > 0.8 * band.rows)
            continue;
        const bool fromTop = r.y <= 5;
        if (!fromTop && r.y + r.height < band.rows - 5)
            continue;
        const bool leftSide = r.x + r.width < W / 2;
        const int column = leftSide ? r.x + r.width : r.x;
        CotSides::Corner &c = leftSide ? (fromTop ? s.leftTop : s.leftBottom) : (fromTop ? s.rightTop : s.rightBottom);
        // Strict: of equal edges the first region found stays.
        if (leftSide ? column > c.column : column < c.column) {
            c.column = column;
            c.row = fromTop ? r.y + r.height : r.y;
            getFingerTBBorder(band, contour, r, column, fromTop, leftSide, &c.row);
        }
    }
    return s;
}

CotZone cotZone(const CotSides &s, bool leftSide, cv::Size work, int bandTop, int bandRows)
{
    const int W = work.width, H = work.height;
    CotZone z;
    const int leftColumn = std::max(s.leftTop.column, s.leftBottom.column);
    // The larger on the right too: a right zone needs both a top and a bottom region.
    const int rightColumn = std::max(s.rightTop.column, s.rightBottom.column);
    const CotSides::Corner &top = leftSide ? s.leftTop : s.rightTop;
    const CotSides::Corner &bottom = leftSide ? s.leftBottom : s.rightBottom;
    z.cut = (leftSide ? leftColumn > 10 : rightColumn < W - 10) && bottom.row - top.row > 5;
    if (!z.cut)
        return z;
    const int zoneTop = std::max(0, top.row - 20) + bandTop;
    const int zoneBottom = (bottom.row + 20 < bandRows ? bottom.row + 20 : bandRows - 1) + bandTop;
    int x0, x1;
    if (leftSide) {
        x0 = leftColumn;
        x1 = leftColumn + 65 < W ? leftColumn + 65 : W - 1;
        z.outside = cv::Range(0, std::min(leftColumn, W));
    } else {
        x0 = std::max(0, rightColumn - 65);
        x1 = rightColumn < W ? rightColumn : W - 1;
        z.outside = cv::Range(x1, W);
    }
    z.zone = cv::Rect(x0, zoneTop, x1 - x0, zoneBottom - zoneTop) & cv::Rect(0, 0, W, H);
    const int tallTop = std::max(0, zoneTop - 40);
    const int tallBottom = zoneBottom + 40 < H ? zoneBottom + 40 : H - 1;
    z.tall = cv::Rect(z.zone.x, tallTop, z.zone.width, std::max(0, tallBottom - tallTop));
    return z;
}

} // namespace bookfinger

cv::RotatedRect bookfinger::detectFingerCot(cv::Mat source, cv::Mat maskImage, cv::Mat fingerMask, float scale,
                                            const FingerPolicy &policy)
{
    const bookfinger::WorkFrame frame = bookfinger::workFrameFor(fingerMask);
    const int W = frame.size.width, H = frame.size.height;
    cv::Mat work;
    cv::resize(source, work, frame.size, 0, 0, cv::INTER_LINEAR);
    cv::Mat grey;
    cv::cvtColor(work, grey, cv::COLOR_BGR2GRAY);

    cv::Mat edges = bookfinger::cannyEdges(work, 120, 360);
    cv::dilate(edges, edges, rectElement(5, 5), cv::Point(3, 3));
    const cv::Mat wide = rectElement(7, 7);
    cv::erode(edges, edges, wide, cv::Point(4, 4));
    cv::dilate(edges, edges, wide, cv::Point(4, 4));

    cv::Mat bookMask(frame.size, CV_8UC1);
    for (int y = 0; y < H; ++y) {
        const cv::Vec3b *colour = work.ptr<cv::Vec3b>(y);
        const uchar *g = grey.ptr<uchar>(y);
        const uchar *e = edges.ptr<uchar>(y);
        uchar *out = bookMask.ptr<uchar>(y);
        for (int x = 0; x < W; ++x) {
            const int b = colour[x][0], gr = colour[x][1], r = colour[x][2];
            const bool coloured = std::abs(r - b) > 21 || std::abs(b - gr) > 21;
            out[x] = e[x] > 200 ? 255 : g[x] > 55 ? 255 : g[x] <= 14 ? 0 : coloured ? 255 : 0;
        }
    }
    cv::medianBlur(bookMask, bookMask, 3);
    cv::erode(bookMask, bookMask, cv::Mat());
    cv::dilate(bookMask, bookMask, rectElement(6, 4), cv::Point(3, 2));
    ImageDellFun1 imageHelper;
    const std::vector<cv::Point> book = imageHelper.getMaxCountourByMat(bookMask);

    // Top and bottom of the book over its middle tenth.
    const int hw = static_cast<int>(W * 0.05);
    int bookHeight = 0, topRow = 0, bottomRow = 0;
    if (hw > 0) {
        double firstRows = 0, lastRows = 0;
        for (int x = W / 2 - hw; x < W / 2 + hw; ++x) {
            for (int y = 0; y < H; ++y)
                if (bookMask.at<uchar>(y, x) > 200) {
                    firstRows += y;
                    break;
                }
            for (int y = H - 1; y >= 2; --y)
                if (bookMask.at<uchar>(y, x) > 200) {
                    lastRows += y;
                    break;
                }
        }
        topRow = static_cast<int>(firstRows / (2 * hw));
        bottomRow = static_cast<int>(lastRows / (2 * hw));
        bookHeight = bottomRow - topRow;
    }
    cv::Mat cut = bookMask.clone();
    if (bookHeight <= 100)
        return bookfinger::boxToMaskFrame(counterDetect(bookMask), frame);

    // Band: the background inside the book's middle rows, where the gaps beside the fingers show.
    const cv::Rect R = cv::boundingRect(book);
    const int bandTop = std::max(0, static_cast<int>(topRow + 0.1 * bookHeight));
    const int bandBottom = std::min(H, static_cast<int>(bottomRow - 0.1 * bookHeight));
    cv::Mat band;
    cv::subtract(cv::Scalar(255), bookMask.rowRange(bandTop, bandBottom), band);
    band.colRange(0, std::min(R.x + 2, W)).setTo(0);
    band.colRange(std::max(0, R.x + R.width - 2), W).setTo(0);

    const bookfinger::CotSides sides = bookfinger::findCotSides(band, W);
    const cv::Mat hand = policy.cotOwnRows ? handColour(work) : cv::Mat();
    cv::Mat pageBeside = cv::Mat::zeros(frame.size, CV_8UC1);
    for (const bool leftSide : {true, false}) {
        const bookfinger::CotZone z = bookfinger::cotZone(sides, leftSide, frame.size, bandTop, band.rows);
        if (!z.cut)
            continue;
        const cv::Range fingerRows(z.zone.y, z.zone.y + z.zone.height);
        cut.colRange(z.outside).setTo(0);
        restorePageEdge(cut, bookMask, z.outside, leftSide, fingerRows);
        if (policy.cotOwnRows)
            restorePageRows(pageBeside, bookMask, hand, z.outside, leftSide, fingerRows);
        if (z.zone.area() <= 0)
            continue;
        const cv::Mat finger = getInnerFinger(work(z.zone), work(z.tall), true, leftSide, policy.cotOwnRows);
        cv::Mat zoneCut = cut(z.zone);
        cv::subtract(cv::Scalar(255), finger, zoneCut);
    }

    // Not finger either: the page beside the cut columns in the finger's rows.
    cv::bitwise_or(cut, pageBeside, pageBeside);
    cv::Mat candidates;
    cv::subtract(bookMask, pageBeside, candidates);
    joinCotTips(work, candidates);
    const cv::RotatedRect box = counterDetect(cut);
    return finishFingerRegions(source, maskImage, fingerMask, scale, work, candidates, box, policy);
}

void bookfinger::getFingerTBBorder(cv::Mat image, std::vector<cv::Point> contour, cv::Rect box, int /*column*/,
                                   bool fromTop, bool leftSide, int *row)
{
    cv::Mat filled = cv::Mat::zeros(image.size(), CV_8UC1);
    cv::drawContours(filled, std::vector<std::vector<cv::Point>>{contour}, 0, cv::Scalar(255), cv::FILLED);
    if (box.width <= 6)
        return;
    // From 7 columns inside the edge that faces the book, away from it; rows from the band's
    // middle outwards.
    const int n = box.width - 7;
    for (int i = 0; i < n; ++i) {
        const int x = leftSide ? box.x + box.width - 7 - i : box.x + 7 + i;
        if (x < 0 || x >= filled.cols)
            continue;
        for (int j = 0; j < box.height; ++j) {
            const int y = fromTop ? box.y + box.height - j : box.y + j;
            if (y < 0 || y >= filled.rows)
                continue;
            if (filled.at<uchar>(y, x)) {
                *row = y;
                return;
            }
        }
    }
}

cv::Mat bookfinger::getInnerFinger(cv::Mat zone, cv::Mat tallZone, bool colourCot, bool leftSide, bool ownRows)
{
    cv::Mat finger = cv::Mat::zeros(zone.size(), CV_8UC1);
    for (int y = 0; y < zone.rows; ++y) {
        const cv::Vec3b *p = zone.ptr<cv::Vec3b>(y);
        uchar *out = finger.ptr<uchar>(y);
        for (int x = 0; x < zone.cols; ++x)
            out[x] = (colourCot ? bookfinger::isCot(p[x]) : bookfinger::isSkin(p[x])) ? 255 : 0;
    }
    if (!colourCot) {
        cv::dilate(finger, finger, rectElement(4, 4), cv::Point(2, 2));
        return finger;
    }
    cv::dilate(finger, finger, rectElement(9, 9), cv::Point(5, 5));

    cv::Mat zoneEdges = bookfinger::cannyEdges(zone, 100, 300);
    closeTallEdges(zoneEdges);
    cv::Mat tallEdges;
    if (!tallZone.empty()) {
        tallEdges = bookfinger::cannyEdges(tallZone, 100, 300);
        closeTallEdges(tallEdges);
    }

    // The edge blob that touches the zone's outer side: the finger's outline.
    ImageDellFun1 imageHelper;
    const Contours contours = imageHelper.getCountour(zoneEdges);
    int chosen = -1, chosenArea = 0;
    for (int i = 0; i < static_cast<int>(contours.size()); ++i) {
        const cv::Rect r = cv::boundingRect(contours[i]);
        const bool outer = leftSide ? r.x <= 2 : r.x + r.width >= zone.cols - 3;
        if (outer && r.area() > chosenArea) {
            chosen = i;
            chosenArea = r.area();
        }
    }
    if (chosen < 0)
        return finger;
    zoneEdges.setTo(0);
    cv::drawContours(zoneEdges, contours, chosen, cv::Scalar(255), cv::FILLED);
    // The cot's colour blobs that the outline meets, each whole: the outline is the fingers' rim,
    // open where they leave the zone, so it seldom holds their inside, and a hand has more than
    // one finger. An outline that meets no cot colour is not the finger's (the book's own side
    // edge along the zone): the colour is all there is to go by, as when no outline touches the side.
    const cv::Mat colour = finger.clone();
    bookfinger::keepBlobsMeeting(finger, zoneEdges);
    if (cv::countNonZero(finger) == 0)
        return colour;
    const cv::Rect cb = cv::boundingRect(contours[chosen]);
    // Columns from `from` towards `to` (excluded); none when `from` lies beyond it already (an
    // outline that reaches the zone's far side).
    auto edgeColumn = [&](int from, int to, int step) {
        for (int x = from; step > 0 ? x < to : x > to; x += step)
            if (!tallEdges.empty() && x >= 0 && x < tallEdges.cols && columnHasEdge(tallEdges, x))
                return x;
        return -1;
    };
    const int c = leftSide ? edgeColumn(cb.x + cb.width + 1, zone.cols, 1) : edgeColumn(cb.x - 1, -1, -1);

    // The finger runs on from its cot to the first strong edge towards the book: a rounded tip,
    // over the rows of all the cots and 6 more each way, or one per cot over its own rows when the
    // page beside the fingers is kept (the page between two fingers stays page).
    std::vector<cv::Rect> cotBoxes;
    if (ownRows) {
        cv::Mat labels, stats, centres;
        const int blobs = cv::connectedComponentsWithStats(finger, labels, stats, centres, 8, CV_32S);
        for (int i = 1; i < blobs; ++i)
            cotBoxes.emplace_back(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                                  stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
    } else {
        std::vector<cv::Point> marked;
        cv::findNonZero(finger, marked);
        cotBoxes.push_back(cv::boundingRect(marked));
    }
    for (const cv::Rect &fb : cotBoxes) {
        const int y0 = ownRows ? fb.y : fb.y - 6;
        const int h = ownRows ? fb.height : fb.height + 12;
        if (leftSide) {
            const int tip = c >= 0 ? c - 10 : zone.cols - 10;
            const int w = tip - fb.x;
            if (w < 0)
                continue;
            cv::ellipse(finger, cv::Point(static_cast<int>(fb.x + 0.75 * w), y0 + h / 2), tipAxes(w, h), 0, 0, 360,
                        cv::Scalar(255), cv::FILLED);
            cv::rectangle(finger, cv::Rect(fb.x, y0, static_cast<int>(0.75 * w), h), cv::Scalar(255), cv::FILLED);
        } else {
            const int edge = c >= 0 ? c + 1 : 1;
            const int w = fb.x + fb.width - edge;
            if (w < 0)
                continue;
            const int cx = edge + w / 4;
            cv::ellipse(finger, cv::Point(cx, y0 + h / 2), tipAxes(w, h), 0, 0, 360, cv::Scalar(255), cv::FILLED);
            cv::rectangle(finger, cv::Rect(cx, y0, w, h), cv::Scalar(255), cv::FILLED);
        }
    }
    return finger;
}
