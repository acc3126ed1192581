#ifndef IMAGEPATTERN_H
#define IMAGEPATTERN_H

#include <string>

#include <opencv2/core.hpp>

// An older generation of whole-page treatments: a grey copy, a black-and-white page and a colour
// page keeping red seals. They find the page outline at a fixed threshold of 15 on a working copy
// whose longer side is 1500 pixels, black out what lies outside a page box covering under 90 %
// of it, and even the page with a single-scale retinex. No export reaches them; the interface
// unit holds one instance, unused. No state: one object serves any number of calls.
class ImagePattern
{
public:
    ImagePattern();
    ~ImagePattern();

    // Writes the standard grey of picture to path whole (format by extension). No file for an
    // empty path, an empty picture or a failed write.
    void grayPattern(cv::Mat picture, const std::string &path);
    // The colour page with red seals kept, formed on a copy (the caller's picture is not
    // changed) and written to path when it is not empty. Nothing under three channels; four
    // channels are reduced to three first.
    void sealPattern(cv::Mat picture, const std::string &path);
    // The black-and-white page of picture's size; empty under three channels. picture is not
    // changed.
    cv::Mat binaryPatternN(cv::Mat picture, const std::string &text);
    // The same page written to path (JPEG quality 100) when path is not empty. -1 under three
    // channels or for a failed write, else 0.
    int binaryPatternO(cv::Mat picture, const std::string &path);

    // Grey with red weighted like green and green like red: red marks come out light.
    cv::Mat enHanceRed_Gray(cv::Mat colour);
    // Copy of the page region: rect widened by 10 pixels a side (clipped) when it is larger than
    // 500 both ways, else the whole grey picture with rect kept.
    cv::Mat effectRegionMat(cv::Mat grey, cv::Rect *rect);
    // The rules of SealPattern's namesakes.
    cv::RotatedRect counterDetect(cv::Mat binary, cv::Rect *rect, bool *flag);
    bool isClearOutRegion(cv::Mat colour, cv::Mat binary, cv::RotatedRect box);
    void getMaxThroughValue(cv::Mat colour, cv::Mat grey);
    // Page box mask at colour's size (box divided by scale). Outside it colour and grey become
    // black, inside it the pixels of grey 17 or less with all samples 29 or less. The third and
    // fourth pictures are not read.
    cv::Mat clearRectOutPiex(cv::Mat colour, cv::Mat grey, cv::Mat third, cv::RotatedRect box, float scale,
                             cv::Mat fourth);
    // Colour page: white outside rect; inside, the samples scaled by the retinex value e.
    cv::Mat addColor_sealPattern(cv::Mat colour, cv::Mat grey, cv::Mat evened, cv::Mat fourth, cv::Rect *rect,
                                 cv::Mat mask);
    // Black-and-white page: inside rect the retinex value where the mask is set or grey is 55 or
    // more, white elsewhere.
    cv::Mat addOutRect_grayPattern(cv::Mat grey, cv::Mat evened, cv::Rect *rect, cv::Mat mask);
    // The library has no window backend: nothing is shown.
    void matScaleShow(cv::Mat picture, double factor, const char *title);

    // True when a page box of boxWidth x boxHeight covers under 90 % of a working copy of
    // rows x cols: only then is the outside cleared.
    static bool clearsOutside(float boxWidth, float boxHeight, int rows, int cols);

private:
    struct Page;
    bool preparePage(const cv::Mat &picture, bool redGrey, Page *page);
};

#endif // IMAGEPATTERN_H
