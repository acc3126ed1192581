#ifndef ICAPTUREFRAME_H
#define ICAPTUREFRAME_H

#include <QSize>
#include <QVariant>

#include "customui/ifreezonewidget.h"

class IApplication;
class IIToolButton;

// The visualizer's screenshot frame: a selection over the live picture with Back and Select in
// its lower right corner. Select takes a photo cut to the selection; while the frame shows, the
// title bar and the tool bar are off.
class ICaptureFrame : public IFreeZoneWidget
{
    Q_OBJECT
public:
    ICaptureFrame(IApplication *app, QWidget *parent = nullptr);

    void setFrameVisible(const bool &visible) override;
    virtual void setButtonsVisible(const bool &visible);
    virtual void CreateUI();
    virtual IIToolButton *CreateButton(QVariant flag, const QString &text, const QString &normalImage,
                                       const QString &pressedImage, int radius, bool checkable, QSize size,
                                       QWidget *parent);

    QWidget *buttonStrip() const { return m_strip; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onButton(const QVariant &flag);

    QWidget *m_strip = nullptr;
    IApplication *m_app = nullptr;
};

#endif // ICAPTUREFRAME_H
