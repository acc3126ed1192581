#include "RoughDetect.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "BookFinger.h"
#include "BorderDetectFun.h"
#include "RoughDetectPrint.h"

namespace {

// Paper against the dark platform.
cv::Mat bookMaskOf(const cv::Mat &working)
{
    cv::Mat grey;
    cv::cvtColor(working, grey, cv::COLOR_BGR2GRAY);
    // The legacy smoothing replicated the border.
    cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0.3, 0.3, cv::BORDER_REPLICATE);
    cv::threshold(grey, grey, 50, 255, cv::THRESH_BINARY);
    return grey;
}

} // namespace

// A book at the picture's edge or a tilted box gives a rectangle reaching outside the picture. It is
// clipped, and the box recentred on what is left: the page split crops about the box's centre, and
// the upright cut must be the same columns. The new centre is the picture point that the turn
// about the old one took to the clipped rectangle's middle, so a turn about it keeps the
// rectangle's content; a rectangle it leaves a little outside is narrowed on both sides.
bool RoughDetect::keepInside(cv::Size picture, cv::RotatedRect *box, cv::Rect *rect)
{
    const cv::Rect whole(0, 0, picture.width, picture.height);
    const cv::Rect clipped = *rect & whole;
    if (clipped.empty())
        return false;
    if (clipped == *rect)
        return true;
    const cv::Point2f middle(clipped.x + 0.5f * clipped.width, clipped.y + 0.5f * clipped.height);
    const cv::Mat back = cv::getRotationMatrix2D(box->center, -box->angle, 1.0);
    const cv::Point2f centre(
        static_cast<float>(back.at<double>(0, 0) * middle.x + back.at<double>(0, 1) * middle.y + back.at<double>(0, 2)),
        static_cast<float>(back.at<double>(1, 0) * middle.x + back.at<double>(1, 1) * middle.y + back.at<double>(1, 2)));
    const float halfW = std::min({0.5f * clipped.width, centre.x, picture.width - centre.x});
    const float halfH = std::min({0.5f * clipped.height, centre.y, picture.height - centre.y});
    if (halfW < 1.0f || halfH < 1.0f)
        return false;
    box->center = centre;
    box->size = cv::Size2f(2.0f * halfW, 2.0f * halfH);
    *rect = cv::Rect(static_cast<int>(centre.x - halfW), static_cast<int>(centre.y - halfH),
                     static_cast<int>(2.0f * halfW), static_cast<int>(2.0f * halfH)) & whole;
    return !rect->empty();
}

RoughDetect::RoughDetect() = default;

RoughDetect::~RoughDetect() = default;

cv::Size RoughDetect::workingSize(cv::Size picture)
{
    const double s = 1000.0 / picture.width;
    return cv::Size(static_cast<int>(picture.width * s), static_cast<int>(picture.height * s));
}

float RoughDetect::brightRatio(const cv::Mat &working)
{
    const int W = working.cols, H = working.rows;
    const int denominator = static_cast<int>(static_cast<double>(W * H) * 0.7 * 0.7);
    if (denominator <= 0)
        return 0.0f;
    int count = 0;
    for (int y = static_cast<int>(0.15 * H); y < 0.85 * H; ++y) {
        const cv::Vec3b *row = working.ptr<cv::Vec3b>(y);
        for (int x = static_cast<int>(0.15 * W); x < 0.85 * W; ++x)
            if (std::max({row[x][0], row[x][1], row[x][2]}) > 70)
                ++count;
    }
    return static_cast<float>(count / static_cast<double>(denominator));
}

int RoughDetect::detect(cv::Mat picture, cv::Mat &full, cv::Mat &left, cv::Mat &right,
                        int pageMode, int *blankFlags, int trim, int whiteTest, int fillFingers,
                        bool fingerCot)
{
    return flatten(picture, full, left, right, pageMode, blankFlags, trim, whiteTest, fillFingers, fingerCot).result;
}

