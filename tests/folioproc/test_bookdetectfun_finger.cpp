// Book and bare-finger detection on drawn pictures and hand-made masks.
#include "BookFinger.h"
#include "fingershare.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

const cv::Scalar kPaper(200, 205, 210);
const cv::Scalar kSkin(120, 145, 200);

struct Detected
{
    cv::RotatedRect box;
    cv::Mat source, sourceBefore, maskImage, maskImageBefore, fingerMask;
};

// machine: the parameter set loaded first (-1: none).
Detected detect(const cv::Mat &picture, cv::Size maskSize, bool cot = false, int machine = -1)
{
    Detected d;
    d.sourceBefore = picture.clone();
    d.source = picture.clone();
    cv::resize(picture, d.maskImage, maskSize, 0, 0, cv::INTER_LINEAR);
    d.maskImageBefore = d.maskImage.clone();
    d.fingerMask = cv::Mat::zeros(maskSize, CV_8UC1);
    const float scale = static_cast<float>(maskSize.height / static_cast<double>(picture.rows));
    BookDetectFun book;
    if (machine >= 0)
        book.setMachineParam(machine);
    const bookfinger::FingerPolicy policy = bookfinger::atMachineResolution(bookfinger::kLaserFingers, book.columnsPerMm(), book.rowsPerMm());
    d.box = cot ? bookfinger::detectFingerCot(d.source, d.maskImage, d.fingerMask, scale, policy)
                : bookfinger::detectFinger(d.source, d.maskImage, d.fingerMask, scale, policy);
    return d;
}

bool same(const cv::Mat &a, const cv::Mat &b)
{
    return cv::norm(a, b, cv::NORM_INF) == 0;
}

// Sides of a box whatever its angle form, longer first.
std::pair<float, float> sides(const cv::RotatedRect &box)
{
    return {std::max(box.size.width, box.size.height), std::min(box.size.width, box.size.height)};
}

TEST(BookFingerTest, bookMaskRules)
{
    struct Case
    {
        const char *name;
        cv::Scalar bgr;
        bool book;
    };
    for (const Case &c : {Case{"grey56", {56, 56, 56}, true}, Case{"grey55_differences21", {39, 55, 60}, false},
                         Case{"grey55_difference22", {36, 57, 58}, true}, Case{"grey14_red", {0, 0, 47}, false}}) {
        cv::Mat picture = cv::Mat::zeros(400, 400, CV_8UC3);
        cv::rectangle(picture, cv::Rect(100, 80, 200, 250), c.bgr, cv::FILLED);
        const Detected d = detect(picture, picture.size());
        EXPECT_EQ(d.box.size.area() > 0, c.book) << c.name;
    }
}

TEST(BookFingerTest, workingFrameFrom1001Rows)
{
    // A book split by a 5-pixel gap: at its own size the gap stays open and the box is the wider
    // half's; at 800 x 600 it closes and the box is the whole book's.
    for (const int rows : {1000, 1001}) {
        cv::Mat picture = cv::Mat::zeros(rows, 1333, CV_8UC3);
        cv::rectangle(picture, cv::Rect(300, 200, 700, 500), kPaper, cv::FILLED);
        picture.colRange(700, 705).setTo(0);
        const Detected d = detect(picture, picture.size());
        EXPECT_NEAR(d.box.boundingRect().width, rows == 1000 ? 400 : 700, 8) << rows;
    }
}

TEST(BookFingerTest, wideFrameScalesEachAxisByItself)
{
    // 1920 x 1080: x back by 2.4, y by 1.8; one factor for both would put y 33 % off.
    cv::Mat picture = cv::Mat::zeros(1080, 1920, CV_8UC3);
    cv::rectangle(picture, cv::Rect(460, 140, 1000, 800), kPaper, cv::FILLED);
    for (const bool cot : {false, true}) {
        const Detected d = detect(picture, picture.size(), cot);
        EXPECT_NEAR(d.box.center.x, 960, 6) << cot;
        EXPECT_NEAR(d.box.center.y, 540, 6) << cot;
        const auto [longer, shorter] = sides(d.box);
        EXPECT_NEAR(longer, 1000, 10) << cot;
        EXPECT_NEAR(shorter, 800, 10) << cot;
    }
}

