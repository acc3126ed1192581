/*
 * Checks JPEG files for IPdfPicture and turns decoded pictures into the stream data of a PDF page.
 * The check reads the frame header twice, by a plain walk over the markers and by libjpeg, then
 * decodes to the end and gathers the findings in one JpegHeader. Each coder takes a picture and
 * passes finished bytes to the sink, through zlib, libtiff or Qt. For G4, libtiff writes its file
 * through callbacks into a vector, from which the single strip is cut.
 */
#include "ipdfpicture_coding.h"

#include <QBuffer>

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace pdfcoding {

namespace {

struct JpegCheck
{
    jpeg_error_mgr manager; // first: libjpeg hands its address back
    std::jmp_buf jump;
    bool damaged;
};

// libjpeg expects error_exit not to return, so control jumps back to the setjmp in readJpeg.
[[noreturn]] void jpegFatal(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegCheck *>(info->err)->jump, 1);
}

void jpegMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    // Warnings about markers leave the picture whole; the others mean coded data is missing or
    // wrong, and libjpeg would paint it grey.
    switch (info->err->msg_code) {
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
        break;
    default:
        reinterpret_cast<JpegCheck *>(info->err)->damaged = true;
    }
}

// The frame header as a reader finds it that takes every 0xFF as the start of a marker.
void plainMarkerWalk(const QByteArray &data, JpegHeader &header)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const int n = data.size();
    // Starts past the two bytes of the start-of-image marker. Data too short for a marker and its
    // length ends the walk with the marker fields still 0.
    int i = 2;
    while (i + 4 <= n && p[i] == 0xFF) {
        const unsigned char marker = p[i + 1];
        const int length = (p[i + 2] << 8) | p[i + 3];
        // Coded data follows 0xDA, where lengths no longer lead from marker to marker. A fill byte
        // also ends the walk; the sizes stay 0, so embeddable() is false for such a file.
        if (marker == 0xDA || marker == 0xFF || marker == 0x00 || length < 2)
            return;
        // 0xC4, 0xC8 and 0xCC lie among the frame headers' codes but do not start a frame.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (i + 10 <= n) {
                header.markerHeight = (p[i + 5] << 8) | p[i + 6];
                header.markerWidth = (p[i + 7] << 8) | p[i + 8];
                header.markerComponents = p[i + 9];
            }
            return;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // puts the next marker at 20.
        i += 2 + length;
    }
}

// libtiff writes into memory here; the one strip is then taken out as it stands.
struct MemoryFile
{
    std::vector<char> bytes;
    toff_t at = 0;
};

tmsize_t memoryRead(thandle_t handle, void *to, tmsize_t size)
{
    auto *f = static_cast<MemoryFile *>(handle);
    // A position at or past the end gives 0 bytes instead of a negative count.
    const tmsize_t n = std::max<tmsize_t>(0, std::min<tmsize_t>(size, tmsize_t(f->bytes.size()) - tmsize_t(f->at)));
    if (n > 0)
        std::memcpy(to, f->bytes.data() + f->at, size_t(n));
    f->at += toff_t(n);
    return n;
}

tmsize_t memoryWrite(thandle_t handle, void *from, tmsize_t size)
{
    auto *f = static_cast<MemoryFile *>(handle);
    // After a seek past the end, the resize fills the gap with zeros.
    if (f->at + toff_t(size) > f->bytes.size())
        f->bytes.resize(size_t(f->at + toff_t(size)));
    std::memcpy(f->bytes.data() + f->at, from, size_t(size));
    f->at += toff_t(size);
    return size;
}

toff_t memorySeek(thandle_t handle, toff_t offset, int whence)
{
    auto *f = static_cast<MemoryFile *>(handle);
    const toff_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? toff_t(f->bytes.size()) : 0;
    f->at = base + offset;
    return f->at;
}

// Nothing is released at close: codeG4 still reads the vector after TIFFClose.
int memoryClose(thandle_t) { return 0; }

toff_t memorySize(thandle_t handle) { return toff_t(static_cast<MemoryFile *>(handle)->bytes.size()); }

// Returning 0 refuses a memory mapping, so libtiff goes through the read callback.
int memoryMap(thandle_t, void **, toff_t *) { return 0; }

void memoryUnmap(thandle_t, void *, toff_t) {}

} // namespace

