#ifndef IERASEFRAME_H
#define IERASEFRAME_H

#include "customui/ibaseframe.h"

class ICustomSlider;

// The eraser size panel: a vertical 20 to 200 slider. The size is stored, and reaches the
// board's eraser, when the panel hides.
class IEraseFrame : public IBaseFrame
{
    Q_OBJECT
public:
    IEraseFrame(IApplication *app, QWidget *parent = nullptr);

    void setFrameVisible(const bool &visible) override;
    // Sizes outside 20 to 200 show, and are kept, clamped.
    virtual void setEraseSize(const int &size);
    virtual int eraseSize() { return m_size; }
    virtual void CreateUI();

    ICustomSlider *slider() const { return m_slider; }

public slots:
    void slChangeValue(int value);

private:
    ICustomSlider *m_slider = nullptr;
    int m_size = 0;
};

#endif // IERASEFRAME_H