TEST(BookFingerTest, noBookGivesTheZeroBoxAndTouchesNothing)
{
    const cv::Mat black = cv::Mat::zeros(1200, 1600, CV_8UC3);
    for (const bool cot : {false, true}) {
        for (const cv::Size maskSize : {cv::Size(1600, 1200), cv::Size(400, 300)}) {
            Detected d;
            ASSERT_NO_THROW(d = detect(black, maskSize, cot));
            EXPECT_EQ(d.box.size.area(), 0.0f);
            EXPECT_EQ(d.box.center, cv::Point2f(0, 0));
            EXPECT_EQ(cv::countNonZero(d.fingerMask), 0);
            EXPECT_TRUE(same(d.source, d.sourceBefore));
            EXPECT_TRUE(same(d.maskImage, d.maskImageBefore));
        }
    }
}

TEST(BookFingerTest, counterDetectKeepsTheFirstOfEqualOutlines)
{
    EXPECT_EQ(bookfinger::counterDetect(cv::Mat::zeros(100, 100, CV_8UC1)).size.area(), 0.0f);

    cv::Mat mask = cv::Mat::zeros(200, 200, CV_8UC1);
    mask(cv::Rect(20, 20, 41, 21)).setTo(255);  // 40 x 20 between its outer pixels
    mask(cv::Rect(120, 120, 21, 41)).setTo(255); // 20 x 40
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    ASSERT_EQ(contours.size(), 2u);
    const cv::Point2f first = cv::minAreaRect(contours[0]).center;
    const cv::RotatedRect box = bookfinger::counterDetect(mask);
    EXPECT_EQ(box.center, first);
    EXPECT_GE(box.angle, -90.0f);
    EXPECT_LT(box.angle, 0.0f);
}

TEST(BookFingerTest, outlineSpanOf29ColumnsIsTheCandidateMask)
{
    for (const int span : {29, 30}) {
        cv::Mat bookMask = cv::Mat::zeros(100, 200, CV_8UC1);
        bookMask(cv::Rect(50, 20, span + 1, 40)).setTo(255);
        const cv::Mat before = bookMask.clone();
        const cv::Mat candidates = bookfinger::fingerErase_TotalRigion(cv::Mat::zeros(100, 200, CV_8UC3), bookMask);
        EXPECT_EQ(cv::countNonZero(candidates) > 0, span == 29) << span;
        EXPECT_TRUE(same(bookMask, before)) << span;
    }
}

TEST(BookFingerTest, skinRatioOfAStrip)
{
    cv::Mat colour(1, 400, CV_8UC3, kPaper);
    cv::Mat mask = cv::Mat::zeros(1, 400, CV_8UC1);
    mask.colRange(0, 299).setTo(255);
    EXPECT_EQ(bookfinger::fingerErase_TotalRigionRedRatio(colour, mask), 1.0f) << "299 pixels";

    mask.colRange(0, 300).setTo(255);
    colour.colRange(0, 195).setTo(kSkin);
    const float r195 = bookfinger::fingerErase_TotalRigionRedRatio(colour, mask);
    EXPECT_LT(static_cast<double>(r195), 0.65) << "195 / 300 kept as a float";
    colour.colRange(0, 196).setTo(kSkin);
    EXPECT_GE(static_cast<double>(bookfinger::fingerErase_TotalRigionRedRatio(colour, mask)), 0.65);
}

// A paper book `width` columns wide with a hand 40 columns wide and 60 rows tall on each side.
struct HandsScene
{
    cv::Mat colour, mask;
};

HandsScene handsScene(int width)
{
    HandsScene s;
    const int left = 50;
    s.colour = cv::Mat::zeros(400, left + width + 60, CV_8UC3);
    cv::rectangle(s.colour, cv::Rect(left, 50, width, 300), kPaper, cv::FILLED);
    cv::rectangle(s.colour, cv::Rect(10, 150, 40, 60), kSkin, cv::FILLED);
    cv::rectangle(s.colour, cv::Rect(left + width, 170, 40, 60), kSkin, cv::FILLED);
    cv::Mat grey;
    cv::cvtColor(s.colour, grey, cv::COLOR_BGR2GRAY);
    s.mask = grey > 55;
    return s;
}