// The header as the decoder reads it, and whether the data decodes to its end: a header can pass
// while the data is cut short or states a height of 0. Decoded at an eighth of its size, which
// still reads every coded unit.
JpegHeader readJpeg(const QByteArray &data)
{
    JpegHeader header;
    plainMarkerWalk(data, header);
    jpeg_decompress_struct info;
    JpegCheck check;
    check.damaged = false;
    info.err = jpeg_std_error(&check.manager);
    check.manager.error_exit = jpegFatal;
    check.manager.emit_message = jpegMessage;
    // Armed before the first libjpeg call that can fail. A fatal error at a later step lands here,
    // and the file counts as not whole.
    if (setjmp(check.jump)) {
        jpeg_destroy_decompress(&info);
        header.whole = false;
        return header;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    header.width = int(info.image_width);
    header.height = int(info.image_height);
    header.components = info.num_components;
    header.precision = info.data_precision;
    header.arithmetic = info.arith_code;
    header.plainColours = (info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE)
                          || (info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr);
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * JDIMENSION(info.output_components), 1);
    // A warning only sets the flag, so the loop has to look at it to stop early.
    while (!check.damaged && info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, row, 1);
    // Finishing reads on to the end marker and may itself set damaged, so whole is settled only
    // afterwards.
    if (!check.damaged)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    header.whole = !check.damaged;
    return header;
}

bool deflate(const QImage &picture, const Sink &sink)
{
    if (picture.format() != QImage::Format_Grayscale8 && picture.format() != QImage::Format_RGB888)
        return false;
    // The pixels of a row without the padding QImage adds to reach a multiple of four bytes: five
    // RGB pixels are 15 bytes of a 16-byte line.
    const uInt rowBytes = uInt(picture.width()) * (picture.format() == QImage::Format_RGB888 ? 3 : 1);
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    std::vector<unsigned char> out(1 << 16);
    bool ok = true;
    // Runs one pass past the last row: that pass has no input and uses Z_FINISH to flush what zlib
    // still holds.
    for (int y = 0; ok && y <= picture.height(); ++y) {
        const bool last = y == picture.height();
        z.next_in = last ? nullptr : const_cast<Bytef *>(picture.constScanLine(y));
        z.avail_in = last ? 0 : rowBytes;
        int status = Z_OK;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            // The z_stream argument makes this call zlib's deflate, not the function around it.
            // Z_BUF_ERROR is no failure: it comes when the previous call exactly filled the buffer
            // and left nothing to do.
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            if (const size_t n = out.size() - z.avail_out)
                sink(reinterpret_cast<const char *>(out.data()), n);
        } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&z);
    return ok;
}

bool codeG4(const QImage &grey8, const Sink &sink)
{
    const int w = grey8.width(), h = grey8.height();
    // Rows are padded to whole bytes: 10 pixels take 2 bytes, and a black pixel 9 sets 0x40 in the
    // second.
    const int stride = (w + 7) / 8;
    std::vector<unsigned char> bits(size_t(stride) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const uchar *line = grey8.constScanLine(y);
        unsigned char *to = bits.data() + size_t(stride) * size_t(y);
        for (int x = 0; x < w; ++x)
            if (line[x] == 0)
                to[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    }
    MemoryFile memory;
    TIFF *tiff = TIFFClientOpen("pdf page", "w", &memory, memoryRead, memoryWrite, memorySeek, memoryClose,
                                memorySize, memoryMap, memoryUnmap);
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    // One strip holds the whole picture, so its data is one unbroken G4 stream.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    bool ok = TIFFWriteEncodedStrip(tiff, 0, bits.data(), tmsize_t(bits.size())) >= 0;
    uint64_t *offsets = nullptr, *counts = nullptr;
    ok = ok && TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets) && TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts)
         && offsets && counts;
    // offsets and counts point into memory of the TIFF handle, so the values are copied before
    // TIFFClose.
    const uint64_t at = ok ? offsets[0] : 0, size = ok ? counts[0] : 0;
    TIFFClose(tiff);
    if (!ok || at + size > memory.bytes.size() || size == 0)
        return false;
    sink(memory.bytes.data() + at, size_t(size));
    return true;
}

bool codeJpeg(const QImage &picture, const Sink &sink)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // RGB888 gives the file three components, matching what components() reports for a Jpeg
    // picture.
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG", 92))
        return false;
    sink(jpeg.constData(), size_t(jpeg.size()));
    return true;
}

} // namespace pdfcoding
