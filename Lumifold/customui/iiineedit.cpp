#include "iiineedit.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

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
    setFont(m_font);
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
    if (m_partner && m_partner->isReadOnly() && !m_partner->m_wholeText.isEmpty())
        m_partner->showElided();
}

namespace {

const QChar kEllipsis(0x2026);
const qreal kSmallestPointSize = 7;

// What tells pages apart: the name from its first number on ("2607-l", "2604-i0-l"), without the
// extension; a name without a number keeps its whole stem.
QString nameFromNumber(const QString &text)
{
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? text.left(dot) : text;
    int digit = 0;
    while (digit < stem.size() && !stem.at(digit).isDigit())
        ++digit;
    return digit == stem.size() ? stem : stem.mid(digit);
}

QString nameWithoutExtension(const QString &text)
{
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? text.left(dot) : text;
}

bool allFit(const QStringList &texts, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    for (const QString &t : texts)
        if (!t.isEmpty() && metrics.horizontalAdvance(t) > width)
            return false;
    return true;
}

} // namespace

IIineEdit::ShownName IIineEdit::shownName(const QString &text, const QFont &font, int width, const QString &partner)
{
    // Both names of a spread take the same step and the same size, the one the longer needs.
    const auto both = [&](QString (*form)(const QString &)) { return QStringList{form(text), form(partner)}; };
    const auto whole = [](const QString &t) { return t; };
    for (QString (*form)(const QString &) : {+whole, &nameWithoutExtension, &nameFromNumber}) {
        if (allFit(both(form), font, width))
            return {form(text), font.pointSizeF()};
    }
    // The number and page mark stay whole in a smaller font rather than lose their start.
    QFont smaller = font;
    for (qreal size = font.pointSizeF() - 1; size >= kSmallestPointSize; size -= 1) {
        smaller.setPointSizeF(size);
        if (allFit(both(&nameFromNumber), smaller, width))
            return {nameFromNumber(text), size};
    }
    // Still too long: the same count of leading characters goes from both.
    const QStringList forms = both(&nameFromNumber);
    int cut = 1;
    const auto cutForm = [&](const QString &t) { return t.isEmpty() ? t : kEllipsis + t.mid(std::min(cut, int(t.size()))); };
    while (cut < std::max(forms.at(0).size(), forms.at(1).size())
           && !allFit({cutForm(forms.at(0)), cutForm(forms.at(1))}, smaller, width))
        ++cut;
    return {cutForm(forms.at(0)), smaller.pointSizeF()};
}

void IIineEdit::showElided()
{
    // Both pages of a spread have columns of one width; the narrower one counts.
    int room = textRoom();
    if (m_partner && m_partner->textRoom() > 0)
        room = std::min(room, m_partner->textRoom());
    const ShownName shown = shownName(m_wholeText, m_font, room, m_partner ? m_partner->m_wholeText : QString());
    QFont font = m_font;
    font.setPointSizeF(shown.pointSize);
    setFont(font);
    setText(shown.text);
    setCursorPosition(0);
}

int IIineEdit::textRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // QLineEdit keeps two pixels free on each side of its text.
    return contents.width() - textMargins().left() - textMargins().right() - 4;
}

bool IIineEdit::isSafeName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

void IIineEdit::doRename()
{
    setFont(m_font);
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