TEST(BookFingerTest, bookEdges199ColumnsApartMarkNothing)
{
    for (const int apart : {199, 200}) {
        HandsScene s = handsScene(apart + 1);
        const cv::Mat before = s.mask.clone();
        const cv::Mat fingers = bookfinger::fingerErase_TotalRigion(s.colour, s.mask);
        const bool marked = apart == 200;
        EXPECT_EQ(cv::countNonZero(fingers.colRange(0, 50)) > 0, marked) << apart;
        EXPECT_EQ(cv::countNonZero(fingers.colRange(fingers.cols - 60, fingers.cols)) > 0, marked) << apart;
        EXPECT_EQ(same(s.mask, before), !marked) << apart;
        if (marked) {
            EXPECT_EQ(cv::countNonZero(s.mask.colRange(0, 45)), 0) << "hands cleared from the book mask";
        }
    }

    // Through the detector the box is then the whole blob, hands and book.
    // (The detector's cleaning widens the book by 3 columns.)
    const Detected d = detect(handsScene(190).colour, cv::Size(300, 400));
    EXPECT_EQ(cv::countNonZero(d.fingerMask), 0);
    EXPECT_TRUE(same(d.source, d.sourceBefore));
    EXPECT_NEAR(d.box.boundingRect().width, 272, 6);
}

// A page of 500 x 400 on a dark desk of 900 x 600, the hand tests' scene before the hands.
cv::Mat pageOnDesk()
{
    cv::Mat picture = cv::Mat::zeros(600, 900, CV_8UC3);
    cv::rectangle(picture, cv::Rect(200, 100, 500, 400), kPaper, cv::FILLED);
    return picture;
}

// A book held with one hand: the finger is found and refilled on that side, the other side is
// left alone, and the box is the book's without the hand.
TEST(BookFingerTest, oneHandIsFoundOnItsSideOnly)
{
    for (const bool leftHand : {true, false}) {
        SCOPED_TRACE(leftHand ? "left hand" : "right hand");
        cv::Mat picture = pageOnDesk();
        cv::rectangle(picture, cv::Rect(0, 260, 200, 70), kSkin, cv::FILLED);
        cv::rectangle(picture, cv::Rect(200, 280, 60, 30), kSkin, cv::FILLED);
        if (!leftHand)
            cv::flip(picture, picture, 1);
        const Detected d = detect(picture, picture.size());
        const cv::Range handHalf = leftHand ? cv::Range(0, 450) : cv::Range(450, 900);
        const cv::Range otherHalf = leftHand ? cv::Range(450, 900) : cv::Range(0, 450);
        EXPECT_GT(cv::countNonZero(d.fingerMask.colRange(handHalf)), 0);
        EXPECT_EQ(cv::countNonZero(d.fingerMask.colRange(otherHalf)), 0);
        EXPECT_FALSE(same(d.source.colRange(handHalf), d.sourceBefore.colRange(handHalf)));
        EXPECT_TRUE(same(d.source.colRange(otherHalf), d.sourceBefore.colRange(otherHalf)));
        const cv::Rect blob = d.box.boundingRect();
        EXPECT_NEAR(blob.x, leftHand ? 200 : 197, 4) << "the hand is outside the box";
        EXPECT_NEAR(blob.x + blob.width, leftHand ? 703 : 700, 4);
    }
}

