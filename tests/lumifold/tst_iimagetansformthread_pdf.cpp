#include <QtTest>

#include <csignal>
#include <sys/resource.h>

#include "iimagetansformthread.h"
#include "turnedphoto.h"

// The PDF step is called directly on the test thread. The written file is checked with the
// poppler tools: the page count and size with pdfinfo, the drawn pictures on pages rendered by
// pdftoppm at 75 dpi (a quarter of the 300 dpi the pictures are placed at).

namespace {

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QImage picture(int w, int h, const QColor &colour)
{
    // Filled byte by byte: QImage::fill leaves a row past 32767 pixels unfilled beyond that.
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            line[3 * x] = uchar(colour.red());
            line[3 * x + 1] = uchar(colour.green());
            line[3 * x + 2] = uchar(colour.blue());
        }
    }
    return image;
}

bool isRed(const QColor &c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

bool isWhite(const QColor &c)
{
    return c.red() > 240 && c.green() > 240 && c.blue() > 240;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A JPEG of noise, so that its coded data is most of the file.
QByteArray noiseJpeg(int w = 400, int h = 300)
{
    QImage image(w, h, QImage::Format_RGB888);
    QRandomGenerator rng(5);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() * 3; ++x)
            image.scanLine(y)[x] = uchar(rng.bounded(256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

// The offset of the baseline frame header's marker (FF C0).
int frameHeader(const QByteArray &jpeg)
{
    return jpeg.indexOf(QByteArray("\xFF\xC0", 2));
}

} // namespace

class TestIImageTansformThread : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    struct Export
    {
        IImageTansformThread worker{nullptr};
        QList<int> progress;
        QList<IImageTansformThread::ErrorCode> errors;
        QList<QPair<IImageTansformThread::ErrorCode, QString>> batchErrors;

        Export(const QString &target, const QStringList &pictures, bool fit)
        {
            worker.m_pdfTarget = target;
            worker.m_pdfPictures = pictures;
            worker.m_pdfFit = fit;
            QObject::connect(&worker, &IImageTansformThread::sgScheduleValue, [this](int v) { progress << v; });
            QObject::connect(&worker, &IImageTansformThread::sgError,
                             [this](IImageTansformThread::ErrorCode c) { errors << c; });
            QObject::connect(&worker, &IImageTansformThread::sgBatchError,
                             [this](IImageTansformThread::ErrorCode c, const QString &path) {
                                 batchErrors << qMakePair(c, path);
                             });
        }
        void run() { worker.DocumentImage(); }
    };

    static QString pdfInfo(const QString &pdf)
    {
        QProcess p;
        p.start(tool("pdfinfo"), {pdf});
        p.waitForFinished(30000);
        return QString::fromLatin1(p.readAllStandardOutput());
    }

    // Each page's size in points, as pdfinfo lists it.
    static QList<QSizeF> pageSizes(const QString &pdf)
    {
        QProcess p;
        p.start(tool("pdfinfo"), {"-f", "1", "-l", "100000", pdf});
        p.waitForFinished(30000);
        QList<QSizeF> sizes;
        const QRegularExpression line("Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts");
        auto m = line.globalMatch(QString::fromLatin1(p.readAllStandardOutput()));
        while (m.hasNext()) {
            const QRegularExpressionMatch one = m.next();
            sizes << QSizeF(one.captured(1).toDouble(), one.captured(2).toDouble());
        }
        return sizes;
    }

    // The rendered pages, in order.
    QList<QImage> render(const QString &pdf)
    {
        const QString stem = m_dir.filePath("page-" + QFileInfo(pdf).baseName());
        QProcess p;
        p.start(tool("pdftoppm"), {"-r", "75", "-png", pdf, stem});
        p.waitForFinished(60000);
        QList<QImage> pages;
        for (const QString &f : QDir(m_dir.path()).entryList({"page-" + QFileInfo(pdf).baseName() + "-*.png"},
                                                             QDir::Files, QDir::Name))
            pages << QImage(m_dir.filePath(f));
        return pages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        QCoreApplication::setApplicationName("Lumifold");
        if (tool("pdfinfo").isEmpty() || tool("pdftoppm").isEmpty())
            QSKIP("pdfinfo and pdftoppm (poppler-utils) are needed to read the PDF back");
    }

    // Without the fit flag each picture sits at the top left of an A4 page in its own pixel size
    // at 300 dpi.
    void unscaledAtTheTopLeft()
    {
        const QStringList files{m_dir.filePath("p1.png"), m_dir.filePath("p2.jpg"), m_dir.filePath("p3.png")};
        QVERIFY(picture(300, 200, Qt::red).save(files.at(0)));
        QVERIFY(picture(2479, 3508, Qt::red).save(files.at(1))); // fills the page
        QVERIFY(picture(40, 40, Qt::red).save(files.at(2)));
        const QString pdf = m_dir.filePath("plain.pdf");
        Export e(pdf, files, false);
        e.run();
        QCOMPARE(e.progress, (QList<int>{1, 33, 66, 100}));
        QVERIFY(e.errors.isEmpty());
        QVERIFY(e.worker.m_pdfPictures.isEmpty());

        const QString info = pdfInfo(pdf);
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
        QVERIFY2(info.contains("(A4)"), qPrintable(info));
        const QList<QImage> pages = render(pdf);
        QCOMPARE(pages.size(), 3);
        QVERIFY(isRed(pages.at(0).pixelColor(5, 5)));
        QVERIFY(isRed(pages.at(0).pixelColor(70, 45)));
        QVERIFY(isWhite(pages.at(0).pixelColor(80, 5)));
        QVERIFY(isWhite(pages.at(0).pixelColor(5, 55)));
        QVERIFY(isRed(pages.at(1).pixelColor(pages.at(1).width() - 3, pages.at(1).height() - 3)));
        QVERIFY(isRed(pages.at(2).pixelColor(5, 5)));
        QVERIFY(isWhite(pages.at(2).pixelColor(15, 15)));
    }

    // Nothing is cut: without the fit flag a picture larger than A4 at 300 dpi gets a page of
    // its own size at 300 dpi, drawn whole; past the largest page a PDF may have (14400 points)
    // it is scaled down into that page, and a strip thinner than the smallest (3 points) lies at
    // the top of that page.
    void largerThanA4GetsAPageOfItsOwnSize_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("page"); // points
        QTest::addColumn<QSizeF>("drawn"); // points
        QTest::newRow("one_pixel_too_wide") << QSize(2480, 3508) << QSizeF(595.2, 841.92) << QSizeF(595.2, 841.92);
        QTest::newRow("landscape_photo") << QSize(3264, 2448) << QSizeF(783.36, 587.52) << QSizeF(783.36, 587.52);
        QTest::newRow("too_tall_only") << QSize(2000, 4000) << QSizeF(480, 960) << QSizeF(480, 960);
        QTest::newRow("past_the_largest_page") << QSize(64000, 40) << QSizeF(14400, 9) << QSizeF(14400, 9);
        QTest::newRow("thinner_than_the_smallest_page") << QSize(3000, 8) << QSizeF(720, 3) << QSizeF(720, 1.92);
    }

    void largerThanA4GetsAPageOfItsOwnSize()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, page);
        QFETCH(QSizeF, drawn);
        const QString file = m_dir.filePath("large.png");
        QVERIFY(picture(pixels.width(), pixels.height(), Qt::red).save(file));
        const QString pdf = m_dir.filePath("large.pdf");
        Export e(pdf, {file, file}, false);
        e.run();
        QCOMPARE(e.progress.last(), 100);
        const QList<QSizeF> sizes = pageSizes(pdf);
        QCOMPARE(sizes.size(), 2);
        for (const QSizeF &size : sizes)
            QVERIFY2(qAbs(size.width() - page.width()) < 0.01 && qAbs(size.height() - page.height()) < 0.01,
                     qPrintable(QString("%1 x %2").arg(size.width()).arg(size.height())));
        // Rendered at 75 dpi: the picture reaches its far corner, and a page larger than it stays
        // white beyond.
        const QImage shown = render(pdf).value(1);
        QVERIFY(!shown.isNull());
        const QPoint far(int(drawn.width() * 75 / 72) - 2, std::max(0, int(drawn.height() * 75 / 72) - 2));
        QVERIFY(isRed(shown.pixelColor(0, 0)));
        QVERIFY(isRed(shown.pixelColor(far)));
        if (drawn.height() < page.height())
            QVERIFY(isWhite(shown.pixelColor(far.x(), shown.height() - 1)));
    }

    // With the fit flag a 1000 x 1000 picture becomes 2479 x 2479 at (0, 514).
    void fittedAndCentred()
    {
        const QString file = m_dir.filePath("square.png");
        QVERIFY(picture(1000, 1000, Qt::red).save(file));
        const QString pdf = m_dir.filePath("fit.pdf");
        Export e(pdf, {file}, true);
        e.run();
        QCOMPARE(e.progress, (QList<int>{1, 100}));
        const QList<QImage> pages = render(pdf);
        QCOMPARE(pages.size(), 1);
        const QImage &page = pages.first();
        QVERIFY(isRed(page.pixelColor(2, 131)));
        QVERIFY(isRed(page.pixelColor(617, 745)));
        QVERIFY(isWhite(page.pixelColor(300, 125)));
        QVERIFY(isWhite(page.pixelColor(300, 752)));
    }

    // A phone photo stored sideways is placed as it is meant to be seen, not as its data stands.
    void turnedPhotoPlacedUpright()
    {
        const QString file = m_dir.filePath("phone.jpg");
        TurnedPhoto::write(file);
        const QString pdf = m_dir.filePath("phone.pdf");
        Export e(pdf, {file}, true);
        e.run();
        QCOMPARE(e.progress, (QList<int>{1, 100}));
        const QList<QImage> pages = render(pdf);
        QCOMPARE(pages.size(), 1);
        // Fitted upright it fills the page's height: 2338 x 3508 at x 70, a quarter of that here.
        const QImage &page = pages.first();
        QVERIFY(isWhite(page.pixelColor(8, page.height() / 2)));
        QVERIFY(TurnedPhoto::looksUpright(page.copy(22, 2, 576, page.height() - 4)));
    }

    // Each page goes in the smallest form that keeps it: a JPEG file with its own bytes (fitted
    // or not: the page scales it, not the pixels), black-and-white at one bit per pixel, grey as
    // grey, and a colour JPEG of an unusual kind (CMYK) decoded and coded again.
    void pagesKeepTheirOwnData_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<QString>("listed"); // pdfimages -list: colour, comp, bpc, enc
        QTest::addColumn<bool>("sameBytes");
        QImage text(1000, 1400, QImage::Format_Grayscale8);
        text.fill(255);
        for (int y = 100; y < 1300; y += 40)
            for (int x = 100; x < 900; ++x)
                text.scanLine(y)[x] = text.scanLine(y + 1)[x] = 0;
        QImage grey(600, 800, QImage::Format_Grayscale8);
        for (int y = 0; y < 800; ++y)
            memset(grey.scanLine(y), y % 256, 600);
        QImage colour(600, 800, QImage::Format_RGB888);
        colour.fill(QColor(200, 40, 30));
        QTest::newRow("colour_jpeg") << "c.jpg" << colour << false << "rgb 3 8 jpeg" << true;
        QTest::newRow("colour_jpeg_fitted") << "c.jpg" << colour << true << "rgb 3 8 jpeg" << true;
        QTest::newRow("grey_jpeg") << "g.jpg" << grey << false << "gray 1 8 jpeg" << true;
        QTest::newRow("black_and_white_png") << "bw.png" << text << false << "gray 1 1 ccitt" << false;
        QTest::newRow("black_and_white_in_rgb_png")
            << "bw3.png" << text.convertToFormat(QImage::Format_RGB32) << true << "gray 1 1 ccitt" << false;
        QTest::newRow("grey_png") << "g.png" << grey << false << "gray 1 8 image" << false;
        QTest::newRow("colour_png") << "c.png" << colour << false << "rgb 3 8 jpeg" << false;
        // Qt writes no CMYK: ImageMagick turns this picture's file into one.
        QTest::newRow("cmyk_jpeg") << "k.jpg" << colour << false << "rgb 3 8 jpeg" << false;
    }

    void pagesKeepTheirOwnData()
    {
        QFETCH(QString, name);
        QFETCH(QImage, image);
        QFETCH(bool, fit);
        QFETCH(QString, listed);
        QFETCH(bool, sameBytes);
        if (tool("pdfimages").isEmpty())
            QSKIP("pdfimages (poppler-utils) is needed to list the images");
        const QString file = m_dir.filePath(name);
        QVERIFY(image.save(file, nullptr, 90));
        if (name == "k.jpg") {
            if (tool("convert").isEmpty())
                QSKIP("ImageMagick's convert is needed to write a CMYK JPEG");
            QCOMPARE(QProcess::execute(tool("convert"), {file, "-colorspace", "CMYK", file}), 0);
        }
        const QString pdf = m_dir.filePath("kept.pdf");
        Export e(pdf, {file}, fit);
        e.run();
        QCOMPARE(e.progress, (QList<int>{1, 100}));

        QProcess p;
        p.start(tool("pdfimages"), {"-list", pdf});
        p.waitForFinished(30000);
        const QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        const QStringList f = lines.at(2).simplified().split(' ');
        QCOMPARE(f.at(3).toInt(), image.width());
        QCOMPARE(f.at(4).toInt(), image.height());
        QCOMPARE(QStringList(f.mid(5, 4)).join(' '), listed);
        if (sameBytes) {
            QDir(m_dir.filePath("out")).removeRecursively();
            QVERIFY(QDir().mkpath(m_dir.filePath("out")));
            p.start(tool("pdfimages"), {"-j", pdf, m_dir.filePath("out/i")});
            p.waitForFinished(30000);
            QFile a(file), b(m_dir.filePath("out/i-000.jpg"));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY(a.readAll() == b.readAll());
        }
        // The page shows the picture where the geometry puts it, black-and-white without loss.
        const QImage page = render(pdf).value(0);
        QVERIFY(!page.isNull());
        if (listed.endsWith("ccitt") && !fit) {
            // Lines of 2 in every 40 rows over x 100..900, y 100..1300 (a quarter at 75 dpi): one
            // twentieth black there, white around; inverted bits would give the opposite.
            const QImage g = page.convertToFormat(QImage::Format_Grayscale8);
            double sum = 0;
            for (int y = 25; y < 325; ++y)
                for (int x = 25; x < 225; ++x)
                    sum += g.constScanLine(y)[x];
            const double mean = sum / (300 * 200);
            QVERIFY2(mean > 225 && mean < 250, qPrintable(QString::number(mean)));
            QCOMPARE(int(g.constScanLine(5)[5]), 255);
        }
    }

    // A page that cannot be read whole fails the export, and the file that was at the target stays
    // as it was: a document with a blank or a grey page is not the one asked for. A JPEG whose
    // header passes is still decoded to its end before its own data goes in.
    void damagedPageLeavesTheTarget_data()
    {
        QTest::addColumn<QByteArray>("page"); // empty: no file
        QTest::addColumn<bool>("exported");
        const QByteArray jpeg = noiseJpeg();
        const int sof = frameHeader(jpeg);
        QByteArray twelveBit = jpeg;
        twelveBit[sof + 1] = char(0xC1);
        twelveBit[sof + 4] = 12;
        QByteArray heightZero = jpeg;
        heightZero[sof + 5] = heightZero[sof + 6] = 0;
        // Bytes between the coded data and the end marker: a warning, not a damaged picture.
        QByteArray padded = jpeg;
        padded.insert(padded.size() - 2, QByteArray("\x00\x01\x02\x03", 4));
        QTest::newRow("missing_file") << QByteArray() << false;
        QTest::newRow("twelve_bit_jpeg") << twelveBit << false;
        QTest::newRow("truncated_jpeg") << jpeg.left(jpeg.size() / 2) << false;
        QTest::newRow("height_zero_jpeg") << heightZero << false;
        QTest::newRow("padded_jpeg") << padded << true;
        QTest::newRow("whole_jpeg") << jpeg << true;
    }

    void damagedPageLeavesTheTarget()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, exported);
        QTemporaryDir folder;
        const QString good = folder.filePath("good.png");
        QVERIFY(picture(40, 40, Qt::red).save(good));
        const QString file = folder.filePath("page.jpg");
        if (!page.isEmpty())
            writeBytes(file, page);
        const QString pdf = folder.filePath("doc.pdf");
        writeBytes(pdf, "the user's earlier export");
        Export e(pdf, {good, file, good}, false);
        e.run();
        if (exported) {
            QVERIFY(e.errors.isEmpty());
            QCOMPARE(e.progress.last(), 100);
            QVERIFY(pdfInfo(pdf).contains(QRegularExpression("Pages:\\s+3\\n")));
            return;
        }
        QCOMPARE(e.errors.size(), 1);
        QCOMPARE(e.progress, (QList<int>{1, 33, 0}));
        QCOMPARE(fileBytes(pdf), QByteArray("the user's earlier export"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), page.isEmpty() ? 2 : 3);
    }

    // A disk that runs out while the document is written: writes fail at the file size limit as
    // they would on a full disk, the limit stepping through the document's size. Each export is
    // reported as failed and leaves the file that was there, with no temporary beside it; with
    // room enough the new document is whole. A small document goes out in one write below Qt's
    // buffer size, a larger one in several.
    void fullDiskLeavesTheTarget_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::newRow("small_document") << QSize(40, 30);
        QTest::newRow("large_document") << QSize(600, 450);
    }

    void fullDiskLeavesTheTarget()
    {
        QFETCH(QSize, page);
        QTemporaryDir folder;
        const QString picture = folder.filePath("page.jpg");
        writeBytes(picture, noiseJpeg(page.width(), page.height()));
        const QString reference = folder.filePath("reference.pdf");
        Export whole(reference, {picture}, false);
        whole.run();
        const qint64 size = QFileInfo(reference).size();
        QVERIFY(size > 1000);

        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        std::signal(SIGXFSZ, SIG_IGN);
        const QString pdf = folder.filePath("doc.pdf");
        for (qint64 room = 0; room <= size; room += std::max<qint64>(1, std::min<qint64>(size / 8, size - room - 1))) {
            writeBytes(pdf, "the user's earlier export");
            Export e(pdf, {picture}, false);
            rlimit small = saved;
            small.rlim_cur = rlim_t(room);
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
            e.run();
            setrlimit(RLIMIT_FSIZE, &saved);
            const QByteArray after = fileBytes(pdf);
            const bool written = room >= size;
            QVERIFY2(after == (written ? fileBytes(reference) : QByteArray("the user's earlier export")),
                     qPrintable(QString("%1 of %2 bytes free").arg(room).arg(size)));
            QCOMPARE(e.errors.size(), written ? 0 : 1);
            QCOMPARE(e.progress.last(), written ? 100 : 0);
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                     (QStringList{"doc.pdf", "page.jpg", "reference.pdf"}));
        }
    }

    // libharu writes no offset past 2 GiB: a document that would pass the limit is refused at the
    // page that passes it, before anything is saved, the file that was there untouched and the
    // user told why. What each page adds is counted as it will be written at most: a JPEG file's
    // own data, the G4 coding of black-and-white (which grows past the bits on noise), grey as
    // deflate may leave it. A document within the limit is written as ever.
    void documentPastTheSizeLimitIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QImage>("image");
        QImage colour(1000, 800, QImage::Format_RGB888), grey(1000, 800, QImage::Format_Grayscale8),
            bilevel(1000, 800, QImage::Format_Grayscale8);
        QRandomGenerator rng(11);
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 3000; ++x)
                colour.scanLine(y)[x] = uchar(rng.bounded(256));
            for (int x = 0; x < 1000; ++x) {
                grey.scanLine(y)[x] = uchar(rng.bounded(256));
                bilevel.scanLine(y)[x] = rng.bounded(2) ? 255 : 0;
            }
        }
        QTest::newRow("colour_jpeg") << "noise.jpg" << colour;
        QTest::newRow("grey_png") << "noise.png" << grey;
        QTest::newRow("black_and_white_png") << "noise-bw.png" << bilevel;
    }

    void documentPastTheSizeLimitIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QImage, image);
        QTemporaryDir folder;
        const QString file = folder.filePath(name);
        QVERIFY(image.save(file, nullptr, 90));
        const QString one = folder.filePath("one.pdf"), two = folder.filePath("two.pdf");
        Export single(one, {file}, false);
        single.run();
        Export pair(two, {file, file}, false);
        pair.run();
        QCOMPARE(pair.progress.last(), 100);
        const qint64 pageSize = QFileInfo(one).size(), pairSize = QFileInfo(two).size();

        const QString pdf = folder.filePath("doc.pdf");
        writeBytes(pdf, "the user's earlier export");
        Export refused(pdf, {file, file, file}, false);
        refused.worker.m_pdfSizeLimit = pairSize - 1;
        refused.run();
        QCOMPARE(refused.progress, (QList<int>{1, 33, 0}));
        QCOMPARE(refused.batchErrors, (QList<QPair<IImageTansformThread::ErrorCode, QString>>{
                                          qMakePair(IImageTansformThread::DocumentTooLarge, pdf)}));
        QCOMPARE(fileBytes(pdf), QByteArray("the user's earlier export"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"doc.pdf", name, "one.pdf", "two.pdf"}));

        Export written(pdf, {file, file}, false);
        written.worker.m_pdfSizeLimit = pairSize + pageSize / 2;
        written.run();
        QCOMPARE(written.progress, (QList<int>{1, 50, 100}));
        QVERIFY(written.batchErrors.isEmpty());
        QCOMPARE(fileBytes(pdf), fileBytes(two));
    }

    // A target that cannot be written is reported and leaves nothing behind; a stopped export
    // leaves the file that was there as it was.
    void failedAndStoppedExportsLeaveNoPartialFile()
    {
        const QString good = m_dir.filePath("good.png");
        QVERIFY(picture(40, 40, Qt::red).save(good));

        Export nowhere(m_dir.filePath("no/such/folder/out.pdf"), {good}, false);
        nowhere.run();
        QCOMPARE(nowhere.errors.size(), 1);
        QCOMPARE(nowhere.progress, (QList<int>{1, 0}));
        QVERIFY(!QFile::exists(m_dir.filePath("no")));

        QTemporaryDir folder;
        const QString pdf = folder.filePath("kept.pdf");
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the user's earlier export");
        old.close();
        Export stopped(pdf, {good, good, good, good}, true);
        const QString cache = IImageTansformThread::createCacheDir(QDate(2026, 12, 13));
        stopped.worker.m_cacheDir = cache;
        QObject::connect(&stopped.worker, &IImageTansformThread::sgScheduleValue, [&](int v) {
            if (v == 25)
                stopped.worker.stopBatchDocument();
        });
        stopped.run();
        QCOMPARE(stopped.progress.mid(stopped.progress.size() - 2), (QList<int>{25, 0}));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the user's earlier export"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});
        QVERIFY(stopped.worker.m_pdfPictures.isEmpty());
        QVERIFY(stopped.worker.batchAbortRequested());
        // The cache folders are left alone.
        QVERIFY(QDir(cache).exists());
        QCOMPARE(stopped.worker.cacheDir(), cache);
    }

    void ofdRequestWritesNothing()
    {
        const QString good = m_dir.filePath("good.png");
        QVERIFY(picture(4, 4, Qt::red).save(good));
        Export e(m_dir.filePath("none.pdf"), {}, false);
        e.worker.m_ofdTarget = m_dir.filePath("out.ofd");
        e.worker.m_ofdPictures = QStringList{good};
        e.run();
        QVERIFY(e.worker.m_ofdPictures.isEmpty());
        QVERIFY(!QFile::exists(m_dir.filePath("out.ofd")));
        QVERIFY(e.progress.isEmpty());
    }
};

QTEST_MAIN(TestIImageTansformThread)
#include "tst_iimagetansformthread_pdf.moc"
