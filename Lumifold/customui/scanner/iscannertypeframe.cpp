/*
 * Offers the scan types as an exclusive column of buttons in a translucent panel. CreateUI checks
 * the button for the stored g_scanner_type and then connects the click signal; a click hides the
 * panel and passes the button's identifier to the configuration service as the new type.
 */
#include "iscannertypeframe.h"

#include <QButtonGroup>
#include <QVBoxLayout>

#include "customui/itexticonbutton.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

IScannerTypeFrame::IScannerTypeFrame(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setBackgroundColor2(QColor(0, 0, 0, 200));
}

void IScannerTypeFrame::CreateUI()
{
    const struct
    {
        int id;
        const char *text;
    } types[] = {{ISCANNER_TYPE_MANUAL, QT_TR_NOOP("手动扫描")},
                 {ISCANNER_TYPE_AUTO, QT_TR_NOOP("自动扫描")},
                 {ISCANNER_TYPE_TIMER, QT_TR_NOOP("定时扫描")}};

    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    auto *layout = new QVBoxLayout(this);
    const int margin = int(20 * IGSQUARERATE);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(int(15 * IGSQUARERATE));
    for (const auto &type : types) {
        ITextIconButton *b = CreateButton(type.id, tr(type.text), QStringLiteral(":/utils/utils/point1.svg"),
                                          QStringLiteral(":/utils/utils/point3.svg"),
                                          QStringLiteral(":/utils/utils/point4.svg"), QSize(85, 16), true,
                                          Qt::ToolButtonTextBesideIcon, 8, 16, this);
        // The group uses the same identifier as the button, so the group's checkedId() can be read
        // as the scan type.
        m_group->addButton(b, type.id);
        layout->addWidget(b);
    }
    // Any other stored value checks none.
    if (g_scanner_type >= ISCANNER_TYPE_MANUAL && g_scanner_type <= ISCANNER_TYPE_TIMER)
        setButtonChecked(int(g_scanner_type), true);
    adjustSize();

    // A direct connection runs the handler inside the emit, so the panel is hidden and the setter
    // has been called before control returns to the emitter.
    connect(this, &IBaseFrame::sgButtonClick, this, &IScannerTypeFrame::onButtonClick, Qt::DirectConnection);
}

void IScannerTypeFrame::setFrameVisible(const bool &visible)
{
    setVisible(visible);
}

// The checked state is not needed: the flag alone names the type, and the cast holds because the
// identifiers are the enumerators themselves.
void IScannerTypeFrame::onButtonClick(bool, QVariant flag)
{
    setVisible(false);
    IConfigureService::instance()->setScannerType(IScannerType(flag.toInt()));
}
