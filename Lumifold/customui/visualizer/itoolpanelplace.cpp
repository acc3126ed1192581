/*
 * Places a pop-up panel beside the tool-bar button that a flag names, in the coordinates of the
 * panel's parent.
 */
#include "itoolpanelplace.h"

#include <QWidget>

#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/ivisualizer.h"
#include "iapplication.h"
#include "iglobals.h"

void IToolPanelPlace::place(QWidget *panel, IApplication *app, const QVariant &buttonFlag)
{
    IVisualizer *page = app ? app->visualizer() : nullptr;
    if (!panel || !page || !page->toolBar())
        return;
    // A panel not shown yet has no size from its layout.
    panel->ensurePolished();
    panel->adjustSize();
    const QPoint global = page->toolBar()->buttonGlobslPos(buttonFlag);
    const QPoint p = panel->parentWidget() ? panel->parentWidget()->mapFromGlobal(global) : global;
    // At a rate of 1, a button at (900, 300) puts a 60 x 400 panel at (830, 125).
    panel->move(int(p.x() - panel->width() - 10 * IGSQUARERATE),
                int(p.y() + 25 * IGSQUARERATE - panel->height() / 2));
}
