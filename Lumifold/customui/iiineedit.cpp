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
    if (m_partner && m_partner->isReadOnly() && !m_partner->m_wholeText.isEmpty())
        m_partner->showElided();
}

namespace {

const QChar kEllipsis(0x2026);

// The name in the form of a step: 0 whole, 1 without extension, 2 from its first number on, 3
// the end of that that fits.
QString nameStep(const QString &text, int step, const QFontMetrics &metrics, int width)
{
    if (step <= 0)
        return text;
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? text.left(dot) : text;
    if (step == 1)
        return stem;
    int digit = 0;
    while (digit < stem.size() && !stem.at(digit).isDigit())
        ++digit;
    if (digit == stem.size())
        digit = 0; // no number: the end of the name tells
    const QString numbered = digit > 0 ? kEllipsis + stem.mid(digit) : stem;
    if (step == 2)
        return numbered;
    return metrics.elidedText(stem, Qt::ElideLeft, width);
}

int fittingStep(const QString &text, const QFontMetrics &metrics, int width)
{
    for (int step = 0; step < 3; ++step)
        if (metrics.horizontalAdvance(nameStep(text, step, metrics, width)) <= width)
            return step;
    return 3;
}

} // namespace

QString IIineEdit::elidedName(const QString &text, const QFontMetrics &metrics, int width, const QString &partner)
{
    int step = fittingStep(text, metrics, width);
    if (!partner.isEmpty())
        step = std::max(step, fittingStep(partner, metrics, width));
    return nameStep(text, step, metrics, width);
}

void IIineEdit::showElided()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // QLineEdit keeps two pixels free on each side of its text.
    const int room = contents.width() - textMargins().left() - textMargins().right() - 4;
    // Both pages of a spread have columns of one width.
    setText(elidedName(m_wholeText, fontMetrics(), room, m_partner ? m_partner->m_wholeText : QString()));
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
