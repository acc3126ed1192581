#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"
#include "drawndocument.h"

// Each export that takes a picture, given the picture in each type under each machine type. A
// type the export takes is read as its three-channel form (the same outcome as that form); any
// other is refused before a pixel is read: the refusal result, the outputs and the caller's
// pixels as they were. A picture read at the wrong step is a read past its end, which the
// sanitizer build stops at.

namespace {

constexpr float kUnset = -12345.0f;

// Everything a call can leave behind.
struct Outcome
{
    int code = 0;
    cv::Mat result; // the returned or narrowed picture
    cv::Mat whole = cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(7));
    cv::Mat left = cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(7));
    cv::Mat right = cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(7));
    int blank[2] = {-7, -7};
    float f[9];
    int count = -7;
    float multi[9][12];

    Outcome()
    {
        std::fill(f, f + 9, kUnset);
        std::fill(&multi[0][0], &multi[0][0] + 9 * 12, kUnset);
    }
};

bool samePicture(const cv::Mat &a, const cv::Mat &b)
{
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    return a.size == b.size && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

bool sameOutcome(const Outcome &a, const Outcome &b)
{
    return a.code == b.code && samePicture(a.result, b.result) && samePicture(a.whole, b.whole) &&
           samePicture(a.left, b.left) && samePicture(a.right, b.right) && a.blank[0] == b.blank[0] &&
           a.blank[1] == b.blank[1] && std::memcmp(a.f, b.f, sizeof a.f) == 0 && a.count == b.count &&
           std::memcmp(a.multi, b.multi, sizeof a.multi) == 0;
}

// -1 nothing returned, 1 the caller's picture itself came back, 0 a picture of the export's.
int returnedCode(const cv::Mat &result, const cv::Mat &src)
{
    if (!result.empty() && result.data == src.data && result.size() == src.size())
        return 1;
    return result.empty() ? -1 : 0;
}

// The document with a red word on it: a picture read in the wrong channel order comes out other.
cv::Mat drawLabelledDocument(cv::Size size)
{
    cv::Mat img = drawDocument(size);
    cv::putText(img, "Folio", cv::Point(size.width / 3, size.height / 2), cv::FONT_HERSHEY_SIMPLEX,
                size.width / 400.0, cv::Scalar(30, 30, 160), 3);
    return img;
}

const cv::Mat &documentScene()
{
    static const cv::Mat scene = drawLabelledDocument({800, 600});
    return scene;
}
const cv::Mat &bookScene()
{
    static const cv::Mat scene = drawLabelledDocument({1200, 900});
    return scene;
}
// Wider than the laser engine's narrow-photo route, so that its frames are differenced.
const cv::Mat &laserStill()
{
    static const cv::Mat scene = drawLabelledDocument({2600, 1950});
    return scene;
}
const cv::Mat &laserFrame()
{
    static const cv::Mat scene = drawLabelledDocument({320, 240});
    return scene;
}

struct PictureType
{
    const char *name;
    int type;
};

const PictureType kTypes[] = {
    {"grey", CV_8UC1},     {"greyAlpha", CV_8UC2}, {"bgr", CV_8UC3},   {"bgra", CV_8UC4},
    {"grey16", CV_16UC1},  {"bgr16", CV_16UC3},    {"float", CV_32FC3}, {"signed", CV_8SC3},
    // Channel counts no export takes, among them counts a bit shift by the count cannot hold.
    {"channels5", CV_8UC(5)}, {"channels32", CV_8UC(32)}, {"channels35", CV_8UC(35)},
};

cv::Mat inType(const cv::Mat &bgr, int type)
{
    cv::Mat out;
    if (CV_MAT_DEPTH(type) == CV_8U && CV_MAT_CN(type) > 4) {
        std::vector<cv::Mat> planes;
        cv::split(bgr, planes);
        planes.resize(CV_MAT_CN(type), cv::Mat(bgr.size(), CV_8U, cv::Scalar(255)));
        cv::merge(planes, out);
        return out;
    }
    switch (type) {
    case CV_8UC1: cv::cvtColor(bgr, out, cv::COLOR_BGR2GRAY); break;
    case CV_8UC2: {
        cv::Mat grey;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        cv::merge(std::vector<cv::Mat>{grey, cv::Mat(grey.size(), CV_8U, cv::Scalar(255))}, out);
        break;
    }
    case CV_8UC3: out = bgr.clone(); break;
    case CV_8UC4: cv::cvtColor(bgr, out, cv::COLOR_BGR2BGRA); break;
    case CV_16UC1: cv::cvtColor(bgr, out, cv::COLOR_BGR2GRAY); out.convertTo(out, CV_16U, 257.0); break;
    case CV_16UC3: bgr.convertTo(out, CV_16U, 257.0); break;
    case CV_32FC3: bgr.convertTo(out, CV_32F, 1 / 255.0); break;
    case CV_8SC3: bgr.convertTo(out, CV_8S, 0.5); break;
    }
    return out;
}

// The three-channel form of an 8-bit picture the exports state: grey (and alpha) made B = G = R,
// B, G, R, A without its A.
cv::Mat threeChannelForm(const cv::Mat &in)
{
    cv::Mat out;
    switch (in.channels()) {
    case 1: cv::cvtColor(in, out, cv::COLOR_GRAY2BGR); break;
    case 2: cv::extractChannel(in, out, 0); cv::cvtColor(out, out, cv::COLOR_GRAY2BGR); break;
    case 4: cv::cvtColor(in, out, cv::COLOR_BGRA2BGR); break;
    default: out = in.clone(); break;
    }
    return out;
}

// The picture types an export takes.
using Types = std::vector<int>;
const Types kBgr = {CV_8UC3};
const Types kColour = {CV_8UC3, CV_8UC4};
const Types kAny = {CV_8UC1, CV_8UC2, CV_8UC3, CV_8UC4};

struct Call
{
    const char *name;
    const char *group;     // calls alike on their 8-bit BGR scene share the name of their group
    const Types *takes;
    int refused;           // the code a refused picture gives
    const cv::Mat &(*scene)();
    void (*run)(const cv::Mat &in, Outcome &o);
};

void withLaser(const cv::Mat &still, const cv::Mat &plain, const cv::Mat &laser, Outcome &o)
{
    o.code = bookSpreadWithLaser(still, plain, laser, o.whole, o.left, o.right, 1, o.blank, 2, 1, 0);
}

const Call kCalls[] = {
    {"noLaser", "noLaser", &kColour, -1, bookScene,
     [](const cv::Mat &in, Outcome &o) {
         o.code = bookSpreadNoLaser(in, o.whole, o.left, o.right, 1, o.blank, 2, 1, 0);
     }},
    // The laser export with one of its three pictures in the type, the other two 8-bit BGR.
    {"withLaserStill", "withLaser", &kColour, -1, laserStill,
     [](const cv::Mat &in, Outcome &o) { withLaser(in, laserFrame(), laserFrame(), o); }},
    {"withLaserPlainFrame", "withLaser", &kColour, -1, laserFrame,
     [](const cv::Mat &in, Outcome &o) { withLaser(laserStill(), in, laserFrame(), o); }},
    {"withLaserLaserFrame", "withLaser", &kColour, -1, laserFrame,
     [](const cv::Mat &in, Outcome &o) { withLaser(laserStill(), laserFrame(), in, o); }},
    {"inpainBorder", "inpainBorder", &kBgr, 1, documentScene,
     [](const cv::Mat &in, Outcome &o) {
         o.result = inpainBorder(in);
         o.code = returnedCode(o.result, in);
     }},
    {"ancientBookinpain", "ancientBookinpain", &kBgr, 1, documentScene,
     [](const cv::Mat &in, Outcome &o) {
         o.result = ancientBookinpain(in);
         o.code = returnedCode(o.result, in);
     }},
    {"billHoleFill", "billHoleFill", &kBgr, 1, documentScene,
     [](const cv::Mat &in, Outcome &o) {
         o.result = fp_billHoleFill(in);
         o.code = returnedCode(o.result, in);
     }},
    {"blackBorderR", "blackBorderR", &kBgr, 1, documentScene,
     [](const cv::Mat &in, Outcome &o) {
         o.result = in;
         EXPECT_EQ(fp_blackBorderR(o.result), 0);
         o.code = returnedCode(o.result, in);
     }},
    {"blackWhite", "blackWhite", &kAny, -1, documentScene,
     [](const cv::Mat &in, Outcome &o) {
         o.result = imagePattern_BlackWhite(in);
         o.code = o.result.empty() ? -1 : 0;
     }},
    // An 8-bit BGR seal is treated in the caller's pixels, any other form on a copy: the result
    // counts, not whose buffer holds it.
    {"seal", "seal", &kAny, -1, documentScene,
     [](const cv::Mat &in, Outcome &o) {
         o.result = imagePattern_Seal(in);
         o.code = o.result.empty() ? -1 : 0;
     }},
    {"idCard", "idCard", &kColour, -1, documentScene,
     [](const cv::Mat &in, Outcome &o) {
         o.result = imagePattern_IDcardBG(in);
         o.code = o.result.empty() ? -1 : 0;
     }},
    {"border", "border", &kColour, 0, documentScene,
     [](const cv::Mat &in, Outcome &o) {
         o.code = findDOCBorder(in, &o.f[0], &o.f[1], &o.f[2], &o.f[3], &o.f[4], &o.f[5], &o.f[6], &o.f[7], &o.f[8]);
     }},
    {"multiBorder", "multiBorder", &kColour, -1, documentScene,
     [](const cv::Mat &in, Outcome &o) {
         o.code = findDOCMultiBorder(in, &o.count, o.multi[0], o.multi[1], o.multi[2], o.multi[3], o.multi[4],
                                     o.multi[5], o.multi[6], o.multi[7], o.multi[8]);
     }},
};

// A refusal: its code, every output as the caller left it.
bool refusedLike(const Outcome &o, const Call &call, const Outcome &fresh)
{
    return o.code == call.refused && o.whole.data == fresh.whole.data && o.left.data == fresh.left.data &&
           o.right.data == fresh.right.data && o.blank[0] == fresh.blank[0] && o.blank[1] == fresh.blank[1] &&
           std::memcmp(o.f, fresh.f, sizeof o.f) == 0 && o.count == fresh.count &&
           std::memcmp(o.multi, fresh.multi, sizeof o.multi) == 0;
}

Outcome runOn(const Call &call, const cv::Mat &in, const Outcome &start)
{
    Outcome o = start;
    call.run(in, o);
    return o;
}

// A call on its 8-bit BGR scene, run once a process for its group and machine type: the book
// engines take seconds under the sanitizers.
struct BgrRun
{
    Outcome outcome;
    bool refused;
};

const BgrRun &bgrRun(const Call &call, int machine)
{
    static std::map<std::string, BgrRun> kept;
    const std::string key = std::string(call.group) + "/" + std::to_string(machine);
    auto it = kept.find(key);
    if (it == kept.end()) {
        const Outcome fresh;
        const Outcome o = runOn(call, call.scene().clone(), fresh);
        it = kept.emplace(key, BgrRun{o, refusedLike(o, call, fresh)}).first;
    }
    return it->second;
}

void PrintTo(const Call &call, std::ostream *os)
{
    *os << call.name;
}

void PrintTo(const PictureType &type, std::ostream *os)
{
    *os << type.name;
}

using TypeCase = std::tuple<Call, PictureType, int>;

class InterfaceFPTypes : public ::testing::TestWithParam<TypeCase>
{
protected:
    void TearDown() override { setMachineType(0); }
};

} // namespace

