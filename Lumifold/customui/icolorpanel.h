#ifndef ICOLORPANEL_H
#define ICOLORPANEL_H

#include <QImage>

#include "customui/ibasewidget.h"

class QToolButton;

// The colour spectrum panel: a click on the spectrum picks the colour under the pointer and
// reports it through sgChangeColor. The titled form is movable and closes by its close mark.
class IColorPanel : public IBaseWidget
{
    Q_OBJECT
public:
    explicit IColorPanel(QWidget *parent = nullptr);
    // Untitled, of the given fixed size, the picture filling it.
    IColorPanel(const QSize size, QWidget *parent = nullptr);

    // true raises the panel and runs it modally until it closes; false hides it.
    virtual void setFrameVisible(const bool &visible);

    QImage picture() const { return m_picture; }
    // The picture's pixel under a point of the spectrum button; invalid outside the picture.
    QColor colorAt(const QPoint &buttonPos) const;
    QToolButton *spectrumButton() const { return m_button; }

signals:
    void sgChangeColor(bool picked, QVariant color);

private:
    void createSpectrum(const QSize &size, const QMargins &margins);
    void pick();

    QImage m_picture;
    QToolButton *m_button = nullptr;
};

#endif // ICOLORPANEL_H
