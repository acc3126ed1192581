#include <QtTest>

#include <csignal>
#include <malloc.h>
#include <sys/resource.h>

#include "bmpfiles.h"
#include "iimagetansformthread.h"
#include "pdfpages.h"
#include "pdfreadback.h"
#include "turnedphoto.h"

// The PDF step is called directly on the test thread. The written file is read back with the
// poppler tools: pages rendered at 75 dpi are a quarter of the 300 dpi the pictures are placed at.

namespace {

using namespace PdfPages;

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

bool isRed(const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

bool isWhite(const QColor &c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }

// A JPEG of noise, so that its coded data is most of the file.
QByteArray noiseJpeg(int w = 400, int h = 300, int quality = 90)
{
    QImage image(w, h, QImage::Format_RGB888);
    QRandomGenerator rng(5);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() * 3; ++x)
            image.scanLine(y)[x] = uchar(rng.bounded(256));
    return encoded(image, "JPEG", quality);
}

// The offset of the baseline frame header's marker (FF C0).
int frameHeader(const QByteArray &jpeg) { return jpeg.indexOf(QByteArray("\xFF\xC0", 2)); }

// The document's bytes but its identifier, which qpdf makes new for every document: two strings,
// hexadecimal or literal as their bytes fall, so the length varies by a few bytes.
QByteArray withoutId(QByteArray pdf)
{
    const QRegularExpression id(QStringLiteral("/ID \\[(?:<[0-9a-fA-F]*>|\\((?:\\\\.|[^\\\\)])*\\)){2}\\]"));
    // Given its length: the QByteArray overload stops at the first zero byte.
    const QRegularExpressionMatch m = id.match(QString::fromLatin1(pdf.constData(), pdf.size()));
    return m.hasMatch() ? pdf.remove(m.capturedStart(), m.capturedLength()) : pdf;
}

// The most memory the process has held since the mark was reset, in bytes; -1 where the kernel
// gives no such figure.
qint64 peakSinceReset(bool reset)
{
    if (reset) {
        QFile marks(QStringLiteral("/proc/self/clear_refs"));
        if (!marks.open(QIODevice::WriteOnly) || marks.write("5") != 1)
            return -1;
        return 0;
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
}

qint64 resident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
}

using BatchErrors = QList<QPair<IImageTansformThread::ErrorCode, QString>>;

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
        BatchErrors batchErrors;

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

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        QCoreApplication::setApplicationName("Lumifold");
        if (!PdfReadBack::available())
            QSKIP("pdfinfo, pdftoppm and pdfimages (poppler-utils) are needed to read the PDF back");
    }

    // Without the fit flag each picture sits at the top left of an A4 page in its own pixel size
    // at 300 dpi. Progress runs to 50 as the pictures are checked, to 100 as they are written.
    void unscaledAtTheTopLeft()
    {
        const QStringList files{m_dir.filePath("p1.png"), m_dir.filePath("p2.jpg"), m_dir.filePath("p3.png")};
        QVERIFY(picture(300, 200, Qt::red).save(files.at(0)));
        QVERIFY(picture(2479, 3508, Qt::red).save(files.at(1))); // fills the page
        QVERIFY(picture(40, 40, Qt::red).save(files.at(2)));
        const QString pdf = m_dir.filePath("plain.pdf");
        Export e(pdf, files, false);
        e.run();
        QCOMPARE(e.progress, (QList<int>{1, 16, 33, 50, 66, 83, 100}));
        QVERIFY(e.errors.isEmpty());
        QVERIFY(e.worker.m_pdfPictures.isEmpty());

        const QString info = PdfReadBack::info(pdf);
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
        QVERIFY2(info.contains("(A4)"), qPrintable(info));
        const QList<QImage> pages = PdfReadBack::pages(pdf, 75);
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
        const QList<QSizeF> sizes = PdfReadBack::pageSizes(pdf);
        QCOMPARE(sizes.size(), 2);
        for (const QSizeF &size : sizes)
            QVERIFY2(qAbs(size.width() - page.width()) < 0.01 && qAbs(size.height() - page.height()) < 0.01,
                     qPrintable(QString("%1 x %2").arg(size.width()).arg(size.height())));
        // Rendered at 75 dpi: the picture reaches its far corner, and a page larger than it stays
        // white beyond.
        const QImage shown = PdfReadBack::page(pdf, 2, 75);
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
        QCOMPARE(e.progress, (QList<int>{1, 50, 100}));
        const QList<QImage> pages = PdfReadBack::pages(pdf, 75);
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
        QCOMPARE(e.progress, (QList<int>{1, 50, 100}));
        const QList<QImage> pages = PdfReadBack::pages(pdf, 75);
        QCOMPARE(pages.size(), 1);
        // Fitted upright it fills the page's height: 2338 x 3508 at x 70, a quarter of that here.
        const QImage &page = pages.first();
        QVERIFY(isWhite(page.pixelColor(8, page.height() / 2)));
        QVERIFY(TurnedPhoto::looksUpright(page.copy(22, 2, 576, page.height() - 4)));
    }

    // A page that cannot be read whole is left out and named; the document is written with the
    // other pages, replacing the file that was there. A JPEG whose header passes is still decoded
    // to its end before its own data goes in; a BMP must hold the rows it states.
    void damagedPageIsLeftOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("page"); // empty: no file
        QTest::addColumn<bool>("kept");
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
        const QByteArray png = encoded(textPage(300, 400), "PNG");
        const QByteArray bmp = encoded(textPage(300, 400), "BMP");
        QTest::newRow("missing_file") << "page.jpg" << QByteArray() << false;
        QTest::newRow("twelve_bit_jpeg") << "page.jpg" << twelveBit << false;
        QTest::newRow("truncated_jpeg") << "page.jpg" << jpeg.left(jpeg.size() / 2) << false;
        QTest::newRow("height_zero_jpeg") << "page.jpg" << heightZero << false;
        QTest::newRow("truncated_png") << "page.png" << png.left(png.size() * 9 / 10) << false;
        QTest::newRow("truncated_bmp") << "page.bmp" << bmp.left(bmp.size() * 9 / 10) << false;
        QTest::newRow("padded_jpeg") << "page.jpg" << padded << true;
        QTest::newRow("whole_jpeg") << "page.jpg" << jpeg << true;
        QTest::newRow("whole_bmp") << "page.bmp" << bmp << true;
        QTest::newRow("bmp_of_an_unknown_header")
            << "page.bmp" << QByteArray::fromHex("424d322f4c656e6b74681a0000007d0003000800fc00010018008c") << false;
        QTest::newRow("top_down_bmp") << "page.bmp" << BmpFiles::file(40, 33, 21, true) << true;
        const QByteArray runs = BmpFiles::runLength(8, 33, 21, 21, false);
        QTest::newRow("run_length_bmp_cut") << "page.bmp" << runs.left(runs.size() / 3) << false;
    }

    // Qt's reader leaves the rows after an early end-of-bitmap code as memory held them: the page
    // shows them at colour index 0 (within the JPEG coding's error), the same under two heap fills.
    void runLengthBmpEndingEarlyIsFilledWithIndexZero()
    {
        QTemporaryDir folder;
        QVector<int> indices;
        const QString bmp = folder.filePath("page.bmp");
        writeBytes(bmp, BmpFiles::runLength(8, 33, 21, 10, false, &indices));
        QList<QImage> stored;
        for (const int fill : {0x11, 0xC8}) {
            const QString pdf = folder.filePath(QString("doc%1.pdf").arg(fill));
            Export e(pdf, {bmp}, false);
            mallopt(M_PERTURB, fill);
            e.run();
            mallopt(M_PERTURB, 0);
            QCOMPARE(e.batchErrors, BatchErrors());
            stored << PdfReadBack::storedPicture(pdf, 1).convertToFormat(QImage::Format_RGB32);
            QCOMPARE(stored.last().size(), QSize(33, 21));
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 33; ++x)
                    QVERIFY2(qAbs(qGray(stored.last().pixel(x, y)) - qGray(BmpFiles::paletteColour(indices.at(y * 33 + x))))
                                 < 24,
                             qPrintable(QString("fill %1, pixel %2, %3").arg(fill).arg(x).arg(y)));
        }
        QCOMPARE(stored.first(), stored.last());
    }

    void damagedPageIsLeftOut()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, page);
        QFETCH(bool, kept);
        QTemporaryDir folder;
        const QString good = folder.filePath("good.png");
        QVERIFY(picture(40, 40, Qt::red).save(good));
        const QString file = folder.filePath(name);
        if (!page.isEmpty())
            writeBytes(file, page);
        const QString pdf = folder.filePath("doc.pdf");
        writeBytes(pdf, "the user's earlier export");
        Export e(pdf, {good, file, good}, false);
        e.run();
        QCOMPARE(e.progress.last(), 100);
        QCOMPARE(PdfReadBack::pageCount(pdf), kept ? 3 : 2);
        QCOMPARE(e.batchErrors, kept ? BatchErrors() : BatchErrors{qMakePair(IImageTansformThread::NoPicture, file)});
        if (!kept)
            for (const QImage &shown : PdfReadBack::pages(pdf, 75))
                QVERIFY(isRed(shown.pixelColor(2, 2)));
    }

    // With no page readable there is no document: the file that was there stays, and each page
    // is named.
    void noReadablePageLeavesTheTarget()
    {
        QTemporaryDir folder;
        const QString pdf = folder.filePath("doc.pdf");
        writeBytes(pdf, "the user's earlier export");
        const QString cut = folder.filePath("cut.jpg");
        writeBytes(cut, noiseJpeg().left(500));
        const QString gone = folder.filePath("gone.jpg");
        Export e(pdf, {cut, gone}, false);
        e.run();
        QCOMPARE(e.progress, (QList<int>{1, 25, 50, 0}));
        QCOMPARE(e.batchErrors, (BatchErrors{qMakePair(IImageTansformThread::NoPicture, cut),
                                             qMakePair(IImageTansformThread::NoPicture, gone)}));
        QCOMPARE(fileBytes(pdf), QByteArray("the user's earlier export"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"cut.jpg", "doc.pdf"}));
    }

    // A picture that changes between its check and its turn to be written would make a page other
    // than the one laid out: it is left out and named as a picture that fails its check is, and
    // the document is written of the others; with no other, the file that was there stays.
    void pictureChangedWhileWritingIsLeftOut_data()
    {
        QTest::addColumn<bool>("others");
        QTest::newRow("one_of_three_pages") << true;
        QTest::newRow("the_only_page") << false;
    }

    void pictureChangedWhileWritingIsLeftOut()
    {
        QFETCH(bool, others);
        QTemporaryDir folder;
        const QString first = folder.filePath("a.jpg"), second = folder.filePath("b.png"), third = folder.filePath("c.png");
        writeBytes(first, noiseJpeg());
        QVERIFY(picture(40, 40, Qt::red).save(second));
        QVERIFY(picture(40, 40, Qt::blue).save(third));
        const QString pdf = folder.filePath("doc.pdf");
        writeBytes(pdf, "the user's earlier export");
        Export e(pdf, others ? QStringList{first, second, third} : QStringList{second}, false);
        QObject::connect(&e.worker, &IImageTansformThread::sgScheduleValue, [&](int v) {
            if (v == 50)
                QVERIFY(picture(80, 40, Qt::red).save(second));
        });
        e.run();
        QCOMPARE(e.batchErrors, (BatchErrors{qMakePair(IImageTansformThread::NoPicture, second)}));
        QCOMPARE(e.progress.last(), others ? 100 : 0);
        QStringList files{"a.jpg", "b.png", "c.png", "doc.pdf"};
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), files);
        if (!others) {
            QCOMPARE(fileBytes(pdf), QByteArray("the user's earlier export"));
            return;
        }
        const QList<QImage> pages = PdfReadBack::pages(pdf, 75);
        QCOMPARE(pages.size(), 2);
        QVERIFY(!isRed(pages.at(0).pixelColor(2, 2)) && !isWhite(pages.at(0).pixelColor(2, 2)));
        QCOMPARE(pages.at(1).pixelColor(2, 2).blue() > 200 && pages.at(1).pixelColor(2, 2).red() < 60, true);
    }

    // Pictures that vanish while the document is written cost one more round at most: when the
    // first fails, every other picture is checked before the document is written again, and the
    // bar never steps back. One that changes during that second round leaves the document
    // unwritten instead of starting a third, and the file that was there as it was.
    void vanishedPicturesCostOneMoreRound_data()
    {
        QTest::addColumn<int>("changedInSecondRound"); // -1: none
        QTest::addColumn<QList<int>>("named");
        QTest::addColumn<QList<int>>("inTheDocument"); // empty: not written
        QTest::newRow("three_of_eight_gone") << -1 << QList<int>{1, 3, 5} << QList<int>{0, 2, 4, 6, 7};
        QTest::newRow("another_changed_in_the_second_round") << 2 << QList<int>{1, 3, 5, 2} << QList<int>();
    }

    void vanishedPicturesCostOneMoreRound()
    {
        QFETCH(int, changedInSecondRound);
        QFETCH(QList<int>, named);
        QFETCH(QList<int>, inTheDocument);
        QTemporaryDir folder;
        QStringList pictures;
        for (int i = 0; i < 8; ++i) {
            pictures << folder.filePath(QString("p%1.png").arg(i));
            QVERIFY(picture(40, 40, QColor::fromHsv(i * 40, 255, 255)).save(pictures.last()));
        }
        const QString pdf = folder.filePath("doc.pdf");
        writeBytes(pdf, "the user's earlier export");
        Export e(pdf, pictures, false);
        bool secondRound = false;
        QObject::connect(&e.worker, &IImageTansformThread::sgBatchError, [&] { secondRound = true; });
        QObject::connect(&e.worker, &IImageTansformThread::sgScheduleValue, [&](int v) {
            if (v == 50)
                for (int i : {1, 3, 5})
                    QVERIFY(QFile::remove(pictures.at(i)));
            // The second round's first page is past the first round's.
            if (secondRound && changedInSecondRound >= 0 && v > 56 && v < 100)
                QVERIFY(picture(80, 40, Qt::red).save(pictures.at(std::exchange(changedInSecondRound, -1))));
        });
        e.run();
        BatchErrors errors;
        for (int i : named)
            errors << qMakePair(IImageTansformThread::NoPicture, pictures.at(i));
        if (inTheDocument.isEmpty())
            errors << qMakePair(IImageTansformThread::DocumentNotWritten, pdf);
        QCOMPARE(e.batchErrors, errors);
        QStringList shown;
        for (int v : e.progress)
            shown << QString::number(v);
        QVERIFY2(std::is_sorted(e.progress.begin(), e.progress.end() - 1), qPrintable(shown.join(' ')));
        QCOMPARE(e.progress.last(), inTheDocument.isEmpty() ? 0 : 100);
        if (inTheDocument.isEmpty()) {
            QCOMPARE(fileBytes(pdf), QByteArray("the user's earlier export"));
            return;
        }
        const QList<QImage> pages = PdfReadBack::pages(pdf, 75);
        QCOMPARE(pages.size(), inTheDocument.size());
        for (int k = 0; k < pages.size(); ++k) {
            const int off = qAbs(pages.at(k).pixelColor(2, 2).hue() - inTheDocument.at(k) * 40);
            QVERIFY2(std::min(off, 360 - off) < 15, qPrintable(QString("page %1").arg(k + 1)));
        }
    }

    // A disk that runs out while the document is written: writes fail at the file size limit as
    // they would on a full disk, the limit stepping through the document's size. Each export is
    // reported as a document not written and leaves the file that was there, with no temporary
    // beside it; with room enough the new document is whole.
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
        // The identifier's bytes vary by a few dozen (hexadecimal or literal strings): the room
        // that fails stops short of them, the room that succeeds has some to spare.
        QList<qint64> rooms;
        for (qint64 room = 0; room < size - 128; room += size / 8)
            rooms << room;
        rooms << size - 128 << size + 4096;
        for (const qint64 room : rooms) {
            writeBytes(pdf, "the user's earlier export");
            Export e(pdf, {picture}, false);
            rlimit small = saved;
            small.rlim_cur = rlim_t(room);
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
            e.run();
            setrlimit(RLIMIT_FSIZE, &saved);
            const QByteArray after = fileBytes(pdf);
            const bool written = room > size;
            QVERIFY2(withoutId(after) == (written ? withoutId(fileBytes(reference)) : QByteArray("the user's earlier export")),
                     qPrintable(QString("%1 of %2 bytes free").arg(room).arg(size)));
            QCOMPARE(e.batchErrors,
                     written ? BatchErrors() : BatchErrors{qMakePair(IImageTansformThread::DocumentNotWritten, pdf)});
            QCOMPARE(e.progress.last(), written ? 100 : 0);
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                     (QStringList{"doc.pdf", "page.jpg", "reference.pdf"}));
        }
    }

    // The document is not held in memory: each page's data is read, coded and written in its
    // turn, so a document of 200 MB raises the process's peak by a few pages' worth, and what
    // the export took is given back when it ends.
    void documentStreamsPageByPage()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer keeps freed memory in quarantine");
