// libFuzzer driver over the thirteen exports: the first byte picks the export, the next ones
// the picture's size, channels, depth and content. A picture may lie inside a guard frame that
// nothing may write; the checks abort on a broken promise of the interface.
#include "InterfaceFP.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads past the end give 0, so an input of any length, even none, still yields a complete run.
// The bytes are borrowed and must outlive the reader.
struct Input
{
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t word() { return uint16_t(byte() | byte() << 8); }
    int32_t integer() { return int32_t(uint32_t(word()) | uint32_t(word()) << 16); }
};

// Aborts so that libFuzzer keeps the input as a crash; unlike assert, it also works in builds with
// NDEBUG.
void check(bool holds, const char *what)
{
    if (!holds) {
        fprintf(stderr, "broken: %s\n", what);
        abort();
    }
}

bool sameBytes(const cv::Mat &a, const cv::Mat &b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return false;
    // Goes row by row because a view into a guard frame has the frame's pixels between its rows.
    for (int y = 0; y < a.rows; ++y)
        if (memcmp(a.ptr(y), b.ptr(y), a.cols * a.elemSize()) != 0)
            return false;
    return true;
}

// Narrow, wide, tiny and page-sized pictures; every depth and channel count the exports may see.
cv::Mat makePicture(Input &in, cv::Mat &frame)
{
    // Left at 0 by case 0, which ends in an empty picture and an empty frame, so the exports meet
    // empty input too.
    int rows = 0, cols = 0;
    // Remainders 5 and 6 both fall to the default, 13 to 1212 rows by 13 to 1612 columns.
    switch (in.byte() % 7) {
    case 0: break;
    case 1: rows = 1; cols = 1 + in.word() % 3000; break;
    case 2: cols = 1 + in.byte() % 30; rows = 1 + in.word() % 20000; break; // tall and thin
    case 3: rows = 1 + in.byte() % 20; cols = 1 + in.word() % 4000; break;
    case 4: rows = 1 + in.byte() % 40; cols = 1 + in.byte() % 40; break;
    default: rows = 13 + in.word() % 1200; cols = 13 + in.word() % 1600; break;
    }
    static const int channels[] = {1, 2, 3, 4};
    static const int depths[] = {CV_8U, CV_8U, CV_16U, CV_32F};
    const int type = CV_MAKETYPE(depths[in.byte() % 4], channels[in.byte() % 4]);
    if (rows == 0 || cols == 0)
        return cv::Mat();
    cv::Mat bytes(rows, cols, CV_MAKETYPE(CV_8U, CV_MAT_CN(type)));
    // The ground stays under 80 and the shapes start at 150, so each shape stands out by at least
    // 71 levels.
    const uint8_t ground = in.byte() % 80;
    bytes.setTo(cv::Scalar::all(ground));
    const int shapes = in.byte() % 6;
    for (int k = 0; k < shapes; ++k) {
        // The centre lies in the picture but the sides may be as long as it is, so corners can
        // fall outside; fillConvexPoly clips them.
        const cv::RotatedRect box(cv::Point2f(in.word() % cols, in.word() % rows),
                                  cv::Size2f(1 + in.word() % cols, 1 + in.word() % rows), in.byte() % 180);
        cv::Point2f p[4];
        box.points(p);
        std::vector<cv::Point> poly;
        for (const cv::Point2f &q : p)
            poly.emplace_back(cvRound(q.x), cvRound(q.y));
        cv::fillConvexPoly(bytes, poly, cv::Scalar(150 + in.byte() % 106, 150 + in.byte() % 106, 150 + in.byte() % 106));
    }
    cv::Mat picture;
    // Stretches the 8-bit drawing to the depth's usual range: 255 * 257 = 65535 for 16 bits, and 0
    // to 1 for floats.
    bytes.convertTo(picture, type, CV_MAT_DEPTH(type) == CV_16U ? 257.0 : CV_MAT_DEPTH(type) == CV_32F ? 1 / 255.0 : 1.0);
    // A guard of 0 makes the view the whole frame. With 3, a 40 x 40 picture sits in a frame of 46
    // x 46.
    const int guard = in.byte() % 4;
    frame = cv::Mat(rows + 2 * guard, cols + 2 * guard, type, cv::Scalar::all(7));
    // The view shares the frame's pixels, and copyTo writes into them without reallocating because
    // size and type already match; the guard check depends on that.
    cv::Mat view = frame(cv::Rect(guard, guard, cols, rows));
    picture.copyTo(view);
    return view;
}

