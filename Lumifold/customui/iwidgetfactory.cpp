/*
 * Opens files and folders with the desktop's own program and builds small styled widgets.
 * openerCommand() works out program, arguments and environment for both forms of openUrl(): one
 * starts a detached process and learns no more than whether it started, the other watches a child
 * process and calls back on failure, which openUrlOrTell() turns into a message. The widget
 * functions return new objects, which the caller has to own when no parent is given.
 */
#include "iwidgetfactory.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>

#include "customui/iitoolbutton.h"
#include "iglobals.h"

IOpenerCommand openerCommand(const QString &path)
{
    IOpenerCommand cmd;
    // A file URL never starts with '-', so no path can pass for an option of the opener.
    const QString url = QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // gio is used only when it is found and xdg-open is not. With neither found the bare name
    // xdg-open is kept, so that the start fails and the callers report it in the usual way.
    if (!xdgOpen.isEmpty() || gio.isEmpty()) {
        cmd.program = xdgOpen.isEmpty() ? QStringLiteral("xdg-open") : xdgOpen;
        cmd.arguments = QStringList{url};
    } else {
        cmd.program = gio;
        cmd.arguments = QStringList{QStringLiteral("open"), url};
    }
    cmd.environment = QProcessEnvironment::systemEnvironment();
    // Both variables can point at libraries and plugins meant for this program; left in, they
    // would pass to the opener and to whatever it starts.
    cmd.environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    cmd.environment.remove(QStringLiteral("QT_PLUGIN_PATH"));
    return cmd;
}

bool openUrl(QString path)
{
    if (path.isEmpty()) {
        qDebug("openUrl is empty.");
        return false;
    }
    // Started as a child with its own environment: other threads read ours, so it is never changed.
    const IOpenerCommand cmd = openerCommand(path);
    QProcess opener;
    opener.setProgram(cmd.program);
    opener.setArguments(cmd.arguments);
    opener.setProcessEnvironment(cmd.environment);
    opener.setStandardInputFile(QProcess::nullDevice());
    // True says only that the opener was launched; whether it found a program for the path stays
    // unknown here.
    const bool started = opener.startDetached();
    if (!started)
        qWarning().noquote() << "openUrl: cannot start" << cmd.program;
    return started;
}

// Returns true for any path that is not empty, whatever the outcome. A failure is told through
// failed, at most once: errorOccurred() covers an opener that does not start, finished() one that
// ends badly.
bool openUrl(QString path, std::function<void()> failed)
{
    if (path.isEmpty()) {
        qDebug("openUrl is empty.");
        return false;
    }
    const IOpenerCommand cmd = openerCommand(path);
    // A child of ours rather than a detached one, so its exit tells whether anything opened the
    // path; it goes when it ends (a handler it started lives on by itself).
    auto *opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(cmd.program);
    opener->setArguments(cmd.arguments);
    opener->setProcessEnvironment(cmd.environment);
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    opener->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        // A crash raises errorOccurred() too, but finished() follows it and reports it; without
        // this test failed would be called twice.
        if (error != QProcess::FailedToStart)
            return;
        qWarning().noquote() << "openUrl: cannot start" << opener->program();
        // deleteLater() rather than delete, because the object is still emitting this signal. No
        // finished() follows a failed start, so the opener has to be released here.
        opener->deleteLater();
        if (failed && !QCoreApplication::closingDown())
            failed();
    });
    QObject::connect(opener, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), opener,
                     [opener, failed](int code, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         // A crash counts as a failure whatever the code; a normal exit with code
                         // 3, say, gives the warning and the call of failed.
                         if (status == QProcess::NormalExit && code == 0)
                             return;
                         qWarning().noquote() << "openUrl:" << opener->program() << "ended with" << code;
                         // At exit Qt ends the opener itself: that is no failure to report.
                         if (failed && !QCoreApplication::closingDown())
                             failed();
                     });
    // Started after both connections are made, as a failed start can be signalled from within
    // start().
    opener->start();
    return true;
}

bool openUrlOrTell(const QString &path, std::function<void(const QString &message)> tell)
{
    // The lambda holds copies of path and tell, because it can run long after this function has
    // returned. For an empty path the result is false and tell is not called.
    return openUrl(path, [path, tell] {
        // The kind is looked up at the time of failure; a path that no longer exists gets the
        // wording for files.
        const QString what =
            QFileInfo(path).isDir()
                ? QCoreApplication::translate("IDocument", "无法打开文件夹,没有找到可以打开它的程序(文件管理器):")
                : QCoreApplication::translate("IDocument", "无法打开文件,没有找到可以打开它的程序:");
        if (tell)
            tell(what + QLatin1Char('\n') + QDir::toNativeSeparators(path));
    });
}

QLabel *IILabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:black;background-color:transparent;"));
    label->setFont(IIFont(12, QFont::Normal));
    return label;
}

QLabel *IILabel(const QString &text, QColor color, QWidget *parent)
{
    return IILabel(text, color, IIFont(12, QFont::Normal), parent);
}

QLabel *IILabel(const QString &text, QColor color, QFont font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // name() gives #rrggbb, so the alpha of the colour is dropped.
    label->setStyleSheet(QStringLiteral("color:%1;background-color:transparent;").arg(color.name()));
    label->setFont(font);
    return label;
}

QLineEdit *IILineEdit(const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setFont(IIFont(12, QFont::Normal));
    edit->setStyleSheet(QStringLiteral("border:none;border-radius:%1px;").arg(4 * IGSQUARERATE));
    return edit;
}

