/*
 * Builds a column of exclusive options with an apply button below, for derived panels that call
 * CreateUI() from their constructor. The button group holds the choice, and checkedId() reads it
 * from there. Each showing of the panel goes back to option 0.
 */
#include "ichoicewidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QVBoxLayout>

#include "customui/itexticonbutton.h"
#include "iglobals.h"

IChoiceWidget::IChoiceWidget(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
}

// Needs at least one option, because the first one is checked unconditionally. Option ids should
// include 0, the one initData() returns to.
void IChoiceWidget::CreateUI(const QList<Option> &options, QSize optionSize, int applyId, int topSpacing,
                             int applySpacing, bool stretchBeforeApply)
{
    const auto rate = [](double n) { return int(n * IGSQUARERATE); };
    m_applyId = applyId;
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    auto *layout = new QVBoxLayout(this);
    layout->addSpacing(rate(topSpacing));
    for (const Option &o : options) {
        ITextIconButton *b = CreateButton(o.id, o.text, QStringLiteral(":/utils/utils/point1.svg"),
                                          QStringLiteral(":/utils/utils/point3.svg"),
                                          QStringLiteral(":/utils/utils/point4.svg"), optionSize, true,
                                          Qt::ToolButtonTextBesideIcon, 18, 16);
        // Only options join the group, so pressing apply leaves the choice alone and checkedId()
        // can't return applyId.
        m_group->addButton(b, o.id);
        layout->addWidget(b, 0, Qt::AlignLeft);
    }
    m_group->button(options.first().id)->setChecked(true);
    IIToolButton *apply = CreateButton(applyId, tr("确定"), QSize(100, 28), QColor(85, 99, 119));
    // With the stretch, apply sits at the bottom and applySpacing is the gap beneath it; otherwise
    // applySpacing separates it from the last option.
    if (stretchBeforeApply) {
        layout->addStretch();
        layout->addWidget(apply, 0, Qt::AlignHCenter);
        layout->addSpacing(rate(applySpacing));
    } else {
        layout->addSpacing(rate(applySpacing));
        layout->addWidget(apply, 0, Qt::AlignHCenter);
    }
    setBackgroundColor(QColor(69, 70, 75));
    adjustSize();
}

int IChoiceWidget::checkedId() const { return m_group ? m_group->checkedId() : -1; }

void IChoiceWidget::initData() { setButtonChecked(0, true); }

void IChoiceWidget::showEvent(QShowEvent *event)
{
    initData();
    IBaseFrame::showEvent(event);
}
