// The book export without laser lines on a 4000x3000 photo (a rendered scene enlarged), on one
// core: the whole run (the export's copy, working copy, dark test, fingers, book box, upright cut
// and finger fill, page split, both page mappings with their final adjust and brightening) beside
// the floor of decoding and encoding that photo's JPEG.
// A scanner turns page after page: the runs are timed after a warm-up run, so the engine's
// buffers kept between runs are in place and the first run's page faults are not counted.
// On a shared machine: --benchmark_enable_random_interleaving=true --benchmark_repetitions=6.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"
#include "iapplication.h"

namespace {

const std::string kScenes = std::string(FIXTURES_DIR) + "/synthetic-books/";

struct Photo
{
    cv::Mat picture;
    std::vector<uchar> jpeg;
};

const Photo &photo(const std::string &name)
{
    static std::map<std::string, Photo> photos;
    auto it = photos.find(name);
    if (it == photos.end()) {
        Photo p;
        const cv::Mat scene = cv::imread(kScenes + name + "/photo.jpg", cv::IMREAD_COLOR);
        if (!scene.empty()) {
            cv::resize(scene, p.picture, cv::Size(4000, 3000), 0, 0, cv::INTER_LINEAR);
            cv::imencode(".jpg", p.picture, p.jpeg, {cv::IMWRITE_JPEG_QUALITY, 90});
        }
        it = photos.emplace(name, std::move(p)).first;
    }
    return it->second;
}

void BM_JpegFloor(benchmark::State &state)
{
    const Photo &p = photo("nolaser-m0-bare");
    if (p.jpeg.empty()) {
        state.SkipWithError("scene missing");
        return;
    }
    std::vector<uchar> out;
    for (auto _ : state) {
        const cv::Mat decoded = cv::imdecode(p.jpeg, cv::IMREAD_COLOR);
        cv::imencode(".jpg", decoded, out, {cv::IMWRITE_JPEG_QUALITY, 90});
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_JpegFloor)->Unit(benchmark::kMillisecond);

void bookRun(benchmark::State &state, const char *scene, bool cot)
{
    const Photo &p = photo(scene);
    if (p.picture.empty()) {
        state.SkipWithError("scene missing");
        return;
    }
    for (auto _ : state) {
        cv::Mat full, left, right;
        int blank[2] = {0, 0};
        benchmark::DoNotOptimize(bookSpreadNoLaser(p.picture, full, left, right, 1, blank, 2, 1, cot ? 1 : 0));
        benchmark::DoNotOptimize(left.data);
    }
}
BENCHMARK_CAPTURE(bookRun, bare_fingers, "nolaser-m0-bare", false)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.5)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(bookRun, two_fingers, "nolaser-m1-two-fingers", false)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.5)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(bookRun, finger_cots, "nolaser-m1-cot", true)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.5)
    ->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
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
