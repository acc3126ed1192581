/*
 * Builds a small panel of two mutually exclusive options and moves it to the right edge of its
 * parent when it is shown. The choice is not stored apart: takeType() reads it back from the
 * checked button, and the loop index that creates the buttons is the value it reports. The
 * position is worked out again at each show, because it depends on where the tool bar stands at
 * that moment.
 */
#include "ivisualizertypeframe.h"

#include <QButtonGroup>
#include <QVBoxLayout>

#include "customui/itexticonbutton.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/ivisualizer.h"
#include "iapplication.h"
#include "iglobals.h"

IVisualizerTypeFrame::IVisualizerTypeFrame(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setBackgroundColor2(QColor(0, 0, 0, 200));
}

void IVisualizerTypeFrame::CreateUI()
{
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    auto *layout = new QVBoxLayout(this);
    const int margin = int(20 * IGSQUARERATE);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(int(15 * IGSQUARERATE));
    const char *texts[] = {QT_TR_NOOP("拍照"), QT_TR_NOOP("录屏")};
    for (int id = 0; id < 2; ++id) {
        ITextIconButton *option = CreateButton(id, tr(texts[id]), QStringLiteral(":/utils/utils/point1.svg"),
                                               QStringLiteral(":/utils/utils/point3.svg"),
                                               QStringLiteral(":/utils/utils/point4.svg"), QSize(60, 16), true,
                                               Qt::ToolButtonTextBesideIcon, 8, 16, this);
        group->addButton(option, id);
        layout->addWidget(option);
    }
    // Checked here so that takeType() gives 0 on a fresh panel instead of -1.
    button(0)->setChecked(true);
    adjustSize();
}

int IVisualizerTypeFrame::takeType()
{
    if (button(0) && button(0)->isChecked())
        return 0;
    if (button(1) && button(1)->isChecked())
        return 1;
    return -1;
}

void IVisualizerTypeFrame::setFrameVisible(const bool &visible)
{
    IVisualizer *page = m_app ? m_app->visualizer() : nullptr;
    if (visible && page && page->toolBar() && parentWidget()) {
        // The button's position is global and has to be mapped into the parent. With p.y() 600, a
        // height of 120 and IGSQUARERATE 1, the top lands at 475.
        const QPoint p = parentWidget()->mapFromGlobal(page->toolBar()->buttonGlobslPos(13));
        move(parentWidget()->width() - width(), int(p.y() - 5 * IGSQUARERATE - height()));
    }
    setVisible(visible);
}
