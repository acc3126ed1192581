#ifndef IFFMPEGAPI_H
#define IFFMPEGAPI_H

#include <QObject>

// The screen recorder's facade. So far it never records: nothing to tear down, nothing dropped.
class IFFmpegApi : public QObject
{
    Q_OBJECT
public:
    static IFFmpegApi *instance();

    // Stops a running recording and releases the capture input; safe when nothing records.
    void destoryRecord();
    // While recording: whether the recording's audio input is gone.
    bool deviceDropped() const;

private:
    IFFmpegApi() = default;
};

#endif // IFFMPEGAPI_H
