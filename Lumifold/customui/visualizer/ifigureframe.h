#ifndef IFIGUREFRAME_H
#define IFIGUREFRAME_H

#include <QVariant>

#include "customui/ibaseframe.h"

// The figure panel: line, arrow, circle, oval, triangle and rectangle. A choice switches the
// board's tool; opening the panel selects the current figure again.
class IFigureFrame : public IBaseFrame
{
    Q_OBJECT
public:
    IFigureFrame(IApplication *app, QWidget *parent = nullptr);

    void setFrameVisible(const bool &visible) override;
    // The board tool of figure 0 to 5; anything else does nothing.
    virtual void setFigure(QVariant figure);
    virtual void CreateUI();
    virtual void setButtonSelectState(QVariant figure, bool select);

    QVariant figure() const { return m_figure; }

private:
    QVariant m_figure = 0;
};

#endif // IFIGUREFRAME_H
