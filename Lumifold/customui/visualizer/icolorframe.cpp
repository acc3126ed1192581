/*
 * Offers the pen colours and passes a choice on to the settings service. Swatch clicks, the colour
 * dialog and setColor all end in slButtonClick, the one place that marks the swatches, keeps
 * m_color and stores the colour. The constructor calls setColor after CreateUI, since the marking
 * walks the buttons made there.
 */
#include "icolorframe.h"

#include <QColorDialog>
#include <QVBoxLayout>

#include "customui/iicolorbutton.h"
#include "customui/iitoolbutton.h"
#include "customui/visualizer/itoolpanelplace.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

IColorFrame::IColorFrame(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setColor(g_pencil_color);
    setBackgroundColor2(QColor(0, 0, 0, 200));
}

void IColorFrame::CreateUI()
{
    setFixedWidth(int(60 * IGSQUARERATE));
    const struct { const char *name; QColor color; } swatches[] = {
        {QT_TR_NOOP("Red"), QColor(255, 0, 0)},      {QT_TR_NOOP("Green"), QColor(0, 255, 0)},
        {QT_TR_NOOP("Blue"), QColor(0, 0, 255)},     {QT_TR_NOOP("Yellow"), QColor(255, 255, 0)},
        {QT_TR_NOOP("Pink"), QColor(255, 0, 255)},   {QT_TR_NOOP("Cyan"), QColor(0, 255, 255)},
        {QT_TR_NOOP("Black"), QColor(0, 0, 0)},      {QT_TR_NOOP("White"), QColor(255, 255, 255)},
    };
    auto *layout = new QVBoxLayout(this);
    const int margin = int(10 * IGSQUARERATE);
    layout->setContentsMargins(margin, margin, margin, margin);
    // The colour serves as both the button's flag and its fill, so a click delivers the colour
    // itself and no table from number to colour is needed.
    for (const auto &s : swatches)
        layout->addWidget(CreateButton(QVariant(s.color), tr(s.name), s.color, QSize(36, 36), true, this));

    // Not in the registry: its click must not reach slButtonClick.
    auto *other = new IIToolButton(9, QStringLiteral("..."), QSize(36, 30), QColor(85, 99, 119), this);
    layout->addWidget(other);
    connect(other, &QAbstractButton::clicked, this, &IColorFrame::chooseOtherColor, Qt::DirectConnection);
    connect(this, &IBaseFrame::sgButtonClick, this, &IColorFrame::slButtonClick);
}

void IColorFrame::chooseOtherColor()
{
    QColorDialog dialog(parentWidget());
    dialog.exec();
    // selectedColor is invalid after a cancel, which is how the old colour survives.
    if (dialog.selectedColor().isValid())
        setColor(dialog.selectedColor());
}

void IColorFrame::slButtonClick(bool, QVariant flag)
{
    const QColor color = flag.canConvert<QColor>() ? flag.value<QColor>() : QColor();
    // Each swatch is compared with the new colour, so choosing one clears the rest; a custom
    // colour that matches none leaves all eight unmarked.
    for (const auto &entry : m_buttonMap) {
        if (auto *swatch = qobject_cast<IIColorButton *>(entry.second))
            swatch->setSelectState(swatch->getButtonFlag().value<QColor>() == color);
    }
    m_color = color;
    IConfigureService::instance()->setPencilColor(color);
}

void IColorFrame::setColor(const QColor &color)
{
    slButtonClick(true, QVariant(color));
}

void IColorFrame::setFrameVisible(const bool &visible)
{
    if (visible)
        IToolPanelPlace::place(this, m_app, 3);
    setVisible(visible);
}
