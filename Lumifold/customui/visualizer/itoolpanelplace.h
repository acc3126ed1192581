#ifndef ITOOLPANELPLACE_H
#define ITOOLPANELPLACE_H

#include <QVariant>

class IApplication;
class QWidget;

// Where the visualizer's pop-up panels show: left of their tool-bar button, centred on its
// upper half.
class IToolPanelPlace
{
public:
    // Moves the panel next to the button; a missing page or tool bar leaves it where it is.
    static void place(QWidget *panel, IApplication *app, const QVariant &buttonFlag);
};

#endif // ITOOLPANELPLACE_H
