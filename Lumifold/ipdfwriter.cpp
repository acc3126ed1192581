/*
 * Builds a PDF of one picture per page and writes it to a device through qpdf. Adding a page
 * stores its objects and a copy of the IPdfPicture; the pixels are coded when qpdf asks the
 * provider for an image stream, which is matched to its picture by object id. Document holds what
 * the steps share: the page lists, the pictures and the flags that tell why an exception cut a
 * write short. Each write hangs the page tree afresh from the page list, so pages dropped between
 * writes are left out.
 */
#include "ipdfwriter.h"
#include "ipdfpicture.h"

#include <QDebug>
#include <QIODevice>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// qpdf's stream providers and pipelines have no way to end a write but an exception: this one
// carries no message, the reason is kept in the document's state.
struct StopWriting
{
};

// Up to four decimals, no trailing zeros: what a page's numbers need at 300 dpi.
std::string number(double value)
{
    QString text = QString::number(value, 'f', 4);
    // Four decimals are always there, so the chopping of zeros stops at the point: 10 goes from
    // 10.0000 to 10. and then to 10. A tiny negative such as -0.00001 ends as -0 and becomes 0
    // below.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? std::string("0") : text.toStdString();
}

QPDFObjectHandle name(const char *text) { return QPDFObjectHandle::newName(text); }

QPDFObjectHandle integer(long long value) { return QPDFObjectHandle::newInteger(value); }

} // namespace

struct IPdfWriter::Document
{
    QPDF pdf;
    int fanOut = kPageTreeFanOut;
    // Entry k of pages and entry k of pageImages belong together and must be removed together.
    std::vector<QPDFObjectHandle> pages;
    std::vector<QPDFObjGen> pageImages; // each page's image stream
    std::map<QPDFObjGen, IPdfPicture> pictures; // by their image streams
    std::shared_ptr<QPDFObjectHandle::StreamDataProvider> provider;
    std::function<bool(int)> pageWritten;
    // Pictures handed over in the current write, compared with the page count at its end.
    int written = 0;
    bool stopped = false;
    bool deviceFailed = false;
    QString failedPicture;
    QPDFObjGen failedImage;

    // Nodes of at most fanOut children, level by level, under the catalogue's own page root.
    void hangPages();
};

namespace {

// Codes each picture as qpdf asks for its stream, so only the page being written is in memory.
class PictureData : public QPDFObjectHandle::StreamDataProvider
{
public:
    explicit PictureData(IPdfWriter::Document &document) : m_document(document) {}

    void provideStreamData(QPDFObjGen const &og, Pipeline *pipeline) override
    {
        const auto found = m_document.pictures.find(og);
        // No flag is raised here: written then falls short of the page count, which write()
        // reports as WriteFailed.
        if (found == m_document.pictures.end())
            throw StopWriting();
        const IPdfPicture &picture = found->second;
        const bool coded = picture.code([pipeline](const char *data, size_t size) {
            pipeline->write(reinterpret_cast<const unsigned char *>(data), size);
        });
        if (!coded) {
            // The path is for the caller, the stream id for write() to find the page it has to
            // remove.
            m_document.failedPicture = picture.path();
            m_document.failedImage = og;
            throw StopWriting();
        }
        pipeline->finish();
        ++m_document.written;
        // The callback gets the running count, from 1. A false answer ends the write even after
        // the last page.
        if (m_document.pageWritten && !m_document.pageWritten(m_document.written)) {
            m_document.stopped = true;
            throw StopWriting();
        }
    }

private:
    IPdfWriter::Document &m_document;
};

// The document's bytes go to the device as qpdf makes them; a device that takes no more ends
// the write.
class DeviceSink : public Pipeline
{
public:
    // The null next pipeline makes this the end of the chain. failed refers to the document's
    // flag, so it outlasts the throw.
    DeviceSink(QIODevice &out, bool &failed) : Pipeline("pdf output", nullptr), m_out(out), m_failed(failed) {}

