// test-link: qpdf
// The PDF writer and its pictures: how each page picture is coded, which JPEG files keep their own
// bytes, and the page tree. Documents are read back with the poppler tools and with qpdf.
#include <QtTest>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "ipdfpicture.h"
#include "ipdfwriter.h"
#include "pdfpages.h"
#include "pdfreadback.h"

namespace {

using namespace PdfPages;

// A fill byte (FF) after the start marker, then a comment whose content a reader that takes the
// fill byte for a marker reads, two bytes on, as a frame header of the given size.
QByteArray withFakeFrame(const QByteArray &jpeg, int width, int height)
{
    // 0: FF D8, 2: FF (fill), 3: FF FE (comment), 5: its length FFFF, 7: its 65533 bytes. Read
    // from 2 as marker FF FF with length FE FF, the next marker lies at 4 + 0xFEFF.
    QByteArray comment(0xFFFF - 2, '\0');
    const char frame[] = {'\xFF', '\xC0', 0x00, 0x11, 0x08, char(height >> 8), char(height & 0xFF), char(width >> 8),
                          char(width & 0xFF), 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
    comment.replace(4 + 0xFEFF - 7, int(sizeof frame), QByteArray(frame, int(sizeof frame)));
    return jpeg.left(2) + QByteArray("\xFF\xFF\xFE\xFF\xFF", 5) + comment + jpeg.mid(2);
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

class TestIPdfWriter : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // One page per file, each the picture's own size at 300 dpi, written to pdf.
    static void writeDocument(const QStringList &files, const QString &pdf)
    {
        IPdfWriter writer;
        for (const QString &file : files) {
            IPdfPicture picture;
            QVERIFY(IPdfPicture::inspect(file, picture));
            const QSizeF page = QSizeF(picture.size()) * (72.0 / 300.0);
            QVERIFY(writer.addPage(picture, page, QRectF(QPointF(0, 0), page)));
        }
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(writer.write(out, [](int) { return true; }), IPdfWriter::Written);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (!PdfReadBack::available())
            QSKIP("pdfinfo, pdftoppm and pdfimages (poppler-utils) are needed to read the PDF back");
    }

    // Each page goes in the smallest form that keeps it: a JPEG file with its own bytes,
    // black-and-white at one bit per pixel, grey as grey, and a colour JPEG of an unusual kind
    // (CMYK) decoded and coded again.
    void pagesKeepTheirOwnData_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QImage>("image");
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
        QTest::newRow("colour_jpeg") << "c.jpg" << colour << "rgb 3 8 jpeg" << true;
        QTest::newRow("grey_jpeg") << "g.jpg" << grey << "gray 1 8 jpeg" << true;
        QTest::newRow("black_and_white_png") << "bw.png" << text << "gray 1 1 ccitt" << false;
        QTest::newRow("black_and_white_in_rgb_png")
            << "bw3.png" << text.convertToFormat(QImage::Format_RGB32) << "gray 1 1 ccitt" << false;
        // Pictures of one bit per pixel, which Qt calls no grey.
        const QImage mono = text.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        QTest::newRow("one_bit_png") << "bw1.png" << mono << "gray 1 1 ccitt" << false;
        QTest::newRow("one_bit_bmp") << "bw1.bmp" << mono << "gray 1 1 ccitt" << false;
        QTest::newRow("grey_png") << "g.png" << grey << "gray 1 8 image" << false;
        QTest::newRow("colour_png") << "c.png" << colour << "rgb 3 8 jpeg" << false;
        // A side past what a JPEG can state: deflated instead.
        QImage wide(66000, 2, QImage::Format_RGB888);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < wide.width(); ++x)
                memcpy(wide.scanLine(y) + 3 * x, x % 2 ? "\xC8\x5A\x00" : "\xC8\x00\x00", 3);
        QTest::newRow("colour_png_past_jpeg_sides") << "wide.png" << wide << "rgb 3 8 image" << false;
        // Qt writes no CMYK: ImageMagick turns this picture's file into one.
        QTest::newRow("cmyk_jpeg") << "k.jpg" << colour << "rgb 3 8 jpeg" << false;
    }

