#include "iiineedit.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
const char *const kIdleStyle =
    "QLineEdit{border:1px solid transparent;color:rgb(80,80,80);background-color:transparent;}"
    "QToolTip{backgroud:gray;}";
const char *const kEditStyle =
    "QLineEdit{border:1px solid black;color:black;background-color:white;}QToolTip{backgroud:gray;}";
} // namespace

IIineEdit::IIineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    CreateUI();
}

IIineEdit::IIineEdit(const QString &path, QWidget *parent)
    : QLineEdit(parent)
{
    CreateUI();
    setFilePath(path);
}

void IIineEdit::CreateUI()
{
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    setFont(QFont(QStringLiteral("Arial"), 10));
    setContextMenuPolicy(Qt::NoContextMenu);
    setStyleSheet(QLatin1String(kIdleStyle));
    connect(this, &QLineEdit::returnPressed, this, [this] { clearFocus(); }, Qt::DirectConnection);
}

void IIineEdit::setFilePath(const QString &path)
{
    const QFileInfo info(path);
    m_folder = info.path();
    const QString file = info.fileName();
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    m_name = dot < 0 ? file : file.left(dot);
    m_suffix = dot < 0 ? QString() : file.mid(dot + 1);
    setTextx(withSuffix(m_name));
}

QString IIineEdit::filePath() const
{
    return m_folder + QLatin1Char('/') + withSuffix(m_name);
}

// A file without a suffix keeps having none, rather than gaining a trailing dot.
QString IIineEdit::withSuffix(const QString &name) const
{
    return m_suffix.isEmpty() ? name : name + QLatin1Char('.') + m_suffix;
}

void IIineEdit::setFileName(const QString &name)
{
    m_name = name;
    setTextx(withSuffix(m_name));
}

void IIineEdit::setTextx(const QString &text)
{
    m_wholeText = text;
    showElided();
    setToolTip(text);
}

QString IIineEdit::elidedName(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    const int stemEnd = dot > 0 ? dot : text.size();
    int tailStart = text.lastIndexOf(QLatin1Char('-'), stemEnd - 1);
    if (tailStart <= 0)
        tailStart = stemEnd;
    const QString tail = text.mid(tailStart);
    const int room = width - metrics.horizontalAdvance(tail);
    if (tailStart > 0 && tailStart < text.size() && room >= metrics.horizontalAdvance(QChar(0x2026))) {
        const QString head = text.left(tailStart);
        // Too narrow for both ends of the head: its start at least.
        QString shown = metrics.elidedText(head, Qt::ElideMiddle, room);
        if (!shown.startsWith(head.at(0)))
            shown = metrics.elidedText(head, Qt::ElideRight, room);
        return shown + tail;
    }
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

void IIineEdit::showElided()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // QLineEdit keeps two pixels free on each side of its text.
    const int room = contents.width() - textMargins().left() - textMargins().right() - 4;
    setText(elidedName(m_wholeText, fontMetrics(), room));
    setCursorPosition(0);
}

bool IIineEdit::isSafeName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

void IIineEdit::doRename()
{
    setText(withSuffix(m_name));
    setReadOnly(false);
    setStyleSheet(QLatin1String(kEditStyle));
    setFocus(Qt::OtherFocusReason);
}

void IIineEdit::endRename()
{
    if (isReadOnly())
        return;
    setReadOnly(true);
    setStyleSheet(QLatin1String(kIdleStyle));
    const QString oldPath = filePath();
    QString newName = text().trimmed();
    const int dot = newName.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        newName = newName.left(dot);
    // Anything but one plain name component could move the file out of its folder.
    const QString newPath = m_folder + QLatin1Char('/') + withSuffix(newName);
    if (isSafeName(newName) && newName != m_name && QFile::rename(oldPath, newPath))
        m_name = newName;
    setTextx(withSuffix(m_name));
}

void IIineEdit::mousePressEvent(QMouseEvent *event)
{
    emit sgClickLineEdit();
    QLineEdit::mousePressEvent(event);
}

void IIineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    doRename();
    QLineEdit::mouseDoubleClickEvent(event);
}

void IIineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
}

void IIineEdit::focusOutEvent(QFocusEvent *event)
{
    endRename();
    QLineEdit::focusOutEvent(event);
}

void IIineEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // The field gets its width from the item's layout after it was filled; a rename in progress
    // keeps what is being typed.
    if (isReadOnly() && !m_wholeText.isEmpty())
        showElided();
}
