/*
 * Edits the four crop margins of a page pair and reports them through sgCaptureChange. Typing
 * flows from a spin box through slValueChanged() into both stored rectangles and out as a signal;
 * margins set from outside enter through setCaptureSize() and stay silent. Both ways share
 * m_report, which mutes the boxes while code fills them. Showing the panel starts again from zero.
 */
#include "icapturewidget.h"

#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "customui/iitoolbutton.h"
#include "customui/iwidgetfactory.h"
#include "iglobals.h"

ICaptureWidget::ICaptureWidget(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setBackgroundColor(QColor(69, 70, 75));
}

void ICaptureWidget::CreateUI()
{
    const auto rate = [](double n) { return int(n * IGSQUARERATE); };
    auto *form = new QFormLayout;
    form->setVerticalSpacing(rate(30));
    form->setHorizontalSpacing(rate(10));
    form->setFormAlignment(Qt::AlignCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Addresses of the members, so the loop fills the members themselves; the labels must keep the
    // same order.
    QSpinBox **boxes[] = {&m_top, &m_bottom, &m_left, &m_right};
    const QString labels[] = {tr("上边"), tr("下边"), tr("左边"), tr("右边")};
    for (int i = 0; i < 4; ++i) {
        *boxes[i] = IISpinBox(0, 5000, this);
        // Margins are pixels of the picture, not of the board's smaller view of it.
        (*boxes[i])->setSuffix(tr(" 像素"));
        // The widest margin with its unit shows whole in every language, beside both arrows.
        (*boxes[i])->setMinimumWidth((*boxes[i])->fontMetrics().horizontalAdvance(
                                         QString::number((*boxes[i])->maximum()) + (*boxes[i])->suffix())
                                     + rate(2 * 12 + 4));
        connect(*boxes[i], QOverload<int>::of(&QSpinBox::valueChanged), this, &ICaptureWidget::slValueChanged);
        form->addRow(IILabel(labels[i], QColor(221, 221, 221), IIFont(12, QFont::Normal), this), *boxes[i]);
    }
    IIToolButton *apply = CreateButton(0, tr("应用"), QSize(110, 28), QColor(85, 99, 119));
    // The boxes start at 0, so typing can't produce the -1 entry that marks apply.
    connect(apply, &QAbstractButton::clicked, this, [this] { emit sgCaptureChange({applyMark()}); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(rate(8), rate(20), rate(8), rate(20));
    layout->addLayout(form);
    layout->addSpacing(rate(10));
    layout->addWidget(apply, 0, Qt::AlignHCenter);
    adjustSize();
}

void ICaptureWidget::setBoxes(const QRect &margins)
{
    // setValue() emits valueChanged at once. Unmuted, the first box would report half-updated
    // margins, and slValueChanged() would overwrite both pages with them.
    m_report = false;
    m_top->setValue(margins.y());
    m_bottom->setValue(margins.height());
    m_left->setValue(margins.x());
    m_right->setValue(margins.width());
    m_report = true;
}

void ICaptureWidget::setCaptureSize(QRect margins, bool first)
{
    setBoxes(margins);
    (first ? m_first : m_second) = margins;
}

void ICaptureWidget::slValueChanged(int)
{
    if (!m_report)
        return;
    // Width and height carry right and bottom: left 30, top 10, right 40, bottom 20 become
    // QRect(30, 10, 40, 20), which setBoxes() unpacks the same way.
    m_second = QRect(m_left->value(), m_top->value(), m_right->value(), m_bottom->value());
    m_first = m_second;
    emit sgCaptureChange({m_first, m_second});
}

void ICaptureWidget::initData()
{
    m_first = m_second = QRect(0, 0, 0, 0);
    setBoxes(m_first);
    emit sgCaptureChange({m_first, m_second});
}

void ICaptureWidget::showEvent(QShowEvent *event)
{
    // Margins from an earlier showing are dropped here, before the base class handles the event.
    initData();
    IBaseFrame::showEvent(event);
}