    void write(unsigned char const *data, size_t size) override
    {
        // A device may take less than it is offered, so the rest is offered again, at most 2^30
        // bytes at a time.
        while (size > 0) {
            const qint64 n = m_out.write(reinterpret_cast<const char *>(data), qint64(std::min<size_t>(size, 1 << 30)));
            if (n <= 0) {
                m_failed = true;
                throw StopWriting();
            }
            data += n;
            size -= size_t(n);
        }
    }
    void finish() override {}

private:
    QIODevice &m_out;
    bool &m_failed;
};

} // namespace

// Groups the pages from the bottom up until one level fits under the root. With a fan-out of 2,
// five pages make nodes of 2, 2 and 1 pages, then of 4 and 1, which the root takes with a count of
// 5. It starts from pages alone, so it can run again for a later write: each /Parent is
// overwritten, and the nodes of an earlier tree are no longer reached from the root.
void IPdfWriter::Document::hangPages()
{
    std::vector<QPDFObjectHandle> level = pages;
    std::vector<long long> counts(level.size(), 1);
    while (int(level.size()) > fanOut) {
        std::vector<QPDFObjectHandle> nodes;
        std::vector<long long> nodeCounts;
        for (size_t first = 0; first < level.size(); first += size_t(fanOut)) {
            QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            QPDFObjectHandle kids = QPDFObjectHandle::newArray();
            long long count = 0;
            for (size_t k = first; k < std::min(level.size(), first + size_t(fanOut)); ++k) {
                kids.appendItem(level[k]);
                level[k].replaceKey("/Parent", node);
                // /Count is the number of pages below a node, not of its direct kids, so the
                // counts are summed level by level.
                count += counts[k];
            }
            node.replaceKey("/Type", name("/Pages"));
            node.replaceKey("/Kids", kids);
            node.replaceKey("/Count", integer(count));
            nodes.push_back(node);
            nodeCounts.push_back(count);
        }
        level.swap(nodes);
        counts.swap(nodeCounts);
    }
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    for (QPDFObjectHandle &node : level) {
        kids.appendItem(node);
        node.replaceKey("/Parent", root);
    }
    root.replaceKey("/Kids", kids);
    root.replaceKey("/Count", integer(static_cast<long long>(pages.size())));
}

IPdfWriter::IPdfWriter(int fanOut) : d(std::make_unique<Document>())
{
    // With a fan-out of 1 a level would never get shorter, and hangPages would not end for two
    // pages or more.
    d->fanOut = std::max(2, fanOut);
    d->pdf.emptyPDF();
    // The provider keeps a plain reference to the Document, so it must not be used after the
    // Document is gone.
    d->provider = std::make_shared<PictureData>(*d);
}

IPdfWriter::~IPdfWriter() = default;

int IPdfWriter::pageCount() const { return int(d->pages.size()); }

QString IPdfWriter::failedPicture() const { return d->failedPicture; }

// Checks each page's file again through unchanged(). Pages that stay move up in the lists in their
// order; the paths of the changed ones are returned. A dropped page's objects stay in the QPDF but
// are not hung in the next tree, so they do not go out.
QStringList IPdfWriter::dropChangedPictures()
{
    QStringList dropped;
    size_t kept = 0;
    for (size_t k = 0; k < d->pages.size(); ++k) {
        const auto found = d->pictures.find(d->pageImages[k]);
        if (found != d->pictures.end() && found->second.unchanged()) {
            d->pages[kept] = d->pages[k];
            d->pageImages[kept] = d->pageImages[k];
            ++kept;
            continue;
        }
        if (found != d->pictures.end()) {
            dropped << found->second.path();
            d->pictures.erase(found);
        }
    }
    d->pages.resize(kept);
    d->pageImages.resize(kept);
    return dropped;
}