TEST_P(InterfaceFPTypes, TakenAsStatedOrRefusedUntouched)
{
    const Call &call = std::get<0>(GetParam());
    const PictureType &type = std::get<1>(GetParam());
    const int machine = std::get<2>(GetParam());
    ASSERT_EQ(setMachineType(machine), 0);
    if (type.type == CV_8UC3) {
        // The scenes hold a page every export finds something on.
        EXPECT_FALSE(bgrRun(call, machine).refused) << "an 8-bit BGR picture was refused";
        return;
    }

    const cv::Mat in = inType(call.scene(), type.type);
    ASSERT_EQ(in.type(), type.type);
    const cv::Mat before = in.clone();
    const Outcome fresh;
    const Outcome o = runOn(call, in, fresh);

    const bool taken = std::count(call.takes->begin(), call.takes->end(), type.type) > 0;
    if (!taken) {
        EXPECT_TRUE(refusedLike(o, call, fresh)) << "code " << o.code;
    } else {
        const cv::Mat form = threeChannelForm(in);
        const Outcome stated = samePicture(form, call.scene()) ? bgrRun(call, machine).outcome
                                                               : runOn(call, form, fresh);
        EXPECT_TRUE(sameOutcome(o, stated)) << "code " << o.code << ", of the three-channel form " << stated.code;
    }
    // Only an 8-bit BGR picture may be worked in place (the inpainting and seal exports do).
    EXPECT_TRUE(samePicture(in, before)) << "the caller's pixels were written";
}

INSTANTIATE_TEST_SUITE_P(Exports, InterfaceFPTypes,
                         ::testing::Combine(::testing::ValuesIn(kCalls), ::testing::ValuesIn(kTypes),
                                            ::testing::Values(0, 1, 2)),
                         [](const ::testing::TestParamInfo<TypeCase> &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                    "_machine" + std::to_string(std::get<2>(info.param));
                         });
