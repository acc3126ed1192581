/*
 * Builds a modal message box and turns the pressed button into a QMessageBox value. The showMsg
 * overloads meet in one that makes the box on the stack, runs it and reads m_result once it has
 * ended. The constructor does the building: the message goes into a label inside a scroll area,
 * the button set picks the row below it, and fitMessage comes last because it measures the whole
 * laid-out box.
 */
#include "imsgbox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

#include "customui/iwidgetfactory.h"
#include "iglobals.h"

namespace {
const QColor kLight(85, 99, 119);
const QColor kDark(51, 56, 62);

// A line that is an absolute path may break after each "/" (a path has no blanks to wrap at).
QString breakablePath(const QString &line)
{
    // Escaping comes first: done after the replacement, it would turn the ampersand of the break
    // marks into text.
    QString shown = line.toHtmlEscaped();
    shown.replace(QLatin1Char('/'), QStringLiteral("/&#8203;"));
    return shown;
}

// The message as rich text: each line naming a file or folder that is there becomes a link that
// opens it. Empty when no line does, so the message stays plain text.
QString linkedMessage(const QString &message)
{
    bool linked = false;
    QStringList lines = message.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        const QString path = QDir::fromNativeSeparators(line.trimmed());
        if (!path.startsWith(QLatin1Char('/'))) {
            line = line.toHtmlEscaped();
            continue;
        }
        if (!QFileInfo::exists(path)) {
            line = breakablePath(line);
            continue;
        }
        linked = true;
        // One arg call fills both places, so a percent sequence of the encoded address, such as
        // %20 for a blank, is not taken for a place marker. The address is escaped as well because
        // it stands inside an attribute.
        line = QStringLiteral("<a href=\"%1\" style=\"color:rgb(26,95,180);\">%2</a>")
                   .arg(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toHtmlEscaped(), breakablePath(line));
    }
    return linked ? lines.join(QStringLiteral("<br>")) : QString();
}
} // namespace

// m_result starts as Cancel and only the button slots change it, so a box ended in any other way
// reports Cancel.
IMsgBox::IMsgBox(const QString &message, IMsgBox::_ButtonsType type, const QString &title, QWidget *parent)
    : ICustomWidget(title, true, parent)
    , m_message(message)
    , m_type(type)
    , m_result(QMessageBox::Cancel)
{
    setMoveState(true);
    CreateUI();
}

int IMsgBox::showMsg(const QString &message, QWidget *parent)
{
    return showMsg(message, OK, QObject::tr("Lumifold"), parent);
}

int IMsgBox::showMsg(const QString &message, IMsgBox::_ButtonsType type, const QString &title, QWidget *parent)
{
    IMsgBox box(message, type, title, parent);
    // exec() only tells accepted from rejected, and Yes, Ok and Save all accept, so the answer is
    // read from m_result.
    box.exec();
    return box.m_result;
}

int IMsgBox::showMsg(const QString &message, const QString &title, IMsgBox::_ButtonsType type, QWidget *parent)
{
    return showMsg(message, type, title, parent);
}

// Makes one button of the set, owned by the box, with the untranslated word as its flag. It only
// joins m_buttons here; CreateUI later lays the list out, so the order of the calls is the order
// from left to right.
IIToolButton *IMsgBox::addButton(const char *word, QColor color, void (IMsgBox::*slot)())
{
    auto *b = new IIToolButton(QString::fromLatin1(word), tr(word), QSize(80, 30), color, this);
    connect(b, &QToolButton::clicked, this, slot);
    m_buttons << b;
    return b;
}

