#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "BillDellFun.h"
#include "BorderDetectFun.h"
#include "InterfaceFP.h"

// Margin inpainting is checked by properties with tolerances: cv::inpaint's output differs
// between OpenCV versions.

namespace {

const cv::Scalar kPaper(170, 190, 215);
const cv::Scalar kDesk(22, 24, 26);

void fillBox(cv::Mat &img, const cv::RotatedRect &box, const cv::Scalar &colour)
{
    cv::Point2f pts[4];
    box.points(pts);
    std::vector<cv::Point> poly;
    for (const cv::Point2f &p : pts)
        poly.emplace_back(cvRound(p.x), cvRound(p.y));
    cv::fillConvexPoly(img, poly, colour, cv::LINE_8);
}

// The document's pixels (255) in a one-channel picture of img's size.
cv::Mat boxMask(cv::Size size, const cv::RotatedRect &box)
{
    cv::Mat mask(size, CV_8UC1, cv::Scalar(0));
    fillBox(mask, box, cv::Scalar(255));
    return mask;
}

// The mask grown (by > 0) or shrunk (by < 0) by |by| pixels.
cv::Mat grow(const cv::Mat &mask, int by)
{
    const int k = 2 * std::abs(by) + 1;
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(k, k));
    cv::Mat out;
    if (by > 0)
        cv::dilate(mask, out, element);
    else
        cv::erode(mask, out, element);
    return out;
}

struct Treatment
{
    const char *name;
    cv::Mat (*run)(cv::Mat);
    int frame;
    cv::Scalar paper;
};

cv::Mat document(cv::Mat img) { return BorderDetectFun().inpainDocument(img); }
cv::Mat oldBook(cv::Mat img) { return BorderDetectFun().inpainAncientBook(img); }
cv::Mat billBorder(cv::Mat img) { return BillDellFun().inpainBillBorder(img); }

void PrintTo(const Treatment &t, std::ostream *os)
{
    *os << t.name;
}

class MarginFill : public ::testing::TestWithParam<Treatment>
{
};

// Dark-red old paper: grey below the old book's threshold, one bright channel.
const cv::Scalar kDarkRedPaper(5, 5, 80);

const Treatment kTreatments[] = {
    {"document", document, 5, kPaper},
    {"old_book", oldBook, 6, kPaper},
    {"old_book_dark_red_paper", oldBook, 6, kDarkRedPaper},
    {"bill", billBorder, 6, kPaper},
};

} // namespace

