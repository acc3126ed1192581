// libFuzzer driver of the PDF export's picture route: IPictureFile, IPdfPicture and its codings,
// IPdfWriter. The input is a picture file's bytes. Beyond the sanitizers it checks that a picture
// the page check takes is written, and that the document qpdf reads back has one page whose image
// states the picture's size and whose data decodes as its coding says.
#include "ipdfpicture.h"
#include "ipdfwriter.h"
#include "ipicturefile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

QString picturePath;

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

[[noreturn]] void fail(const char *what, const IPdfPicture &picture)
{
    std::fprintf(stderr, "%s: coding %d, %d x %d\n", what, int(picture.coding()), picture.size().width(),
                 picture.size().height());
    std::abort();
}

// The one page's image stream and its data, as its coding says it reads.
void checkDocument(const QByteArray &document, const IPdfPicture &picture)
{
    QPDF pdf;
    pdf.processMemoryFile("document", document.constData(), size_t(document.size()));
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    if (pages.size() != 1)
        fail("not one page", picture);
    std::map<std::string, QPDFObjectHandle> images = pages.front().getImages();
    if (images.size() != 1)
        fail("not one image", picture);
    QPDFObjectHandle image = images.begin()->second;
    QPDFObjectHandle dict = image.getDict();
    const long long w = dict.getKey("/Width").getIntValue(), h = dict.getKey("/Height").getIntValue();
    if (w != picture.size().width() || h != picture.size().height())
        fail("image of another size", picture);
    const std::shared_ptr<Buffer> raw = image.getRawStreamData();
    switch (picture.coding()) {
    case IPdfPicture::StoredJpeg:
    case IPdfPicture::Jpeg: {
        const QImage back = QImage::fromData(raw->getBuffer(), int(raw->getSize()), "JPEG");
        if (back.width() != w || back.height() != h)
            fail("JPEG data of another size", picture);
        break;
    }
    case IPdfPicture::Grey:
    case IPdfPicture::Colour:
        if (qint64(image.getStreamData(qpdf_dl_generalized)->getSize()) != w * h * picture.components())
            fail("deflated rows of another size", picture);
        break;
    case IPdfPicture::BlackWhite:
        if (raw->getSize() == 0)
            fail("no G4 data", picture);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "fuzz_pdfpic";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    qInstallMessageHandler(quiet);
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/fuzzpdfpicXXXXXX";
    if (!mkdtemp(folder.data()))
        std::abort();
    picturePath = QFile::decodeName(folder) + QStringLiteral("/page");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile file(picturePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    IPictureFile::isComplete(data, qint64(size));
    IPictureFile::read(picturePath);
    IPdfPicture picture;
    if (!IPdfPicture::inspect(picturePath, picture))
        return 0;
    IPdfWriter writer;
    if (!writer.addPage(picture, QSizeF(595.276, 841.89), QRectF(0, 0, 595.276, 841.89)))
        fail("page not added", picture);
    QByteArray document;
    QBuffer out(&document);
    out.open(QIODevice::WriteOnly);
    if (writer.write(out, [](int) { return true; }) != IPdfWriter::Written)
        fail("inspected picture not written", picture);
    checkDocument(document, picture);
    return 0;
}