void IMsgBox::CreateUI()
{
    auto *column = new QVBoxLayout(this);

    auto *label = new QLabel(m_message, this);
    const QString linked = linkedMessage(m_message);
    if (!linked.isEmpty()) {
        label->setTextFormat(Qt::RichText);
        label->setText(linked);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // The link is percent-encoded, so it is turned back into a local path first.
        connect(label, &QLabel::linkActivated, this, [](const QString &link) {
            openUrlOrTell(QUrl(link).toLocalFile(), [](const QString &message) {
                IMsgBox::showMsg(message, IMsgBox::OK, QObject::tr("Lumifold"), QApplication::activeWindow());
            });
        });
    }
    label->setStyleSheet(QStringLiteral("color:black;background-color:transparent;"));
    label->setFont(IIFont(12, QFont::Normal));
    label->setWordWrap(true);
    label->setMinimumWidth(int(300 * IGWIDTHRATE));
    label->setMaximumWidth(int(400 * IGWIDTHRATE));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // A long message (a list of files) scrolls inside the box, so its buttons stay on the screen.
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea{background-color:transparent;}"));
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_scrollArea->setWidget(label);

    auto *messageRow = new QHBoxLayout;
    messageRow->addSpacing(int(10 * IGWIDTHRATE));
    messageRow->addWidget(m_scrollArea);
    messageRow->addSpacing(int(10 * IGWIDTHRATE));
    column->addLayout(messageRow);
    column->addSpacing(int(20 * IGWIDTHRATE));
    const int margin = int(10 * IGSQUARERATE);
    column->setContentsMargins(margin, int(10 * IGSQUARERATE + 40 * IGHEIGHTRATE), margin, margin);

    // The words are translated in this class's context; the English word is the identifier.
    IIToolButton *cancel = nullptr;
    switch (m_type) {
    case YES_NO:
        addButton(QT_TR_NOOP("Yes"), kLight, &IMsgBox::onYes);
        addButton(QT_TR_NOOP("No"), kDark, &IMsgBox::onNo);
        break;
    case YES_NO_CANCEL:
        addButton(QT_TR_NOOP("Yes"), kLight, &IMsgBox::onYes);
        addButton(QT_TR_NOOP("No"), kDark, &IMsgBox::onNo);
        cancel = addButton(QT_TR_NOOP("Cancel"), kDark, &IMsgBox::onCancel);
        break;
    case OK_CANCEL:
        addButton(QT_TR_NOOP("Ok"), kLight, &IMsgBox::onOK);
        cancel = addButton(QT_TR_NOOP("Cancel"), kDark, &IMsgBox::onCancel);
        break;
    case CANCEL:
        cancel = addButton(QT_TR_NOOP("Cancel"), kLight, &IMsgBox::onCancel);
        break;
    case YES_NO_SAVE:
        addButton(QT_TR_NOOP("Yes"), kLight, &IMsgBox::onYes);
        addButton(QT_TR_NOOP("No"), kLight, &IMsgBox::onNo);
        addButton(QT_TR_NOOP("Save"), kDark, &IMsgBox::onSave);
        break;
    case OK:
    default:
        addButton(QT_TR_NOOP("Ok"), kLight, &IMsgBox::onOK);
        break;
    }
    if (cancel) {
        // Only Cancel is widened to its translated text: at a rate of 1 a text 95 pixels wide
        // gives a button of 95, while one of 60 leaves the button as addButton made it.
        const int textWidth = cancel->fontMetrics().horizontalAdvance(cancel->text());
        if (textWidth > 80 * IGSQUARERATE)
            cancel->setFixedWidth(textWidth);
    }

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (IIToolButton *b : qAsConst(m_buttons))
        buttonRow->addWidget(b);
    column->addLayout(buttonRow);
    fitMessage(label);
}

// Gives the message its full height if the box then fits in nine tenths of the screen, and a
// scrolling part of it otherwise. With 1000 pixels available and 150 around the message, room is
// 750: a text of 200 is shown whole, one of 1200 gets 750 and a scroll bar.
void IMsgBox::fitMessage(QLabel *label)
{
    // The label's own width for its text, as the unscrolled box had it.
    const int width = qBound(label->minimumWidth(), label->sizeHint().width(), label->maximumWidth());
    const int textHeight = label->heightForWidth(width);
    // With the area one pixel high, the rest of the laid-out box is margins, spacing and buttons;
    // that rest is what the message cannot have.
    m_scrollArea->setFixedSize(width, 1);
    adjustSize();
    const int around = height() - 1;
    // The screen the box opens over, less a margin for a panel or dock.
    const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() * 9 / 10 - around : textHeight;
    // A few lines at the least, on a screen too small for anything more.
    const int shown = std::min(textHeight, std::max(room, label->fontMetrics().height() * 3));
    // The bar's width is added to the area, so the label keeps the width its height was measured
    // for.
    const int bar = shown < textHeight ? m_scrollArea->verticalScrollBar()->sizeHint().width() : 0;
    m_scrollArea->setFixedSize(width + bar, shown);
    adjustSize();
}

void IMsgBox::onYes()
{
    m_result = QMessageBox::Yes;
    accept();
}

void IMsgBox::onOK()
{
    m_result = QMessageBox::Ok;
    accept();
}

// No ends the dialog by reject(), as Cancel does; only m_result tells the two apart.
void IMsgBox::onNo()
{
    m_result = QMessageBox::No;
    reject();
}

void IMsgBox::onCancel()
{
    m_result = QMessageBox::Cancel;
    reject();
}

void IMsgBox::onSave()
{
    m_result = QMessageBox::Save;
    accept();
}
