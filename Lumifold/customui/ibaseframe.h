#ifndef IBASEFRAME_H
#define IBASEFRAME_H

#include <QWidget>

#include "customui/iobject.h"

class QPropertyAnimation;

// Base of every page and panel of the main window: a painted background, the page token, the
// button registry whose clicks arrive as sgButtonClick, and the pages' sliding entry.
class IBaseFrame : public QWidget, public IObject
{
    Q_OBJECT
    Q_INTERFACES(IObject)
public:
    // The page token: also the page's index in the main window's page stack.
    enum ITOKEN { IDOCUMENT_TOKEN = 0, ISCANNER_TOKEN = 1, IVISUALIZER_TOKEN = 2 };

    explicit IBaseFrame(QWidget *parent = nullptr);

    ITOKEN token() const { return m_token; }

    // Show or hide; pop-up panels override it to place themselves first.
    virtual void setFrameVisible(const bool &visible);
    virtual void setBackgroundColor(const QColor &color);
    // Anything but Qt::transparent paints a rounded rectangle in this colour instead of the fill.
    virtual void setBackgroundColor2(const QColor &color);
    void insertButton(QVariant flag, IIToolButton *button) override;

    // Slides the page into its current place in 800 ms: the scanner page from two widths to the
    // right, the others from one width to the left.
    void runAnimation();

signals:
    void sgButtonClick(bool checked, QVariant flag);

protected:
    void paintEvent(QPaintEvent *event) override;

    ITOKEN m_token = IDOCUMENT_TOKEN;

private:
    QPropertyAnimation *m_animation = nullptr;
};

#endif // IBASEFRAME_H
