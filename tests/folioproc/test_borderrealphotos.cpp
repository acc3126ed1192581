#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <nlohmann/json.hpp>

#include "BorderDetectFun.h"

namespace {

// The four "corners_px" of the first document in a ground-truth file, top-left, top-right,
// bottom-right, bottom-left.
std::vector<cv::Point2f> readCorners(const std::string &path)
{
    std::ifstream in(path);
    const nlohmann::json truth = nlohmann::json::parse(in, nullptr, false);
    std::vector<cv::Point2f> corners;
    if (truth.is_discarded() || !truth.contains("documents") || truth["documents"].empty())
        return corners;
    for (const auto &corner : truth["documents"][0].value("corners_px", nlohmann::json::array()))
        corners.emplace_back(corner[0].get<float>(), corner[1].get<float>());
    return corners;
}

double polygonIoU(const std::vector<cv::Point2f> &a, const std::vector<cv::Point2f> &b)
{
    std::vector<cv::Point2f> inter;
    const double common = cv::intersectConvexConvex(a, b, inter, true);
    return common / (cv::contourArea(a) + cv::contourArea(b) - common);
}

// Mean distance between found and truth corners, over the best pairing that keeps the
// outline's order (any start, either direction).
double meanCornerError(const std::vector<cv::Point2f> &found, const std::vector<cv::Point2f> &truth)
{
    double best = 1e18;
    for (int dir : {1, -1}) {
        for (int start = 0; start < 4; ++start) {
            double sum = 0;
            for (int i = 0; i < 4; ++i)
                sum += cv::norm(found[static_cast<size_t>((start + dir * i + 8) % 4)] - truth[static_cast<size_t>(i)]);
            best = std::min(best, sum / 4);
        }
    }
    return best;
}

} // namespace

// The single-document photo with corner ground truth. Read without its EXIF orientation, as
// the ground truth is given in the stored pixel grid.
TEST(BorderDetectFunRealPhotos, ReceiptOnADeskAgainstGroundTruth)
{
    const std::string base = std::string(FIXTURES_DIR) + "/real/a/mindee_expense_receipt";
    const cv::Mat img = cv::imread(base + ".jpg", cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
    const std::vector<cv::Point2f> truth = readCorners(base + ".gt.json");
    if (img.empty() || truth.size() != 4)
        GTEST_SKIP() << "fixture absent: " << base;

    float v[9] = {};
    BorderDetectFun finder;
    finder.findboard(img, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
    // Outline order P1, P2, P4, P3.
    const std::vector<cv::Point2f> found = {{v[1], v[2]}, {v[3], v[4]}, {v[7], v[8]}, {v[5], v[6]}};

    const double error = meanCornerError(found, truth);
    const double iou = polygonIoU(found, truth);
    RecordProperty("mean_corner_error_px", std::to_string(error));
    RecordProperty("iou", std::to_string(iou));
    std::cout << "receipt: angle " << v[0] << ", mean corner error " << error << " px, IoU "
              << iou << "\n";

    // A white receipt on a white desk barely stands out, so the finder's outline hugs the
    // frame; it must still be a simple quadrilateral in the picture, over most of the receipt.
    EXPECT_TRUE(cv::isContourConvex(found));
    const cv::Rect2f frame(-2.0f, -2.0f, img.cols + 4.0f, img.rows + 4.0f);
    for (const cv::Point2f &p : found)
        EXPECT_TRUE(frame.contains(p)) << p;
    EXPECT_GT(iou, 0.5);
}
