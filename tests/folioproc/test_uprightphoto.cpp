// The upright photo turned in parts holds in every part asked for the bytes of the whole turn:
// each page's columns the photo turned by that page's angle.
#include "UprightPhoto.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "ImageDellFun1.h"

namespace {

// Builds the expected picture by turning the whole photo eagerly, then holds the lazily prepared
// one against it, first part by part and last as a whole.
TEST(UprightPhoto, PartsAskedForHoldTheWholeTurn)
{
    struct Case
    {
        const char *name;
        int rows, cols;
        float left, right;
        int split;
        std::vector<cv::Rect> parts;
        float aspect;
    };
    const Case cases[] = {
        {"two pages", 301, 407, 2.5f, -1.75f, 203, {{10, 20, 30, 200}, {190, 0, 40, 50}, {0, 280, 407, 21}}, 1.0f},
        {"one angle", 300, 400, 1.25f, 1.25f, 150, {{100, 100, 120, 100}, {-20, -20, 60, 60}}, 1.0f},
        {"split at 0", 300, 400, 3.0f, -2.0f, 0, {{0, 0, 5, 300}, {395, 295, 50, 50}}, 1.0f},
        {"split past the end", 300, 400, 3.0f, -2.0f, 400, {{350, 10, 50, 33}}, 1.0f},
        {"nothing", 300, 400, 3.0f, -2.0f, 200, {{500, 500, 10, 10}, {10, 10, 0, 5}}, 1.0f},
        {"pixels wider than tall", 301, 407, 2.5f, -1.75f, 203, {{10, 20, 30, 200}, {190, 0, 40, 50}}, 0.839f},
    };
    for (const Case &c : cases) {
        cv::Mat photo(c.rows, c.cols, CV_8UC3);
        // The upper bound is exclusive, so bytes run from 0 to 255; in noise, a shift of even one
        // pixel shows as a difference.
        cv::randu(photo, cv::Scalar::all(0), cv::Scalar::all(256));
        const cv::Point2f pivot(c.cols * 0.45f, c.rows * 0.55f);
        ImageDellFun1 helper;
        cv::Mat want = helper.imageRotate(photo, c.right, pivot, c.aspect);
        // With equal angles there is only one turn, so the split of 150 in "one angle" counts as
        // 0.
        const int split = c.left == c.right ? 0 : c.split;
        // The right page's turn is the base and the left page's columns go over it: split 203 of
        // 407 gives columns 0 to 202 the left angle, while split 400 of 400 leaves nothing of the
        // right.
        if (split > 0)
            helper.imageRotate(photo, c.left, pivot, c.aspect).colRange(0, split).copyTo(want.colRange(0, split));

        UprightPhoto lazy(photo, pivot, c.left, c.right, c.split, c.aspect);
        ASSERT_EQ(lazy.size(), photo.size());
        lazy.prepare(c.parts);
        const cv::Rect all(0, 0, c.cols, c.rows);
        for (const cv::Rect &part : c.parts) {
            // Parts may reach past the photo: {-20, -20, 60, 60} is compared as 40 x 40 at the
            // origin, and {500, 500, 10, 10} not at all.
            const cv::Rect r = part & all;
            if (!r.empty()) {
                EXPECT_EQ(cv::norm(lazy.picture()(r), want(r), cv::NORM_INF), 0.0) << c.name;
            }
        }
        EXPECT_EQ(cv::norm(lazy.whole(), want, cv::NORM_INF), 0.0) << c.name;
    }
}

} // namespace
