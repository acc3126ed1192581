// The identity-card background treatment on a card photo and on a full-size scan, beside a plain
// copy of the same picture as its floor.
#include "ImageDellFun.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

namespace {

cv::Mat cardScene(int rows, int cols)
{
    cv::Mat m(rows, cols, CV_8UC3, cv::Scalar(12, 12, 12));
    // For 960 x 1280 this is a 960 x 640 card at (160, 160), which leaves 160 px of dark surround
    // on each side.
    const cv::Rect card(cols / 8, rows / 6, cols * 3 / 4, rows * 2 / 3);
    m(card).setTo(cv::Scalar(205, 200, 190));
    // The fixed seed gives the treatment and the copy floor the same picture at a given size, so
    // their times compare.
    cv::RNG rng(3);
    for (int i = 0; i < 200; ++i) {
        // The upper bounds are exclusive: a 40 px bar starts at most 41 px before the card's right
        // edge, so none reaches the surround.
        const cv::Point p(card.x + rng.uniform(0, card.width - 40), card.y + rng.uniform(0, card.height - 10));
        cv::rectangle(m, cv::Rect(p, cv::Size(40, 6)), cv::Scalar(40, 40, 40), cv::FILLED);
    }
    return m;
}

void BM_enhanceBackGround(benchmark::State& state)
{
    const cv::Mat picture = cardScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ImageDellFun f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.enhanceBackGround(picture).data);
    // Counts pixels, so the rates at the two sizes compare directly.
    state.SetItemsProcessed(state.iterations() * picture.total());
}
BENCHMARK(BM_enhanceBackGround)->Args({960, 1280})->Args({3000, 4000})->Unit(benchmark::kMillisecond);

void BM_copyFloor(benchmark::State& state)
{
    const cv::Mat picture = cardScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.clone().data);
    state.SetItemsProcessed(state.iterations() * picture.total());
}
BENCHMARK(BM_copyFloor)->Args({960, 1280})->Args({3000, 4000})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
