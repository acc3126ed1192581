/*
 * Warps a photo on demand in square tiles. prepare() clips the regions, picks the touched tiles
 * that done_ does not yet mark, and passes each horizontal run of them to turn(), which cuts the
 * run at split_ and has both parts written from source_ into upright_. An object built from an
 * upright picture has no source_, so prepare() returns at once and whole() hands back that
 * picture.
 */
#include "UprightPhoto.h"

#include <algorithm>

#include "ImageDellFun1.h"

UprightPhoto::UprightPhoto(cv::Mat upright) : upright_(upright), size_(upright.size()), type_(upright.type()) {}

UprightPhoto::UprightPhoto(cv::Mat photo, cv::Point2f pivot, float leftAngle, float rightAngle, int split,
                           float aspect)
    : source_(photo), size_(photo.size()), type_(photo.type()), pivot_(pivot), leftAngle_(leftAngle),
      rightAngle_(rightAngle), aspect_(aspect), split_(std::clamp(split, 0, photo.cols))
{
    // One angle for both pages is one turn of the whole photo.
    if (leftAngle == rightAngle)
        split_ = 0;
    // Rounded up so that a partial tile at the right or bottom edge counts: 100 pixels give (100 +
    // 31) / 32 = 4 tiles.
    tilesX_ = (size_.width + kTile - 1) / kTile;
    tilesY_ = (size_.height + kTile - 1) / kTile;
    done_.assign(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_), 0);
}

void UprightPhoto::prepare(const std::vector<cv::Rect> &regions)
{
    if (source_.empty() || empty())
        return;
    std::vector<unsigned char> wanted(done_.size(), 0);
    bool any = false;
    for (cv::Rect r : regions) {
        r &= cv::Rect(cv::Point(0, 0), size_);
        if (r.empty())
            continue;
        // The tile of the last pixel inside, not of the one after it: x = 30 with width 4 ends at
        // pixel 33, so tiles 0 and 1 are wanted.
        const int tx1 = (r.x + r.width - 1) / kTile, ty1 = (r.y + r.height - 1) / kTile;
        for (int ty = r.y / kTile; ty <= ty1; ++ty)
            for (int tx = r.x / kTile; tx <= tx1; ++tx) {
                const size_t i = static_cast<size_t>(ty) * static_cast<size_t>(tilesX_) + static_cast<size_t>(tx);
                if (!done_[i]) {
                    wanted[i] = 1;
                    any = true;
                }
            }
    }
    // Allocated at the first ask, so that the picture has its size even when nothing is turned.
    if (upright_.empty())
        upright_.create(size_, type_);
    if (!any)
        return;
    // Each run of wanted tiles along a tile row in one warp per page.
    for (int ty = 0; ty < tilesY_; ++ty) {
        const size_t row = static_cast<size_t>(ty) * static_cast<size_t>(tilesX_);
        for (int tx = 0; tx < tilesX_;) {
            if (!wanted[row + static_cast<size_t>(tx)]) {
                ++tx;
                continue;
            }
            int end = tx;
            // Finds the run's end and marks its tiles done in the same step, so the turn() below
            // must cover exactly tx to end.
            while (end < tilesX_ && wanted[row + static_cast<size_t>(end)])
                done_[row + static_cast<size_t>(end++)] = 1;
            turn(cv::Rect(tx * kTile, ty * kTile, (end - tx) * kTile, kTile) & cv::Rect(cv::Point(0, 0), size_));
            tx = end;
        }
    }
}

cv::Mat UprightPhoto::whole()
{
    prepare(cv::Rect(cv::Point(0, 0), size_));
    return upright_;
}

void UprightPhoto::turn(cv::Rect region)
{
    // With split_ at 0 the left part is empty and rightAngle_ turns everything.
    const cv::Rect left = region & cv::Rect(0, 0, split_, size_.height);
    const cv::Rect right = region & cv::Rect(split_, 0, size_.width - split_, size_.height);
    if (!left.empty())
        ImageDellFun1::imageRotateRegion(source_, upright_, leftAngle_, pivot_, left, aspect_);
    if (!right.empty())
        ImageDellFun1::imageRotateRegion(source_, upright_, rightAngle_, pivot_, right, aspect_);
}
