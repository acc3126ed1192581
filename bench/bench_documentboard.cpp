// Showing a page (a 4608 x 3456 JPEG) and a spread of two on the document board, beside
// decoding the same files at full size, the floor a board holding full pictures could not go
// below. The board keeps display-size copies, decoded at that size. Also the colour-balance
// preview of a spread beside decoding it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "customui/document/idocumentboard.h"
#include "iglobals.h"

namespace {

// A photographed page: text-like strokes on paper, encoded as the camera's stills are.
QString writePage(const QString &path, int seed, cv::Size size = cv::Size(4608, 3456))
{
    cv::Mat m(size, CV_8UC3, cv::Scalar(225, 232, 236));
    cv::RNG rng(seed);
    for (int line = 0; line < 150; ++line) {
        const int y = 120 + line * 21;
        if (y + 15 >= size.height)
            break;
        for (int x = 200; x < size.width - 200; x += 16 + rng.uniform(0, 12))
            cv::rectangle(m, cv::Rect(x, y, rng.uniform(5, 13), rng.uniform(7, 15)), cv::Scalar(40, 40, 45), -1);
    }
    cv::GaussianBlur(m, m, cv::Size(3, 3), 0);
    cv::imwrite(path.toStdString(), m, {cv::IMWRITE_JPEG_QUALITY, 90});
    return path;
}

struct Pages
{
    QTemporaryDir dir;
    QString left = writePage(dir.filePath("IMG-1-l.jpg"), 1);
    QString right = writePage(dir.filePath("IMG-1-r.jpg"), 2);
    // A 4000 x 3000 spread for the colour-balance preview.
    QString balanceLeft = writePage(dir.filePath("IMG-2-l.jpg"), 3, cv::Size(4000, 3000));
    QString balanceRight = writePage(dir.filePath("IMG-2-r.jpg"), 4, cv::Size(4000, 3000));
};

const Pages &pages()
{
    static const Pages p;
    return p;
}

void BM_DecodeFullSize(benchmark::State &state)
{
    const bool spread = state.range(0) != 0;
    for (auto _ : state) {
        QImage a = QImageReader(pages().left).read();
        benchmark::DoNotOptimize(a.constBits());
        if (spread) {
            QImage b = QImageReader(pages().right).read();
            benchmark::DoNotOptimize(b.constBits());
        }
    }
}
BENCHMARK(BM_DecodeFullSize)->Arg(0)->Arg(1)->ArgName("spread")->Unit(benchmark::kMillisecond);

// Loading the page or spread onto a board the size it has on a 1920 x 1080 screen and
// drawing the board once.
void BM_BoardShow(benchmark::State &state)
{
    const bool spread = state.range(0) != 0;
    IGSQUARERATE = 1.0;
    IDocumentBoard board(nullptr);
    board.resize(1480, 964);
    board.show();
    QApplication::processEvents();
    QImage target(board.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        board.setImage(pages().left, spread ? pages().right : QString());
        QPainter painter(&target);
        board.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_BoardShow)->Arg(0)->Arg(1)->ArgName("spread")->Unit(benchmark::kMillisecond);

// The colour-balance preview of a 4000 x 3000 spread (every step set) beside decoding its two
// files: the preview reads the full pictures, as the job does.
void BM_DecodeBalanceSpread(benchmark::State &state)
{
    for (auto _ : state) {
        cv::Mat a = cv::imread(pages().balanceLeft.toStdString());
        cv::Mat b = cv::imread(pages().balanceRight.toStdString());
        benchmark::DoNotOptimize(a.data);
        benchmark::DoNotOptimize(b.data);
    }
}
BENCHMARK(BM_DecodeBalanceSpread)->Unit(benchmark::kMillisecond);

void BM_BalancePreviewSpread(benchmark::State &state)
{
    IGSQUARERATE = 1.0;
    IDocumentBoard board(nullptr);
    board.resize(1480, 964);
    for (auto _ : state)
        board.setImageParameter({2, 1, 3, 2, 1}, pages().balanceLeft, pages().balanceRight);
}
BENCHMARK(BM_BalancePreviewSpread)->Unit(benchmark::kMillisecond);

} // namespace

// The application lives in main: a function-static one is destroyed after Qt's thread storage
// at exit.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pages();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
