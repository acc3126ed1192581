#include <gtest/gtest.h>

#include <cstring>

#include <opencv2/imgproc.hpp>

#include "BorderDetectFun.h"
#include "InterfaceFP.h"
#include "drawndocument.h"

// The exports are called in the shared library itself; BorderDetectFun comes from the static
// core to say what the library's finders should have written.

namespace {

constexpr float kUnset = -12345.0f;

struct Outputs
{
    cv::Mat whole = cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(7));
    cv::Mat left = cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(7));
    cv::Mat right = cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(7));
    int blank[2] = {-7, -7};
    float f[9] = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
    int count = -7;
    float multi[9][12] = {};
};

cv::Mat noPicture() { return cv::Mat(); }
cv::Mat bookPage() { return drawDocument({1200, 900}, 3); }    // wider than 1000
cv::Mat narrowBookPage() { return drawDocument({800, 600}, 3); } // at most 1000 wide
cv::Mat darkBookPage() { return cv::Mat(900, 1200, CV_8UC3, cv::Scalar::all(20)); }
cv::Mat bookPageBgra() { return drawDocument({1200, 900}, 4); }
cv::Mat wideBookPage() { return drawDocument({2600, 1950}, 3); }    // wider than 2499
cv::Mat wideBookPageBgra() { return drawDocument({2600, 1950}, 4); }
cv::Mat wideFrame() { return drawDocument({1920, 1080}, 3); }
cv::Mat greyFrame() { return cv::Mat(480, 640, CV_8UC1, cv::Scalar(128)); }
cv::Mat tinyFrame() { return cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(200)); }
cv::Mat tallStrip() { return drawDocument({30, 4000}, 3); }  // 1:133, no book
cv::Mat wideStrip() { return drawDocument({4000, 200}, 4); } // 20:1, no book