    void pagesKeepTheirOwnData()
    {
        QFETCH(QString, name);
        QFETCH(QImage, image);
        QFETCH(QString, listed);
        QFETCH(bool, sameBytes);
        const QString file = m_dir.filePath(name);
        QVERIFY(image.save(file, nullptr, 90));
        if (name == "k.jpg") {
            if (PdfReadBack::tool("convert").isEmpty())
                QSKIP("ImageMagick's convert is needed to write a CMYK JPEG");
            QCOMPARE(QProcess::execute(PdfReadBack::tool("convert"), {file, "-colorspace", "CMYK", file}), 0);
        }
        const QString pdf = m_dir.filePath("kept.pdf");
        writeDocument({file}, pdf);

        const QList<QStringList> images = PdfReadBack::images(pdf);
        QCOMPARE(images.size(), 1);
        const QStringList &f = images.first();
        QCOMPARE(f.at(3).toInt(), image.width());
        QCOMPARE(f.at(4).toInt(), image.height());
        QCOMPARE(QStringList(f.mid(5, 4)).join(' '), listed);
        if (sameBytes) {
            QTemporaryDir out;
            PdfReadBack::run("pdfimages", {"-j", pdf, out.filePath("i")});
            QVERIFY(fileBytes(file) == fileBytes(out.filePath("i-000.jpg")));
        }
        if (!listed.endsWith("jpeg")) {
            // Lossless codings give the picture back pixel for pixel.
            QTemporaryDir out;
            PdfReadBack::run("pdfimages", {"-png", pdf, out.filePath("i")});
            const QImage back(out.filePath("i-000.png"));
            QVERIFY(back.convertToFormat(QImage::Format_RGB888) == image.convertToFormat(QImage::Format_RGB888));
        }
        if (image.width() > 10000)
            return; // no page to render at a readable size
        const QImage page = PdfReadBack::page(pdf, 1, 75);
        QVERIFY(!page.isNull());
        if (listed.endsWith("ccitt")) {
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

    // A transparent picture lies over the white sheet along the whole of a row, past the 32,767
    // pixels Qt's painter reaches (wide enough to be deflated, so the colours come back exact).
    void transparencyOverWhiteAlongAWideRow()
    {
        QImage picture(66000, 2, QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = x % 3 == 0 ? qRgba(200, 0, 0, 255) : x % 3 == 1 ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 255, 51);
        }
        const QString file = m_dir.filePath("wide-alpha.png");
        QVERIFY(picture.save(file));
        const QString pdf = m_dir.filePath("wide-alpha.pdf");
        writeDocument({file}, pdf);
        QTemporaryDir out;
        PdfReadBack::run("pdfimages", {"-png", pdf, out.filePath("i")});
        const QImage back = QImage(out.filePath("i-000.png")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(back.size(), picture.size());
        const QRgb shown[] = {qRgb(200, 0, 0), qRgb(255, 255, 255), qRgb(204, 204, 255)};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < back.width(); ++x)
                if (back.pixel(x, y) != shown[x % 3])
                    QFAIL(qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
    }

    // A JPEG may put fill bytes (FF) before a marker. Its own bytes go in only where the decoder
    // and a plain reader of its markers find the same frame; otherwise the page is decoded and
    // coded again. Either way the page shows the picture at the size the decoder reads, never a
    // frame a comment pretends (a 16 x 16 image on a blank page, or one of 65500 x 65500).
    void fillBytesBeforeAMarker_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<bool>("ownBytes");
        const QByteArray plain = encoded(textPage(1200, 1600), "JPEG");
        QTest::newRow("no_fill_byte") << plain << true;
        QTest::newRow("fill_byte_after_the_start") << plain.left(2) + QByteArray("\xFF", 1) + plain.mid(2) << false;
        QTest::newRow("comment_pretending_16x16") << withFakeFrame(plain, 16, 16) << false;
        QTest::newRow("comment_pretending_65500x65500") << withFakeFrame(plain, 65500, 65500) << false;
    }

    void fillBytesBeforeAMarker()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(bool, ownBytes);
        const QString file = m_dir.filePath("fill.jpg");
        writeBytes(file, jpeg);
        QCOMPARE(QImage(file).size(), QSize(1200, 1600));
        IPdfPicture picture;
        QVERIFY(IPdfPicture::inspect(file, picture));
        QCOMPARE(picture.size(), QSize(1200, 1600));
        QCOMPARE(picture.coding() == IPdfPicture::StoredJpeg, ownBytes);

        const QString pdf = m_dir.filePath("fill.pdf");
        writeDocument({file}, pdf);
        const QList<QStringList> images = PdfReadBack::images(pdf);
        QCOMPARE(images.size(), 1);
        QCOMPARE(QStringList(images.first().mid(3, 2)), (QStringList{"1200", "1600"}));
        QTemporaryDir out;
        PdfReadBack::run("pdfimages", {"-j", pdf, out.filePath("i")});
        QCOMPARE(fileBytes(out.filePath("i-000.jpg")) == jpeg, ownBytes);
        // The bars cover the page: dark and light across its middle.
        const QImage page = PdfReadBack::page(pdf, 1, 30).convertToFormat(QImage::Format_Grayscale8);
        QVERIFY(!page.isNull());
        int darkest = 255, lightest = 0;
        for (int y = page.height() / 4; y < page.height() * 3 / 4; ++y) {
            darkest = std::min<int>(darkest, page.constScanLine(y)[page.width() / 2]);
            lightest = std::max<int>(lightest, page.constScanLine(y)[page.width() / 2]);
        }
        QVERIFY2(darkest < 120 && lightest > 200, qPrintable(QString("%1 .. %2").arg(darkest).arg(lightest)));
    }

