#ifndef ISCANFRAMEPARTS_H
#define ISCANFRAMEPARTS_H

#include <QString>

class ICustomWidget;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QWidget;

// The look the automatic and the timer scanning dialogs share.
namespace IScanFrameParts {

enum Button { BUTTON_START = 0, BUTTON_STOP = 1 };

QProgressBar *progressBar(QWidget *parent);
// A value field: the page counter, the interval or the sensitivity.
QLineEdit *field(const QString &text, QWidget *parent);
QLabel *label(const QString &text, bool bold, QWidget *parent);
// "当前状态:" and the status label.
QHBoxLayout *statusRow(QLabel *status, QWidget *parent);
QGridLayout *grid();
// Creates the start and stop buttons in the dialog's registry and lays the grid and the
// button row into the dialog.
void layOut(ICustomWidget *frame, QGridLayout *grid);

} // namespace IScanFrameParts

#endif // ISCANFRAMEPARTS_H
