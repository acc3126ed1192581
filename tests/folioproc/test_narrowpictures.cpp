#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"

// The treatments scale a picture to a fixed working width and keep its aspect: a tall thin
// picture must not turn into a huge working copy. Memory is measured, not time: every cv::Mat
// buffer goes through a counting allocator while a treatment runs.

namespace {

class CountingAllocator : public cv::MatAllocator
{
public:
    // Refuses any buffer past this size, so an unbounded working copy fails at once.
    static constexpr size_t kRefuseAbove = size_t(256) << 20;

    cv::UMatData *allocate(int dims, const int *sizes, int type, void *data, size_t *step,
                           cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        size_t bytes = CV_ELEM_SIZE(type);
        for (int i = 0; i < dims; ++i)
            bytes *= static_cast<size_t>(sizes[i]);
        if (!data) {
            const size_t live = m_live += bytes;
            size_t peak = m_peak;
            while (live > peak && !m_peak.compare_exchange_weak(peak, live)) {
            }
            if (bytes > kRefuseAbove) {
                m_live -= bytes;
                CV_Error(cv::Error::StsNoMem, "test allocator: buffer too large");
            }
        }
        cv::UMatData *u = std()->allocate(dims, sizes, type, data, step, flags, usage);
        u->currAllocator = u->prevAllocator = this;
        return u;
    }
    bool allocate(cv::UMatData *u, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return std()->allocate(u, flags, usage);
    }
    void deallocate(cv::UMatData *u) const override
    {
        if (u && !(u->flags & cv::UMatData::USER_ALLOCATED))
            m_live -= u->size;
        std()->deallocate(u);
    }

    size_t peak() const { return m_peak; }

private:
    static cv::MatAllocator *std() { return cv::Mat::getStdAllocator(); }
    mutable std::atomic<size_t> m_live{0};
    mutable std::atomic<size_t> m_peak{0};
};

// Peak bytes of cv::Mat buffers held at once while run() works.
template<typename Run>
size_t peakMatBytes(Run run)
{
    // Buffers made here may be freed after the measurement: every allocator outlives the test,
    // held where the leak checker still sees it.
    static auto *meters = new std::vector<CountingAllocator *>;
    CountingAllocator *meter = meters->emplace_back(new CountingAllocator);
    cv::MatAllocator *previous = cv::Mat::getDefaultAllocator();
    cv::Mat::setDefaultAllocator(meter);
    run();
    cv::Mat::setDefaultAllocator(previous);
    return meter->peak();
}

// A bright page with a dark margin, what the treatments are made for.
cv::Mat pageWithMargin(int cols, int rows)
{
    cv::Mat img(rows, cols, CV_8UC3, cv::Scalar(30, 30, 30));
    cv::rectangle(img, cv::Rect(cols / 8, rows / 20, std::max(1, cols - cols / 4),
                                std::max(1, rows - rows / 10)),
                  cv::Scalar(220, 215, 210), cv::FILLED);
    return img;
}

bool insideOf(const cv::Mat &out, const cv::Mat &img)
{
    const uchar *lo = img.ptr(0);
    const uchar *hi = img.ptr(img.rows - 1) + img.cols * img.elemSize();
    return out.empty() ? false
                       : out.ptr(0) >= lo
                             && out.ptr(out.rows - 1) + out.cols * out.elemSize() <= hi;
}

struct Narrow
{
    const char *name;
    int cols;
    int rows;
};

class NarrowPicture : public ::testing::TestWithParam<Narrow>
{
};

const Narrow kNarrow[] = {
    {"inpainBorder_13x4000", 13, 4000},
    {"ancientBookinpain_13x4000", 13, 4000},
    {"fp_billHoleFill_13x4000", 13, 4000},
    {"findDOCMultiBorder_2x10000", 2, 10000},
    {"findDOCMultiBorder_1x1340", 1, 1340},
};

} // namespace

