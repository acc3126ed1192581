#ifndef IFFMPEGINPUT_H
#define IFFMPEGINPUT_H

#include <QByteArray>

struct AVDictionary;

// What the camera back ends' FFmpeg inputs share: which protocols an input may open, and the
// report of options the input did not take.
namespace IFFmpegInput {

// The protocols an input may use: network streams only, plus local files once allowed.
QByteArray protocolWhitelist();
// Tests read clips from files; the product never does.
void setFileProtocolAllowed(bool allowed);
// Logs every option that opening the input left in the dictionary.
void logUnusedOptions(const char *who, AVDictionary *options);
// The dictionary as "key=value" pairs, for the log.
QByteArray describeOptions(AVDictionary *options);

} // namespace IFFmpegInput

#endif // IFFMPEGINPUT_H
