#ifndef IDOCUMENTITEM_H
#define IDOCUMENTITEM_H

#include <QGraphicsPixmapItem>
#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QSize>

class IDocumentBoard;

// The one item of the preview board's scene: a page or a left/right spread fitted into the
// board's size. It keeps display-size copies only; the full pictures are never held.
class IDocumentItem : public QGraphicsPixmapItem
{
public:
    IDocumentItem(IDocumentBoard *board, const QSize &size, QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // A spread when path2 (or image2) is given; an empty path leaves its side empty.
    virtual void setImage(const QString &path, const QString &path2);
    virtual void setImage(const QImage &image, const QImage &image2);
    virtual QImage image() const { return m_image; }
    virtual QImage image2() const { return m_image2; }

    // Crop mode with a new pair: each picture in its grey slot, crop lines on its edges.
    void setImageCapture(const QString &path, const QString &path2);
    // Moves the crop lines to the margins [first, second] (x left, y top, width right, height
    // bottom, in pixels of the full picture).
    void syncCaptureValue(const QList<QRect> &margins);
    // The margins the crop lines stand for; the second gives the first's for a single page.
    QRect adjustRectImage1() const;
    QRect adjustRectImage2() const;
    // Format mode with a new pair: each picture on its paper as the format job places it.
    void setImageFormat(const QStringList &formatData, const QString &path, const QString &path2);
    // Where a picture of the size lands on the paper by the format data's alignment.
    QRect formatImageRect(const QSize &size, const QRect &paper) const;
    QRect leftPaper() const { return m_leftPaper; }
    QRect rightPaper() const { return m_rightPaper; }
    QRect firstPictureRect() const { return m_crop[0].picture; }
    QRect secondPictureRect() const { return m_crop[1].picture; }
    QRect firstSlot() const { return m_crop[0].slot; }
    // Where crop line 0 to 3 (top, bottom, left, right) of page 0 or 1 is drawn.
    int cropLine(int page, int line) const { return m_crop[page & 1].lines[line & 3]; }
    QRect secondSlot() const { return m_crop[1].slot; }

    // The board's new size: crop and format mode lay their pair out again; normal mode fits the
    // pictures again when painted.
    void setSize(const QSize &size);
    QSize size() const { return m_size; }
    bool isCaptureMode() const { return m_captureMode; }
    bool isFormatMode() const { return m_formatMode; }
    bool isSpread() const { return m_spread; }

    // Pointer positions in scene coordinates; only the crop mode acts on them.
    void addMousePressEvent(QPoint point);
    void addMouseMoveEvent(QPoint point);
    void addMouseReleaseEvent(QPoint point);
    void showSize();

    // The gap between the two pages of a spread.
    static int spreadGap();
    // Where the pages of a spread of the given bounding width and height are drawn.
    static QRect leftPageRect(const QRectF &bounds);
    static QRect rightPageRect(const QRectF &bounds);

private:
    // The size the pictures are fitted by: the first page's, or the second's when the first is empty.
    QSize referenceSize() const;
    void drawFormatImage(QPainter *painter, const QImage &picture, const QRect &area, const QRect &paper) const;

    // One picture of the crop mode: its slot, where the picture is drawn in it, its crop lines
    // (top y, bottom y, left x, right x) and its full size.
    struct CropPage
    {
        QRect slot;
        QRect picture;
        int lines[4] = {0, 0, 0, 0};
        QSize full;
        // The margins in picture pixels, as typed or as read from a dragged line: what the
        // panel shows and the job cuts. The lines only show them at the board's scale.
        QRect margins;
    };
    QRect marginsOf(const CropPage &page) const;
    void setLines(CropPage &page, const QRect &margins);
    // The grab band (1 to 8) under the point, 0 for none.
    int grabbedLine(const QPoint &point) const;

    QImage m_image;
    QImage m_image2;
    // Two pages side by side, even when one of them could not be read.
    bool m_spread = false;
    QSize m_size;
    IDocumentBoard *m_board = nullptr;
    bool m_formatMode = false;
    bool m_captureMode = false;
    QStringList m_formatData;
    QString m_formatPath;
    QString m_formatPath2;
    QRect m_leftArea;
    QRect m_leftPaper;
    QRect m_rightArea;
    QRect m_rightPaper;
    bool m_cropDrag = false;
    QPoint m_lastPoint;
    int m_grabbed = 0;
    QString m_cropPath;
    QString m_cropPath2;
    CropPage m_crop[2];
};

#endif // IDOCUMENTITEM_H
