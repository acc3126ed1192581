#ifndef IBOARD_H
#define IBOARD_H

#include <QGraphicsView>
#include <QList>
#include <QPolygonF>
#include <QSizeF>

#include "board/iboard_enum.h"
#include "board/ideviceeventargs.h"

class IBoardState;
class IElement;
class IElementFrame;
class IModeBase;
class IModeManage;
class ISceneElementFrame;
class ISlide;
class ITimeMsgBox;

// The annotation view over the live camera picture, on the scanner and the visualizer page. It
// shows one board page at a time (video element at the bottom, annotations above, the scan-area
// overlay on the scanner page), owns the tool state and the mode manager, zooms and pans, and
// turns pointer input into device events for the current mode.
class IBoard : public QGraphicsView
{
    Q_OBJECT
public:
    IBoard(IBOARD_ENUM::SceneDisplayMode displayMode, QWidget *parent = nullptr);
    ~IBoard() override;

    virtual void CreateUI();

    // Tools.
    void setMode(IBOARD_ENUM::ModeType type);
    void setMode(IModeBase *mode);
    void setCurrentMode(IBOARD_ENUM::ModeType type);
    IModeBase *mode() const;
    IBOARD_ENUM::ModeType modeType() const;
    IModeManage *modeManage() const { return m_modeManage; }
    IBoardState *state() const { return m_state; }
    void setSceneMode(IBOARD_ENUM::SceneDisplayMode displayMode);
    IBOARD_ENUM::SceneDisplayMode sceneMode() const { return m_displayMode; }
    // Both release any mouse grab and set the cursor on the view and its viewport.
    void setCursor(const QCursor &cursor);
    // A picture that does not load leaves the cursor as it is.
    void setCursor(const QString &path);

    // Pages. The board never destroys a page.
    void insert(ISlide *slide, int index, bool show);
    void insert(ISlide *slide, bool show);
    void setSlide(ISlide *slide);
    ISlide *currentSlide() const { return m_currentSlide; }
    QList<ISlide *> slides() const { return m_slides; }
    ISlide *slide(int index) const;
    bool isSlideIndexValid(int index) const { return index >= 0 && index < m_slides.size(); }
    int slideIndex(ISlide *slide) const { return m_slides.indexOf(slide); }
    int indexOf(ISlide *slide) const;
    ISlide *slideById(const QString &id) const;
    void Goto(int index);
    void Goto(ISlide *slide);
    void GotoNextSlide();
    void GoToPreviousSlide();
    void removeAt(int index);
    void remove(ISlide *slide);
    void clear();
    static ISlide *fromScene(QGraphicsScene *scene);
    static IBoard *fromSlide(ISlide *slide);
    QObject *eventSource() const { return m_eventSource; }

    // Selection frames.
    void setElementFrame(IElementFrame *frame);
    IElementFrame *elementFrame();
    ISceneElementFrame *sceneElementFrame();
    void hideFrame();
    void setSelected(QGraphicsItem *item, bool selected);
    void setSelected(QList<QGraphicsItem *> items, bool selected);
    static bool isValidElement(QGraphicsItem *item);
    // The rectangle moved as little as it takes to lie on the area, or, when it is larger, to
    // cover it, each axis on its own: what keeps a picture, a menu or a toolbar within reach.
    static QRectF keptOn(const QRectF &rect, const QRectF &area);
    bool isLocked(IElement *element) const;
    bool isBackground(QGraphicsItem *) const { return false; }
    // The topmost item of the current page under a view point.
    QGraphicsItem *at(const QPointF &viewPoint) const;

    // Video element and scan-area overlay.
    void setVideoElement(QGraphicsItem *item);
    QGraphicsItem *videoElement() const { return m_videoElement; }
    QRectF videoEleBoundingRect() const;
    // The video rectangle in screen coordinates, on whole pixels.
    QRectF videoEleGlobalBoundingRect() const;
    void setVideoImage(const QImage &image);
    void setVideoSize(const QSize &size);
    void runCopyImage();
    void setCenterOn();
    void setScannerItem(QGraphicsItem *item);
    QGraphicsItem *scannerItem() const { return m_scannerItem; }
    void setScannerSize(const QSize &size);
    void setScannerMode(int mode);
    void setCertificateType(int side);
    // The selected scan area as a closed five-point polygon in scene (= picture) coordinates.
    QPolygonF scannerArea() const;
    // The annotations over the video rectangle, without the picture, on a transparent ground.
    QImage getVideoRectRender(double xScale, double yScale);

