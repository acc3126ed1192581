/*
 * Collects scan messages in a strip that appears with the first one and disappears when dismissed.
 * addNotice appends to both the string list and the visible list, updates the count, shows the
 * strip and lets fitList set the height. The two lists must stay parallel, because fitList reads
 * the text of a row from one and its height from the other.
 */
#include "iscannoticebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "customui/iitoolbutton.h"
#include "iglobals.h"

namespace {

// Lines of notices shown before the list scrolls: the picture keeps most of the page.
constexpr int kVisibleLines = 4;

int rate(double v) { return int(v * IGSQUARERATE); }

} // namespace

IScanNoticeBar::IScanNoticeBar(QWidget *parent)
    : QFrame(parent)
{
    // The style sheet selects the strip by this name. A plain QFrame rule would also give the
    // background and the left border to the label and the list, which are QFrames too.
    setObjectName(QStringLiteral("scannoticebar"));
    setStyleSheet(QStringLiteral("QFrame#scannoticebar{background-color:rgb(69,70,75);"
                                 "border-left:%1px solid rgb(237,132,15);}"
                                 "QLabel{color:#fcbc83;background:transparent;}"
                                 "QListWidget{color:white;background:transparent;border:none;}"
                                 "QListWidget::item{padding:%2px 0px;}"
                                 "QPushButton{color:white;background-color:rgb(85,99,119);border:none;"
                                 "padding:%3px %4px;}")
                      .arg(rate(4))
                      .arg(rate(2))
                      .arg(rate(4))
                      .arg(rate(14)));
    m_title = new QLabel(this);
    m_title->setFont(IIFont(12, QFont::Bold));
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_list = new QListWidget(this);
    m_list->setFont(IIFont(12, QFont::Normal));
    m_list->setWordWrap(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Scrolling by item would jump over a whole notice at a time, however many lines it has.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_close = new QPushButton(tr("关闭"), this);
    m_close->setFont(IIFont(12, QFont::Normal));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setToolTip(tr("Enter 或 Esc 也可关闭"));
    // Space and Enter stay with the page: Space scans, whatever was clicked last.
    for (QWidget *w : {static_cast<QWidget *>(m_list), static_cast<QWidget *>(m_close)})
        w->setFocusPolicy(Qt::NoFocus);

    auto *text = new QVBoxLayout;
    text->setSpacing(rate(2));
    text->addWidget(m_title);
    text->addWidget(m_list);
    auto *layout = new QHBoxLayout(this);
    const int margin = rate(8);
    layout->setContentsMargins(margin * 2, margin / 2, margin, margin / 2);
    layout->addLayout(text, 1);
    layout->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QPushButton::clicked, this, &IScanNoticeBar::dismiss);
    // Live only while the strip is shown, in the window that holds it.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return),
                                    QKeySequence(Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &IScanNoticeBar::dismiss);
    }
    hide();
}

void IScanNoticeBar::addNotice(const QString &text)
{
    m_notices << text;
    m_list->addItem(text);
    m_list->item(m_list->count() - 1)->setToolTip(text);
    m_title->setText(tr("扫描提示 %1 条(可继续扫描)").arg(m_notices.size()));
    // Showing comes first, since it lets Qt apply the style sheet and the layout before fitList
    // measures the rows.
    show();
    fitList();
    // Done after the height is set, so the newest notice is in view at the final size.
    m_list->scrollToBottom();
}

// Both lists are emptied together to stay parallel. The title keeps its old count while hidden;
// the next addNotice replaces it.
void IScanNoticeBar::dismiss()
{
    m_notices.clear();
    m_list->clear();
    hide();
}

// Adds up row heights from the newest notice backwards, starting with the frame's top and bottom
// edges. With notices of 1, 2 and 3 lines, the last gives 3 and the middle one would make 5, so
// only the last is counted in the height.
void IScanNoticeBar::fitList()
{
    // As tall as its last few notices; the earlier ones scroll.
    int height = 2 * m_list->frameWidth();
    for (int row = m_list->count() - 1, lines = 0; row >= 0; --row) {
        // Counts explicit line breaks only; lines made by word wrap do not use up the limit.
        lines += m_notices.at(row).count(QLatin1Char('\n')) + 1;
        // The newest notice is exempt, so even one longer than the limit gets its full height.
        if (lines > kVisibleLines && row < m_list->count() - 1)
            break;
        height += m_list->sizeHintForRow(row);
    }
    m_list->setFixedHeight(height);
}
