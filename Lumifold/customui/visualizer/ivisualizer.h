#ifndef IVISUALIZER_H
#define IVISUALIZER_H

#include <QImage>
#include <QVariant>

#include "customui/ibaseframe.h"

class IApplication;
class IBoard;
class IVideoRecordFrame;

// The visualizer page (token 2). So far only the surface the main window and the services use.
class IVisualizer : public IBaseFrame
{
    Q_OBJECT
public:
    IVisualizer(ITOKEN token, IApplication *app, QWidget *parent = nullptr);

    // The board the board service drives; null while the page has none.
    IBoard *board() const { return m_board; }
    IVideoRecordFrame *videoRecordFrame() const { return m_videoRecordFrame; }

    void openCamera();
    void ResetBoard();
    void hideFrames(const QVariant &flag);
    void closeVisualizer();

public slots:
    void slVisualizerImage(QImage image, QString path);
    void slBoardToolBarClick(bool checked, QVariant flag);

private:
    IBoard *m_board = nullptr;
    IVideoRecordFrame *m_videoRecordFrame = nullptr;
};

#endif // IVISUALIZER_H
