#ifndef SEALPATTERN_H
#define SEALPATTERN_H

#include <string>

#include <opencv2/core.hpp>

#include "ImageDellFun1.h"

// Whole-page colour treatments: the clean black-and-white page and the clean page on a white
// ground that keeps its coloured marks (red seals above all). Both find the page outline on a
// working copy whose longer side is 1500 pixels, even out the illumination at full size and
// clear what lies outside the page.
//
// Built per call on the stack: no state survives a call and nothing is shared, so several
// threads may each run their own object at once.
class SealPattern
{
public:
    SealPattern();
    ~SealPattern();

    // img: 8-bit, B, G, R (one, two or four channels are reduced or widened to three first, on a
    // copy); text: not read, may be null. Returns a new single-channel page of img's size: the
    // writing dark, the paper and everything outside the page white. img's pixels are never
    // written.
    cv::Mat detectN_WhiteBlack(cv::Mat img, char *text);

    // Same arguments. Treats a three-channel img in place and returns it: the caller's pixels
    // hold the page on a white ground with its colours kept and strengthened. Other channel
    // counts are treated on a three-channel copy, which is returned.
    cv::Mat detectN(cv::Mat img, char *text);

    // --- page outline (binary working copy: 8-bit, one channel, 0 and 255) ---

    // The largest outline of the binary page by upright bounding rectangle (the first traced of
    // equal ones). When one exists, *rect becomes its bounding rectangle, binary is redrawn as
    // the outline filled with 255 on 0, and *flag tells whether the outline leaves part of its
    // minimum-area rectangle empty (false for an exact upright rectangle of pixels). Returns the
    // minimum-area rectangle (angle in [-90, 0)), all zero when there is no outline; then binary,
    // *rect and *flag are left alone.
    cv::RotatedRect counterDetect(cv::Mat binary, cv::Rect *rect, bool *flag);
    // colour and binary of one size, neither changed. False when, once the strongly red pixels
    // (red above blue and green by more than 15) are taken out of the page, the largest outline
    // left covers no more than 0.93 of the page box: the page is then made large by a seal.
    bool isClearOutRegion(cv::Mat colour, cv::Mat binary, cv::RotatedRect box);
    // A mask of colour's size: 255 on the working-scale page box brought to full size by scale
    // (working over full), 0 elsewhere. The other pictures are not read.
    cv::Mat clearRectOutPiex(cv::Mat colour, cv::Mat second, cv::Mat third, cv::RotatedRect box,
                             float scale, cv::Mat fourth);
    // grey (8-bit, one channel, at least colour's size) takes each pixel's largest of B, G, R.
    void getMaxThroughValue(cv::Mat colour, cv::Mat grey);

    // --- illumination evening ---

    // Evens the grey page (8-bit, one channel, read only) so that paper comes out white and
    // writing dark. When *rect is larger than 500 pixels both ways, only *rect widened by 10
    // pixels on each side (clipped to the page) is evened and *rect becomes that region; else the
    // whole page is, and *rect stays. Returns a new picture of the evened region's size. The
    // second and third pictures are not read.
    cv::Mat mccann(cv::Mat grey, cv::Mat second, cv::Mat third, cv::Rect *rect);

    // --- seal-keeping page ---

    // Puts the colours of picture (8-bit BGR, written in place and returned) back onto the evened
    // region: value max(V, evened), saturation scaled by (255 - evened) / 50, then a vibrance
    // boost. evened lies at (0, 0) when it has picture's size, else at rect's corner; one that
    // would reach past the picture leaves it unchanged. Where mask (picture's size) is 0, pixels
    // outside the evened region or of grey 54 or less become white; an empty mask whitens nothing.
    cv::Mat addColor(cv::Mat picture, cv::Mat grey, cv::Mat evened, cv::Rect *rect, cv::Mat mask);
    // Pushes the lesser channels of each pixel away from its largest (amount > 0) or towards it
    // (amount < 0), in proportion to how colourful it is; grey pixels stay. 8-bit BGR, in place.
    void VibranceAlgorithm_FLOAT(cv::Mat picture, int amount);

    // --- older routines that no treatment reaches ---

    // Older seal-keeping page: a fixed threshold at 15 for the outline, no coverage rule. Treats a
    // three-channel img in place (four channels: the colour channels, alpha kept) and, for a
    // non-empty path, writes it there whole (JPEG quality 100; format by extension). -1 under
    // three channels or for a failed write; else 0.
    int detectO(cv::Mat img, const std::string &path);
    // 255 where red leads blue and green by more than 20.
    cv::Mat getSealMat(cv::Mat colour);
    // Darkens the text strokes of grey A to 0.65 and gives their neighbours the values of grey B
    // at (row + dy, col + dx); positions off B are left alone. A of 4 rows or columns stays.
    void wordEnhance(cv::Mat a, cv::Mat b, int dy, int dx);
    // Whitens colour from the four sides of rect inward (clipped to columns 2..cols-3 and rows
    // 2..rows-2 of size) up to the first grey value above 25, and one pixel beyond it.
    void clearOutRegion(cv::Mat size, cv::Mat colour, cv::Mat grey, cv::Rect rect);
    // Grey values below 100 become 255.
    void detectBlackPiex(cv::Mat grey);
    // Keeps only the region with the largest bounding rectangle (the first of equal ones).
    void counterDetect_Large(cv::Mat binary);
    // Grey above 20, median 3 x 3, two erosions, two dilations of 5 x 3.
    cv::Mat binaryzation_Globle(cv::Mat colour);
    // The library has no window backend: nothing is shown.
    void matScaleShow(cv::Mat picture, float factor, const char *title);

    // --- reflectance steps in the logarithmic domain ---

    // Parameters handed to calImageReflect; it reads none of them.
    struct McannRutine
    {
    };
    // B becomes all 1.0 (32-bit float, a's size) and C its copy: the per-level passes change no
    // pixel. Levels whose step reaches past a are skipped.
    void calImageReflect(cv::Mat a, cv::Mat b, cv::Mat c, McannRutine *params, int levels, cv::Mat fourth);
    void calImageReflect_segMent(cv::Mat aLeft, cv::Mat aRight, cv::Mat aTop, cv::Mat aBottom, cv::Mat bLeft,
                                 cv::Mat bRight, cv::Mat bTop, cv::Mat bBottom, int step);
    void calImageReflect_segMentSSE(cv::Mat first, cv::Mat second, cv::Mat third, cv::Mat fourth);
    // 0.5 x' + w1 p + w2 q per pixel of x = d2 - d1, (x', w1, w2) = (0.1 x, 0.5, 0.5) below 0.045
    // in magnitude, else (1.2 x, 0.7, 0.3); *weight gets the last w1. Empty when p or q is smaller
    // than d1 or the pictures are not 32-bit float.
    cv::Mat diffTranslate(cv::Mat d1, cv::Mat d2, cv::Mat p, cv::Mat q, float *weight);
    // o = exp(l x 1.04 f), limited to 255, as 8-bit; l is scaled in place.
    void imageTransFormLog(cv::Mat l, cv::Mat o, float f);
    // l = log(1 + i) / its maximum (32-bit float); returns the maximum. An all-zero i leaves l at 0.
    float imageTransLog(cv::Mat i, cv::Mat l);

private:
    struct PageOutline;
    // older: the fixed threshold at 15 and no coverage rule of detectO.
    PageOutline findPageOutline(const cv::Mat &img, bool older = false);

    cv::Mat m_work;
    ImageDellFun1 m_imageFun;
};

#endif // SEALPATTERN_H
