#ifndef WATERMARKPREVIEW_H
#define WATERMARKPREVIEW_H

#include <QWidget>

// A small box showing the text watermark as the settings compose it, scaled as it will appear
// on a picture of the camera's capture width.
class WatermarkPreview : public QWidget
{
    Q_OBJECT
public:
    explicit WatermarkPreview(QWidget *parent = nullptr);

    void refresh();

    // Where the text goes in a preview of the given size for positions in per cent.
    static QRect textRect(const QSize &size, int x, int y);
    // The point size shown in a preview of the given width for a picture of the capture width.
    static double scaledPointSize(double pointSize, int previewWidth, int captureWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // WATERMARKPREVIEW_H
