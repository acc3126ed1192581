/*
 * Tests the cropping of a black rim round a page, from the choice of a single cut up to the
 * exported call. getBorderLen runs on short hand-made profiles; whole pictures then go through
 * fp_blackBorderR or blackBorderDell, which narrow the caller's cv::Mat to a view of the same
 * buffer. A second header on that buffer and locateROI show where the view lies. Pictures that
 * cannot be cropped must keep their data pointer and size.
 */
#include <gtest/gtest.h>

#include <vector>

#include <opencv2/imgproc.hpp>

#include "BorderDetectFun.h"
#include "InterfaceFP.h"

namespace {

// The profile runs from the picture's edge inwards, and cut is the expected position in it: for 0,
// 0, 0, 1, 1 it is 4, one past the first full entry.
struct ProfileCase
{
    const char *name;
    std::vector<float> profile;
    int cut;
};

class BorderLen : public ::testing::TestWithParam<ProfileCase>
{
};

std::vector<float> plateauProfile()
{
    std::vector<float> p = {0.0f, 0.1f, 0.3f, 0.5f, 0.82f};
    // Five rising values, then thirteen at 0.85 and two nearly full, 20 in all. The expected cut
    // of 5 is the index where the plateau starts.
    p.insert(p.end(), 13, 0.85f);
    p.push_back(0.95f);
    p.push_back(0.99f);
    return p;
}

// No case expects 0: a page from the very edge, no page and an empty profile each give 1.
const ProfileCase kProfiles[] = {
    {"sharp_edge", {0, 0, 0, 1, 1}, 4},
    {"steep_rise_counts_as_sharp", {0, 0.02f, 0.5f, 0.85f, 0.93f, 0.98f}, 2},
    {"gradual_rise_cut_when_nearly_full", {0, 0.1f, 0.3f, 0.5f, 0.7f, 0.85f, 0.92f, 0.95f, 0.99f}, 7},
    {"long_plateau_cut_when_mostly_full", plateauProfile(), 5},
    {"never_full_is_sharp_and_ignores_specks", {0, 0, 0.0005f, 0.3f, 0.6f}, 4},
    {"page_from_the_edge", {1, 1, 1}, 1},
    {"no_page", {0, 0, 0}, 1},
    {"empty", {}, 1},
};

void PrintTo(const ProfileCase &c, std::ostream *os)
{
    *os << c.name;
}

// A light page drawn as the given rectangle on black.
cv::Mat pageOnBlack(cv::Size size, const cv::Rect &page)
{
    cv::Mat img(size, CV_8UC3, cv::Scalar(5, 5, 5));
    img(page).setTo(cv::Scalar(190, 200, 210));
    return img;
}

} // namespace

TEST_P(BorderLen, ExampleProfiles)
{
    EXPECT_EQ(BorderDetectFun().getBorderLen(GetParam().profile), GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(Profiles, BorderLen, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<ProfileCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(BlackBorder, CropsToThePageInTheCallersBuffer)
{
    // Black: 20 left, 14 top, 25 right, 21 bottom, each inside the 7.5 % band that is measured.
    const cv::Rect page(20, 14, 355, 265);
    cv::Mat img = pageOnBlack({400, 300}, page);
    // Shares the pixels but keeps the full size when img is narrowed.
    const cv::Mat original = img;
    const cv::Mat before = img.clone();

    EXPECT_EQ(fp_blackBorderR(img), 0);

    // A view of the caller's buffer, pixels as they were.
    ASSERT_FALSE(img.empty());
    // A view keeps datastart while its data pointer moves, so equality here rules out a new
    // allocation.
    EXPECT_EQ(img.datastart, original.datastart);
    EXPECT_EQ(cv::norm(original, before, cv::NORM_INF), 0);
    cv::Size whole;
    cv::Point at;
    img.locateROI(whole, at);
    const cv::Rect kept(at, img.size());
    // Nothing black is kept, and at most a row or two of page is lost on each side.
    EXPECT_EQ(kept & page, kept);
    EXPECT_LE(kept.x - page.x, 2);
    EXPECT_LE(kept.y - page.y, 2);
    EXPECT_LE(page.br().x - kept.br().x, 2);
    EXPECT_LE(page.br().y - kept.br().y, 2);
}

TEST(BlackBorder, PageFillingThePictureLosesItsRim)
{
    cv::Mat img(150, 200, CV_8UC3, cv::Scalar(200, 200, 200));
    const cv::Mat original = img;
    BorderDetectFun().blackBorderDell(img);
    cv::Size whole;
    cv::Point at;
    img.locateROI(whole, at);
    // Columns 1 to 197 of 200 and rows 1 to 147 of 150 stay: one line is lost at the left and top,
    // two at the right and bottom.
    EXPECT_EQ(cv::Rect(at, img.size()), cv::Rect(1, 1, 197, 147));
    EXPECT_EQ(img.datastart, original.datastart);
}

TEST(BlackBorder, PicturesWithoutACutStayAsTheyAre)
{
    const cv::Mat cases[] = {
        cv::Mat(),
        cv::Mat(120, 160, CV_8UC3, cv::Scalar::all(3)),  // no page
        cv::Mat(120, 160, CV_8UC1, cv::Scalar::all(200)), // not BGR
        cv::Mat(2, 40, CV_8UC3, cv::Scalar::all(200)),
        cv::Mat(40, 2, CV_8UC3, cv::Scalar::all(200)),
        cv::Mat(3, 3, CV_8UC3, cv::Scalar::all(200)),    // the cuts would cross
    };
    for (const cv::Mat &c : cases) {
        cv::Mat img = c;
        EXPECT_EQ(fp_blackBorderR(img), 0);
        // A crop at the left or top would move data, and the size check catches one at the right
        // or bottom. The return value is 0 either way and cannot tell.
        EXPECT_EQ(img.data, c.data);
        EXPECT_EQ(img.size(), c.size());
    }
}
