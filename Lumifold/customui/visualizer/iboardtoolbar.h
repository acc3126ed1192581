#ifndef IBOARDTOOLBAR_H
#define IBOARDTOOLBAR_H

#include "customui/ibaseframe.h"

class QButtonGroup;

// The strip of annotation tools at the right edge of the visualizer page: select, pen, panel
// openers, text, figure, eraser, clear, screenshot, spotlight, the three toggles (flash mode,
// reading assist, area preview) and the photo button with its mode drop-down. It only builds and
// registers its buttons; the page dispatches every click by identifier.
class IBoardToolBar : public IBaseFrame
{
    Q_OBJECT
public:
    explicit IBoardToolBar(IApplication *app, QWidget *parent = nullptr);

    // At most one of select, pen, text, figure and eraser is checked.
    QButtonGroup *toolGroup() const { return m_toolGroup; }

protected:
    virtual void CreateUI();

private:
    QButtonGroup *m_toolGroup = nullptr;
};

#endif // IBOARDTOOLBAR_H
