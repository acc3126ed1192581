#include "camera/uvc/iuvcthread.h"

IUvcThread::IUvcThread(QObject *parent) : IAbstractCamera(parent)
{
}

IUvcThread::~IUvcThread() = default;