    // The pages hang in a tree of nodes with a bounded number of children, so no array of the
    // document grows with the page count (readers limit an array's length). The document goes to
    // any device: the writer needs no file name.
    void pagesHangInATree()
    {
        const QList<QColor> colours{Qt::red,      Qt::green,   Qt::blue,        Qt::cyan,      Qt::magenta,
                                    Qt::yellow,   Qt::black,   Qt::darkRed,     Qt::darkGreen, Qt::darkBlue};
        IPdfWriter writer(3);
        for (int k = 0; k < colours.size(); ++k) {
            const QString file = m_dir.filePath(QString("tree%1.png").arg(k));
            QImage square(60, 60, QImage::Format_RGB888);
            square.fill(colours.at(k));
            QVERIFY(square.save(file));
            IPdfPicture page;
            QVERIFY(IPdfPicture::inspect(file, page));
            QVERIFY(writer.addPage(page, QSizeF(100, 100), QRectF(0, 0, 100, 100)));
        }
        QByteArray document;
        QBuffer out(&document);
        out.open(QIODevice::WriteOnly);
        QList<int> told;
        QCOMPARE(writer.write(out, [&](int k) { told << k; return true; }), IPdfWriter::Written);
        QCOMPARE(told, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        const QString pdf = m_dir.filePath("tree.pdf");
        writeBytes(pdf, document);

        QPDF read;
        read.processMemoryFile("tree", document.constData(), size_t(document.size()));
        int deepest = 0;
        std::function<int(QPDFObjectHandle, int)> leaves = [&](QPDFObjectHandle node, int depth) {
            if (!node.getKey("/Kids").isArray()) {
                deepest = std::max(deepest, depth);
                return 1;
            }
            const std::vector<QPDFObjectHandle> kids = node.getKey("/Kids").getArrayAsVector();
            [&] { QVERIFY(kids.size() <= 3); }();
            int count = 0;
            for (QPDFObjectHandle kid : kids) {
                [&] { QVERIFY(kid.getKey("/Parent").getObjGen() == node.getObjGen()); }();
                count += leaves(kid, depth + 1);
            }
            [&] { QCOMPARE(node.getKey("/Count").getIntValue(), (long long)count); }();
            return count;
        };
        QCOMPARE(leaves(read.getRoot().getKey("/Pages"), 0), 10);
        QCOMPARE(deepest, 3);
        const QList<QImage> shown = PdfReadBack::pages(pdf, 20);
        QCOMPARE(shown.size(), colours.size());
        for (int k = 0; k < colours.size(); ++k)
            QVERIFY2(near(shown.at(k).pixelColor(10, 10), colours.at(k)), qPrintable(QString::number(k)));
    }
};

QTEST_MAIN(TestIPdfWriter)
#include "tst_ipdfwriter.moc"
