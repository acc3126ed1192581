/*
 * Shows five spin boxes for picture adjustments and an apply button, and sends their values out
 * through one signal. Each change of a box sends all five steps, while apply sends an empty list,
 * so a receiver tells the two apart by the list's length. Showing the page sets the boxes back to
 * 0.
 */
#include "iparameterwidget.h"

#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "customui/iitoolbutton.h"
#include "customui/iwidgetfactory.h"
#include "iglobals.h"

IParameterWidget::IParameterWidget(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setBackgroundColor(QColor(69, 70, 75));
}

void IParameterWidget::CreateUI()
{
    const auto rate = [](double n) { return int(n * IGSQUARERATE); };
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setFormAlignment(Qt::AlignCenter);
    form->setSpacing(rate(20));
    const QString labels[] = {tr("曝光度"), tr("色相"), tr("饱和度"), tr("对比度"), tr("锐度")};
    for (int i = 0; i < 5; ++i) {
        m_boxes[i] = IISpinBox(-10, 10, this);
        connect(m_boxes[i], QOverload<int>::of(&QSpinBox::valueChanged), this, &IParameterWidget::slValueChanged);
        form->addRow(IILabel(labels[i], QColor(221, 221, 221), IIFont(12, QFont::Normal), this), m_boxes[i]);
    }
    IIToolButton *apply = CreateButton(0, tr("应用"), QSize(110, 28), QColor(85, 99, 119));
    connect(apply, &QAbstractButton::clicked, this, [this] { emit sgParameterChange({}); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(rate(20), rate(20), rate(20), rate(10));
    layout->addLayout(form);
    layout->addSpacing(rate(10));
    layout->addWidget(apply, 0, Qt::AlignHCenter);
    adjustSize();
}

QList<int> IParameterWidget::parameter() const
{
    QList<int> steps;
    // The steps follow the order of the labels in CreateUI, so reordering those changes what each
    // position means to receivers.
    for (QSpinBox *b : m_boxes)
        steps << b->value();
    return steps;
}

void IParameterWidget::slValueChanged(int)
{
    if (m_report)
        emit sgParameterChange(parameter());
}

void IParameterWidget::initData()
{
    // setValue emits valueChanged for each box that was not at 0; without the flag, receivers
    // would get up to five half-reset lists.
    m_report = false;
    for (QSpinBox *b : m_boxes)
        b->setValue(0);
    m_report = true;
}

void IParameterWidget::showEvent(QShowEvent *event)
{
    // Steps left from an earlier visit are dropped on every show, before the base class handles
    // the event.
    initData();
    IBaseFrame::showEvent(event);
}
