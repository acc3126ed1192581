#ifndef ICOMBOBOX_H
#define ICOMBOBOX_H

#include <QFont>
#include <QStringList>

class QComboBox;
class QWidget;

// A styled drop-down list of the annotation panels, sized by GSQUARERATE; owned by the parent.
QComboBox *IComboBox(const QStringList &items, const int &height, const QFont &font, const int &itemHeight,
                     const QFont &itemFont, QWidget *parent);

#endif // ICOMBOBOX_H
