/*
 * Collects the size, resolution, colour, alignment and fit of a background page and reports them
 * as one string list. A paper choice writes the two size fields, and their change handlers lead on
 * to the report; the other boxes and the colour go to doDataChange() directly. That method fills
 * in missing sizes before it emits. initData() mutes reports through m_report while it resets the
 * form, then asks for one itself.
 */
#include "iunifiedformatwidget.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "customui/iitoolbutton.h"
#include "customui/iwidgetfactory.h"
#include "iglobals.h"

namespace {

// Width and height in millimetres of the papers in the paper box's order; the last is custom.
const char *const kPaperSizes[][2] = {{"420", "297"}, {"297", "420"}, {"297", "210"}, {"210", "297"}, {"210", "297"}};

// Text that is not a number also counts as zero, since toInt() returns 0 on failure; so does
// "000".
bool isZeroText(const QString &t) { return t.isEmpty() || t == QLatin1String("0") || t.toInt() == 0; }

} // namespace

IUnifiedFormatWidget::IUnifiedFormatWidget(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setBackgroundColor(QColor(69, 70, 75));
}

void IUnifiedFormatWidget::CreateUI()
{
    const auto rate = [](double n) { return int(n * IGSQUARERATE); };
    const auto combo = [&](const QStringList &items) {
        return IIComboBoxBlack(items, 12, IIFont(10, QFont::Normal), 25, IIFont(10, QFont::Normal), this);
    };
    m_paper = combo({tr("A3-横向"), tr("A3-纵向"), tr("A4-横向"), tr("A4-纵向"), tr("自定义")});
    m_dpi = combo({"72", "96", "150", "200", "250", "300", "350"});
    m_adjust = combo({tr("不变"), tr("最大化"), tr("铺满")});
    m_vertical = combo({tr("上边缘对齐"), tr("居中"), tr("下边缘对齐")});
    m_horizontal = combo({tr("左对齐"), tr("居中"), tr("右对齐")});

    m_colour = new QToolButton(this);
    m_colour->setFixedHeight(rate(16));
    m_colour->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The colour name is kept as a property because formatData() needs it back as text and the
    // style sheet only paints it. Both have to be changed together.
    m_colour->setProperty("color", QColor(Qt::white).name());
    m_colour->setStyleSheet(QStringLiteral("border:none;background-color:white;border-radius:4px"));

    const auto sizeField = [&](const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setFont(IIFont(8, QFont::Normal));
        edit->setMaxLength(3);
        edit->setAlignment(Qt::AlignCenter);
        // An unfinished entry such as "50" lies below the range but is still accepted while
        // typing, so the change handlers can see values under 100.
        edit->setValidator(new QIntValidator(100, 500, edit));
        edit->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid gray;background:rgb(50,50,50);color:white;"
                                           "border-radius:%1px;}QLineEdit:disabled{background:rgb(80,80,80);}")
                                .arg(2 * IGSQUARERATE));
        return edit;
    };
    m_width = sizeField(QStringLiteral("210"));
    m_height = sizeField(QStringLiteral("297"));
    const auto small = [&](const QString &text) {
        return IILabel(text, QColor(221, 221, 221), IIFont(8, QFont::Normal), this);
    };
    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(rate(5));
    sizeRow->addWidget(small(tr("宽:")));
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(small(tr("毫米")));
    sizeRow->addWidget(small(tr("高:")));
    sizeRow->addWidget(m_height);
    sizeRow->addWidget(small(tr("毫米")));

    const auto label = [&](const QString &text) { return IILabel(text, QColor(221, 221, 221), this); };
    const auto heading = [&](const QString &text) { return IILabel(text, QColor(237, 132, 15), this); };
    auto *grid = new QGridLayout;
    grid->addWidget(heading(tr("背景页设置:")), 0, 0, 1, 2);
    grid->addWidget(label(tr("幅面")), 1, 0);
    grid->addWidget(m_paper, 1, 1);
    grid->addLayout(sizeRow, 2, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("DPI")), 3, 0);
    grid->addWidget(m_dpi, 3, 1);
    grid->addWidget(label(tr("颜色")), 4, 0);
    grid->addWidget(m_colour, 4, 1);
    grid->addWidget(heading(tr("内容页与背景页:")), 5, 0, 1, 2);
    grid->addWidget(label(tr("垂直对齐")), 6, 0);
    grid->addWidget(m_vertical, 6, 1);
    grid->addWidget(label(tr("水平对齐")), 7, 0);
    grid->addWidget(m_horizontal, 7, 1);
    grid->addWidget(label(tr("调整适应:")), 8, 0);
    grid->addWidget(m_adjust, 8, 1);

    IIToolButton *apply = CreateButton(0, tr("应用"), QSize(80, 24), QColor(85, 99, 119));
    apply->setFont(IIFont(10, QFont::Normal));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(rate(5));
    layout->addLayout(grid);
    layout->addSpacing(rate(10));
    layout->addWidget(apply, 0, Qt::AlignHCenter);
    adjustSize();

    // The dialog opens on white whatever colour is set, and returns an invalid colour when
    // cancelled, which setPaperColour() handles.
    connect(m_colour, &QToolButton::clicked, this,
            [this] { setPaperColour(QColorDialog::getColor(Qt::white, nullptr, QString())); });
    // The handlers are connected after the boxes and fields have received their first contents, so
    // building the form reports nothing.
    connect(m_width, &QLineEdit::textChanged, this, &IUnifiedFormatWidget::widthChanged);
    connect(m_height, &QLineEdit::textChanged, this, &IUnifiedFormatWidget::heightChanged);
    // Apply bypasses doDataChange() and m_report; the empty list is how a receiver tells it from a
    // change of setting.
    connect(apply, &QAbstractButton::clicked, this, [this] { emit sgFormatDataChange({}); });
    connect(m_paper, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &IUnifiedFormatWidget::slA4CurrentIndexChanged);
    connect(m_dpi, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &IUnifiedFormatWidget::slDpiCurrentIndexChanged);
    connect(m_adjust, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &IUnifiedFormatWidget::slAdjustCurrentIndexChanged);
    connect(m_vertical, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &IUnifiedFormatWidget::slVerticalCurrentIndexChanged);
    connect(m_horizontal, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &IUnifiedFormatWidget::slHorizontalCurrentIndexChanged);
    // The size fields start locked; slA4CurrentIndexChanged() opens them for the custom entry,
    // index 4, alone.
    m_width->setEnabled(false);
    m_height->setEnabled(false);
}