TEST_P(MarginFill, FillsTheMarginInTheCallersBufferAndKeepsThePage)
{
    const Treatment &t = GetParam();
    cv::Mat img(750, 1000, CV_8UC3, kDesk);
    const cv::RotatedRect doc({500, 380}, {760, 560}, 8.0f);
    fillBox(img, doc, t.paper);
    const cv::Mat before = img.clone();

    const cv::Mat out = t.run(img);

    ASSERT_EQ(out.size(), cv::Size(img.cols - 2 * t.frame, img.rows - 2 * t.frame));
    EXPECT_EQ(out.data, img.ptr(t.frame) + 3 * t.frame) << "not a view of the caller's buffer";
    // The last row and column are never written.
    EXPECT_EQ(cv::norm(img.row(img.rows - 1), before.row(before.rows - 1), cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(img.col(img.cols - 1), before.col(before.cols - 1), cv::NORM_INF), 0);

    const cv::Mat docMask = boxMask(img.size(), doc);
    // The page well inside its outline keeps every pixel.
    const cv::Mat inner = grow(docMask, -16);
    EXPECT_EQ(cv::norm(img, before, cv::NORM_INF, inner), 0);

    // The margin now continues the page: close to its colour, no dark desk left.
    cv::Mat margin = 255 - grow(docMask, 2);
    margin.row(img.rows - 1).setTo(0);
    margin.col(img.cols - 1).setTo(0);
    const cv::Scalar mean = cv::mean(img, margin);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(mean[c], t.paper[c], 12.0) << "channel " << c;
    cv::Mat dark;
    cv::inRange(img, cv::Scalar::all(0), kDesk + cv::Scalar::all(10), dark);
    dark.setTo(0, margin == 0);
    EXPECT_LT(cv::countNonZero(dark), 0.01 * cv::countNonZero(margin));
}

INSTANTIATE_TEST_SUITE_P(Treatments, MarginFill, ::testing::ValuesIn(kTreatments),
                         [](const ::testing::TestParamInfo<Treatment> &info) {
                             return std::string(info.param.name);
                         });

TEST(MarginFill, PicturesWithoutAPageComeBackUntouched)
{
    struct Case
    {
        const char *name;
        cv::Mat img;
    };
    cv::Mat smallPage(600, 800, CV_8UC3, kDesk); // 20 % page: below the page share
    fillBox(smallPage, cv::RotatedRect({400, 300}, {330, 290}, 0.0f), kPaper);
    // Dark paper with no bright channel is no page, even for the old book.
    cv::Mat darkPaper(600, 800, CV_8UC3, kDesk);
    fillBox(darkPaper, cv::RotatedRect({400, 300}, {600, 450}, 0.0f), cv::Scalar(40, 25, 25));
    const Case cases[] = {
        {"empty", cv::Mat()},
        {"mostly_dark", smallPage},
        {"dark_paper", darkPaper},
        {"twelve_rows", cv::Mat(12, 300, CV_8UC3, kPaper)},
        {"twelve_columns", cv::Mat(300, 12, CV_8UC3, kPaper)},
        {"grey", cv::Mat(300, 400, CV_8UC1, cv::Scalar(200))},
        {"four_channels", cv::Mat(300, 400, CV_8UC4, cv::Scalar(200, 200, 200, 255))},
        {"sixteen_bit", cv::Mat(300, 400, CV_16UC3, cv::Scalar::all(40000))},
    };
    for (const Case &c : cases) {
        for (const Treatment &t : kTreatments) {
            if (std::string(c.name) == "dark_paper" && t.run == document)
                continue; // Otsu takes any page brighter than the desk
            const cv::Mat before = c.img.clone();
            const cv::Mat out = t.run(c.img);
            EXPECT_EQ(out.data, c.img.data) << c.name << " / " << t.name;
            EXPECT_EQ(out.size(), c.img.size()) << c.name << " / " << t.name;
            EXPECT_TRUE(c.img.empty() || cv::norm(c.img, before, cv::NORM_INF) == 0)
                << c.name << " / " << t.name;
        }
    }
}

// A page cut in two by a dark band across its middle: when the page fills most of the
// picture the middle of the picture counts as page and both halves stay; a smaller page loses
// one half to the margin.
TEST(MarginFill, MiddleCountsAsPageOnlyWhenThePageFillsMostOfThePicture)
{
    struct Case
    {
        const char *name;
        cv::Size page;
        bool halvesKept;
    };
    const Case cases[] = {
        {"large_page_joined", {720, 540}, true},
        {"medium_page_split", {460, 480}, false},
    };
    for (const Case &c : cases) {
        cv::Mat img(600, 800, CV_8UC3, kDesk);
        const cv::Rect page((800 - c.page.width) / 2, (600 - c.page.height) / 2, c.page.width,
                            c.page.height);
        img(page).setTo(kPaper);
        img(cv::Rect(page.x, 270, page.width, 60)).setTo(kDesk);
        const cv::Mat before = img.clone();

        BorderDetectFun().inpainDocument(img);

        const cv::Rect top(page.x + 20, page.y + 20, page.width - 40, 270 - page.y - 40);
        const cv::Rect bottom(page.x + 20, 350, page.width - 40, page.br().y - 370);
        const bool topKept = cv::norm(img(top), before(top), cv::NORM_INF) == 0;
        const bool bottomKept = cv::norm(img(bottom), before(bottom), cv::NORM_INF) == 0;
        if (c.halvesKept)
            EXPECT_TRUE(topKept && bottomKept) << c.name;
        else
            EXPECT_NE(topKept, bottomKept) << c.name;
    }
}

TEST(MarginFill, ExportsShareTheCallersBuffer)
{
    cv::Mat img(750, 1000, CV_8UC3, kDesk);
    fillBox(img, cv::RotatedRect({500, 375}, {700, 520}, -5.0f), kPaper);
    cv::Mat copy = img.clone();
    const cv::Mat doc = inpainBorder(img);
    EXPECT_EQ(doc.data, img.ptr(5) + 15);
    const cv::Mat book = ancientBookinpain(copy);
    EXPECT_EQ(book.data, copy.ptr(6) + 18);
}

TEST(MarginFill, SamplerWeighsFourNeighboursAndStaysInside)
{
    cv::Mat src(3, 3, CV_8UC3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            src.at<cv::Vec3b>(y, x) = cv::Vec3b(10 * (3 * y + x), 255, 0);
    struct Case
    {
        float x, y;
        cv::Vec3b want;
    };
    const cv::Vec3b untouched(1, 2, 3);
    const Case cases[] = {
        {0.5f, 0.5f, {20, 255, 0}},   // (0 + 10 + 30 + 40) / 4
        {1.0f, 1.0f, {40, 255, 0}},   // on a pixel
        {0.25f, 0.0f, {2, 255, 0}},   // 2.5 truncated
        {2.0f, 1.0f, untouched},      // on the last column: no right neighbour
        {1.0f, 2.0f, untouched},      // on the last row
        {-1.5f, 0.0f, untouched},
    };
    for (const Case &c : cases) {
        cv::Mat dst(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
        BorderDetectFun().bilinearInterPolate(src, dst, {1, 0}, c.x, c.y);
        EXPECT_EQ(dst.at<cv::Vec3b>(0, 1), c.want) << c.x << ", " << c.y;
        EXPECT_EQ(dst.at<cv::Vec3b>(0, 0), untouched);
    }
}
