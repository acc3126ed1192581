#include "iffmpegapi.h"

IFFmpegApi *IFFmpegApi::instance()
{
    static IFFmpegApi api;
    return &api;
}

void IFFmpegApi::destoryRecord() {}

bool IFFmpegApi::deviceDropped() const { return false; }
