/*
 * Checks how ImageDellFun evens out card pictures: enhanceBackGround finds a region, measures its
 * grey level and applies a tone curve chosen from that level. The first tests pin the curve alone,
 * the next ones region, level and curve together, and later ones the same work through the export
 * imagePattern_IDcardBG. Level 108 is neutral: darker regions are lightened, brighter ones
 * darkened. With no region large enough the input comes back sharing its buffer, which is why data
 * pointers are compared. Colour transfer and pixel counting are tested separately at the end.
 */
#include "ImageDellFun.h"
#include "InterfaceFP.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>

namespace {

// Size and type come first, since cv::norm throws when they differ.
bool same(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

cv::Mat grey3(int rows, int cols, int value)
{
    return cv::Mat(rows, cols, CV_8UC3, cv::Scalar::all(value));
}

TEST(ImageDellFunTest, toneCurveByMeasuredLevel)
{
    struct Case
    {
        const char* name;
        int level;
        std::vector<std::pair<int, int>> mapped; // input value -> output value
    };
    // Below 108 the middle tones rise (level 100 takes 128 to 139) and above it they fall (level
    // 200 takes 128 to 69). Levels of 0 and less leave the picture alone. At level 65 the top
    // value comes out as 254, so the table's exact rounding is pinned as well.
    const Case cases[] = {
        {"level_108_is_identity", 108, {{0, 0}, {64, 64}, {128, 128}, {192, 192}, {255, 255}}},
        {"level_100_lightens", 100, {{0, 0}, {64, 72}, {128, 139}, {192, 200}, {255, 255}}},
        {"level_200_darkens", 200, {{0, 0}, {128, 69}, {192, 148}, {255, 255}}},
        {"level_65_single_precision", 65, {{0, 0}, {255, 254}}},
        {"level_1_saturates", 1, {{0, 0}, {1, 216}, {128, 255}}},
        {"level_0_unchanged", 0, {{0, 0}, {7, 7}, {128, 128}, {255, 255}}},
        {"negative_level_unchanged", -4, {{3, 3}, {200, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat picture(1, static_cast<int>(c.mapped.size()), CV_8UC3);
        for (size_t i = 0; i < c.mapped.size(); ++i) {
            const int v = c.mapped[i].first;
            picture.at<cv::Vec3b>(0, static_cast<int>(i)) = cv::Vec3b(v, v, v);
        }
        ImageDellFun().imageEnhance_HP(picture, c.level);
        for (size_t i = 0; i < c.mapped.size(); ++i) {
            const uchar out = static_cast<uchar>(c.mapped[i].second);
            EXPECT_EQ(picture.at<cv::Vec3b>(0, static_cast<int>(i)), cv::Vec3b(out, out, out)) << c.mapped[i].first;
        }
    }

    cv::Mat mixed(1, 1, CV_8UC3, cv::Scalar(64, 128, 192));
    ImageDellFun().imageEnhance_HP(mixed, 100);
    EXPECT_EQ(mixed.at<cv::Vec3b>(0, 0), cv::Vec3b(72, 139, 200)) << "one table for the three channels";
}

TEST(ImageDellFunTest, curveTableThroughAMiddlePoint)
{
    // The entries agree with the level 100 row of the test above. A middle point at 0 or 255 falls
    // on an end of the curve, and the table is then expected to leave values as they are.
    int table[256];
    ImageDellFun().colorTransArr(table, 128, 139);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[64], 72);
    EXPECT_EQ(table[128], 139);
    EXPECT_EQ(table[255], 255);
    for (int x0 : {0, 255}) {
        ImageDellFun().colorTransArr(table, x0, 90);
        EXPECT_EQ(table[100], 100) << "no curve through x0 = " << x0;
    }
}

TEST(ImageDellFunTest, cardOnGreyGroundIsEvenedByItsMeanLevel)
{
    // Ground 64 and a card of 192 covering 28.125 % of the picture: the mean grey level is 100.
    cv::Mat picture = grey3(200, 320, 64);
    // The card has 150 * 120 = 18000 of the 64000 pixels, so the mean is 64 + 0.28125 * 128 = 100.
    // The curve for that level takes 64 to 72 and 192 to 200, the two values expected below.
    picture(cv::Rect(90, 40, 150, 120)).setTo(cv::Scalar::all(192));
    const cv::Mat before = picture.clone();

    const cv::Mat result = ImageDellFun().enhanceBackGround(picture);
    ASSERT_EQ(result.type(), CV_8UC3);
    EXPECT_NE(result.data, picture.data);
    EXPECT_TRUE(same(picture, before)) << "the input is not written";
    cv::Mat expected = grey3(200, 320, 72);
    expected(cv::Rect(90, 40, 150, 120)).setTo(cv::Scalar::all(200));
    EXPECT_TRUE(same(result, expected));
}

TEST(ImageDellFunTest, brightCardIsDarkenedAndDimCardLightened)
{
    struct Case
    {
        const char* name;
        int card;
        bool darker;
    };
    // With its text counted as black, the card averages about 198 when bright and 85 when dim, one
    // on each side of 108. Black ground and black text must stay 0, as the curve starts at 0.
    const Case cases[] = {{"bright_card", 210, true}, {"dim_card", 90, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat picture = grey3(240, 320, 0);
        picture(cv::Rect(60, 50, 200, 130)).setTo(cv::Scalar::all(c.card));
        // Text on the card: a hole in the mask that the filled outline still counts.
        picture(cv::Rect(90, 80, 120, 12)).setTo(cv::Scalar::all(0));
        const cv::Mat result = ImageDellFun().enhanceBackGround(picture);
        const int out = result.at<cv::Vec3b>(60, 70)[0];
        EXPECT_TRUE(c.darker ? out < c.card : out > c.card) << out;
        // Counts channel values that were card in the input but differ from the sampled output;
        // reshape(1) is needed because countNonZero takes a single channel.
        EXPECT_EQ(cv::countNonZero((result.reshape(1) != out) & (picture.reshape(1) == c.card)), 0) << "card evenly";
        EXPECT_EQ(result.at<cv::Vec3b>(5, 5), cv::Vec3b(0, 0, 0));
        EXPECT_EQ(result.at<cv::Vec3b>(85, 100), cv::Vec3b(0, 0, 0));
    }
}

TEST(ImageDellFunTest, noRegionOfMoreThan300OutlinePointsReturnsTheInput)
{
    struct Case
    {
        const char* name;
        int ground;
        cv::Rect card; // drawn with 240
        bool treated;
    };
    // On black, a card of w x h gives an outline of 2w + 2h points: the blur adds a ring around it
    // and leaves out the ring's corners.
    const Case cases[] = {
        {"dark_scene", 20, cv::Rect(), false},
        {"small_card", 0, cv::Rect(40, 40, 50, 50), false},
        {"outline_of_300_points", 0, cv::Rect(50, 50, 80, 70), false},
        {"outline_of_302_points", 0, cv::Rect(50, 50, 81, 70), true},
    };
    // An 80 by 70 card grows to 82 by 72 with the ring. Its border would have 2 * 82 + 2 * 72 - 4
    // = 304 points, and losing the four corners leaves 300, which is not more than 300. One more
    // column gives 302, and the card is treated.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat picture = grey3(200, 200, c.ground);
        if (!c.card.empty())
            picture(c.card).setTo(cv::Scalar::all(240));
        const cv::Mat before = picture.clone();
        const cv::Mat result = ImageDellFun().enhanceBackGround(picture);
        // A different buffer means the picture was treated; an untreated one comes back as the
        // same pixels, so writing to that result would change the input.
        EXPECT_EQ(result.data != picture.data, c.treated);
        EXPECT_TRUE(same(picture, before));
    }
}

TEST(ImageDellFunTest, regionMeasuredBlackGivesAnUnchangedCopy)
{
    // Two faint lines: the blur lifts only the black row between them above the threshold, so
    // the one region found has a mean grey level of 0.
    cv::Mat picture = grey3(100, 300, 0);
    picture.row(49).colRange(10, 290).setTo(cv::Scalar::all(54));
    picture.row(51).colRange(10, 290).setTo(cv::Scalar::all(54));
    // The region is a thin row about 280 long, and its outline runs there and back, well past 300
    // points. It therefore counts as found and a new picture is made, but level 0 changes no
    // value.
    const cv::Mat result = ImageDellFun().enhanceBackGround(picture);
    EXPECT_NE(result.data, picture.data);
    EXPECT_TRUE(same(result, picture));
}

TEST(ImageDellFunTest, exportTreatsTheCardAndLeavesADarkSceneAsItIs)
{
    cv::Mat card = grey3(200, 320, 64);
    card(cv::Rect(90, 40, 150, 120)).setTo(cv::Scalar::all(192));
    cv::Mat expected = grey3(200, 320, 72);
    expected(cv::Rect(90, 40, 150, 120)).setTo(cv::Scalar::all(200));
    const cv::Mat before = card.clone();
    EXPECT_TRUE(same(imagePattern_IDcardBG(card), expected));
    EXPECT_TRUE(same(card, before)) << "the caller's picture is not written";

    cv::Mat cardBgra;
    cv::cvtColor(card, cardBgra, cv::COLOR_BGR2BGRA);
    EXPECT_TRUE(same(imagePattern_IDcardBG(cardBgra), expected)) << "the fourth channel is dropped";

    const cv::Mat dark = grey3(120, 160, 18);
    EXPECT_TRUE(same(imagePattern_IDcardBG(dark), dark));

    // Not a colour picture: a failure, reported as an empty picture.
    EXPECT_TRUE(imagePattern_IDcardBG(cv::Mat(50, 50, CV_8UC1, cv::Scalar(200))).empty());
}

TEST(ImageDellFunTest, realCardPhotosMoveTowardsTheMiddleLevel)
{
    const std::filesystem::path folder = std::filesystem::path(FIXTURES_DIR) / "real" / "f";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no real card photos at " << folder;
    // Without this count, a folder with no .jpg in it would pass with nothing checked.
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".jpg")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const cv::Mat photo = cv::imread(entry.path().string(), cv::IMREAD_COLOR);
        ASSERT_FALSE(photo.empty());
        const cv::Mat before = photo.clone();
        const cv::Mat result = imagePattern_IDcardBG(photo);
        ASSERT_EQ(result.size(), photo.size());
        ASSERT_EQ(result.type(), CV_8UC3);
        EXPECT_TRUE(same(photo, before));
        cv::Mat greyIn;
        cv::Mat greyOut;
        cv::cvtColor(photo, greyIn, cv::COLOR_BGR2GRAY);
        cv::cvtColor(result, greyOut, cv::COLOR_BGR2GRAY);
        const double in = cv::mean(greyIn)[0];
        const double out = cv::mean(greyOut)[0];
        // The distance to 108 must shrink strictly, so a photo already at that level, or one
        // returned untreated, would fail here.
        EXPECT_LT(std::abs(out - 108), std::abs(in - 108)) << in << " -> " << out;
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

TEST(ImageDellFunTest, addColorPutsTheColourRatioOnTheNewGrey)
{
    struct Case
    {
        const char* name;
        cv::Vec3b colour;
        int grey;
        int newGrey;
        cv::Vec3b expected;
    };
    // The ratio is not applied linearly: with a new grey of 50, half the grey gives 30 rather than
    // 25, and twice the grey gives 81 rather than 100. A grey of 0 has no ratio and gives black. A
    // result of 254 is kept, while anything above it becomes 255.
    const Case cases[] = {
        {"ratio_one", {90, 90, 90}, 90, 37, {37, 37, 37}},
        {"ratios_half_and_two", {100, 50, 200}, 100, 50, {50, 30, 81}},
        {"black_grey", {200, 10, 99}, 0, 180, {0, 0, 0}},
        {"above_254_is_255", {255, 255, 0}, 1, 255, {255, 255, 0}},
        {"exactly_254_kept", {254, 0, 0}, 254, 254, {254, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat colour(3, 4, CV_8UC3, cv::Scalar(c.colour[0], c.colour[1], c.colour[2]));
        const cv::Mat grey(3, 4, CV_8UC1, cv::Scalar(c.grey));
        const cv::Mat newGrey(3, 4, CV_8UC1, cv::Scalar(c.newGrey));
        const cv::Mat result = ImageDellFun().addColor(colour, grey, newGrey);
        ASSERT_EQ(result.type(), CV_8UC3);
        EXPECT_TRUE(same(result, cv::Mat(3, 4, CV_8UC3, cv::Scalar(c.expected[0], c.expected[1], c.expected[2]))));
    }
}

TEST(ImageDellFunTest, projectionsAppendToWhatTheVectorHolds)
{
    // horizonProject gives one count per column (2, 1, 1 for the value 9) and verticalProject one
    // per row (2, 2). Both add to the end of the vector, so a caller who reuses it must clear it
    // first.
    const cv::Mat m = (cv::Mat_<uchar>(2, 3) << 9, 0, 9, 9, 9, 1);
    std::vector<int> counts;
    ImageDellFun().horizonProject(m, &counts, 9);
    ImageDellFun().horizonProject(m, &counts, 9);
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 1, 2, 1, 1}));
    ImageDellFun().verticalProject(m, &counts, 9);
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 1, 2, 1, 1, 2, 2}));
}

} // namespace
