/*
 * Supplies the camera inputs with the protocols they may open, and turns FFmpeg option
 * dictionaries into text for the log.
 */
#include "iffmpeginput.h"

#include <QDebug>

#include <atomic>

extern "C" {
#include <libavutil/dict.h>
}

namespace {
// Atomic, so it can be changed while a capture thread reads it.
std::atomic<bool> g_fileAllowed{false};
}

namespace IFFmpegInput {

QByteArray protocolWhitelist()
{
    QByteArray list("rtsp,rtp,udp,tcp");
    if (g_fileAllowed.load())
        list += ",file";
    return list;
}

void setFileProtocolAllowed(bool allowed)
{
    g_fileAllowed.store(allowed);
}

QByteArray describeOptions(AVDictionary *options)
{
    QByteArray text;
    const AVDictionaryEntry *entry = nullptr;
    // An empty key with this flag matches every entry; passing the previous entry moves to the
    // next.
    while ((entry = av_dict_get(options, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        if (!text.isEmpty())
            text += ' ';
        text += QByteArray(entry->key) + '=' + QByteArray(entry->value);
    }
    return text;
}

void logUnusedOptions(const char *who, AVDictionary *options)
{
    if (av_dict_count(options) > 0)
        qDebug() << who << "input options not used:" << describeOptions(options).constData();
}

} // namespace IFFmpegInput
