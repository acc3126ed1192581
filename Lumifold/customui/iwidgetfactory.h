#ifndef IWIDGETFACTORY_H
#define IWIDGETFACTORY_H

// Uniformly styled widgets and the file opener, offered through the globals header. Sizes are
// design pixels, scaled by IGSQUARERATE or IGHEIGHTRATE; the new widget belongs to the parent
// (or to the layout it is put into).

#include <QColor>
#include <QFont>
#include <QProcessEnvironment>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include <functional>

class IIToolButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

// How a local file or folder is handed to the desktop's default handler: one program, the file
// URL as its only argument (no shell), and our environment without the library and plug-in
// paths of this program, which would break the handler.
struct IOpenerCommand
{
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};
IOpenerCommand openerCommand(const QString &path);

// Opens the path with the desktop's default handler; false for an empty path or when the
// handler cannot be started. The process environment is left untouched.
bool openUrl(QString path);
// The same, watched: failed runs later, on this thread, when the handler cannot be started or
// ends saying it could not open the path (where no program, no file manager, is there for it).
bool openUrl(QString path, std::function<void()> failed);
// Opens the path, watched; where nothing opens it, tell gets a message that says so and names
// the path. Every "open" the user clicks goes this way, so none does nothing silently.
bool openUrlOrTell(const QString &path, std::function<void(const QString &message)> tell);

QLabel *IILabel(const QString &text, QWidget *parent = nullptr);
QLabel *IILabel(const QString &text, QColor color, QWidget *parent = nullptr);
QLabel *IILabel(const QString &text, QColor color, QFont font, QWidget *parent = nullptr);
QLineEdit *IILineEdit(const QString &text, QWidget *parent = nullptr);
// Light combo box: height and item height in design pixels, a font for the box and one for its list.
QComboBox *IIComboBox(const QStringList &items, const int &height, const QFont &font, const int &itemHeight,
                      const QFont &listFont, QWidget *parent = nullptr);
// Dark combo box, same arguments.
QComboBox *IIComboBoxBlack(const QStringList &items, const int &height, const QFont &font, const int &itemHeight,
                           const QFont &listFont, QWidget *parent = nullptr);
// The dark spin box of the crop and colour-balance panels: down on the left, up on the right.
QSpinBox *IISpinBox(int minimum, int maximum, QWidget *parent = nullptr);
// A coloured text button (not registered anywhere).
IIToolButton *IIButton(QVariant flag, const QString &text, QSize size, QColor color, QWidget *parent = nullptr);
// A coloured bar with rounded ends used as a separator.
QLabel *IIHLine(const int &height, QColor color, QWidget *parent = nullptr);

#endif // IWIDGETFACTORY_H
