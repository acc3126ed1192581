/*
 * Builds a fixed-width column of scan controls in one pass from the constructor and stacks them
 * from top to bottom. Each button gets a numeric identifier through CreateButton, and the colour
 * and scan-mode buttons also join an exclusive group under that same identifier. The settings
 * g_scanner_color_mode and g_scanner_mode are read once to check the initial buttons; this code
 * does not follow later changes to them. No click is connected here, so the identifiers are the
 * contract with whatever handles the clicks.
 */
#include "iscannerrightbar.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

#include "customui/itexticonbutton.h"
#include "iglobals.h"

namespace {

// Scales a design size and drops the fraction: at a rate of 1.5, 25 becomes 37.5 and then 37.
int barScaled(double value)
{
    return int(value * IGSQUARERATE);
}

QLabel *sectionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(IIFont(12, QFont::Normal));
    label->setStyleSheet(QStringLiteral("color:#fcbc83;background-color:transparent;"));
    return label;
}

// The radius is half the scaled height in whole numbers: at a rate of 1 the line is 2 high with
// radius 1. A rate below 0.5 truncates the height to 0 and the line disappears.
QLabel *separator(QWidget *parent)
{
    auto *line = new QLabel(parent);
    const int height = int(2 * IGHEIGHTRATE);
    line->setFixedHeight(height);
    line->setStyleSheet(QStringLiteral("background-color:rgba(%1,%2,%3,%4);border-radius:%5")
                            .arg(0).arg(0).arg(0).arg(255).arg(height / 2));
    return line;
}

} // namespace

IScannerRightBar::IScannerRightBar(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
}

