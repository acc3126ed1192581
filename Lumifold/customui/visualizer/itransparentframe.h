#ifndef ITRANSPARENTFRAME_H
#define ITRANSPARENTFRAME_H

#include "customui/ibaseframe.h"

class ICustomSlider;
class QLabel;

// The pen transparency panel: a 0 to 100 slider (100 opaque) over a sample in the pen colour.
// The value is stored when the panel hides.
class ITransparentFrame : public IBaseFrame
{
    Q_OBJECT
public:
    ITransparentFrame(IApplication *app, QWidget *parent = nullptr);

    void setFrameVisible(const bool &visible) override;
    // Values above 100 show, and are kept, as 100.
    virtual void setTransparent(const int &transparent);
    virtual int transparent() { return m_transparent; }
    virtual void CreateUI();

    ICustomSlider *slider() const { return m_slider; }
    QLabel *sample() const { return m_sample; }

public slots:
    void slChangeValue(int value);

private:
    ICustomSlider *m_slider = nullptr;
    QLabel *m_sample = nullptr;
    int m_transparent = 0;
};

#endif // ITRANSPARENTFRAME_H
