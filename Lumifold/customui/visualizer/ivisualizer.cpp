#include "ivisualizer.h"

#include "customui/visualizer/ivideorecordframe.h"

IVisualizer::IVisualizer(ITOKEN token, IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_token = token;
    m_app = app;
    m_videoRecordFrame = new IVideoRecordFrame(this);
    m_videoRecordFrame->hide();
}

void IVisualizer::openCamera() {}

void IVisualizer::ResetBoard() {}

void IVisualizer::hideFrames(const QVariant &) {}

void IVisualizer::closeVisualizer() {}

void IVisualizer::slVisualizerImage(QImage, QString) {}

void IVisualizer::slBoardToolBarClick(bool, QVariant) {}