// Memory within a small multiple of the input (a floor for the fixed costs of small pictures),
// and a usable result: the picture or a view into it, or the documents found.
TEST_P(NarrowPicture, WorkingCopyStaysWithinASmallMultipleOfTheInput)
{
    const Narrow n = GetParam();
    const std::string name = n.name;
    cv::Mat img = pageWithMargin(n.cols, n.rows);
    const size_t inputBytes = img.total() * img.elemSize();
    cv::Mat out;
    int result = 1;
    int count = -1;
    const size_t peak = peakMatBytes([&] {
        if (name.rfind("inpainBorder", 0) == 0)
            out = inpainBorder(img);
        else if (name.rfind("ancientBookinpain", 0) == 0)
            out = ancientBookinpain(img);
        else if (name.rfind("fp_billHoleFill", 0) == 0)
            out = fp_billHoleFill(img);
        else {
            float v[9][12];
            result = findDOCMultiBorder(img, &count, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                                        v[7], v[8]);
        }
    });
    EXPECT_LE(peak, std::max<size_t>(8 * inputBytes, size_t(4) << 20)) << "peak " << peak;
    if (name.rfind("findDOCMultiBorder", 0) == 0) {
        EXPECT_EQ(result, 0);
        EXPECT_GE(count, 0);
        EXPECT_LE(count, 12);
    } else {
        EXPECT_TRUE(insideOf(out, img));
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, NarrowPicture, ::testing::ValuesIn(kNarrow),
                         [](const ::testing::TestParamInfo<Narrow> &info) {
                             return std::string(info.param.name);
                         });

// Past the working copy's row limit the scale shrinks: the margin is still filled and the page
// kept on a 1:12 page.
TEST(NarrowPicture, TallPageStillLosesItsMargin)
{
    const cv::Scalar paper(220, 215, 210);
    cv::Mat img(2400, 200, CV_8UC3, cv::Scalar(30, 30, 30));
    img(cv::Rect(30, 100, 140, 2200)).setTo(paper);
    const cv::Mat out = inpainBorder(img);
    ASSERT_EQ(out.size(), cv::Size(190, 2390));
    // The margin, away from the rim the treatment never writes, now looks like the page.
    const cv::Scalar margin = cv::mean(img(cv::Rect(5, 300, 20, 1800)));
    EXPECT_GT(margin[0], 150) << margin;
    EXPECT_LT(cv::norm(cv::mean(img(cv::Rect(45, 200, 110, 2000))) - paper), 3.0);
}

// Two cards stacked in a picture taller than 1:4: outlines in the picture's own pixels.
TEST(NarrowPicture, CardsInATallPictureAreOutlinedInItsPixels)
{
    cv::Mat img(2400, 300, CV_8UC3, cv::Scalar(45, 48, 50));
    const cv::Rect cards[] = {{30, 200, 240, 600}, {30, 1400, 240, 700}};
    for (const cv::Rect &card : cards)
        img(card).setTo(cv::Scalar(215, 220, 222));
    int count = -1;
    float v[9][12];
    ASSERT_EQ(findDOCMultiBorder(img, &count, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]),
              0);
    ASSERT_EQ(count, 2);
    for (int k = 0; k < count; ++k) {
        float xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            xs[i] = v[1 + 2 * i][k];
            ys[i] = v[2 + 2 * i][k];
        }
        const cv::Rect box(cv::Point(cvRound(*std::min_element(xs, xs + 4)),
                                     cvRound(*std::min_element(ys, ys + 4))),
                           cv::Point(cvRound(*std::max_element(xs, xs + 4)),
                                     cvRound(*std::max_element(ys, ys + 4))));
        const cv::Rect &card = box.y < 1000 ? cards[0] : cards[1];
        EXPECT_NEAR(box.x, card.x, 8) << k;
        EXPECT_NEAR(box.y, card.y, 8) << k;
        EXPECT_NEAR(box.width, card.width, 12) << k;
        EXPECT_NEAR(box.height, card.height, 12) << k;
    }
}

namespace {

struct NarrowBook
{
    const char *name;
    int cols;
    int rows;
    bool refused;
};

void PrintTo(const NarrowBook &n, std::ostream *os)
{
    *os << n.name;
}

class NarrowBookPicture : public ::testing::TestWithParam<NarrowBook>
{
};

// Pictures a few bytes long as files: past 1:16 refused before any copy, within it worked with no
// more than a camera still's pixels (an unbounded enlargement asked for up to 14 GB, a tall
// picture at the cameras' widths was worked whole). A picture that would be worked no wider than
// the engine looks for a book in (200 x 3000 enlarged to 894 x 13416) is refused before the work.
const NarrowBook kNarrowBooks[] = {
    {"line_1x536", 1, 536, true},
    {"strip_10x2000", 10, 2000, true},
    {"strip_2000x10", 2000, 10, true},
    {"page_200x3000", 200, 3000, true},
    {"page_30x400", 30, 400, false},
    {"tall_2600x14000", 2600, 14000, false},
};

} // namespace

TEST_P(NarrowBookPicture, BookWithoutLaserLinesStaysWithinACameraStill)
{
    const NarrowBook n = GetParam();
    const cv::Mat img = pageWithMargin(n.cols, n.rows);
    cv::Mat whole, left, right;
    int blank[2] = {-7, -7};
    int result = 1;
    const size_t peak = peakMatBytes(
        [&] { result = bookSpreadNoLaser(img, whole, left, right, 1, blank, 2, 1, 0); });
    if (n.refused) {
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(whole.empty() && left.empty() && right.empty());
        EXPECT_TRUE(blank[0] == -7 && blank[1] == -7);
        EXPECT_LE(peak, size_t(1) << 20) << "peak " << peak;
    } else {
        // A 4000 x 3000 still is 36 MB; the run holds a few pictures of that size at once.
        EXPECT_LE(peak, size_t(160) << 20) << "peak " << peak;
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, NarrowBookPicture, ::testing::ValuesIn(kNarrowBooks),
                         [](const ::testing::TestParamInfo<NarrowBook> &info) {
                             return std::string(info.param.name);
                         });
