#include "ivideorecordframe.h"

IVideoRecordFrame::IVideoRecordFrame(QWidget *parent)
    : QWidget(parent)
{
}

void IVideoRecordFrame::stopVideoRecord() { hide(); }