QComboBox *IIComboBox(const QStringList &items, const int &height, const QFont &font, const int &itemHeight,
                      const QFont &listFont, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    // Made without a parent because setView() hands it over to the combo box. Its font is set
    // explicitly, so the box's own font, set later, does not replace it.
    auto *view = new QListView;
    view->setFont(listFont);
    box->setView(view);
    box->setFont(font);
    const double r = IGSQUARERATE;
    // Each arg() fills the lowest marker still left, so the order of the calls must follow the
    // numbering. At a rate of 1 and a height of 25 the border gets 1px, the padding 1px and 2px,
    // the corners 3px, the drop-down part 30px, the box 25px and the arrow 20px; %6 is the height
    // of a list item.
    box->setStyleSheet(QStringLiteral("QComboBox{border: %1px solid gray;border-radius: %3px;"
                                      "padding: %1px %2px %1px %2px;height: %5px;min-width: 5em;"
                                      "color: rgb(100,100,100);}"
                                      "QComboBox QAbstractItemView::item{height: %6px;}"
                                      "QComboBox::drop-down{subcontrol-origin: padding;"
                                      "subcontrol-position: top right;width: %4px;color: rgb(100,100,100);"
                                      "border-left-width: %1px;border-left-color: darkgray;"
                                      "border-left-style: solid;border-top-right-radius: %3px;"
                                      "border-bottom-right-radius: %3px;}"
                                      "QComboBox::down-arrow{width: %7px;height: %7px;"
                                      "image: url(:/ui/ui/downArrow.svg);}")
                           .arg(1 * r)
                           .arg(2 * r)
                           .arg(3 * r)
                           .arg(30 * r)
                           .arg(height * r)
                           .arg(itemHeight * r)
                           .arg(20 * r));
    return box;
}

QComboBox *IIComboBoxBlack(const QStringList &items, const int &height, const QFont &font, const int &itemHeight,
                           const QFont &listFont, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    const double r = IGSQUARERATE;
    auto *view = new QListView;
    view->setFont(listFont);
    // itemHeight is used here, in the list's own sheet; the sheet of the box below takes no item
    // height. At a rate of 1 the arrow there gets 30px, as wide as the drop-down part.
    view->setStyleSheet(QStringLiteral("QListView::item{border:none;color:white;background:rgb(50,50,50);"
                                       "height:%1px;outline:0px;}"
                                       "QListView::item:hover{background:rgba(0,0,0,100);}")
                            .arg(itemHeight * r));
    box->setFont(font);
    box->setView(view);
    // There is no %6: the sixth number lands in %7, the arrow's side.
    box->setStyleSheet(QStringLiteral("QComboBox{color: white;background-color:rgb(50,50,50);"
                                      "border: %1px solid gray;border-radius: %3px;"
                                      "padding: %1px %2px %1px %2px;height: %5px;}"
                                      "QComboBox QAbstractItemView{border:none;}"
                                      "QComboBox::drop-down{subcontrol-origin: padding;"
                                      "subcontrol-position: top right;width: %4px;border-left-width: 0px;"
                                      "border-left-color: darkgray;border-left-style: solid;"
                                      "border-top-right-radius: %3px;border-bottom-right-radius: %3px;"
                                      "background-color:rgb(75,79,82);}"
                                      "QComboBox::down-arrow{width: %7px;height: %7px;"
                                      "image: url(:/utils/utils/drop1.svg);}")
                           .arg(1 * r)
                           .arg(2 * r)
                           .arg(3 * r)
                           .arg(30 * r)
                           .arg(height * r)
                           .arg(30 * r));
    return box;
}

IIToolButton *IIButton(QVariant flag, const QString &text, QSize size, QColor color, QWidget *parent)
{
    return new IIToolButton(flag, text, size, color, parent);
}

QLabel *IIHLine(const int &height, QColor color, QWidget *parent)
{
    auto *line = new QLabel(parent);
    // The fraction is dropped before the height is halved for the corners: 3 at a rate of 1.5
    // gives 4.5, so 4, with a radius of 2.
    const int fixedHeight = int(height * IGHEIGHTRATE);
    line->setFixedHeight(fixedHeight);
    line->setStyleSheet(QStringLiteral("background-color:rgba(%1,%2,%3,%4);border-radius:%5")
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue())
                            .arg(color.alpha())
                            .arg(fixedHeight / 2));
    return line;
}

// The dark spin box of the crop and colour-balance panels: down on the left, up on the right.
QSpinBox *IISpinBox(int minimum, int maximum, QWidget *parent)
{
    const double r = IGSQUARERATE;
    auto *box = new QSpinBox(parent);
    box->setFixedHeight(int(25 * r));
    box->setFont(IIFont(12, QFont::Normal));
    box->setAlignment(Qt::AlignCenter);
    // The three numbers are filled in first, then the last arg() places both pictures in one pass:
    // left2.svg goes to %4, the down button, and rightx.svg to %5, the up button.
    box->setStyleSheet(
        QStringLiteral("QSpinBox{border:none;border-radius:%1px;background-color:rgb(43,46,51);color:#dddddd;}"
                       "QSpinBox::up-button{subcontrol-origin:border;subcontrol-position:center right;"
                       "width:%2px;height:%3px;border-image:url(%5);}"
                       "QSpinBox::up-button:pressed{border-image:url(%5);}"
                       "QSpinBox::down-button{subcontrol-origin:border;subcontrol-position:center left;"
                       "width:%2px;height:%2px;border-image:url(%4);}"
                       "QSpinBox::down-button:pressed{border-image:url(%4);}")
            .arg(4 * r)
            .arg(12 * r)
            .arg(20 * r)
            .arg(QStringLiteral(":/utils/utils/left2.svg"), QStringLiteral(":/utils/utils/rightx.svg")));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The range also moves the value, which starts at 0, inside its bounds: with 10 to 50 the box
    // starts at 10.
    box->setRange(minimum, maximum);
    box->setSingleStep(1);
    return box;
}