// A finger on a cream page (the paper round it coloured enough to take the refill's rim), the
// photo twice the finger mask's size, machine type 0 (a letter of 3.5 mm is 18 mask columns and
// 20 rows, 36 and 40 photo pixels). Beside the finger a word below it and a heading letter beyond its tip, both
// larger than a letter, touch the paint; a letter lies half under the finger's edge. In the photo
// the user gets the print beside the finger keeps every pixel and gains no grey halo from the
// softening, the cut letter goes with the finger and no skin is left on the page.
TEST(BookFingerTest, thePhotoKeepsThePrintBesideAFinger)
{
    const cv::Scalar cream(205, 225, 240);
    cv::Mat picture = cv::Mat::zeros(600, 900, CV_8UC3);
    cv::rectangle(picture, cv::Rect(200, 100, 500, 400), cream, cv::FILLED);
    const int fingerTop = 282;
    const cv::Rect word(215, 322, 90, 30), heading(266, 268, 46, 46), cut(225, fingerTop - 16, 30, 32);
    for (const cv::Rect &mark : {word, heading, cut})
        picture(mark).setTo(cv::Scalar::all(30));
    cv::rectangle(picture, cv::Rect(0, 260, 200, 70), kSkin, cv::FILLED);
    cv::rectangle(picture, cv::Rect(200, fingerTop, 60, 30), kSkin, cv::FILLED);
    const Detected d = detect(picture, cv::Size(450, 300), false, 0);
    ASSERT_GT(cv::countNonZero(d.fingerMask), 0);

    cv::Mat grey;
    cv::cvtColor(d.source, grey, cv::COLOR_BGR2GRAY);
    const int paperGrey = static_cast<int>(grey.at<uchar>(150, 450));
    cv::Mat changed;
    cv::absdiff(d.source, d.sourceBefore, changed);
    cv::cvtColor(changed, changed, cv::COLOR_BGR2GRAY);
    for (const cv::Rect &mark : {word, heading}) {
        cv::Mat inside = cv::Mat::zeros(picture.size(), CV_8UC1);
        inside(mark & cv::Rect(0, fingerTop + 30, 900, 600)).setTo(255);
        if (mark == heading)
            inside(mark).setTo(255);
        inside(cv::Rect(200, fingerTop, 60, 30)).setTo(0);
        cv::Mat ring = cv::Mat::zeros(picture.size(), CV_8UC1);
        ring(cv::Rect(mark.x - 4, mark.y - 4, mark.width + 8, mark.height + 8)).setTo(255);
        ring(mark).setTo(0);
        ring(cv::Rect(190, fingerTop - 10, 80, 50)).setTo(0);
        EXPECT_EQ(cv::countNonZero(changed & inside), 0) << "mark at " << mark;
        EXPECT_EQ(cv::countNonZero((grey < paperGrey - 15) & ring), 0) << "halo round the mark at " << mark;
    }
    const cv::Rect cutPart(cut.x, cut.y, cut.width, fingerTop - cut.y);
    EXPECT_EQ(cv::countNonZero(grey(cutPart) < 120), 0) << "cut letter left";
    EXPECT_EQ(fingerShare(d.source(cv::Rect(200, 100, 500, 400))), 0.0) << "skin left on the page";
}

// How much print beside a finger goes with it follows the machine's resolution: a mark within a
// letter's height (3.5 mm where the page is laid out) each way, in the columns and rows it covers
// there (pixels not square: on type 2 wider than tall), that the paint touches is taken as cut,
// one a half larger stays; without a parameter set, 12 mask pixels.
TEST(BookFingerTest, cutPrintIsALetterAtTheMachinesResolution)
{
    for (int machine : {-1, 0, 1, 2}) {
        BookDetectFun model;
        model.setMachineParam(std::max(machine, 0));
        const double mm = bookfinger::kLetterHeightMm / model.referenceDepth;
        const cv::Size2d letter = machine < 0 ? cv::Size2d(12, 12) : cv::Size2d(mm * model.focalX, mm * model.focalY);
        for (double factor : {0.9, 1.5}) {
            SCOPED_TRACE(testing::Message() << "machine " << machine << " mark " << factor << " letters");
            // Photo and mask of one size; the finger across columns 0..39 of a paper strip.
            cv::Mat picture(300, 300, CV_8UC3, cv::Scalar(205, 225, 240));
            picture(cv::Rect(0, 140, 40, 20)).setTo(kSkin);
            const cv::Rect mark(43, 140, static_cast<int>(factor * letter.width),
                                static_cast<int>(factor * letter.height));
            picture(mark).setTo(cv::Scalar::all(30));
            cv::Mat region = cv::Mat::zeros(300, 300, CV_8UC1);
            region(cv::Rect(0, 140, 40, 20)).setTo(255);
            BookRectInfo record;
            record.spanX = 300;
            record.spanY = 300;
            record.right = 300;
            record.leftInner = 60;
            record.rightInner = 240;
            record.bottom = 299;
            record.centreX = record.centreY = 150;
            bool flags[2] = {true, false};
            BookDetectFun book;
            if (machine >= 0)
                book.setMachineParam(machine);
            const cv::Mat before = picture.clone();
            const bookfinger::FingerPolicy policy = bookfinger::atMachineResolution(bookfinger::kLaserFingers, book.columnsPerMm(), book.rowsPerMm());
            bookfinger::refillPhotoRim(picture, region, record, 1.0f, flags,
                                       cv::Size2d(policy.letterCols, policy.letterRows));
            cv::Mat grey;
            cv::cvtColor(picture(mark), grey, cv::COLOR_BGR2GRAY);
            EXPECT_EQ(cv::countNonZero(grey < 120) == 0, factor < 1.0);
        }
    }
}

