#ifndef ICOLORFRAME_H
#define ICOLORFRAME_H

#include <QColor>

#include "customui/ibaseframe.h"

// The pen colour panel: eight swatches and "..." for any other colour. A choice goes to the
// settings and the board at once.
class IColorFrame : public IBaseFrame
{
    Q_OBJECT
public:
    IColorFrame(IApplication *app, QWidget *parent = nullptr);

    void setFrameVisible(const bool &visible) override;
    virtual void setColor(const QColor &color);
    virtual QColor color() const { return m_color; }
    virtual void CreateUI();

    // The custom colour dialog; a cancel changes nothing.
    void chooseOtherColor();

public slots:
    void slButtonClick(bool checked, QVariant flag);

private:
    QColor m_color;
};

#endif // ICOLORFRAME_H
