// The laser book road on a rendered type-2 scene (2592x1944 photo, 1600x1200 frames), on one
// core: frames to working size, frame difference and red-line mask, finger erasing, the edge cut,
// the laser curve tracing, the curve mapping and the flat page rendering and finishing, and the
// whole export, beside the floor of decoding and encoding that photo's JPEG. Type 0 is timed too
// for the brightness match it adds.
// On a shared machine: --benchmark_enable_random_interleaving=true --benchmark_repetitions=6.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "BookFinger.h"
#include "BorderDetectFun.h"
#include "InterfaceFP.h"
#include "iapplication.h"
#include "RedLineDell.h"

namespace {

const std::string kScenes = std::string(FIXTURES_DIR) + "/synthetic-books/";

struct Scene
{
    std::vector<uchar> photoJpeg;
    cv::Mat photo, off, on;
    cv::RotatedRect bookBox; // the pages' outline with 6 pixels of platform, OpenCV 4.1's form
};

std::vector<uchar> readFile(const std::string &path)
{
    std::vector<uchar> bytes;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        uchar buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

const Scene &scene(const std::string &name)
{
    static std::map<std::string, Scene> scenes;
    auto it = scenes.find(name);
    if (it == scenes.end()) {
        Scene s;
        s.photoJpeg = readFile(kScenes + name + "/photo.jpg");
        if (!s.photoJpeg.empty())
            s.photo = cv::imdecode(s.photoJpeg, cv::IMREAD_COLOR);
        s.off = cv::imread(kScenes + name + "/off.jpg", cv::IMREAD_COLOR);
        s.on = cv::imread(kScenes + name + "/on.jpg", cv::IMREAD_COLOR);
        std::ifstream in(kScenes + name + "/truth.json");
        if (in) {
            const auto b = nlohmann::json::parse(in)["laser"]["row_search_estimate"]["book_box"];
            s.bookBox = BorderDetectFun::toLegacyRect(
                cv::RotatedRect(cv::Point2f(b[0].get<float>(), b[1].get<float>()),
                                cv::Size2f(b[2].get<float>() + 12, b[3].get<float>() + 12), b[4].get<float>()));
        }
        it = scenes.emplace(name, std::move(s)).first;
    }
    return it->second;
}

bool ready(benchmark::State &state, const Scene &s)
{
    if (s.photo.empty() || s.off.empty() || s.on.empty()) {
        state.SkipWithError("scene fixtures missing");
        return false;
    }
    return true;
}

void BM_PhotoJpegFloor(benchmark::State &state)
{
    const Scene &s = scene("m2-curl");
    if (!ready(state, s))
        return;
    const std::vector<int> params = {cv::IMWRITE_JPEG_QUALITY, 90};
    for (auto _ : state) {
        const cv::Mat photo = cv::imdecode(s.photoJpeg, cv::IMREAD_COLOR);
        std::vector<uchar> out;
        cv::imencode(".jpg", photo, out, params);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PhotoJpegFloor)->Unit(benchmark::kMillisecond);

// Resize, brightness match (types 0 and 1), smoothing, difference, red-line mask.
void BM_LaserFrames(benchmark::State &state)
{
    const int type = static_cast<int>(state.range(0));
    const Scene &s = scene(type == 2 ? "m2-curl" : "m0-curl-bare");
    if (!ready(state, s))
        return;
    RedLineDell engine;
    engine.setMachineParam(type);
    for (auto _ : state) {
        const RedLineDell::LaserFrames frames = engine.laserFrames(s.off, s.on, s.photo);
        benchmark::DoNotOptimize(frames.redMask.data);
    }
}
BENCHMARK(BM_LaserFrames)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BookEdgeCut(benchmark::State &state)
{
    const Scene &s = scene("m2-curl");
    if (!ready(state, s))
        return;
    RedLineDell engine;
    engine.setMachineParam(2);
    cv::Mat workPhoto;
    cv::resize(s.photo, workPhoto, cv::Size(2592, 1944), 0, 0, cv::INTER_LINEAR);
    for (auto _ : state) {
        cv::RotatedRect cut = s.bookBox;
        int edgeCut[2] = {-1, -1};
        engine.useBookBoderCutEdge(workPhoto, cut, edgeCut);
        benchmark::DoNotOptimize(cut);
    }
}
BENCHMARK(BM_BookEdgeCut)->Unit(benchmark::kMillisecond);

// Finger detection and refill as the laser road calls them: the photo, the photo at the working
// size and an empty finger mask of that size. Detection works at 800 x 600; the refills touch
// only the finger columns of both pictures. Fresh copies each time (the refill writes them).
void BM_FingerDetect(benchmark::State &state)
{
    const bool cot = state.range(1) != 0;
    const int type = static_cast<int>(state.range(0));
    const std::string name = std::string(type == 2 ? "m2" : "m0") + (cot ? "-curl-cot" : "-curl-bare");
    const Scene &s = scene(name);
    if (!ready(state, s))
        return;
    RedLineDell engine;
    engine.setMachineParam(type);
    const cv::Size workSize(static_cast<int>(s.off.cols * (engine.book.workHeight / s.off.rows)),
                            static_cast<int>(engine.book.workHeight));
    cv::Mat workPhoto;
    cv::resize(s.photo, workPhoto, workSize, 0, 0, cv::INTER_LINEAR);
    const float scale = static_cast<float>(engine.book.workHeight / s.photo.rows);
    for (auto _ : state) {
        state.PauseTiming();
        cv::Mat photo = s.photo.clone();
        cv::Mat small = workPhoto.clone();
        cv::Mat fingerMask = cv::Mat::zeros(workSize, CV_8UC1);
        state.ResumeTiming();
        const bookfinger::FingerPolicy policy = bookfinger::atMachineResolution(bookfinger::kLaserFingers, engine.book.columnsPerMm(),
                                                                                   engine.book.rowsPerMm());
        const cv::RotatedRect box = cot ? bookfinger::detectFingerCot(photo, small, fingerMask, scale, policy)
                                        : bookfinger::detectFinger(photo, small, fingerMask, scale, policy);
        benchmark::DoNotOptimize(box);
    }
    state.SetLabel(name);
}
BENCHMARK(BM_FingerDetect)->Args({2, 0})->Args({2, 1})->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

// The tracing as the laser road calls it: the trace stopped before the curves once (fingers
// erased, no edge cut); each run traces a fresh copy of the mask the tracing writes into.
// Arg: machine type (2 takes the peak-line road first).
void BM_CurveDetect(benchmark::State &state)
{
    const int type = static_cast<int>(state.range(0));
    const Scene &s = scene(type == 2 ? "m2-curl-bare" : "m0-curl-bare");
    if (!ready(state, s))
        return;
    RedLineDell engine;
    engine.setMachineParam(type);
    const RedLineDell::LaserTrace front =
        engine.trace(s.off, s.on, s.photo.clone(), 0, false, RedLineDell::Stage::EdgeCut);
    size_t curves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RedLineDell::LaserTrace t = front;
        t.frames.redMask = front.frames.redMask.clone();
        state.ResumeTiming();
        engine.traceCurves(&t);
        curves = t.curves.size();
        benchmark::DoNotOptimize(curves);
    }
    state.SetLabel(std::to_string(curves) + " curves");
}
BENCHMARK(BM_CurveDetect)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

// The line centring alone, on the four curves' worth of points of a type-0 scene.
void BM_LineCentring(benchmark::State &state)
{
    const Scene &s = scene("m0-curl-bare");
    if (!ready(state, s))
        return;
    RedLineDell engine;
    engine.setMachineParam(0);
    const RedLineDell::LaserFrames frames = engine.laserFrames(s.off, s.on, s.photo);
    cv::Mat mask = frames.redMask.clone();
    engine.imageHelper.erodeOperal(mask, 10, 5);
    std::vector<cv::Point> points;
    for (const int row : {330, 615, 910, 1215})
        for (int x = 250; x < 2100; ++x)
            points.emplace_back(x, row);
    for (auto _ : state) {
        const std::vector<cv::Point> centred = engine.book.redLineCenterDetect(frames.lineIntensity, mask, points, {}, 0);
        benchmark::DoNotOptimize(centred.data());
    }
}
BENCHMARK(BM_LineCentring)->Unit(benchmark::kMillisecond);

// Traces the type-2 bench scene as the laser road does (no edge cut); false (the bench skipped
// with the reason) when it gives no four curves.
bool trace(benchmark::State &state, RedLineDell &engine, RedLineDell::LaserTrace &t)
{
    const Scene &s = scene("m2-curl-bare");
    if (!ready(state, s))
        return false;
    engine.setMachineParam(2);
    t = engine.trace(s.off, s.on, s.photo.clone(), 0, false);
    if (t.curves.size() != 4) {
        state.SkipWithError("no four curves");
        return false;
    }
    return true;
}

// The curve mapping on the traced curves of a type-2 scene. Arg 0: the curve steps (book mask,
// conversion into space, spine, page tilt, turning, alignment, bevel cut); 1: the upright photo
// alone (the two pages' bicubic turns); 2: the whole curveMapped, pages rendered and finished.
void BM_CurveMapping(benchmark::State &state)
{
    RedLineDell engine;
    RedLineDell::LaserTrace t;
    if (!trace(state, engine, t))
        return;
    const RedLineDell::LaserFrames &frames = t.frames;
    const cv::RotatedRect &box = t.bookBox;
    BookHorizionLineInfo *info = t.lineInfo;
    const RedLineDell::LaserCurves &curves = t.curves;
    const int keep[2] = {-1, -1};
    CenterLineInfo spine;
    for (auto _ : state) {
        if (state.range(0) == 2) {
            cv::Mat spread, left, right;
            int blank[2] = {0, 0};
            engine.curveMapped(frames.workPhoto, frames.lineIntensity, curves, box, info, spread, left, right, 2, 1,
                               blank, 0, const_cast<int *>(keep), &t.outline);
            benchmark::DoNotOptimize(spread.data);
            continue;
        }
        if (state.range(0) == 1) {
            const cv::Point spinePoint = curves[0].points[static_cast<size_t>(spine.spineIndex[0])];
            const cv::Mat up = engine.uprightPhoto(cv::Point2f(spinePoint), spine).whole();
            benchmark::DoNotOptimize(up.data);
            continue;
        }
        RedLineDell::MappedCurves m = engine.mapPrepare(frames.workPhoto, curves, box);
        engine.mapAlign(&m, info);
        engine.mapCut(&m, info, 2, keep);
        spine = m.spine;
        benchmark::DoNotOptimize(m.spinePosition);
    }
}
BENCHMARK(BM_CurveMapping)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The text-line slope of one page on a full-size photo: grey half-size picture, its adaptive
// threshold and the band measurement. The spread runs it once per page.
void BM_TextLineSlope(benchmark::State &state)
{
    const Scene &s = scene("m0-curl-bare");
    if (!ready(state, s))
        return;
    BookDetectFun book;
    book.setMachineParam(0);
    const float centre = static_cast<float>(s.photo.rows) / 4.0f;
    // Arg 1: on the threshold the spread makes once for both pages.
    const cv::Mat binary = state.range(0) ? book.textLineBinary(s.photo) : cv::Mat();
    for (auto _ : state) {
        const int first = s.photo.cols / 16;
        const int end = s.photo.cols / 4;
        const float slope = state.range(0) ? book.textLineSlope(binary, centre, first, end).value_or(0.0f)
                                           : book.accordCenterAdjustRedLine_ByPublish(s.photo, centre, first, end);
        benchmark::DoNotOptimize(slope);
    }
}
BENCHMARK(BM_TextLineSlope)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The flat pages alone: both pages rendered cell by cell onto one canvas (Arg 0), or rendered
// and finished (trimmed, enhanced, split, sized, blank test and joined; Arg 1), from the spread
// of a type-2 scene worked out once. Each run turns afresh the parts of the upright photo the
// cells read.
void BM_BookSpread(benchmark::State &state)
{
    RedLineDell engine;
    RedLineDell::LaserTrace t;
    if (!trace(state, engine, t))
        return;
    const RedLineDell::LaserFrames &frames = t.frames;
    const cv::RotatedRect &box = t.bookBox;
    BookHorizionLineInfo *info = t.lineInfo;
    const RedLineDell::LaserCurves &curves = t.curves;
    const int keep[2] = {-1, -1};
    RedLineDell::MappedCurves m = engine.mapPrepare(frames.workPhoto, curves, box);
    engine.mapAlign(&m, info);
    engine.mapCut(&m, info, 2, keep);
    engine.mapPages(&m, frames.lineIntensity, info);
    if (!engine.mapSpread(&m, box, t.outline)) {
        state.SkipWithError("no spread");
        return;
    }
    const SpaceCurves &l = m.pages.leftImageCurves;
    const SpaceCurves &r = m.pages.rightImageCurves;
    const int nL = static_cast<int>(l.size()), mL = static_cast<int>(l.front().size());
    const int nR = static_cast<int>(r.size()), mR = static_cast<int>(r.front().size());
    for (auto _ : state) {
        UprightPhoto photo = engine.uprightPhoto(m.imageSpine, m.spine);
        if (state.range(0) == 1) {
            cv::Mat spread, left, right;
            int blank[2] = {0, 0};
            engine.bookSpread(photo, m.pages, m.spine, spread, left, right, 1, blank, 0);
            benchmark::DoNotOptimize(spread.data);
            continue;
        }
        // The canvas of the first half, as bookSpread lays it out, for the rendering alone.
        SPACEPoint **AL = PointFUN::Init2SPACEPointPT(nL, mL), **BL = PointFUN::Init2SPACEPointPT(nL, mL);
        SPACEPoint **AR = PointFUN::Init2SPACEPointPT(nR, mR), **BR = PointFUN::Init2SPACEPointPT(nR, mR);
        engine.calEnlargeCurvePts(m.pages, AL, BL, true);
        engine.calEnlargeCurvePts(m.pages, AR, BR, false);
        float minY = 1e6f, maxY = 0.0f;
        for (int j = 0; j < mL; ++j) {
            minY = std::min(minY, BL[nL - 1][j].y);
            maxY = std::max(maxY, BL[0][j].y);
        }
        const float x0 = BL[0][0].x - 2.0f, y0 = minY - 20.0f;
        for (SPACEPoint **b : {BL, BR})
            for (int k = 0; k < (b == BL ? nL : nR); ++k)
                for (int j = 0; j < (b == BL ? mL : mR); ++j) {
                    b[k][j].x -= x0;
                    b[k][j].y -= y0;
                }
        cv::Mat canvas(static_cast<int>(maxY - minY) + 50, static_cast<int>(BR[0][mR - 1].x) + 4, CV_8UC3,
                       cv::Scalar::all(0));
        engine.bookSpread_InterPlote(photo, canvas, nL, mL, AL, BL, m.spine, true);
        engine.bookSpread_InterPlote(photo, canvas, nR, mR, AR, BR, m.spine, false);
        benchmark::DoNotOptimize(canvas.data);
        PointFUN::Release2SPT(nL, mL, AL);
        PointFUN::Release2SPT(nL, mL, BL);
        PointFUN::Release2SPT(nR, mR, AR);
        PointFUN::Release2SPT(nR, mR, BR);
    }
}
BENCHMARK(BM_BookSpread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole run through the export (copies, machine parameters, every stage, the outputs), to
// set beside BM_PhotoJpegFloor. Arg 1: the finger-cot scene.
void BM_BookSpreadWithLaser(benchmark::State &state)
{
    const bool cot = state.range(0) != 0;
    const Scene &s = scene(cot ? "m2-curl-cot" : "m2-curl");
    if (!ready(state, s))
        return;
    setMachineType(2);
    int result = 0;
    for (auto _ : state) {
        cv::Mat spread, left, right;
        int blank[2] = {0, 0};
        result = bookSpreadWithLaser(s.photo, s.off, s.on, spread, left, right, 1, blank, 2, 1, cot ? 1 : 0);
        benchmark::DoNotOptimize(left.data);
    }
    setMachineType(0);
    if (result != 0)
        state.SkipWithError("the run gave no pages");
}
BENCHMARK(BM_BookSpreadWithLaser)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // One core: the figures are the cost of a run, not of the machine's spare cores.
    cv::setNumThreads(1);
    // The heap as the program sets it up.
    tuneHeapForPictures();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
