#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "BillDellFun.h"
#include "InterfaceFP.h"

namespace {

const cv::Scalar kPaper(205, 215, 225);
const cv::Scalar kHole(30, 30, 30);
constexpr int kHoleRadius = 11; // full pixels; the working copy is half size
constexpr int kLeftColumn = 50;
constexpr int kRightColumn = 1550;

enum class Punch { Round, Slot, None };

// A 1600 x 1000 bill on a dark desk, with a punch row near each side edge at rows 120 to 840.
cv::Mat drawBill(const std::vector<Punch> &left, const std::vector<Punch> &right)
{
    cv::Mat img(1000, 1600, CV_8UC3, cv::Scalar(20, 20, 20));
    img(cv::Rect(20, 20, 1560, 960)).setTo(kPaper);
    auto punchRow = [&img](int column, const std::vector<Punch> &row) {
        for (size_t i = 0; i < row.size(); ++i) {
            const int y = 120 + 120 * static_cast<int>(i);
            if (row[i] == Punch::Round)
                cv::circle(img, {column, y}, kHoleRadius, kHole, cv::FILLED);
            else if (row[i] == Punch::Slot) // same left edge as the holes, twice as tall
                img(cv::Rect(column - kHoleRadius, y - 24, 2 * kHoleRadius, 48)).setTo(kHole);
        }
    };
    punchRow(kLeftColumn, left);
    punchRow(kRightColumn, right);
    return img;
}

cv::Rect punchBox(int column, size_t index)
{
    const int y = 120 + 120 * static_cast<int>(index);
    return {column - kHoleRadius, y - 24, 2 * kHoleRadius, 48};
}

// Paper-like: no dark pixel left and the mean near the paper's colour.
bool looksLikePaper(const cv::Mat &region)
{
    cv::Mat grey;
    cv::cvtColor(region, grey, cv::COLOR_BGR2GRAY);
    double darkest = 0;
    cv::minMaxLoc(grey, &darkest);
    const cv::Scalar mean = cv::mean(region);
    return darkest > 150 && std::abs(mean[0] - kPaper[0]) < 20 && std::abs(mean[2] - kPaper[2]) < 20;
}

} // namespace

TEST(BillHoles, HolesInBothStripsComeOutPaperLike)
{
    const std::vector<Punch> row(7, Punch::Round);
    cv::Mat img = drawBill(row, row);
    const cv::Mat out = fp_billHoleFill(img);

    ASSERT_EQ(out.size(), cv::Size(1600 - 12, 1000 - 12));
    EXPECT_EQ(out.data, img.ptr(6) + 18) << "not a view of the caller's buffer";
    for (size_t i = 0; i < row.size(); ++i) {
        EXPECT_TRUE(looksLikePaper(img(punchBox(kLeftColumn, i)))) << "left hole " << i;
        EXPECT_TRUE(looksLikePaper(img(punchBox(kRightColumn, i)))) << "right hole " << i;
    }
}

// Left: a slot where a hole is missing, in a gap twice the hole spacing and in line with both
// neighbours, is filled like a hole. Right: slots are no candidates, and three round holes are
// too few for a punch row, so that strip keeps all its marks.
TEST(BillHoles, SlotsAreNoCandidatesButFillAMissingHole)
{
    const std::vector<Punch> left = {Punch::Round, Punch::Round, Punch::Slot, Punch::Round,
                                     Punch::Round, Punch::Round, Punch::Round};
    const std::vector<Punch> right = {Punch::Round, Punch::Slot, Punch::Round, Punch::Slot,
                                      Punch::Round, Punch::Slot, Punch::None};
    cv::Mat img = drawBill(left, right);
    const cv::Mat before = img.clone();
    BillDellFun().fillHole(img);

    // The fill is round: the slot's ends only fade into the paper, its middle is paper.
    for (size_t i = 0; i < left.size(); ++i) {
        const cv::Rect box = punchBox(kLeftColumn, i);
        const cv::Rect middle(box.x, box.y + box.height / 2 - kHoleRadius, box.width, 2 * kHoleRadius);
        EXPECT_TRUE(looksLikePaper(img(middle))) << "left mark " << i;
        EXPECT_GT(cv::mean(img(box))[0], 160) << "left mark " << i;
    }
    for (size_t i = 0; i < right.size(); ++i) {
        const cv::Rect box = punchBox(kRightColumn, i);
        EXPECT_EQ(cv::norm(img(box), before(box), cv::NORM_INF), 0) << "right mark " << i;
    }
}

TEST(BillHoles, UnusablePicturesComeBackUntouched)
{
    const cv::Mat cases[] = {
        cv::Mat(),
        cv::Mat(12, 400, CV_8UC3, kPaper),
        cv::Mat(400, 12, CV_8UC3, kPaper),
        cv::Mat(300, 400, CV_8UC1, cv::Scalar(200)),
        cv::Mat(300, 400, CV_8UC4, cv::Scalar(200, 200, 200, 255)),
    };
    for (const cv::Mat &c : cases) {
        const cv::Mat before = c.clone();
        const cv::Mat out = fp_billHoleFill(c);
        EXPECT_EQ(out.data, c.data);
        EXPECT_EQ(out.size(), c.size());
        EXPECT_TRUE(c.empty() || cv::norm(c, before, cv::NORM_INF) == 0);
    }
}
