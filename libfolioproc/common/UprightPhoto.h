#ifndef UPRIGHTPHOTO_H
#define UPRIGHTPHOTO_H

#include <vector>

#include <opencv2/core.hpp>

// The photo with each page turned upright about the spine, turned only where it is read: the
// flat pages and the text band use about half of it. A rectangle is warped the first time it is
// asked for, with the bytes of the whole turn there; pixels never asked for stay undefined. The
// photo's pixels are read when a part is turned: they must not change in between.
// Copies share the pixels (each keeps its own record of what is done: doing a part twice writes
// the same bytes).
class UprightPhoto
{
public:
    UprightPhoto() = default;
    // A picture already upright: every part is there.
    explicit UprightPhoto(cv::Mat upright);
    // photo (8-bit) turned about pivot by leftAngle left of column split and by rightAngle from it
    // on (degrees, as ImageDellFun1::imageRotate turns).
    // With `aspect` rows per millimetre over columns per millimetre (pixels 1 / aspect times as
    // tall as wide), the turn of MathFun1::pointTurn.
    UprightPhoto(cv::Mat photo, cv::Point2f pivot, float leftAngle, float rightAngle, int split, float aspect = 1.0f);

    cv::Size size() const { return size_; }
    int type() const { return type_; }
    bool empty() const { return size_.area() == 0; }

    // Turns what is not yet turned of the regions (clipped to the picture).
    void prepare(const std::vector<cv::Rect> &regions);
    void prepare(cv::Rect region) { prepare(std::vector<cv::Rect>{region}); }
    // The whole-size picture, a turned photo's from its first prepare on: the regions prepared so
    // far hold their pixels.
    cv::Mat picture() const { return upright_; }
    // The whole picture turned.
    cv::Mat whole();

private:
    static constexpr int kTile = 32;

    void turn(cv::Rect region);

    cv::Mat source_;
    cv::Mat upright_;
    cv::Size size_;
    int type_ = 0;
    cv::Point2f pivot_;
    float leftAngle_ = 0.0f;
    float rightAngle_ = 0.0f;
    float aspect_ = 1.0f;
    int split_ = 0;
    int tilesX_ = 0;
    int tilesY_ = 0;
    std::vector<unsigned char> done_; // per tile, row by row
};

#endif // UPRIGHTPHOTO_H
