// Fifty A4 pages at 300 dpi (2480 x 3507) through the batch jobs that touch every pixel of every
// page (grey colour mode, quarter turn, colour balance, unified page format, PDF export), beside
// their floor: decoding and
// encoding the same pages. Each job runs as the workspace starts it, on the worker's thread.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "iapplication.h"
#include "iimagetansformthread.h"
#include "opencv/iopencvapi.h"

namespace {

constexpr int kPages = 50;

// Fifty page files of printed text, written once.
struct Pages
{
    QTemporaryDir dir;
    QStringList files;
    QList<QStringList> entries;

    Pages()
    {
        cv::Mat page(3507, 2480, CV_8UC3, cv::Scalar(232, 236, 238));
        cv::RNG rng(5);
        for (int line = 0; line < 150; ++line) {
            const int y = 200 + line * 21;
            for (int x = 180; x < 2300; x += 14 + rng.uniform(0, 10))
                cv::rectangle(page, cv::Rect(x, y, rng.uniform(4, 12), rng.uniform(6, 13)), cv::Scalar(40, 40, 45),
                              -1);
        }
        cv::GaussianBlur(page, page, cv::Size(3, 3), 0);
        for (int i = 1; i <= kPages; ++i) {
            const QString path = dir.filePath(QStringLiteral("IMG-%1.jpg").arg(i));
            cv::imwrite(path.toStdString(), page, {cv::IMWRITE_JPEG_QUALITY, 90});
            files << path;
            entries << QStringList{path};
        }
    }
};

Pages &pages()
{
    static Pages p;
    return p;
}

void clearCache()
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/cache")).removeRecursively();
}

void BM_DecodeEncode50(benchmark::State &state)
{
    const Pages &p = pages();
    const std::vector<int> params = IImageTansformThread::matParams(90);
    std::vector<uchar> out;
    for (auto _ : state) {
        for (const QString &f : p.files) {
            const cv::Mat m = cv::imread(f.toStdString(), cv::IMREAD_COLOR);
            cv::imencode(".jpg", m, out, params);
            benchmark::DoNotOptimize(out.data());
        }
    }
}

void BM_ColourBalanceJob50(benchmark::State &state)
{
    const Pages &p = pages();
    g_mjpg_compress = 90;
    for (auto _ : state) {
        IImageTansformThread worker(nullptr);
        worker.addParameterImage({2, 1, 1, 1, 1}, p.entries);
        worker.wait();
        state.PauseTiming();
        clearCache();
        state.ResumeTiming();
    }
}

// The colour-balance operation alone on one decoded page, beside the same steps one after
// another on the whole page (the job's output must stay byte-identical to them); on one thread
// and on all.
void BM_ColourBalancePage(benchmark::State &state)
{
    const cv::Mat page = cv::imread(pages().files.first().toStdString(), cv::IMREAD_COLOR);
    const QList<int> steps{2, 1, 1, 1, 1};
    cv::Mat out;
    const int threads = cv::getNumThreads();
    if (state.range(1) > 0)
        cv::setNumThreads(int(state.range(1)));
    for (auto _ : state) {
        if (state.range(0) != 0) {
            IImageTansformThread::balancePageInto(page, out, steps);
        } else {
            out = IOpencvApi::cvAlphaBetaImage(page, steps[3], steps[0]);
            out = IOpencvApi::cvSharpenImage(out, steps[4]);
            out = IOpencvApi::cvHSLImage(out, steps[1], steps[2], 0);
        }
        benchmark::DoNotOptimize(out.data);
    }
    cv::setNumThreads(threads);
}

// Colour mode 2 (grey) and rotation 1 (a quarter turn clockwise).
void BM_GreyFilterJob50(benchmark::State &state)
{
    const Pages &p = pages();
    g_mjpg_compress = 90;
    for (auto _ : state) {
        IImageTansformThread worker(nullptr);
        worker.addFilterImage(2, p.entries);
        worker.wait();
        state.PauseTiming();
        clearCache();
        state.ResumeTiming();
    }
}

void BM_RotationJob50(benchmark::State &state)
{
    const Pages &p = pages();
    g_mjpg_compress = 90;
    for (auto _ : state) {
        IImageTansformThread worker(nullptr);
        worker.addRotaeImage(1, p.entries);
        worker.wait();
        state.PauseTiming();
        clearCache();
        state.ResumeTiming();
    }
}

void BM_FormatJob50(benchmark::State &state)
{
    const Pages &p = pages();
    for (auto _ : state) {
        IImageTansformThread worker(nullptr);
        worker.addFormatImage({"210", "297", "300", "white", "1", "1", "1"}, p.entries);
        worker.wait();
        state.PauseTiming();
        clearCache();
        state.ResumeTiming();
    }
}

// The same pages as black-and-white PNG files, as the colour mode's black-and-white page writes
// them.
struct BlackWhitePages
{
    QTemporaryDir dir;
    QStringList files;
    BlackWhitePages()
    {
        cv::Mat grey;
        cv::cvtColor(cv::imread(pages().files.first().toStdString()), grey, cv::COLOR_BGR2GRAY);
        cv::threshold(grey, grey, 128, 255, cv::THRESH_BINARY);
        for (int i = 1; i <= kPages; ++i) {
            const QString path = dir.filePath(QStringLiteral("IMG-%1.png").arg(i));
            cv::imwrite(path.toStdString(), grey);
            files << path;
        }
    }
};

// Arg 0: "PDF" (unscaled), 1: "Full-PDF" (fitted), both from the JPEG pages; 2: "PDF" from
// black-and-white PNG pages. "ratio" is the PDF's bytes over its pictures' bytes.
void BM_PdfExport50(benchmark::State &state)
{
    static BlackWhitePages blackWhite;
    const QStringList &files = state.range(0) == 2 ? blackWhite.files : pages().files;
    QTemporaryDir out;
    for (auto _ : state) {
        IImageTansformThread worker(nullptr);
        worker.saveImageToPdf(out.filePath(QStringLiteral("pages.pdf")), files, state.range(0) == 1);
        worker.wait();
    }
    double sources = 0;
    for (const QString &f : files)
        sources += double(QFileInfo(f).size());
    const double bytes = double(QFileInfo(out.filePath(QStringLiteral("pages.pdf"))).size());
    state.counters["bytes"] = bytes;
    state.counters["ratio"] = bytes / sources;
}

} // namespace

BENCHMARK(BM_DecodeEncode50)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_GreyFilterJob50)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RotationJob50)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ColourBalancePage)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"banded", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColourBalanceJob50)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FormatJob50)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PdfExport50)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    // The heap as the program sets it up.
    tuneHeapForPictures();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumifold"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