RoughDetect::Flattening RoughDetect::flatten(cv::Mat picture, cv::Mat &full, cv::Mat &left, cv::Mat &right,
                                             int pageMode, int *blankFlags, int trim, int whiteTest,
                                             int fillFingers, bool fingerCot)
{
    Flattening run;
    run.result = -1;
    hold(picture);
    if (picture.cols <= 1000) {
        run.result = 0;
        return run;
    }
    if (picture.type() != CV_8UC3)
        return run;

    // A picture a few rows high has no working copy: there is no book in it.
    const cv::Size size = workingSize(picture.size());
    if (size.height < 1)
        return run;
    const double s = 1000.0 / picture.cols;
    cv::Mat working;
    cv::resize(picture, working, size, 0, 0, cv::INTER_LINEAR);
    if (brightRatio(working) < 0.13f)
        return run;

    cv::Mat bookMask = bookMaskOf(working);
    // On fabric, a towel or a light table the threshold takes the whole photo: the ground found by
    // its colour is cleared to the platform's black in the engine's pictures.
    const cv::Mat onGround = bookOffTheGround(working, bookMask);
    if (!onGround.empty()) {
        // Found by colour alone, a sheet turned a quarter (a receipt lying across a light desk)
        // looks like a book: its lines running down it tell it is no spread.
        if (linesRunDown(working, onGround))
            return run;
        clearGround(picture, working, onGround);
        bookMask = bookMaskOf(working);
    }
    UprightCut &upright = run.cut;
    FingerCut fingers;
    if (fingerCot) {
        cv::Mat fingerMask = cv::Mat::zeros(working.size(), CV_8UC1);
        cv::RotatedRect box = bookfinger::detectFingerCot(picture, working, fingerMask, static_cast<float>(s),
                                                          bookfinger::kNoLaserFingers);
        if (box.size.width == 0.0f || box.size.height == 0.0f || !coversABook(box, working.size()))
            return run;
        box = BorderDetectFun::toLegacyRect(box);
        float width = box.size.width, height = box.size.height, angle = box.angle;
        if (angle < -45.0f) {
            angle += 90.0f;
            const float oldWidth = width;
            width = static_cast<float>(static_cast<int>(height));
            height = oldWidth;
        }
        // As many rows of platform above and below the book as the road without cots keeps: five
        // working rows, 13 rows of the widest camera's photo, were taken by the page split for paper
        // running off the cut, and a spread lying wholly in the photo was refused.
        height += 2.0f * static_cast<float>(platformRows(working.cols));
        cv::RotatedRect fullBox(cv::Point2f(static_cast<float>(box.center.x / s),
                                            static_cast<float>(box.center.y / s)),
                                cv::Size2f(static_cast<float>(width / s), static_cast<float>(height / s)),
                                angle);
        cv::Rect fullRect(static_cast<int>((box.center.x - width * 0.5f) / s),
                          static_cast<int>((box.center.y - height * 0.5f) / s),
                          static_cast<int>(width / s), static_cast<int>(height / s));
        if (!keepInside(picture.size(), &fullBox, &fullRect))
            return run;
        upright = imageCutandAdjustDirection(picture, fullBox, fullRect);
    } else {
        if (!cutWithFingerStrips(working, bookMask, &fingers))
            return run;
        upright = uprightCut(picture, fingers, s);
    }

    // Pages that leave much of the photo's print behind are no result: the book found is not the one
    // the photo shows (warm paper taken for a hand, a corner taken for the book). The paper the photo
    // shows is then the book, as for a spread filling the photo; its "fingers" are not painted.
    // The finger search may have worked out the same working picture's print already.
    const cv::Mat print = fingers.print.empty() ? printOf(working) : fingers.print;
    const double held = printHeld(print, s, upright);
    if (held < kPrintHeld) {
        FingerCut paper;
        if (!cutPaper(working, &paper))
            return run;
        upright = uprightCut(picture, paper, s);
        const double again = printHeld(print, s, upright);
        if (again < kPrintHeld)
            return run;
    } else if (!fingerCot && fillFingers == 1) {
        paintFingerStrips(upright, fingers, s);
    }
    // Only pages mapped to their own borders may come of a cut whose edge slices lines of print.
    upright.edgeThroughPrint = edgeThroughPrint(print, s, upright);
    upright.onLightGround = !onGround.empty();

    run.split = bookSpread(upright, full, left, right, pageMode, blankFlags, trim, whiteTest);
    run.result = run.split.taken ? 0 : -1;
    return run;
}

RoughDetect::UprightCut RoughDetect::uprightCut(cv::Mat picture, const FingerCut &cut, double s)
{
    const cv::RotatedRect fullBox(cv::Point2f(static_cast<float>(cut.cutBox.center.x / s),
                                              static_cast<float>(cut.cutBox.center.y / s)),
                                  cut.cutBox.size, cut.cutBox.angle);
    const cv::Rect fullRect(static_cast<int>(cut.cutRect.x / s), static_cast<int>(cut.cutRect.y / s),
                            static_cast<int>(cut.cutRect.width / s), static_cast<int>(cut.cutRect.height / s));
    UprightCut upright = imageCutandAdjustDirection(picture, fullBox, fullRect);
    upright.unturnedAngle = cut.unturnedAngle;
    return upright;
}

int RoughDetect::printDisc(cv::Size working)
{
    // Wider than a letter's strokes at the working scale, narrow against the lines' spacing.
    return std::max(7, std::min(working.width, working.height) / 60) | 1;
}

cv::Mat RoughDetect::printOf(const cv::Mat &working)
{
    cv::Mat grey;
    cv::cvtColor(working, grey, cv::COLOR_BGR2GRAY);
    return roughprint::printStrokes(grey, printDisc(working.size()), roughprint::paperLevel(working));
}

