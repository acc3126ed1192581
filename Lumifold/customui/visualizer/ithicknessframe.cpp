/*
 * Offers pen widths as white swatches of growing size and passes the choice to the configure
 * service. Clicks and setThickness() both end in slButtonClick(), which marks the matching swatch,
 * keeps the value and stores it. The panel is placed beside its tool-bar button at each showing.
 */
#include "ithicknessframe.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "customui/iicolorbutton.h"
#include "customui/visualizer/itoolpanelplace.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

IThicknessFrame::IThicknessFrame(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    // Needs the swatches from CreateUI() to mark one, and already writes the value to the service.
    setThickness(g_pencil_thickness);
    setBackgroundColor2(QColor(0, 0, 0, 200));
}

void IThicknessFrame::CreateUI()
{
    setFixedWidth(int(60 * IGSQUARERATE));
    // The side is the swatch's drawn size and grows more slowly than the thickness: 1 gets 20, 30
    // gets 38.
    const struct { int thickness; const char *tip; int side; } swatches[] = {
        {1, QT_TR_NOOP("1 thickness"), 20},   {3, QT_TR_NOOP("3 thickness"), 24},
        {5, QT_TR_NOOP("5 thickness"), 26},   {7, QT_TR_NOOP("7 thickness"), 30},
        {10, QT_TR_NOOP("10 thickness"), 32}, {20, QT_TR_NOOP("20 thickness"), 36},
        {30, QT_TR_NOOP("30 thickness"), 38},
    };
    auto *layout = new QVBoxLayout(this);
    const int margin = int(10 * IGSQUARERATE);
    layout->setContentsMargins(margin, margin, margin, margin);
    for (const auto &s : swatches) {
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(CreateButton(s.thickness, tr(s.tip), QColor(255, 255, 255), QSize(s.side, s.side), true, this));
        row->addStretch();
        layout->addLayout(row);
    }
    connect(this, &IBaseFrame::sgButtonClick, this, &IThicknessFrame::slButtonClick);
}

void IThicknessFrame::slButtonClick(bool, QVariant flag)
{
    // Each swatch is set or cleared by comparing its flag, so a previous choice is unmarked in the
    // same pass.
    for (const auto &entry : m_buttonMap) {
        if (auto *swatch = qobject_cast<IIColorButton *>(entry.second))
            swatch->setSelectState(swatch->getButtonFlag() == flag);
    }
    m_thickness = flag.toInt();
    IConfigureService::instance()->setPenciThickness(m_thickness);
}

void IThicknessFrame::setThickness(const int &thickness)
{
    slButtonClick(true, QVariant(thickness));
}

void IThicknessFrame::setFrameVisible(const bool &visible)
{
    if (visible)
        IToolPanelPlace::place(this, m_app, 2);
    setVisible(visible);
}