#endif
        QTemporaryDir folder;
        const QString file = folder.filePath("noise.jpg");
        writeBytes(file, noiseJpeg(1800, 1200, 100));
        const qint64 pageBytes = QFileInfo(file).size();
        const int pages = int((qint64(200) << 20) / pageBytes) + 1;
        const QStringList pictures(QVector<QString>(pages, file).toList());
        const QString pdf = folder.filePath("book.pdf");
        Export e(pdf, pictures, false);
        const qint64 before = resident();
        if (peakSinceReset(true) < 0 || before < 0)
            QSKIP("the kernel gives no peak of the process's memory");
        e.run();
        const qint64 peak = peakSinceReset(false);
        const qint64 after = resident();
        QCOMPARE(e.progress.last(), 100);
        QVERIFY(QFileInfo(pdf).size() > qint64(200) << 20);
        QCOMPARE(PdfReadBack::pageCount(pdf), pages);
        QVERIFY2(peak - before < 6 * pageBytes + (qint64(16) << 20),
                 qPrintable(QString("peak %1 MB over %2 MB, pages of %3 MB")
                                .arg(double(peak - before) / (1 << 20))
                                .arg(double(before) / (1 << 20))
                                .arg(double(pageBytes) / (1 << 20))));
        QVERIFY2(after - before < (qint64(8) << 20), qPrintable(QString("%1 MB kept").arg(double(after - before) / (1 << 20))));
    }

    // A target that cannot be written is reported as such and leaves nothing behind; an export
    // stopped while its pages are checked or while they are written leaves the file that was
    // there as it was.
    void failedAndStoppedExportsLeaveNoPartialFile_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::newRow("stopped_while_checking") << 25;
        QTest::newRow("stopped_while_writing") << 75;
    }

    void failedAndStoppedExportsLeaveNoPartialFile()
    {
        QFETCH(int, stopAt);
        const QString good = m_dir.filePath("good.png");
        QVERIFY(picture(40, 40, Qt::red).save(good));

        const QString nowhereTarget = m_dir.filePath("no/such/folder/out.pdf");
        Export nowhere(nowhereTarget, {good}, false);
        nowhere.run();
        QCOMPARE(nowhere.batchErrors, (BatchErrors{qMakePair(IImageTansformThread::DocumentNotWritten, nowhereTarget)}));
        QCOMPARE(nowhere.progress, (QList<int>{1, 0}));
        QVERIFY(!QFile::exists(m_dir.filePath("no")));

        QTemporaryDir folder;
        const QString pdf = folder.filePath("kept.pdf");
        writeBytes(pdf, "the user's earlier export");
        Export stopped(pdf, {good, good, good, good}, true);
        const QString cache = IImageTansformThread::createCacheDir(QDate(2026, 12, 13));
        stopped.worker.m_cacheDir = cache;
        QObject::connect(&stopped.worker, &IImageTansformThread::sgScheduleValue, [&](int v) {
            if (v == stopAt)
                stopped.worker.stopBatchDocument();
        });
        stopped.run();
        QCOMPARE(stopped.progress.mid(stopped.progress.size() - 2), (QList<int>{stopAt, 0}));
        QVERIFY(stopped.batchErrors.isEmpty());
        QCOMPARE(fileBytes(pdf), QByteArray("the user's earlier export"));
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
