/*
 * Builds a combo box whose closed field and drop-down entries have separate fonts and heights,
 * with its sizes filled into one style sheet.
 */
#include "customui/icombobox.h"

#include <QComboBox>
#include <QListView>

#include "iglobals.h"

QComboBox *IComboBox(const QStringList &items, const int &height, const QFont &font, const int &itemHeight,
                     const QFont &itemFont, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    auto *view = new QListView();
    view->setFont(itemFont);
    // The box takes ownership of the view.
    box->setView(view);
    box->setFont(font);
    const double g = GSQUARERATE;
    const QString style = QStringLiteral(
        "QComboBox {border: %1px solid gray; border-radius: %3px; padding: %1px %2px %1px %2px;"
        " height: %5px; min-width: 5em;}"
        "QComboBox QAbstractItemView::item {height: %6px;}"
        "QComboBox::drop-down {subcontrol-origin: padding; subcontrol-position: top right; width: %4px;"
        " border-left-width: %1px; border-left-color: darkgray; border-left-style: solid;"
        " border-top-right-radius: %3px; border-bottom-right-radius: %3px;}"
        "QComboBox::down-arrow {width: %7px; height: %7px; image: url(:/ui/ui/downArrow.svg);}");
    // Each arg() fills the lowest-numbered placeholder left, wherever it occurs, so the calls must
    // follow the order %1 to %7. At a scale of 1.5, a height of 20 becomes 30px and the drop-down
    // 45px wide.
    box->setStyleSheet(style.arg(g).arg(2 * g).arg(3 * g).arg(30 * g).arg(height * g).arg(itemHeight * g)
                           .arg(20 * g));
    return box;
}
