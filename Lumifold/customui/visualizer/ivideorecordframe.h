#ifndef IVIDEORECORDFRAME_H
#define IVIDEORECORDFRAME_H

#include <QWidget>

// The visualizer's screen-recording frame. So far only the stop the main window asks for.
class IVideoRecordFrame : public QWidget
{
    Q_OBJECT
public:
    explicit IVideoRecordFrame(QWidget *parent = nullptr);

    void stopVideoRecord();
};

#endif // IVIDEORECORDFRAME_H
