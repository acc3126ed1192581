#include "itranslationfile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>

#include <vector>

// The file: a 16-byte magic, then sections (a tag byte, a 32-bit big-endian length, the
// bytes). A lookup follows the hash table's offsets into the messages, and each message is a
// run of tagged fields with 32-bit lengths; the context table, when there is one, is a hash
// table of chains of length-prefixed names. The checks walk every path a lookup can take.

namespace {

// Zeros after the file: the longest name a context chain can read past it, and the byte a
// lookup reads after an empty comment at the very end.
constexpr int kPadding = 256;

const uchar kQmMagic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                          0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};

enum Section : uchar { Contexts = 0x2f, Hashes = 0x42, Messages = 0x69, Dependencies = 0x96 };
enum Field : uchar { End = 1, Translation = 3, Obsolete1 = 5, SourceText = 6, Context = 7, Comment = 8 };

struct Block
{
    const uchar *data = nullptr;
    quint32 size = 0;

    quint32 read32(quint32 at) const
    {
        return quint32(data[at]) << 24 | quint32(data[at + 1]) << 16 | quint32(data[at + 2]) << 8 | data[at + 3];
    }
    quint16 read16(quint32 at) const { return quint16(data[at] << 8 | data[at + 1]); }
};

// The context table: a 16-bit bucket count, the buckets' 16-bit offsets (in 16-bit units past
// the table), then chains of names, each a length byte and the name. A lookup reads a chain
// until it meets an empty name, and lrelease ends the last chain without one: it runs on past
// the table into the rest of the file. Each name is at most 255 bytes, so the zeros kept after
// the file end every chain that starts inside it.
bool contextsAreSound(const Block &file, quint32 table, quint32 tableSize)
{
    if (tableSize < 2)
        return false;
    const quint32 buckets = file.read16(table);
    const quint32 chains = table + 2 + 2 * buckets;
    if (buckets == 0 || chains - table > tableSize)
        return false;
    for (quint32 bucket = 0; bucket < buckets; ++bucket) {
        if (chains + 2 * quint32(file.read16(table + 2 + 2 * bucket)) >= file.size)
            return false;
    }
    return true;
}

// One message from `at` to its end field, the end of the block, or a field a lookup stops at.
bool messageIsSound(const Block &messages, quint32 at, std::vector<bool> &sound)
{
    std::vector<quint32> walked;
    while (at < messages.size && !sound[at]) {
        walked.push_back(at);
        const uchar field = messages.data[at++];
        if (field == End)
            break;
        if (field != Translation && field != Obsolete1 && field != SourceText && field != Context
            && field != Comment)
            return false;
        if (messages.size - at < 4)
            return false;
        const quint32 length = messages.read32(at);
        at += 4;
        if (field == Obsolete1)
            continue;
        // A translation of length -1 is a null one, at which a lookup stops.
        if (field == Translation && length == 0xffffffffu)
            break;
        if (length > messages.size - at || (field == Translation && length > 0x7fffffffu))
            return false;
        at += length;
    }
    for (quint32 position : walked)
        sound[position] = true;
    return true;
}

} // namespace

bool ITranslationFile::isWellFormed(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const quint32 size = quint32(data.size());
    if (qint64(data.size()) > kMaxBytes || size < sizeof kQmMagic || memcmp(bytes, kQmMagic, sizeof kQmMagic) != 0)
        return false;

    // The sections as the loader reads them: a later one of a kind replaces an earlier one.
    const Block file{bytes, size};
    Block contexts, hashes, messages;
    for (quint32 at = sizeof kQmMagic; at + 5 < size;) {
        const uchar tag = bytes[at];
        const quint32 length = file.read32(at + 1);
        at += 5;
        if (tag == 0 || length == 0)
            break;
        if (length > size - at)
            return false;
        const Block block{bytes + at, length};
        if (tag == Contexts)
            contexts = block;
        else if (tag == Hashes)
            hashes = block;
        else if (tag == Messages)
            messages = block;
        else if (tag == Dependencies)
            return false;
        at += length;
    }
    // Without a hash table no lookup reads anything.
    if (!hashes.data)
        return true;
    if (!messages.data || hashes.size % 8 != 0)
        return false;
    if (contexts.data && !contextsAreSound(file, quint32(contexts.data - bytes), contexts.size))
        return false;

    std::vector<bool> sound(messages.size, false);
    for (quint32 entry = 0; entry < hashes.size; entry += 8) {
        const quint32 offset = hashes.read32(entry + 4);
        if (offset >= messages.size || !messageIsSound(messages, offset, sound))
            return false;
    }
    return true;
}

bool ITranslationFile::load(QTranslator &translator, QByteArray &data, const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxBytes)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (!isWellFormed(bytes)) {
        qDebug() << "damaged translation file, not loaded:" << path;
        return false;
    }
    // The old bytes stay until the translator has let go of them.
    const QByteArray previous = data;
    data = bytes + QByteArray(kPadding, '\0');
    return translator.load(reinterpret_cast<const uchar *>(data.constData()), bytes.size(), info.absolutePath());
}
