#ifndef IDOCUMENTBOARD_H
#define IDOCUMENTBOARD_H

#include <QGraphicsView>
#include <QImage>

#include <QDate>
#include <QList>
#include <QRect>
#include <QStringList>

class IApplication;
class IDocumentBottomBar;
class IDocumentItem;
class QLabel;

// The document workspace's preview board: one page item holding a page or a spread. Zoom, pan,
// rotation and mirroring live in the view transform only; the item stays at the scene origin.
class IDocumentBoard : public QGraphicsView
{
    Q_OBJECT
public:
    explicit IDocumentBoard(IApplication *app, QWidget *parent = nullptr);

    virtual void setFrameVisible(const bool &visible);

    // The zoom of the transform, whatever its quarter turn or mirror.
    double scaleValue() const;
    // The factor cut so that the zoom stays within [kMinScale, kMaxScale].
    double limitScaleRange(double factor) const;
    // Zooms about the point under the cursor when it is over the page, else about the page's centre.
    void scalex(double factor);
    void resetScalex();
    void centralScalex(double factor);
    void doScale(double factor);
    void translatex(double dx, double dy);
    void doRotate(double angle);
    void setRotatex(double angle);
    void rotatex(double angle);
    void verticallyFlip();
    void horizontalFlip();
    void resetTransformx();
    double rotateValue() const { return m_rotate; }
    QPointF translateValue() const { return QPointF(0, 0); }
    QRect itemBoundingRect() const;
    bool itemContains(const QPoint &globalPos) const;

    // Shows a page (path2 empty) or a spread fitted to the view.
    void setImage(const QString &path, const QString &path2);
    void setImage(const QImage &image);
    QImage image() const;
    // Empties the preview; the transform stays.
    void clear();
    // The note on an empty board: each page of the pair that gives no picture, and why.
    QLabel *unreadableNote() const { return m_note; }
    static QString problemText(int problem);

    // The page-pair bar's pair on view, unprocessed.
    void resetImage();
    // Previews of the batch pages for a page or spread: the colour mode as the job writes it,
    // or the view turned or mirrored (the pictures stay as they are).
    void setImageFilter(int code, const QString &path, const QString &path2);
    void setImageRotate(int code, const QString &path, const QString &path2);
    // Colour balance as the job writes it: steps [exposure, hue, saturation, contrast, sharpness].
    void setImageParameter(const QList<int> &values, const QString &path, const QString &path2);
    // The pair on the paper of the format panel's setting.
    void setImageFormat(const QStringList &formatData, const QString &path, const QString &path2);
    // In crop mode the lines move to the margins; else the pair is laid out for cropping.
    void setImageCapture(const QList<QRect> &margins, const QString &path, const QString &path2);
    // The crop margins on the page item: [left or single page, right page].
    QList<QRect> captureRects() const;
    // Margins dragged on the page item go to the crop panel (left: the left or single page).
    void syncCaptureValue(const QRect &margins, bool left);
    // Discards every batch result: the undo list holds the unprocessed pages again.
    void clearCacheData();

    IDocumentItem *documentItem() const { return m_documentItem; }
    IDocumentBottomBar *bottomBar() const { return m_bottomBar; }

    // Creates the first free dated result folder "<root>/yyyy-MM-dd-batchN" (N from 1 to 99)
    // exclusively; "" when all are taken or it cannot be made.
    static QString createSaveFolder(const QString &root, const QDate &day);
    // The folder a save would create now; "" when the day's numbers are all taken.
    static QString nextSaveFolder(const QString &root, const QDate &day);

    static constexpr double kMinScale = 0.05;
    static constexpr double kMaxScale = 10.0;

signals:
    void sgClickOnBoard();

public slots:
    // The page-pair bar's three signals.
    void slCurrentImgs(QString path, QString path2);
    void slSaveImgs();
    void slCancelImgs();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scaleAbout(double factor, const QPoint &globalPos);
    void centreOnItem();
    // Names the pages of the pair that show no picture, with the reason, over the board.
    void explainEmpty(const QString &path, const QString &path2);
    void placeNote();

    IDocumentItem *m_documentItem = nullptr;
    bool m_pan = false;
    int m_lastX = 0;
    int m_lastY = 0;
    double m_rotate = 0;
    IApplication *m_application = nullptr;
    IDocumentBottomBar *m_bottomBar = nullptr;
    QLabel *m_note = nullptr;
};

// Copies a folder with its sub-folders; with overwrite a file already at the target is replaced.
// False at the first entry that cannot be copied.
bool copyDirectoryFiles(const QString &from, const QString &to, bool overwrite);

#endif // IDOCUMENTBOARD_H