// Fingers whose hands lie beyond the picture: only a finger 20 rows thick runs from each side of
// the book to the picture's edge, and it is found as a hand is.
TEST(BookFingerTest, fingersWithoutHandsInThePictureAreFound)
{
    cv::Mat picture = pageOnDesk();
    cv::rectangle(picture, cv::Rect(0, 280, 260, 20), kSkin, cv::FILLED);
    cv::rectangle(picture, cv::Rect(640, 320, 260, 20), kSkin, cv::FILLED);
    const Detected d = detect(picture, picture.size());
    EXPECT_GT(cv::countNonZero(d.fingerMask.colRange(0, 450)), 0);
    EXPECT_GT(cv::countNonZero(d.fingerMask.colRange(450, 900)), 0);
    const auto [longer, shorter] = sides(d.box);
    EXPECT_NEAR(longer, 500, 8);
    EXPECT_NEAR(shorter, 400, 8);
}

// Hands in shade at the picture's borders (skin of the same hue at 0.5 of the lit finger's light,
// red leading green by 16) with lit fingers reaching onto the page: both are found as hands, and
// the box is the book's without them.
TEST(BookFingerTest, handsInShadeAreFound)
{
    const cv::Scalar shadedSkin(46, 61, 77);
    const cv::Scalar litSkin(90, 123, 152);
    cv::Mat picture = pageOnDesk();
    cv::rectangle(picture, cv::Rect(0, 240, 140, 110), shadedSkin, cv::FILLED);
    cv::rectangle(picture, cv::Rect(140, 280, 120, 22), litSkin, cv::FILLED);
    cv::rectangle(picture, cv::Rect(760, 260, 140, 110), shadedSkin, cv::FILLED);
    cv::rectangle(picture, cv::Rect(640, 300, 120, 22), litSkin, cv::FILLED);
    const Detected d = detect(picture, picture.size());
    EXPECT_GT(cv::countNonZero(d.fingerMask.colRange(200, 260)), 0);
    EXPECT_GT(cv::countNonZero(d.fingerMask.colRange(640, 700)), 0);
    const cv::Rect blob = d.box.boundingRect();
    EXPECT_NEAR(blob.x, 200, 6) << "the left hand is outside the box";
    EXPECT_NEAR(blob.x + blob.width, 700, 6) << "the right hand is outside the box";
}

// A book turned by a few degrees with a hand on each side: the corners of the turned page fill
// the column strips beside it, yet the fingers are found and the box is the book's alone.
TEST(BookFingerTest, handsOfATurnedBookAreFound)
{
    for (const double degrees : {-6.0, 6.0}) {
        SCOPED_TRACE(degrees);
        cv::Mat upright = cv::Mat::zeros(700, 900, CV_8UC3);
        cv::rectangle(upright, cv::Rect(200, 150, 500, 400), kPaper, cv::FILLED);
        cv::rectangle(upright, cv::Rect(0, 320, 260, 70), kSkin, cv::FILLED);
        cv::rectangle(upright, cv::Rect(640, 300, 260, 70), kSkin, cv::FILLED);
        cv::Mat picture;
        cv::warpAffine(upright, picture, cv::getRotationMatrix2D(cv::Point2f(450, 350), degrees, 1.0),
                       upright.size(), cv::INTER_NEAREST);
        const Detected d = detect(picture, picture.size());
        EXPECT_GT(cv::countNonZero(d.fingerMask.colRange(0, 450)), 0);
        EXPECT_GT(cv::countNonZero(d.fingerMask.colRange(450, 900)), 0);
        const auto [longer, shorter] = sides(d.box);
        EXPECT_NEAR(longer, 500, 10);
        EXPECT_NEAR(shorter, 400, 10);
        EXPECT_NEAR(d.box.center.x, 450, 6);
    }
}

