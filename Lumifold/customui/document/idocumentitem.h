#ifndef IDOCUMENTITEM_H
#define IDOCUMENTITEM_H

#include <QGraphicsPixmapItem>
#include <QImage>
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

    // The board's new size: the pictures are fitted again when painted, not reloaded.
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

    QImage m_image;
    QImage m_image2;
    // Two pages side by side, even when one of them could not be read.
    bool m_spread = false;
    QSize m_size;
    IDocumentBoard *m_board = nullptr;
    bool m_formatMode = false;
    bool m_captureMode = false;
};

#endif // IDOCUMENTITEM_H