// Meant to run once per object: a second call would create the buttons again, and Qt refuses a
// second layout on a widget that already has one.
void IScannerRightBar::CreateUI()
{
    setFixedWidth(barScaled(260));

    QLabel *colorLabel = sectionLabel(tr("色彩模式"), this);
    colorLabel->setFixedHeight(barScaled(22));
    QLabel *modeLabel = sectionLabel(tr("扫描模式"), this);

    IIToolButton *settings = CreateButton(9, tr("扫描设置"), QStringLiteral(":/scanner/scanner/scannerSetting1.svg"),
                                          QStringLiteral(":/scanner/scanner/scannerSetting2.svg"),
                                          QStringLiteral(":/scanner/scanner/scannerSetting3.svg"), QSize(21, 21),
                                          false, true, this);
    // Created without a parent; addLayout() further down hands it to the main layout, which then
    // owns it.
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(modeLabel);
    modeRow->addStretch();
    modeRow->addWidget(settings);

    // A row's position is its button identifier, so reordering the rows changes what an identifier
    // stands for. QT_TR_NOOP only marks the text for translation; tr() looks it up when the button
    // is made.
    const struct
    {
        const char *text;
        const char *picture;
    } colors[] = {{QT_TR_NOOP("彩色模式"), ":/scanner/scanner/colorMode1.svg"},
                  {QT_TR_NOOP("印章模式"), ":/scanner/scanner/colorMode2.svg"},
                  {QT_TR_NOOP("黑白模式"), ":/scanner/scanner/colorMode3.svg"},
                  {QT_TR_NOOP("灰度模式"), ":/scanner/scanner/colorMode4.svg"}};
    const struct
    {
        const char *text;
        const char *picture;
    } modes[] = {{QT_TR_NOOP("文档模式"), ":/scanner/scanner/document1.svg"},
                 {QT_TR_NOOP("书籍模式"), ":/scanner/scanner/book1.svg"},
                 {QT_TR_NOOP("选区扫描"), ":/scanner/scanner/selection1.svg"},
                 {QT_TR_NOOP("证件模式"), ":/scanner/scanner/certificate1.svg"},
                 {QT_TR_NOOP("原图模式"), ":/scanner/scanner/original1.svg"}};

    // Two separate groups, so that choosing a colour mode does not uncheck the scan mode. A group
    // does not own its buttons; the bar does, as their parent.
    m_colorGroup = new QButtonGroup(this);
    m_colorGroup->setExclusive(true);
    QList<ITextIconButton *> colorButtons;
    for (int id = 0; id < 4; ++id) {
        ITextIconButton *b = CreateButton(id, tr(colors[id].text), QString::fromLatin1(colors[id].picture),
                                          QSize(95, 100), true, Qt::ToolButtonTextUnderIcon, 8, 16, this);
        m_colorGroup->addButton(b, id);
        colorButtons << b;
    }
    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->setExclusive(true);
    QList<ITextIconButton *> modeButtons;
    // The numbering continues after the colour buttons, hence the table index id - 4: id 6 takes
    // modes[2].
    for (int id = 4; id <= 8; ++id) {
        ITextIconButton *b = CreateButton(id, tr(modes[id - 4].text), QString::fromLatin1(modes[id - 4].picture),
                                          QSize(175, 45), true, Qt::ToolButtonTextBesideIcon, 25, 16, this);
        m_modeGroup->addButton(b, id);
        modeButtons << b;
    }

    ITextIconButton *scan = CreateButton(10, tr("扫描"), QStringLiteral(":/utils/utils/scanner1.svg"),
                                         QStringLiteral(":/utils/utils/scanner2.svg"),
                                         QStringLiteral(":/utils/utils/scanner3.svg"), QSize(75, 100), false,
                                         Qt::ToolButtonTextUnderIcon, 0, 16, this);
    // A disabled button ignores its shortcut, so Space cannot start a scan while one runs.
    scan->setShortcut(QKeySequence(QStringLiteral("Space")));
    IIToolButton *scanType = CreateButton(11, tr("扫描方式"), QStringLiteral(":/utils/utils/drop1.svg"),
                                          QStringLiteral(":/utils/utils/drop2.svg"),
                                          QStringLiteral(":/utils/utils/drop3.svg"), QSize(30, 30), false, true,
                                          this);

    IIToolButton *submit = CreateButton(12, tr("提交"), QSize(175, 35), IIToolButton::RADIUS_ALL, false, this);
    // Starts disabled, and nothing in this class enables it.
    submit->setEnabled(false);
    // Decided once, at construction. While hidden, the button takes no room in the layout.
    submit->setVisible(g_twain_app);

    // The ids share one number space: an out-of-range setting must not check the other group.
    if (g_scanner_color_mode >= ICOLOR_MODE_COLOR && g_scanner_color_mode <= ICOLOR_MODE_GRAY)
        setButtonChecked(int(g_scanner_color_mode), true);
    // The setting is used directly as a button identifier, so the enumerators have to agree with
    // the identifiers given to the buttons above.
    if (g_scanner_mode >= ISCANNER_MODE_DOCUMENT && g_scanner_mode <= ISCANNER_MODE_ORIGINAL)
        setButtonChecked(int(g_scanner_mode), true);

    auto *colorGrid = new QGridLayout;
    colorGrid->setContentsMargins(0, 0, 0, 0);
    colorGrid->setVerticalSpacing(barScaled(20));
    colorGrid->addWidget(colorButtons[0], 0, 0);
    colorGrid->addWidget(colorButtons[1], 0, 1);
    colorGrid->addWidget(colorButtons[2], 1, 0);
    colorGrid->addWidget(colorButtons[3], 1, 1);

    auto *scanRow = new QHBoxLayout;
    scanRow->setSpacing(0);
    scanRow->addStretch();
    scanRow->addWidget(scan);
    scanRow->addWidget(scanType);
    scanRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(barScaled(25), barScaled(10), barScaled(25), barScaled(50));
    layout->setSpacing(0);
    layout->addWidget(colorLabel);
    layout->addWidget(separator(this));
    layout->addSpacing(barScaled(20));
    layout->addLayout(colorGrid);
    layout->addSpacing(barScaled(20));
    layout->addLayout(modeRow);
    layout->addWidget(separator(this));
    for (ITextIconButton *b : qAsConst(modeButtons))
        layout->addWidget(b);
    layout->addWidget(IIHLine(2, Qt::black, this));
    layout->addSpacing(barScaled(30));
    layout->addLayout(scanRow);
    layout->addWidget(submit);
    adjustSize();
}