namespace {

// The upright cut's corners in the working picture (clockwise from its top left); none without
// its turn.
std::vector<cv::Point2f> cutCorners(double s, const RoughDetect::UprightCut &upright)
{
    const cv::Size cut = upright.picture.size();
    if (upright.turn.empty() || cut.area() <= 0)
        return {};
    cv::Mat back;
    cv::invertAffineTransform(upright.turn, back);
    std::vector<cv::Point2f> corners = {{0.0f, 0.0f},
                                        {static_cast<float>(cut.width), 0.0f},
                                        {static_cast<float>(cut.width), static_cast<float>(cut.height)},
                                        {0.0f, static_cast<float>(cut.height)}};
    cv::transform(corners, corners, back);
    for (cv::Point2f &p : corners)
        p *= static_cast<float>(s);
    return corners;
}

} // namespace

double RoughDetect::printHeld(const cv::Mat &print, double s, const UprightCut &upright)
{
    const std::vector<cv::Point2f> corners = cutCorners(s, upright);
    return corners.empty() ? 0.0 : roughprint::shareInside(print, corners);
}

bool RoughDetect::edgeThroughPrint(const cv::Mat &print, double s, const UprightCut &upright)
{
    const std::vector<cv::Point2f> corners = cutCorners(s, upright);
    return !corners.empty() && roughprint::edgeThroughPrint(print, corners, printDisc(print.size()));
}

bool RoughDetect::cutPaper(cv::Mat working, FingerCut *out)
{
    cv::Mat mask = bookMaskOf(working);
    const cv::RotatedRect box = counterDetect(mask);
    if (box.size.width == 0.0f || box.size.height == 0.0f || !coversABook(box, working.size()))
        return false;
    cv::Mat labels = cv::Mat::zeros(working.size(), CV_8UC1);
    out->cutBox = cv::RotatedRect(cv::Point2f(0.0f, 0.0f), cv::Size2f(0.0f, 0.0f), 0.0f);
    imageCutandAdjust(working, mask, labels, box, &out->cutBox, &out->cutRect, &out->unturnedAngle);
    return true;
}

bool RoughDetect::coversABook(const cv::RotatedRect &box, cv::Size working)
{
    // A pocket book on the widest camera still covers about a twelfth.
    return 20.0 * box.size.width * box.size.height >= static_cast<double>(working.area());
}

bool RoughDetect::cutWithFingerStrips(cv::Mat working, cv::Mat bookMask, FingerCut *out)
{
    cv::Mat maskCopy = bookMask.clone();
    int count = 0;
    cv::Mat labels = fingerErase_TotalRigion(working, maskCopy, &count, &out->print);
    const cv::RotatedRect bookBox = counterDetect(maskCopy);
    if (bookBox.size.width == 0.0f || bookBox.size.height == 0.0f || !coversABook(bookBox, working.size()))
        return false;
    out->cutBox = cv::RotatedRect(cv::Point2f(0.0f, 0.0f), cv::Size2f(0.0f, 0.0f), 0.0f);
    const cv::Mat cut =
        imageCutandAdjust(working, bookMask, labels, bookBox, &out->cutBox, &out->cutRect, &out->unturnedAngle);
    const int c = cut.cols;
    out->leftStrip = fingerErase_RigionDetect(cut, labels, out->cutRect, count, 0, c / 8);
    out->rightStrip = fingerErase_RigionDetect(cut, labels, out->cutRect, count, c - c / 8, c);
    return true;
}

void RoughDetect::paintFingerStrips(const UprightCut &upright, const FingerCut &cut, double s)
{
    if (upright.picture.empty() || cut.leftStrip.empty() || cut.rightStrip.empty())
        return;
    const cv::Size stripSize(static_cast<int>(cut.leftStrip.cols / s), static_cast<int>(cut.leftStrip.rows / s));
    if (stripSize.area() <= 0)
        return;
    cv::Mat leftFull, rightFull;
    cv::resize(cut.leftStrip, leftFull, stripSize, 0, 0, cv::INTER_LINEAR);
    cv::resize(cut.rightStrip, rightFull, stripSize, 0, 0, cv::INTER_LINEAR);
    fingerErase_RigionFill(upright, leftFull, 0, leftFull.cols);
    const int cols = upright.picture.cols;
    fingerErase_RigionFill(upright, rightFull, cols - rightFull.cols, cols);
}

bool RoughDetect::holdsPrint(const cv::Mat &photo, const UprightCut &cut)
{
    const cv::Size size = workingSize(photo.size());
    if (size.height < 1)
        return false;
    cv::Mat working;
    cv::resize(photo, working, size, 0, 0, cv::INTER_LINEAR);
    return printHeld(printOf(working), 1000.0 / photo.cols, cut) >= kPrintHeld;
}
