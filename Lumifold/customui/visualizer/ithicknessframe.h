#ifndef ITHICKNESSFRAME_H
#define ITHICKNESSFRAME_H

#include "customui/ibaseframe.h"

// The pen thickness panel: seven swatches from 1 to 30. A choice goes to the settings and the
// board at once.
class IThicknessFrame : public IBaseFrame
{
    Q_OBJECT
public:
    IThicknessFrame(IApplication *app, QWidget *parent = nullptr);

    void setFrameVisible(const bool &visible) override;
    // A thickness without a swatch still becomes the pen's, with no swatch selected.
    virtual void setThickness(const int &thickness);
    virtual int thickness() const { return m_thickness; }
    virtual void CreateUI();

public slots:
    void slButtonClick(bool checked, QVariant flag);

private:
    int m_thickness = 0;
};

#endif // ITHICKNESSFRAME_H