    // Camera sizes.
    void setCameraResolution(const QSizeF &size) { m_cameraResolution = size; }
    QSizeF cameraResolution() const { return m_cameraResolution; }
    void setCameraShowsize(const QSizeF &size) { m_cameraShowSize = size; }
    QSizeF cameraShowsize() const { return m_cameraShowSize; }
    void setCameraPadingMargin(int m1, int m2, int m3, int m4, int m5);
    // The primary screen's size when the board was built.
    QSizeF screenSize() const { return m_screenSize; }
    // Enlarges the live picture to the primary screen, or brings the view back as it was.
    void showFullScreenCamera();
    bool isFullScreenCamera() const { return m_fullScreen; }
    void setOpenglRender(const bool &) {}
    void setEnableMouse(bool) {}
    void clearCurrentSlide() {}
    void clearInkElements() {}
    void zoomslideReset() {}
    void zoomSlide(double, ISlide *) {}
    void zoomSlideOnValidSizeChanged(const QRectF &, const QRectF &) {}
    QRectF calcSceneRect(QList<QGraphicsItem *>) { return QRectF(); }
    QPointF translateValue() const { return QPointF(0, 0); }

    // Transforms.
    void scalex(double factor);
    void resetScalex();
    void resetTransformx();
    void rotatex(double angle);
    void translatex(double dx, double dy);
    double scaleValue() const;
    int rotateValue() const { return m_rotation; }
    // The view's true zoom (length of the transform's first column), never 0: divide by this.
    double viewScale() const;
    QPointF convertToScenePoint(const QPointF &viewPoint) const;
    QPointF convertToGlobalPoint(const QPointF &viewPoint) const;
    QPointF convertToViewPointFromSlidePoint(const ISlidePoint &point) const;
    QPointF convertToScenePointFromSlidePoint(const ISlidePoint &point) const;

    // The notice that shows the zoom percentage.
    ITimeMsgBox *zoomNotice() const { return m_zoomNotice; }

signals:
    void sgBeforeSlideChanged();
    void sgAfterSlideChanged();
    void sgBeforeModeChanged();
    void sgAfterModeChanged();
    void sgBeforeBoardClear();
    void sgAfterBoardClear();
    void sgBeforeSlideInsert(int currentIndex, int index);
    void sgAfterSlideInsert(int currentIndex, int index);
    void sgBeforeSlideDelete(ISlide *slide);
    void sgAfterSlideDelete(ISlide *slide);
    void sgClickOnBoard();
    void sgDropEvent(QDropEvent *event);
    void sgIsFullScreen(bool fullScreen);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *) override {}

private:
    void showZoomPercent();
    // Fits the overlay to the video rectangle and scales a selected area with it.
    void refitScanner(const QSizeF &oldVideoSize);
    void addToCurrentScene(QGraphicsItem *item);
    bool insideVideo(const QPoint &viewPoint) const;
    void updateItemCursor(const QPoint &viewPoint);
    void keepVideoOnBoard();

    IBoardState *m_state = nullptr;
    QList<ISlide *> m_slides;
    ISlide *m_currentSlide = nullptr;
    QObject *m_eventSource = nullptr;
    IModeManage *m_modeManage = nullptr;
    IBOARD_ENUM::SceneDisplayMode m_displayMode;
    IElementFrame *m_elementFrame = nullptr;
    QGraphicsItem *m_videoElement = nullptr;
    QGraphicsItem *m_scannerItem = nullptr;
    bool m_pressOnText = false;
    bool m_panArmed = false;
    QPoint m_lastPanPos;
    double m_lastFrameWidth = 0;
    double m_lastFrameHeight = 0;
    bool m_pressedInVideo = false;
    IDeviceEventArgs m_lastDeviceEvent;
    int m_rotation = 0;
    ITimeMsgBox *m_zoomNotice = nullptr;
    int m_padding[5] = {0, 0, 0, 0, 0};
    QSizeF m_cameraShowSize;
    QSizeF m_cameraResolution = QSizeF(1920, 1080);
    bool m_pinchFinished = false;
    bool m_fullScreen = false;
    bool m_fullScreen2 = false;
    double m_savedScale = 1.0;
    double m_savedRotation = 0.0;
    int m_savedVideoX = 0;
    int m_savedVideoY = 0;
    QSizeF m_screenSize;
};

#endif // IBOARD_H