cv::Mat bgrOf(const cv::Mat &img)
{
    cv::Mat bgr;
    cv::cvtColor(img, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

bool samePicture(const cv::Mat &a, const cv::Mat &b)
{
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    return a.size == b.size && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

int noLaser(const cv::Mat &in, Outputs &o, int split)
{
    return bookSpreadNoLaser(in, o.whole, o.left, o.right, split, o.blank, 2, 1, 0);
}

int withLaser(const cv::Mat &still, const cv::Mat &plain, const cv::Mat &laser, Outputs &o, int split)
{
    return bookSpreadWithLaser(still, plain, laser, o.whole, o.left, o.right, split, o.blank, 2, 1, 0);
}

int border(const cv::Mat &in, Outputs &o)
{
    return findDOCBorder(in, &o.f[0], &o.f[1], &o.f[2], &o.f[3], &o.f[4], &o.f[5], &o.f[6],
                         &o.f[7], &o.f[8]);
}

// A picture export's outcome as a code: -1 empty, 0 a picture.
int pictureCode(const cv::Mat &m) { return m.empty() ? -1 : 0; }

// 0 when the export gives a four-channel picture the same answer as its three-channel version.
int sameForBgra(const cv::Mat &in, cv::Mat (*fn)(cv::Mat))
{
    return samePicture(fn(in), fn(bgrOf(in))) ? 0 : 1;
}

enum class After {
    Untouched,   // outputs as the caller set them
    Pages,       // the spread and its two halves
    Spread,      // the spread alone
    Halves,      // the two pages alone
    Findboard,   // the general finder's outline
    FindboardT2, // the outline of the finder for machine type 2
};

struct ExportCase
{
    const char *name;
    int machineType;
    cv::Mat (*input)();
    int (*call)(const cv::Mat &in, Outputs &out);
    int code;
    After after;
};

const ExportCase kCases[] = {
    // Empty inputs.
    {"noLaser_empty_still", 0, noPicture,
     [](const cv::Mat &in, Outputs &o) { return noLaser(in, o, 1); }, -1, After::Untouched},
    {"withLaser_empty_still", 0, bookPage,
     [](const cv::Mat &in, Outputs &o) { return withLaser(cv::Mat(), in, in, o, 1); }, -1, After::Untouched},
    {"withLaser_empty_plain_frame", 0, bookPage,
     [](const cv::Mat &in, Outputs &o) { return withLaser(in, cv::Mat(), in, o, 1); }, -1, After::Untouched},
    {"withLaser_empty_laser_frame", 0, bookPage,
     [](const cv::Mat &in, Outputs &o) { return withLaser(in, in, cv::Mat(), o, 1); }, -1, After::Untouched},
    {"blackWhite_empty", 0, noPicture,
     [](const cv::Mat &in, Outputs &) { return pictureCode(imagePattern_BlackWhite(in)); }, -1, After::Untouched},
    {"seal_empty", 0, noPicture,
     [](const cv::Mat &in, Outputs &) { return pictureCode(imagePattern_Seal(in)); }, -1, After::Untouched},
    {"idCard_empty", 0, noPicture,
     [](const cv::Mat &in, Outputs &) { return pictureCode(imagePattern_IDcardBG(in)); }, -1, After::Untouched},
    {"multiBorder_empty", 0, noPicture,
     [](const cv::Mat &in, Outputs &o) {
         return findDOCMultiBorder(in, &o.count, o.multi[0], o.multi[1], o.multi[2], o.multi[3],
                                   o.multi[4], o.multi[5], o.multi[6], o.multi[7], o.multi[8]);
     },
     -1, After::Untouched},
    {"border_empty", 0, noPicture, border, 0, After::Untouched},

    // Page split: a run that filled nothing fails and leaves the outputs as the caller set them.
    {"noLaser_split1_too_dark", 0, darkBookPage,
     [](const cv::Mat &in, Outputs &o) { return noLaser(in, o, 1); }, -2, After::Untouched},
    {"noLaser_split0_too_dark", 0, darkBookPage,
     [](const cv::Mat &in, Outputs &o) { return noLaser(in, o, 0); }, -3, After::Untouched},
    {"noLaser_split1_pages", 0, bookPage,
     [](const cv::Mat &in, Outputs &o) { return noLaser(in, o, 1); }, 0, After::Halves},
    {"noLaser_split0_spread", 0, bookPage,
     [](const cv::Mat &in, Outputs &o) { return noLaser(in, o, 0); }, 0, After::Spread},
    {"noLaser_split2", 0, bookPage,
     [](const cv::Mat &in, Outputs &o) { return noLaser(in, o, 2); }, 0, After::Halves},
    {"noLaser_split2_too_dark", 0, darkBookPage,
     [](const cv::Mat &in, Outputs &o) { return noLaser(in, o, 2); }, -2, After::Untouched},
    {"noLaser_narrow_pages", 0, narrowBookPage,
     [](const cv::Mat &in, Outputs &o) { return noLaser(in, o, 1); }, 0, After::Halves},
    // A picture of an aspect no book has is refused before any work.
    {"noLaser_tall_strip_refused", 0, tallStrip,
     [](const cv::Mat &in, Outputs &o) { return noLaser(in, o, 1); }, -1, After::Untouched},
    {"noLaser_wide_strip_refused", 0, wideStrip,
     [](const cv::Mat &in, Outputs &o) { return noLaser(in, o, 0); }, -1, After::Untouched},
    // A bare sheet on a narrow photo: no print to find a gutter by, so no pages from it.
    {"withLaser_narrow_bare_sheet", 0, bookPage,
     [](const cv::Mat &in, Outputs &o) { return withLaser(in, in, in, o, 1); }, -2, After::Untouched},
    // The laser export's run fills nothing of the caller's unless it gives what was asked for;
    // any split but 0 asks for the two pages.
    {"withLaser_split1_nothing_found", 0, wideBookPage,
     [](const cv::Mat &in, Outputs &o) { return withLaser(in, in, in, o, 1); }, -2, After::Untouched},
    {"withLaser_split0_nothing_found", 0, wideBookPage,
     [](const cv::Mat &in, Outputs &o) { return withLaser(in, in, in, o, 0); }, -3, After::Untouched},
    {"withLaser_split2_nothing_found", 0, wideBookPage,
     [](const cv::Mat &in, Outputs &o) { return withLaser(in, in, in, o, 2); }, -2, After::Untouched},
    {"withLaser_narrow_split2_bare_sheet", 0, bookPage,
     [](const cv::Mat &in, Outputs &o) { return withLaser(in, in, in, o, 2); }, -2, After::Untouched},
    {"withLaser_narrow_split0_spread", 0, bookPage,
     [](const cv::Mat &in, Outputs &o) { return withLaser(in, in, in, o, 0); }, 0, After::Pages},

    // Four channels are reduced on the export's own copy: the caller's pixels stay as they
    // were (checked for every row) and the answer is that of the three-channel picture.
    {"noLaser_bgra", 0, bookPageBgra,
     [](const cv::Mat &in, Outputs &o) { return noLaser(in, o, 2); }, 0, After::Halves},
    {"withLaser_bgra", 0, wideBookPageBgra,
     [](const cv::Mat &in, Outputs &o) { return withLaser(in, in, in, o, 0); }, -3, After::Untouched},
    {"blackWhite_bgra", 0, bookPageBgra,
     [](const cv::Mat &in, Outputs &) { return sameForBgra(in, imagePattern_BlackWhite); }, 0, After::Untouched},
    {"seal_bgra", 0, bookPageBgra,
     [](const cv::Mat &in, Outputs &) { return sameForBgra(in, imagePattern_Seal); }, 0, After::Untouched},
    {"idCard_bgra", 0, bookPageBgra,
     [](const cv::Mat &in, Outputs &) { return sameForBgra(in, imagePattern_IDcardBG); }, 0, After::Untouched},

    // Machine type chooses the border finder; a finder that fails leaves the outputs alone.
    {"border_machine0_general", 0, wideFrame, border, 0, After::Findboard},
    {"border_machine5_general", 5, wideFrame, border, 0, After::Findboard},
    {"border_machine2_type2", 2, wideFrame, border, 0, After::FindboardT2},
    {"border_one_channel_fails_quietly", 0, greyFrame, border, 0, After::Untouched},
    {"border_tiny_fails_quietly", 0, tinyFrame, border, 0, After::Untouched},
};

void PrintTo(const ExportCase &c, std::ostream *os)
{
    *os << c.name;
}

class InterfaceFPResults : public ::testing::TestWithParam<ExportCase>
{
protected:
    void TearDown() override { setMachineType(0); }
};

void expectFinderOutline(const cv::Mat &in, const Outputs &o, bool type2)
{
    float want[2][9];
    for (int t = 0; t < 2; ++t) {
        float *w = want[t];
        BorderDetectFun finder;
        (finder.*(t ? &BorderDetectFun::findboard_T2 : &BorderDetectFun::findboard))(
            in, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8]);
    }
    EXPECT_EQ(std::memcmp(o.f, want[type2 ? 1 : 0], sizeof o.f), 0);
    EXPECT_NE(std::memcmp(o.f, want[type2 ? 0 : 1], sizeof o.f), 0) << "case does not tell the finders apart";
}

} // namespace

TEST_P(InterfaceFPResults, ResultCodeAndOutputs)
{
    const ExportCase &c = GetParam();
    ASSERT_EQ(setMachineType(c.machineType), 0);
    const cv::Mat in = c.input();
    const cv::Mat before = in.clone();
    Outputs o;
    const Outputs fresh;
    const uchar *callerWhole = o.whole.data;

    EXPECT_EQ(c.call(in, o), c.code);

    EXPECT_TRUE(samePicture(in, before)) << "the caller's pixels were written";
    switch (c.after) {
    case After::Untouched:
        EXPECT_EQ(o.whole.data, callerWhole);
        EXPECT_TRUE(samePicture(o.whole, fresh.whole) && samePicture(o.left, fresh.left) &&
                    samePicture(o.right, fresh.right));
        EXPECT_EQ(std::memcmp(o.f, fresh.f, sizeof o.f), 0);
        EXPECT_EQ(o.count, fresh.count);
        EXPECT_TRUE(o.blank[0] == fresh.blank[0] && o.blank[1] == fresh.blank[1]);
        EXPECT_EQ(std::memcmp(o.multi, fresh.multi, sizeof o.multi), 0);
        break;
    case After::Pages:
        EXPECT_FALSE(o.whole.empty());
        EXPECT_EQ(o.left.cols + o.right.cols, o.whole.cols);
        EXPECT_EQ(o.left.rows, o.whole.rows);
        break;
    case After::Spread:
        EXPECT_TRUE(!o.whole.empty() && o.left.empty() && o.right.empty());
        break;
    case After::Halves:
        EXPECT_TRUE(o.whole.empty() && !o.left.empty() && !o.right.empty());
        break;
    case After::Findboard:
    case After::FindboardT2:
        expectFinderOutline(in, o, c.after == After::FindboardT2);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, InterfaceFPResults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExportCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(InterfaceFP, VersionTextIsFixed)
{
    const char *first = getVesion();
    EXPECT_STREQ(first, "20230523-linux");
    setMachineType(2);
    setMachineType(0);
    EXPECT_EQ(getVesion(), first);
}