// Makes the page's objects without reading the picture's file. page and drawn are in PDF units,
// with y running down from the top: on a page 842 high, a picture at y 42 with height 700 has its
// bottom at 742 and is drawn 100 above the page's lower edge.
bool IPdfWriter::addPage(const IPdfPicture &picture, const QSizeF &page, const QRectF &drawn)
{
    try {
        // newStream makes an indirect object, whose id becomes the key to the picture.
        QPDFObjectHandle image = d->pdf.newStream();
        QPDFObjectHandle parameters = QPDFObjectHandle::newNull();
        QPDFObjectHandle filter = name("/DCTDecode");
        if (picture.coding() == IPdfPicture::Grey || picture.coding() == IPdfPicture::Colour) {
            filter = name("/FlateDecode");
        } else if (picture.coding() == IPdfPicture::BlackWhite) {
            filter = name("/CCITTFaxDecode");
            parameters = QPDFObjectHandle::newDictionary();
            // A negative /K means Group 4. /BlackIs1 false makes decoded black pixels 0, which is
            // black in DeviceGray.
            parameters.replaceKey("/K", integer(-1));
            // Without /Columns a reader would take the default width of 1728.
            parameters.replaceKey("/Columns", integer(picture.size().width()));
            parameters.replaceKey("/Rows", integer(picture.size().height()));
            parameters.replaceKey("/BlackIs1", QPDFObjectHandle::newBool(false));
        }
        image.replaceStreamData(d->provider, filter, parameters);
        QPDFObjectHandle info = image.getDict();
        info.replaceKey("/Type", name("/XObject"));
        info.replaceKey("/Subtype", name("/Image"));
        info.replaceKey("/Width", integer(picture.size().width()));
        info.replaceKey("/Height", integer(picture.size().height()));
        info.replaceKey("/ColorSpace", name(picture.components() == 3 ? "/DeviceRGB" : "/DeviceGray"));
        info.replaceKey("/BitsPerComponent", integer(picture.bitsPerComponent()));

        // PDF's y axis runs up from the page's bottom.
        const std::string draw = "q " + number(drawn.width()) + " 0 0 " + number(drawn.height()) + " "
                                 + number(drawn.x()) + " " + number(page.height() - drawn.bottom())
                                 + " cm /Im0 Do Q";
        QPDFObjectHandle box = QPDFObjectHandle::newArray();
        for (const double v : {0.0, 0.0, page.width(), page.height()})
            box.appendItem(QPDFObjectHandle::parse(number(v)));
        QPDFObjectHandle images = QPDFObjectHandle::newDictionary();
        images.replaceKey("/Im0", image);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", images);
        // /Parent is left out until hangPages sets it.
        QPDFObjectHandle one = d->pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        one.replaceKey("/Type", name("/Page"));
        one.replaceKey("/MediaBox", box);
        one.replaceKey("/Resources", resources);
        one.replaceKey("/Contents", d->pdf.newStream(draw));
        d->pages.push_back(one);
        d->pageImages.push_back(image.getObjGen());
        d->pictures.emplace(image.getObjGen(), picture);
        return true;
    } catch (const std::exception &e) {
        qDebug() << "pdf page not added:" << picture.path() << e.what();
        return false;
    }
}

IPdfWriter::Result IPdfWriter::write(QIODevice &out, const std::function<bool(int)> &pageWritten)
{
    d->pageWritten = pageWritten;
    d->written = 0;
    d->stopped = d->deviceFailed = false;
    // A path left from an earlier write would make this one report PictureFailed.
    d->failedPicture.clear();
    bool libraryFailed = false;
    // Declared outside the try block so that it outlives the writer that points to it.
    DeviceSink sink(out, d->deviceFailed);
    try {
        d->hangPages();
        QPDFWriter writer(d->pdf);
        writer.setOutputPipeline(&sink);
        writer.setObjectStreamMode(qpdf_o_generate);
        // The pictures come coded: each goes out as it is given, asked for once.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        writer.write();
    } catch (const StopWriting &) {
    } catch (const std::exception &e) {
        qDebug() << "pdf library failed:" << e.what();
        libraryFailed = true;
    }
    if (d->stopped)
        return Stopped;
    if (!d->failedPicture.isEmpty()) {
        // Takes the page out of all three containers, so a further write can go on without it. The
        // index is worked out from the iterator before the entry it points to is erased.
        const auto failed = std::find(d->pageImages.begin(), d->pageImages.end(), d->failedImage);
        if (failed != d->pageImages.end()) {
            d->pages.erase(d->pages.begin() + (failed - d->pageImages.begin()));
            d->pageImages.erase(failed);
            d->pictures.erase(d->failedImage);
        }
        return PictureFailed;
    }
    // Every picture must have gone out: a write that ended early without a word is no document.
    if (libraryFailed || d->deviceFailed || d->written != pageCount())
        return WriteFailed;
    return Written;
}
