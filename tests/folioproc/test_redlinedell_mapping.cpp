#include <gtest/gtest.h>

#include <vector>

#include "ImageDellFun1.h"
#include "RedLineDell.h"

namespace {

TEST(CurveMappingSteps, BookAngleFoldAndRadians)
{
    EXPECT_FLOAT_EQ(RedLineDell::foldBookDeg(-90.0f), 0.0f);
    EXPECT_FLOAT_EQ(RedLineDell::foldBookDeg(-45.0f), 45.0f);
    EXPECT_FLOAT_EQ(RedLineDell::foldBookDeg(-46.0f), 44.0f);
    EXPECT_FLOAT_EQ(RedLineDell::foldBookDeg(-44.9f), -44.9f);

    CenterLineInfo info;
    info.bookDeg = 2.0f;
    info.leftDeg = -3.5f;
    info.rightDeg = 0.0f;
    RedLineDell::setPageRadians(&info);
    EXPECT_FLOAT_EQ(info.bookRad, -0.03490659f);
    EXPECT_FLOAT_EQ(info.leftRad, 0.06108653f);
    EXPECT_EQ(info.rightRad, 0.0f);
}

TEST(CurveMappingSteps, BookRectangleEitherWayRound)
{
    const cv::Rect want(295, 250, 1000, 705);
    EXPECT_EQ(RedLineDell::bookRectangle(cv::RotatedRect(cv::Point2f(800, 600), cv::Size2f(1000, 700), 0)), want);
    EXPECT_EQ(RedLineDell::bookRectangle(cv::RotatedRect(cv::Point2f(800, 600), cv::Size2f(700, 1000), -90)), want);
    // Odd sides: the halves are whole.
    EXPECT_EQ(RedLineDell::bookRectangle(cv::RotatedRect(cv::Point2f(800.5f, 600), cv::Size2f(1001, 701), 0)),
              cv::Rect(295, 250, 1001, 706));
}

SpaceCurves numbered(int curves, int n)
{
    SpaceCurves out(static_cast<size_t>(curves));
    for (auto &c : out)
        for (int i = 0; i < n; ++i)
            c.push_back(SPACEPoint{static_cast<float>(i), 0, 0});
    return out;
}

TEST(CurveMappingSteps, BevelCutOfTheCurveEnds)
{
    struct Case
    {
        int edgeCut[2];
        int begin, end;
        int first, count, spine;
    };
    // 300 points, spine at 150, bevel detection gave [12, 270).
    const Case cases[] = {
        {{0, 0}, 12, 270, 0, 280, 150},    // both sides cut by the edge cut: 0 .. N - 21
        {{-1, -1}, 12, 270, 12, 258, 138}, // the bevel bounds, spine lowered by begin
        {{0, -1}, 12, 270, 0, 270, 150},
        {{-1, 0}, 12, 270, 12, 268, 138},
        {{-1, -1}, 200, 200, 0, 0, -50},   // begin >= end: empty curves
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.edgeCut[0] << "," << c.edgeCut[1] << " " << c.begin);
        SpaceCurves curves = numbered(3, 300);
        int spine = 150;
        RedLineDell::cutCurveEnds(&curves, &spine, c.begin, c.end, c.edgeCut, 2.0);
        EXPECT_EQ(spine, c.spine);
        for (const auto &curve : curves) {
            ASSERT_EQ(static_cast<int>(curve.size()), c.count);
            if (c.count) {
                EXPECT_EQ(curve.front().x, c.first);
            }
        }
    }
    // A curve shorter than the cut's end, and no curve at all, end the run.
    SpaceCurves shortOne = numbered(2, 300);
    shortOne[1].resize(260);
    int spine = 150;
    const int keep[2] = {-1, -1};
    EXPECT_THROW(RedLineDell::cutCurveEnds(&shortOne, &spine, 12, 270, keep, 2.0), BookRunAbort);
    SpaceCurves none;
    EXPECT_THROW(RedLineDell::cutCurveEnds(&none, &spine, 0, 10, keep, 2.0), BookRunAbort);
}

} // namespace

namespace {

TEST(CurveMappingSteps, UprightPhotoTurnsEachPageByItsAngle)
{
    RedLineDell engine;
    engine.photo = cv::Mat(400, 600, CV_8UC3, cv::Scalar(0, 0, 0));
    // Two bars, one each side of the spine column 300 (photo pixels; working = photo x 0.5).
    engine.photo(cv::Rect(100, 100, 100, 200)).setTo(cv::Scalar(255, 255, 255));
    engine.photo(cv::Rect(400, 100, 100, 200)).setTo(cv::Scalar(255, 255, 255));
    engine.scale = 0.5f;
    CenterLineInfo info;
    info.bookDeg = 0.0f;
    info.leftDeg = 90.0f;
    info.rightDeg = 0.0f;
    const cv::Mat up = engine.uprightPhoto(cv::Point2f(150.0f, 100.0f), info).whole();
    ASSERT_EQ(up.size(), engine.photo.size());
    // Right page unturned; left page turned a quarter about (300, 200): its bar leaves the left half.
    EXPECT_EQ(up.at<cv::Vec3b>(200, 450), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(up.at<cv::Vec3b>(200, 150), cv::Vec3b(0, 0, 0));
    ImageDellFun1 helper;
    const cv::Mat turned = helper.imageRotate(engine.photo, 90.0f, cv::Point2f(300, 200));
    EXPECT_EQ(cv::norm(up.colRange(0, 300), turned.colRange(0, 300), cv::NORM_INF), 0.0);
}

} // namespace
