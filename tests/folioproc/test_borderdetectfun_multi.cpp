/*
 * Runs findDOCMultiBorder on drawn cards, unusable pictures and desk photos, and checks the return
 * code, the count and the nine output arrays. Each test hands a Found full of sentinels to
 * runExport and reads the outlines back from it, so an entry the export left alone can be told
 * from a written one. Drawn cards are compared with corners worked out from the same rectangles,
 * photos with hand-marked corners.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "BorderDetectFun.h"
#include "InterfaceFP.h"

namespace {

constexpr float kUnset = -777.0f;

// Output block for one call, with room for 12 outlines. Row 0 takes the angles and rows 1 to 8 the
// x and y of P1 to P4, one column per outline.
struct Found
{
    int count = -7;
    float v[9][12];
    Found()
    {
        for (auto &row : v)
            std::fill(std::begin(row), std::end(row), kUnset);
    }
    // Corner i counts from 0: P4 (i = 3) has its x in row 7 and its y in row 8.
    cv::Point2f corner(int doc, int i) const { return {v[1 + 2 * i][doc], v[2 + 2 * i][doc]}; }
    // The mean does not depend on corner order, so it can pair an outline with a card before the
    // order is checked.
    cv::Point2f centre(int doc) const
    {
        cv::Point2f c(0, 0);
        for (int i = 0; i < 4; ++i)
            c += corner(doc, i) * 0.25f;
        return c;
    }
};

int runExport(const cv::Mat &img, Found &f)
{
    return findDOCMultiBorder(img, &f.count, f.v[0], f.v[1], f.v[2], f.v[3], f.v[4], f.v[5],
                              f.v[6], f.v[7], f.v[8]);
}

const cv::Scalar kDesk(45, 48, 50);
const cv::Scalar kCard(215, 220, 222);

cv::Mat drawCards(cv::Size size, const std::vector<cv::RotatedRect> &cards)
{
    cv::Mat img(size, CV_8UC3, kDesk);
    for (const cv::RotatedRect &card : cards) {
        cv::Point2f pts[4];
        card.points(pts);
        std::vector<cv::Point> poly;
        for (const cv::Point2f &p : pts)
            poly.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::fillConvexPoly(img, poly, kCard, cv::LINE_8);
    }
    return img;
}

// P1..P4 of a drawn card in the finders' order.
std::array<cv::Point2f, 4> expectedCorners(const cv::RotatedRect &card)
{
    cv::Point2f pt[4];
    BorderDetectFun::toLegacyRect(card).points(pt);
    // P3 and P4 are swapped against the rectangle's own order, so walking round the outline means
    // P1, P2, P4, P3.
    return {pt[0], pt[1], pt[3], pt[2]};
}

// Comparing bytes works because both blocks were filled from the same constant.
bool isUntouched(const Found &f)
{
    const Found fresh;
    return f.count == fresh.count && std::memcmp(f.v, fresh.v, sizeof f.v) == 0;
}

} // namespace

TEST(MultiBorder, CardsAtDifferentAnglesAreOutlined)
{
    const std::vector<cv::RotatedRect> cards = {
        {{300, 300}, {400, 260}, 15.0f},
        {{1150, 350}, {400, 260}, 35.0f},
        {{700, 850}, {400, 260}, 70.0f},
    };
    const cv::Mat img = drawCards({1600, 1200}, cards);
    cv::Mat bgra;
    cv::cvtColor(img, bgra, cv::COLOR_BGR2BGRA);

    Found f;
    ASSERT_EQ(runExport(img, f), 0);
    ASSERT_EQ(f.count, 3);
    // Three outlines with no nearest card in common mean that each card was outlined once.
    std::vector<bool> matched(cards.size(), false);
    for (int d = 0; d < f.count; ++d) {
        size_t nearest = 0;
        for (size_t c = 1; c < cards.size(); ++c)
            if (cv::norm(cards[c].center - f.centre(d)) < cv::norm(cards[nearest].center - f.centre(d)))
                nearest = c;
        EXPECT_FALSE(matched[nearest]) << "two outlines on one card";
        matched[nearest] = true;
        const std::array<cv::Point2f, 4> want = expectedCorners(cards[nearest]);
        EXPECT_NEAR(f.v[0][d], -BorderDetectFun::toLegacyRect(cards[nearest]).angle, 1.5f);
        for (int i = 0; i < 4; ++i) {
            const cv::Point2f got = f.corner(d, i);
            EXPECT_LT(cv::norm(got - want[i]), 10.0) << "card " << nearest << " P" << i + 1;
            // Whole pixels: working coordinates scaled back and truncated.
            EXPECT_EQ(got.x, std::trunc(got.x));
            EXPECT_EQ(got.y, std::trunc(got.y));
        }
    }
    // Entries past the count are not written.
    for (const auto &row : f.v)
        EXPECT_EQ(row[3], kUnset);

    // An alpha channel must change nothing, including which entries stay unset.
    Found fromBgra;
    ASSERT_EQ(runExport(bgra, fromBgra), 0);
    EXPECT_EQ(fromBgra.count, f.count);
    EXPECT_EQ(std::memcmp(fromBgra.v, f.v, sizeof f.v), 0);
}

// Found has room for 12 outlines, so a thirteenth must be dropped rather than written past the
// rows. The cards sit 400 pixels apart and their diagonal is about 366, so they stay separate at
// 0, 10 and 20 degrees.
TEST(MultiBorder, ThirteenCardsGiveTwelve)
{
    std::vector<cv::RotatedRect> cards;
    for (int i = 0; i < 13; ++i)
        cards.push_back({{200.0f + 400 * (i % 4), 200.0f + 400 * (i / 4)}, {300, 210}, 10.0f * (i % 3)});
    Found f;
    ASSERT_EQ(runExport(drawCards({1600, 1600}, cards), f), 0);
    EXPECT_EQ(f.count, 12);
}

// Working pixels here are picture pixels (400 wide): a card must measure more than 60 by 40.
TEST(MultiBorder, SizeTestDecidesWhichRegionsCount)
{
    struct Case
    {
        const char *name;
        cv::Size card; // drawn pixels: the outline measures one less each way
        int count;
    };
    // Drawn 62 by 42, a card measures 61 by 41 and passes both limits; drawn 61 wide it measures
    // 60, which is not more than 60. The upright case shows that the limits apply to the long and
    // short side, not to width and height.
    const Case cases[] = {
        {"61_by_41_counts", {62, 42}, 1},
        {"60_long_side_too_short", {61, 42}, 0},
        {"40_short_side_too_short", {62, 41}, 0},
        {"upright_41_by_61_counts", {42, 62}, 1},
    };
    for (const Case &c : cases) {
        cv::Mat img(300, 400, CV_8UC3, kDesk);
        img(cv::Rect({150, 100}, c.card)).setTo(kCard);
        Found f;
        ASSERT_EQ(runExport(img, f), 0) << c.name;
        EXPECT_EQ(f.count, c.count) << c.name;
        if (c.count == 0) {
            EXPECT_EQ(f.v[0][0], kUnset) << c.name << ": arrays written";
        }
    }
}

TEST(MultiBorder, NothingFoundOrNothingGiven)
{
    // A plain desk is a success: the count is written as 0 and the arrays stay unset. The -1 cases
    // below must not even write the count.
    Found none;
    EXPECT_EQ(runExport(cv::Mat(600, 800, CV_8UC3, kDesk), none), 0);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.v[0][0], kUnset);

    Found empty;
    EXPECT_EQ(runExport(cv::Mat(), empty), -1);
    EXPECT_TRUE(isUntouched(empty));

    // A picture the finder cannot read fails without touching the outputs.
    Found grey;
    EXPECT_EQ(runExport(cv::Mat(600, 800, CV_8UC1, cv::Scalar(128)), grey), -1);
    EXPECT_TRUE(isUntouched(grey));
    Found flat;
    EXPECT_EQ(runExport(cv::Mat(1, 800, CV_8UC3, kCard), flat), -1);
    EXPECT_TRUE(isUntouched(flat));
}

// Pages on a dark desk, outlined by hand on the photos (whole-picture pixels). Clutter at the
// picture's edges may add outlines; every page must be among them. On a light table the
// local-mean cue finds the whole desk, so those photos are not held to this.
TEST(MultiBorder, RealPhotosOfPagesOnADarkDesk)
{
    struct Photo
    {
        const char *file;
        std::vector<std::array<cv::Point2f, 4>> pages;
    };
    const Photo photos[] = {
        {"b/holodoc_D.jpg",
         {{{{337, 75}, {1037, 300}, {725, 1325}, {12, 1100}}},
          {{{1087, 187}, {1875, 175}, {1887, 1337}, {1100, 1337}}}}},
        {"b/holodoc_G.jpg",
         {{{{400, 37}, {1000, 37}, {1000, 875}, {400, 875}}},
          {{{1070, 280}, {1505, 295}, {1485, 900}, {1050, 885}}},
          {{{525, 910}, {1380, 910}, {1380, 1495}, {525, 1495}}}}},
    };
    for (const Photo &photo : photos) {
        const std::string path = std::string(FIXTURES_DIR) + "/real/" + photo.file;
        // Ignoring the EXIF orientation keeps the picture in its stored pixel grid, so the marked
        // corners do not depend on that tag.
        const cv::Mat img = cv::imread(path, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
        if (img.empty())
            GTEST_SKIP() << "fixture absent: " << path;
        Found f;
        ASSERT_EQ(runExport(img, f), 0) << photo.file;
        for (size_t p = 0; p < photo.pages.size(); ++p) {
            bool outlined = false;
            // A page passes as soon as one outline has a corner within 40 pixels of each of its
            // four marked corners. Corner order plays no part.
            for (int d = 0; d < f.count && !outlined; ++d) {
                outlined = true;
                for (const cv::Point2f &want : photo.pages[p]) {
                    double nearest = 1e9;
                    for (int i = 0; i < 4; ++i)
                        nearest = std::min(nearest, cv::norm(f.corner(d, i) - want));
                    outlined = outlined && nearest < 40.0;
                }
            }
            EXPECT_TRUE(outlined) << photo.file << " page " << p;
        }
    }
}
