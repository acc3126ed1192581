#ifndef ICOMMONELEMENTFRAME_H
#define ICOMMONELEMENTFRAME_H

#include <QPixmap>

#include "board/item/ielementframe.h"

class IElement;

// The widget element frame the scanner and visualizer boards install: it draws a rotate image,
// resize images on the corners and a lock on a locked frame, makes room for them around the
// frame, shows itself only through selection, and reports lock changes the user makes.
class ICommonElementFrame : public IElementFrame
{
    Q_OBJECT
public:
    explicit ICommonElementFrame(QWidget *parent = nullptr);
    ~ICommonElementFrame() override;

    void setFrameSize(double width, double height) override { IElementFrame::setFrameSize(width, height); }
    void drawFrameExtension(QPainter *painter) override;
    // Only hides; the frame appears when items are selected.
    void showFrame(bool shown) override;
    void lock(bool report) override;
    void unlock(bool report) override;
    int hitTest(const QPoint &pos) override { return IElementFrame::hitTest(pos); }

    // The picture at its natural size; an empty pixmap when it does not load.
    static QPixmap loadPixmapInHighRes(const QString &path);

signals:
    void sgItemPropertyChanged(IElement *elem);
    void sgSetBackgroundImage(IElement *elem);
    void sgAttachSoundFile(IElement *elem, const QString &sourceFile, bool *bOk);
    void sgCancelSoundFile(IElement *elem);
    void sggotoPage(int);
    void sgResourceChange();
    void sgUnGroupItem(QString strSlideID, QString strGroupID, QList<QGraphicsItem *> lsElemets);
    void deleteQuizQuestionOption(int);
    void deleteQuizQuestionOptions(QList<int>);
    void deleteQuizQuestion();

private:
    void reportLockChange();

    QPixmap m_lockImage;
    QPixmap m_lockButtonImage;
    QPixmap m_rotateImage;
    QPixmap m_topLeftImage;
    QPixmap m_topMidImage;
    QPixmap m_topRightImage;
    QPixmap m_rightMidImage;
    QPixmap m_bottomRightImage;
    QPixmap m_bottomMidImage;
    QPixmap m_bottomLeftImage;
    QPixmap m_leftMidImage;
};

#endif // ICOMMONELEMENTFRAME_H
