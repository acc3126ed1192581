/*
 * Drives a table of exports through a forced allocation failure and checks what the caller gets
 * back as well as what the hook was told. For each row the parameterised test draws a page,
 * empties the static list behind told(), runs the row's lambda, then reads the list that the hook
 * filled during the call. The lambdas prepare their inputs before entering refusing, because their
 * own clones and output matrices need memory too. A plain test at the end runs one export normally
 * as the control.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"
#include "drawndocument.h"

// An export whose run fails inside hands the reason to the program's hook once, then returns its
// failure result. Every run is made to fail by a matrix allocator that refuses, installed only
// for the call.

namespace {

// The hook takes no context argument, so this static list carries its calls to the test. It
// outlives each test, which is why a test clears it before its call.
std::vector<std::pair<std::string, std::string>> &told()
{
    static std::vector<std::pair<std::string, std::string>> calls;
    return calls;
}

class RefusingAllocator : public cv::MatAllocator
{
public:
    cv::UMatData *allocate(int, const int *, int, void *, size_t *, cv::AccessFlag, cv::UMatUsageFlags) const override
    {
        CV_Error(cv::Error::StsNoMem, "the test's allocator refuses");
    }
    bool allocate(cv::UMatData *, cv::AccessFlag, cv::UMatUsageFlags) const override { return false; }
    void deallocate(cv::UMatData *u) const override { cv::Mat::getStdAllocator()->deallocate(u); }
};

// Runs call with every new matrix refused.
template <typename Call>
auto refusing(Call call)
{
    // OpenCV keeps only the pointer, so the object has to outlive the installation. A local struct
    // may also name a static of the enclosing function but not an automatic variable.
    static RefusingAllocator refuse;
    struct Installed
    {
        // Initialised before the constructor body runs, so it holds the allocator in force until
        // then. The destructor puts it back even when call throws.
        cv::MatAllocator *before = cv::Mat::getDefaultAllocator();
        Installed() { cv::Mat::setDefaultAllocator(&refuse); }
        ~Installed() { cv::Mat::setDefaultAllocator(before); }
    } installed;
    return call();
}

struct FailureCase
{
    // Compared with the name the hook receives and used as the test's suffix, so it must match the
    // export exactly.
    const char *name;
    // True when the export gave its failure result, the caller's outputs untouched.
    std::function<bool(const cv::Mat &page)> failed;
};

constexpr float kUnset = -5.0f;

bool untouched(const float *values, int n)
{
    return std::all_of(values, values + n, [](float v) { return v == kUnset; });
}

bool bookFailed(int result, const cv::Mat &whole, const int *blank)
{
    return result == -1 && whole.cols == 2 && blank[0] == -7 && blank[1] == -7;
}

const FailureCase kFailures[] = {
    {"bookSpreadNoLaser",
     [](const cv::Mat &page) {
         cv::Mat whole(2, 2, CV_8UC3), left, right;
         int blank[2] = {-7, -7};
         return bookFailed(refusing([&] { return bookSpreadNoLaser(page, whole, left, right, 1, blank, 2, 1, 0); }),
                           whole, blank);
     }},
    {"bookSpreadWithLaser",
     [](const cv::Mat &page) {
         cv::Mat whole(2, 2, CV_8UC3), left, right;
         int blank[2] = {-7, -7};
         return bookFailed(
             refusing([&] { return bookSpreadWithLaser(page, page, page, whole, left, right, 1, blank, 2, 1, 0); }),
             whole, blank);
     }},
    {"inpainBorder", [](const cv::Mat &page) {
         // Cloned outside refusing, where the copy would itself be refused.
         const cv::Mat own = page.clone();
         return refusing([&] { return inpainBorder(own); }).empty();
     }},
    {"ancientBookinpain",
     [](const cv::Mat &page) {
         const cv::Mat own = page.clone();
         return refusing([&] { return ancientBookinpain(own); }).empty();
     }},
    {"imagePattern_BlackWhite",
     [](const cv::Mat &page) { return refusing([&] { return imagePattern_BlackWhite(page); }).empty(); }},
    {"imagePattern_Seal",
     [](const cv::Mat &page) {
         const cv::Mat own = page.clone();
         return refusing([&] { return imagePattern_Seal(own); }).empty();
     }},
    {"imagePattern_IDcardBG",
     [](const cv::Mat &page) { return refusing([&] { return imagePattern_IDcardBG(page); }).empty(); }},
    {"findDOCBorder",
     [](const cv::Mat &page) {
         float f[9];
         std::fill(f, f + 9, kUnset);
         return refusing([&] { return findDOCBorder(page, f, f + 1, f + 2, f + 3, f + 4, f + 5, f + 6, f + 7, f + 8); })
                    == 0
                && untouched(f, 9);
     }},
    {"findDOCMultiBorder",
     [](const cv::Mat &page) {
         int count = -7;
         float a[9][12];
         // Filled as one run of 108 floats, since the nine rows lie back to back.
         std::fill(&a[0][0], &a[0][0] + 9 * 12, kUnset);
         return refusing([&] {
                    return findDOCMultiBorder(page, &count, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
                }) == -1
                && count == -7 && untouched(&a[0][0], 9 * 12);
     }},
    {"fp_blackBorderR",
     [](const cv::Mat &page) {
         cv::Mat narrowed = page.clone();
         // The types test expects 0 from this export for taken and refused pictures alike, so here
         // the unchanged size and the hook's record show the failure.
         return refusing([&] { return fp_blackBorderR(narrowed); }) == 0 && narrowed.size() == page.size();
     }},
    {"fp_billHoleFill",
     [](const cv::Mat &page) {
         const cv::Mat own = page.clone();
         return refusing([&] { return fp_billHoleFill(own); }).empty();
     }},
};

class InterfaceFPFailures : public ::testing::TestWithParam<FailureCase>
{
};

} // namespace

// Defined outside the anonymous namespace so that it has external linkage under its plain C name.
// The list copies both strings, so the pointers need not outlive the call.
extern "C" void folioprocExportFailed(const char *exportName, const char *reason)
{
    told().emplace_back(exportName, reason);
}

TEST_P(InterfaceFPFailures, ReasonHandedToTheProgramOnce)
{
    const FailureCase &c = GetParam();
    setMachineType(0);
    const cv::Mat page = drawDocument({1200, 900}, 3);
    told().clear();
    EXPECT_TRUE(c.failed(page));
    // Stops the test here on a mismatch, because front() on an empty list is undefined.
    ASSERT_EQ(told().size(), 1u);
    EXPECT_EQ(told().front().first, c.name);
    EXPECT_NE(told().front().second.find("the test's allocator refuses"), std::string::npos) << told().front().second;
}

INSTANTIATE_TEST_SUITE_P(Exports, InterfaceFPFailures, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// A run that succeeds tells nothing.
TEST(InterfaceFPFailures, SuccessTellsNothing)
{
    told().clear();
    EXPECT_FALSE(imagePattern_BlackWhite(drawDocument({640, 480}, 3)).empty());
    EXPECT_TRUE(told().empty());
}