// The strip between an outline's edge and a book edge, hand-made profiles: the outline mask is
// full, tops at row 10 and bottoms at row 90, the colour all skin.
struct StripCall
{
    cv::Mat outline = cv::Mat(100, 200, CV_8UC1, cv::Scalar(255));
    cv::Mat fingers = cv::Mat::zeros(100, 200, CV_8UC1);
    cv::Mat colour = cv::Mat(100, 200, CV_8UC3, kSkin);
    std::vector<int> top = std::vector<int>(200, 10);
    std::vector<int> bottom = std::vector<int>(200, 90);

    void run(int outerEdge, int bookEdge, int inset, bool leftSide)
    {
        bookfinger::fingerErase_TotalRigionIn(colour, outline, fingers, top.data(), bottom.data(), 200,
                                                  outerEdge, bookEdge, inset, leftSide);
    }
};

TEST(BookFingerTest, wideStripNeedsATopJump)
{
    // k = 20 (67 columns): the whole strip is copied and the book edge's rows make the band.
    StripCall narrow;
    narrow.run(0, 67, 10, true);
    EXPECT_EQ(cv::countNonZero(narrow.fingers.colRange(0, 67)), 67 * 100);
    EXPECT_EQ(cv::countNonZero(narrow.fingers.colRange(67, 77)), 10 * 80);

    // k = 21 (70 columns) without a jump of more than 50 rows: nothing for that side, even
    // though the other side is marked.
    StripCall wide;
    wide.run(0, 70, 10, true);
    wide.run(199, 150, 10, false);
    EXPECT_EQ(cv::countNonZero(wide.fingers.colRange(0, 100)), 0);
    EXPECT_GT(cv::countNonZero(wide.fingers.colRange(150, 199)), 0);
}

// The book edge is the first column standing three quarters of the book's height: where a
// slanted or curled side rounds the corner over a few columns, the edge lies part way up it and
// the top's jump straddles it. The strip is still marked, its band from the row the jump reached.
TEST(BookFingerTest, cornerRoundedAcrossTheEdgeIsTheTopJump)
{
    StripCall rounded;
    for (int x = 0; x < 200; ++x)
        rounded.top[x] = std::clamp(80 - 14 * (x - 99), 10, 80);
    rounded.run(0, 102, 10, true);
    EXPECT_GT(cv::countNonZero(rounded.fingers.colRange(0, 100)), 0);
    EXPECT_EQ(cv::countNonZero(rounded.fingers(cv::Rect(102, 0, 10, 66))), 0) << "band from the jump's row";
    EXPECT_GT(cv::countNonZero(rounded.fingers(cv::Rect(102, 66, 10, 24))), 0);
}

TEST(BookFingerTest, invertedBandsAndInsetsMarkNoInnerBand)
{
    // Top jump at column 94 to row 80, bottom jump there to row 20: band rows [80, 20).
    StripCall inverted;
    for (int x = 0; x < 95; ++x) {
        inverted.top[x] = 80;
        inverted.bottom[x] = 20;
    }
    ASSERT_NO_THROW(inverted.run(0, 100, 30, true));
    EXPECT_EQ(cv::countNonZero(inverted.fingers.colRange(100, 200)), 0);
    EXPECT_GT(cv::countNonZero(inverted.fingers.colRange(0, 100)), 0);

    // Book edges crossed (eL right of eR): the inset is negative.
    for (const bool leftSide : {true, false}) {
        StripCall crossed;
        ASSERT_NO_THROW(crossed.run(leftSide ? 90 : 110, 100, -30, leftSide));
        EXPECT_EQ(cv::countNonZero(crossed.fingers.colRange(70, 130)), 10 * 100) << "the strip only";
    }
}

} // namespace
