#ifndef IVISUALIZER_H
#define IVISUALIZER_H

#include <QImage>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "camera/icamerainfo.h"
#include "customui/ibaseframe.h"

class IApplication;
class IBoard;
class IBoardToolBar;
class ICaptureFrame;
class IColorFrame;
class IEraseFrame;
class IFigureFrame;
class IImageTansformThread;
class IReadAssistFrame;
class ISelectPreviewWidget;
class ISpotlightWidget;
class IThicknessFrame;
class ITransparentFrame;
class IVideoRecordFrame;
class IVisualizerTypeFrame;
class QTimer;
struct VisualizerData;

// The visualizer page (token 2): the live picture of the document camera on an annotation
// board with the tool bar at its right edge. It opens the camera when it comes on view and looks
// again every few seconds while none answers, turns tool-bar clicks into board tools, takes
// photos of the annotated picture and hands them to the document workspace when it is left.
class IVisualizer : public IBaseFrame
{
    Q_OBJECT
public:
    // How long a page without camera waits before it looks again.
    static constexpr int kRetryMs = 3000;

    IVisualizer(ITOKEN token, IApplication *app, QWidget *parent = nullptr);
    ~IVisualizer() override;

    // The board the board service drives and the main window's zoom keys reach.
    IBoard *board() const { return m_board; }
    IBoardToolBar *toolBar() const { return m_toolBar; }
    IEraseFrame *eraseFrame() const { return m_eraseFrame; }
    IColorFrame *colorFrame() const { return m_colorFrame; }
    IFigureFrame *figureFrame() const { return m_figureFrame; }
    IThicknessFrame *thicknessFrame() const { return m_thicknessFrame; }
    ITransparentFrame *transparentFrame() const { return m_transparentFrame; }
    IVisualizerTypeFrame *typeFrame() const { return m_typeFrame; }
    // Null until first used.
    IVideoRecordFrame *videoRecordFrame() const { return m_videoRecordFrame; }
    ICaptureFrame *captureFrame() const { return m_captureFrame; }
    ISpotlightWidget *spotlight() const { return m_spotlight; }
    ISelectPreviewWidget *selectPreview() const { return m_selectPreview; }
    IReadAssistFrame *readAssist() const { return m_readAssist; }
    QTimer *retryTimer() const { return m_retryTimer; }
    QStringList photoPaths() const { return m_photoPaths; }
    QList<QImage> photoImages() const { return m_photoImages; }

    void openCamera();
    // Hands the photos to the document workspace, empties the list and closes the camera.
    void closeVisualizer();
    // Select tool, flash mode off, an empty page and the tool bar's checks back to their start.
    void ResetBoard();
    // Hides the tool panels, except when the click is on the button of the one that is open.
    void hideFrames(const QVariant &flag);
    // Takes the camera's last frame and queues it as a photo; nothing without a camera.
    void doCaptureImage();
    void convertCaptureImage(QImage image);
    // The record a photo of this picture is queued with (the picture must not be null).
    VisualizerData captureData(const QImage &image);

public slots:
    void slResult(IResult const &result);
    void slPreviewImage(QImage const &image);
    void slBoardToolBarClick(bool checked, QVariant flag);
    void slVisualizerImage(QImage image, QString path);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void InitBoard();
    void CreateUI();
    bool onView() const;
    bool windowMinimized() const;
    void showMessage(const QString &text);
    IImageTansformThread *worker() const;
    void stopRecording();
    // Lays the reading assist over the board area left of the tool bar.
    void adjustReadAssistSize();
    // Switches the reading assist off, with its button, where it is on.
    void stopReadAssist();
    // The board's video picture in page coordinates, at zoom 1.
    QRect videoRectInPage();
    // The six panels in hiding order, and the one beside a tool-bar button (or null).
    QList<IBaseFrame *> panels() const;
    IBaseFrame *panel(int flag) const;
    void togglePanel(int flag);

    QStringList m_photoPaths;
    QList<QImage> m_photoImages;
    IBoard *m_board = nullptr;
    IBoardToolBar *m_toolBar = nullptr;
    IEraseFrame *m_eraseFrame = nullptr;
    IColorFrame *m_colorFrame = nullptr;
    IFigureFrame *m_figureFrame = nullptr;
    IThicknessFrame *m_thicknessFrame = nullptr;
    ITransparentFrame *m_transparentFrame = nullptr;
    IVisualizerTypeFrame *m_typeFrame = nullptr;
    IVideoRecordFrame *m_videoRecordFrame = nullptr;
    ICaptureFrame *m_captureFrame = nullptr;
    ISpotlightWidget *m_spotlight = nullptr;
    ISelectPreviewWidget *m_selectPreview = nullptr;
    IReadAssistFrame *m_readAssist = nullptr;
    QTimer *m_retryTimer = nullptr;
};

#endif // IVISUALIZER_H