QStringList IUnifiedFormatWidget::formatData() const
{
    // Receivers depend on this order. Sizes, resolution and colour travel as text, the last three
    // as box indexes: the defaults give {"210", "297", "300", "#ffffff", "1", "1", "0"}.
    return {m_width->text(),
            m_height->text(),
            m_dpi->currentText(),
            m_colour->property("color").toString(),
            QString::number(m_vertical->currentIndex()),
            QString::number(m_horizontal->currentIndex()),
            QString::number(m_adjust->currentIndex())};
}

void IUnifiedFormatWidget::slA4CurrentIndexChanged(int index)
{
    m_width->setEnabled(index == 4);
    m_height->setEnabled(index == 4);
    // A combo box without a selection gives -1, which must not reach the five-row table. The
    // fields are already locked by then.
    if (index < 0 || index > 4)
        return;
    // The width goes first so that a report raised by the height carries both new values. From A4
    // portrait to A3 portrait, 297 is written without a report, then 420 reports 297 x 420.
    m_width->setText(QString::fromLatin1(kPaperSizes[index][0]));
    m_height->setText(QString::fromLatin1(kPaperSizes[index][1]));
}

// A width typed in custom mode is reported; a paper choice reports when its height changes, or
// its width for the papers whose width tells them apart.
void IUnifiedFormatWidget::widthChanged(const QString &text)
{
    if (isZeroText(text))
        return;
    const int paper = m_paper->currentIndex();
    // textChanged stays silent when the text is the same. Going from A4 portrait to A3 landscape
    // keeps the height at 297, so without the test for 420 that choice would go unreported; the
    // test for 210 covers the way back.
    if (paper == 4 || (paper == 0 && text == QLatin1String("420")) || (paper == 3 && text == QLatin1String("210")))
        doDataChange();
}

// No paper test is needed here: a changed height is either typed in custom mode or the second
// write of a paper choice.
void IUnifiedFormatWidget::heightChanged(const QString &text)
{
    if (!isZeroText(text))
        doDataChange();
}

void IUnifiedFormatWidget::slDpiCurrentIndexChanged(int) { doDataChange(); }
void IUnifiedFormatWidget::slAdjustCurrentIndexChanged(int) { doDataChange(); }
void IUnifiedFormatWidget::slVerticalCurrentIndexChanged(int) { doDataChange(); }
void IUnifiedFormatWidget::slHorizontalCurrentIndexChanged(int) { doDataChange(); }

void IUnifiedFormatWidget::setPaperColour(const QColor &colour)
{
    // A cancelled dialog skips the change but still reaches the report below, which then repeats
    // the current setting.
    if (colour.isValid()) {
        m_colour->setProperty("color", colour.name());
        m_colour->setStyleSheet(
            QStringLiteral("border:none;background-color:%1;border-radius:4px").arg(colour.name()));
    }
    doDataChange();
}

void IUnifiedFormatWidget::doDataChange()
{
    const QStringList data = formatData();
    // In custom mode, writing "100" fires widthChanged(), which calls this method again, so the
    // outer call returns and leaves the report to the inner one. With both fields empty, the width
    // is filled, the inner call fills the height, and the innermost call reports 100 x 100.
    if (m_width->text().toInt() == 0) {
        m_width->setText(QStringLiteral("100"));
        return;
    }
    if (m_height->text().toInt() == 0) {
        m_height->setText(QStringLiteral("100"));
        return;
    }
    if (m_report)
        emit sgFormatDataChange(data);
}

void IUnifiedFormatWidget::initData()
{
    // Each index that changes below runs its handler; muting them keeps half-reset settings from
    // being sent.
    m_report = false;
    // Moving to index 3 writes 210 x 297 and locks the fields. If it is already selected no signal
    // fires, but the locked fields cannot have been typed in since.
    m_paper->setCurrentIndex(3);
    // Index 5 is the entry "300", so reordering the list in CreateUI() would change the default.
    m_dpi->setCurrentIndex(5);
    m_adjust->setCurrentIndex(0);
    m_vertical->setCurrentIndex(1);
    m_horizontal->setCurrentIndex(1);
    m_colour->setProperty("color", QStringLiteral("#ffffff"));
    m_colour->setStyleSheet(QStringLiteral("border:none;background-color:%1;border-radius:4px").arg("#ffffff"));
    m_report = true;
    // The explicit call is needed because the muted handlers sent nothing, and on an untouched
    // form none of them runs at all.
    doDataChange();
}

void IUnifiedFormatWidget::showEvent(QShowEvent *event)
{
    // Choices from an earlier visit are dropped on each show, and the defaults are reported before
    // the base class handles the event.
    initData();
    IBaseFrame::showEvent(event);
}
