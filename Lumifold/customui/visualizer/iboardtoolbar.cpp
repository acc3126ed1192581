/*
 * Builds the visualizer's tool strip from two local tables, one row per button, and gives each
 * button the identifier by which other classes address it. CreateUI creates the buttons first,
 * fetches five of them back by identifier for the exclusive group and lays them out last. The
 * constructor checks button 0 only after that, because the check needs the finished buttons. No
 * click is handled here.
 */
#include "iboardtoolbar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

#include "customui/itexticonbutton.h"
#include "iglobals.h"

namespace {

// The cast drops the fraction: at a rate of 0.75, a width of 150 gives 112.5 and becomes 112
// pixels.
int toolbarScaled(double value)
{
    return int(value * IGSQUARERATE);
}

// The folder name is spelled as in the figure panel's paths, so both must change together with the
// resources.
QString picture(const char *name)
{
    return QStringLiteral(":/visualizer/visaulizer/") + QLatin1String(name);
}

} // namespace

IBoardToolBar::IBoardToolBar(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setButtonChecked(0, true);
}

void IBoardToolBar::CreateUI()
{
    setFixedWidth(toolbarScaled(150));

    // QT_TR_NOOP only marks the texts for translation; tr looks them up in the loop below. The
    // identifiers are shared: the colour, figure and eraser panels place themselves with 3, 6 and
    // 7, so a new tool needs an unused number, not a renumbered table. 14 follows 9 here because
    // 10 to 13 are taken below.
    const struct
    {
        int id;
        const char *text;
        const char *image;
        bool checkable;
    } tools[] = {{0, QT_TR_NOOP("选择"), "bselect.svg", true},
                 {1, QT_TR_NOOP("画笔"), "bpen.svg", true},
                 {2, QT_TR_NOOP("粗细"), "bthickness.svg", false},
                 {3, QT_TR_NOOP("颜色"), "bcolor.svg", false},
                 {4, QT_TR_NOOP("透明度"), "btransparency.svg", false},
                 {5, QT_TR_NOOP("文字"), "btext.svg", true},
                 {6, QT_TR_NOOP("图形"), "bfigure.svg", true},
                 {7, QT_TR_NOOP("橡皮擦"), "berase.svg", true},
                 {8, QT_TR_NOOP("清空"), "bclear.svg", false},
                 {9, QT_TR_NOOP("截图"), "bcapture.svg", false},
                 {14, QT_TR_NOOP("聚光灯"), "spotlight.svg", false}};
    QList<IIToolButton *> toolButtons;
    for (const auto &t : tools)
        toolButtons << CreateButton(t.id, tr(t.text), picture(t.image), t.checkable, QSize(45, 45), 8, this);

    // The row order matters: toggleButtons[2] below has to be row 15, the area preview.
    const struct
    {
        int id;
        const char *text;
        const char *image;
    } toggles[] = {{10, QT_TR_NOOP("闪现模式"), "bflashmode.svg"},
                   {11, QT_TR_NOOP("阅读辅助"), "breadassist.svg"},
                   {15, QT_TR_NOOP("框选预览"), "breadassist.svg"}};
    QList<ITextIconButton *> toggleButtons;
    for (const auto &t : toggles)
        toggleButtons << CreateButton(t.id, tr(t.text), picture(t.image), QSize(110, 20), true,
                                      Qt::ToolButtonTextBesideIcon, 0, 0, this);

    ITextIconButton *photo = CreateButton(12, tr("拍照"), QStringLiteral(":/utils/utils/scanner1.svg"),
                                          QStringLiteral(":/utils/utils/scanner2.svg"),
                                          QStringLiteral(":/utils/utils/scanner3.svg"), QSize(110, 100), false,
                                          Qt::ToolButtonTextUnderIcon, 0, 16, this);
    IIToolButton *photoType = CreateButton(13, tr("模式切换"), QStringLiteral(":/utils/utils/drop1.svg"),
                                           QStringLiteral(":/utils/utils/drop2.svg"),
                                           QStringLiteral(":/utils/utils/drop3.svg"), QSize(30, 30), false, true,
                                           this);

    photo->setShortcut(QKeySequence(QStringLiteral("Space")));
    // The area preview leaves only this button usable while it is shown.
    toggleButtons[2]->setObjectName(QStringLiteral("SelectPreview"));
    for (ITextIconButton *b : {toggleButtons[0], toggleButtons[1], photo, toggleButtons[2]})
        b->setFont(IIFont(10, QFont::Normal));

    auto *photoRow = new QHBoxLayout;
    photoRow->setSpacing(0);
    photoRow->addStretch();
    photoRow->addWidget(photo);
    photoRow->addWidget(photoType);

    m_toolGroup = new QButtonGroup(this);
    m_toolGroup->setExclusive(true);
    // These are the five rows marked checkable above. The group is exclusive, so checking one
    // unchecks the others; a checkable tool left out here could stay checked beside another.
    for (int id : {0, 1, 5, 6, 7})
        m_toolGroup->addButton(button(id), id);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(toolbarScaled(10), 0, toolbarScaled(10), toolbarScaled(20));
    layout->addSpacing(toolbarScaled(40));
    layout->setSpacing(toolbarScaled(15));
    for (IIToolButton *b : qAsConst(toolButtons))
        layout->addWidget(b, 0, Qt::AlignCenter);
    layout->addSpacing(toolbarScaled(10));
    auto *line = new QLabel(this);
    const int lineHeight = int(2 * IGHEIGHTRATE);
    line->setFixedHeight(lineHeight);
    line->setStyleSheet(QStringLiteral("background-color:rgba(%1,%2,%3,%4);border-radius:%5")
                            .arg(0).arg(0).arg(0).arg(255).arg(lineHeight / 2));
    layout->addWidget(line);
    for (ITextIconButton *b : qAsConst(toggleButtons))
        layout->addWidget(b, 0, Qt::AlignCenter);
    // The stretch takes the spare height, which keeps the photo row at the bottom.
    layout->addStretch();
    layout->addLayout(photoRow);
    adjustSize();
}