// Accepts an empty result or the picture itself; anything else must lie between the picture's
// first byte and the end of its last row, so a result in a buffer of its own fails.
void checkInside(const cv::Mat &result, const cv::Mat &src)
{
    if (result.empty() || (result.data == src.data && result.size() == src.size()))
        return;
    const uchar *lo = src.ptr(0), *hi = src.ptr(src.rows - 1) + src.cols * src.elemSize();
    check(result.ptr(0) >= lo && result.ptr(result.rows - 1) + result.cols * result.elemSize() <= hi,
          "result outside the caller's picture");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in{data, size};
    const int which = in.byte() % 13;
    // About one run in four sets an arbitrary 32-bit value, the others 0 to 3.
    setMachineType(in.byte() % 4 == 0 ? in.integer() : in.byte() % 4);
    cv::Mat frame;
    const cv::Mat src = makePicture(in, frame);
    // Both copies are deep and must be taken before the export runs, as src shares the frame's
    // pixels.
    const cv::Mat frameBefore = frame.clone();
    const cv::Mat before = src.clone();
    // The seal treats an 8-bit BGR picture in the caller's own pixels and returns it.
    const bool sealInPlace = which == 7 && src.type() == CV_8UC3;
    // Exports 4, 5 and 12 may change the caller's pixels, as may the seal on 8-bit BGR; for them
    // only the guard frame is compared afterwards.
    const bool readOnly = which != 4 && which != 5 && which != 12 && !sealInPlace;

    switch (which) {
    case 0: check(getVesion() != nullptr, "version"); break;
    case 1: check(setMachineType(in.integer()) == 0, "setMachineType result"); break;
    case 2:
    case 3: {
        cv::Mat whole, left, right;
        int blank[2] = {-7, -7};
        const int split = in.byte() % 3 == 0 ? in.integer() : in.byte() % 2;
        const int result = which == 2
                               ? bookSpreadNoLaser(src, whole, left, right, split, blank, in.byte() % 3, in.byte() % 2,
                                                   in.byte() % 2)
                               : bookSpreadWithLaser(src, src, src, whole, left, right, split, blank, in.byte() % 3,
                                                     in.byte() % 2, in.byte() % 2);
        check(result >= -3 && result <= 0, "book result outside its set");
        break;
    }
    case 4: checkInside(inpainBorder(src), src); break;
    case 5: checkInside(ancientBookinpain(src), src); break;
    case 12: checkInside(fp_billHoleFill(src), src); break;
    case 6: imagePattern_BlackWhite(src); break;
    case 7: {
        const cv::Mat result = imagePattern_Seal(src);
        check(!sealInPlace || result.empty() || result.data == src.data, "seal result is not the caller's picture");
        break;
    }
    case 8: {
        const cv::Mat result = imagePattern_IDcardBG(src);
        check(result.empty() || (result.type() == CV_8UC3 && result.size() == src.size()), "ID card result");
        break;
    }
    case 9: {
        float v[9];
        // Starts from a finite value, so a corner the export leaves alone passes and only one it
        // writes as NaN or infinity fails.
        std::fill(v, v + 9, 0.5f);
        check(findDOCBorder(src, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]) == 0,
              "findDOCBorder result");
        for (float f : v)
            check(std::isfinite(f), "non-finite corner");
        break;
    }
    case 10: {
        // Each of the nine outputs has room for 12 entries, the highest count accepted below.
        float v[9][12];
        // Starts outside 0..12, so a result of 0 without a count being set is caught.
        int count = -5;
        const int result = findDOCMultiBorder(src, &count, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        check(result == 0 || result == -1, "findDOCMultiBorder result");
        check(result != 0 || (count >= 0 && count <= 12), "count outside 0..12");
        break;
    }
    case 11: {
        // A second header on the same pixels: the export can move or shrink this one while src
        // still states the original bounds for checkInside.
        cv::Mat narrowed = src;
        check(fp_blackBorderR(narrowed) == 0, "fp_blackBorderR result");
        checkInside(narrowed, src);
        break;
    }
    }
    if (readOnly && !src.empty())
        check(sameBytes(src, before), "caller's pixels written");
    // The sizes differ only when there is a guard; without one there is nothing around the view to
    // compare.
    if (!frame.empty() && frame.size() != src.size()) {
        // The frame around the view stays as it was whatever the export does inside.
        cv::Mat mask(frame.size(), CV_8U, cv::Scalar(255));
        // Recovers the guard's width, equal on all sides: (46 - 40) / 2 = 3.
        const int g = (frame.cols - src.cols) / 2;
        mask(cv::Rect(g, g, src.cols, src.rows)).setTo(0);
        for (int y = 0; y < frame.rows; ++y)
            for (int x = 0; x < frame.cols; ++x)
                if (mask.at<uchar>(y, x))
                    check(memcmp(frame.ptr(y) + x * frame.elemSize(), frameBefore.ptr(y) + x * frameBefore.elemSize(),
                                 frame.elemSize()) == 0,
                          "wrote outside the caller's picture");
    }
    return 0;
}
