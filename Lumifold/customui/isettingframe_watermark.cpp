// The watermark page: on or off, date and text, font, size, colour, transparency and position.
#include "isettingframe.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "customui/icustomslider.h"
#include "customui/itexticonbutton.h"
#include "customui/watermarkpreview.h"
#include "iglobals.h"

namespace {

// The steps widen as the sizes grow: 10 to 20 by one, 22 to 40 by two, 44 to 60 by four, which
// makes 26 entries. Sizes such as 21 or 42 are not offered.
QStringList fontSizes()
{
    QStringList sizes;
    for (int s = 10; s <= 20; ++s)
        sizes << QString::number(s);
    for (int s = 22; s <= 40; s += 2)
        sizes << QString::number(s);
    for (int s = 44; s <= 60; s += 4)
        sizes << QString::number(s);
    return sizes;
}

} // namespace

// Each control is loaded from its global before its signal is connected, so building the page does
// not write settings back or refresh the preview. The controls below the enable button are
// gathered in m_watermarkArea, so they can be switched on and off together.
QWidget *ISettingFrame::CreateWatermarkWidget()
{
    auto *page = new QWidget;
    ITextIconButton *enable = CreateButtonx(14, tr("使用水印"), QSize(300, 20), 8);
    ITextIconButton *date = CreateButtonx(15, tr("添加日期"), QSize(300, 20), 8);
    ITextIconButton *words = CreateButtonx(16, tr("添加文字"), QSize(300, 20), 8);
    enable->setChecked(g_watermark_enable);
    date->setChecked(g_watermark_date_enable);
    words->setChecked(g_watermark_words_enable);

    auto *text = IILineEdit(g_watermark_content, page);
    text->setPlaceholderText(tr("请输入水印文本内容"));
    text->setFixedHeight(int(26 * IGSQUARERATE));
    text->setStyleSheet(
        QStringLiteral("border:1px solid gray;color:rgb(100,100,100);border-radius:%1px;").arg(2 * IGSQUARERATE));

    const QFont font = IIFont(12, QFont::Normal);
    const QSize boxSize(int(72 * IGSQUARERATE), int(26 * IGSQUARERATE));
    QComboBox *sizeBox = IIComboBox(fontSizes(), 25, font, 25, font, page);
    sizeBox->setFixedSize(boxSize);
    // Selected by text, not by index, so the list can change without touching the stored value. In
    // a box that is not editable, a text missing from the list leaves the selection as it was.
    sizeBox->setCurrentText(QString::number(g_watermark_font_point));
    QComboBox *nameBox = IIComboBox(QFontDatabase().families(), 25, font, 25, font, page);
    nameBox->setFixedSize(boxSize);
    nameBox->setCurrentText(g_watermark_font_name);

    m_colorButton = new QToolButton(page);
    m_colorButton->setFixedSize(int(40 * IGSQUARERATE), int(26 * IGSQUARERATE));
    styleColorButton();

    connect(sizeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ISettingFrame::slSizeCurrentIndexChanged);
    connect(nameBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ISettingFrame::slNameCurrentIndexChanged);
    connect(text, &QLineEdit::textChanged, this, &ISettingFrame::onWatermarkTextChanged);
    connect(m_colorButton, &QToolButton::clicked, this, &ISettingFrame::pickWatermarkColor);

    // The frame is only the first parent. Adding previewRow to the layout of m_watermarkArea moves
    // the preview into that area.
    m_watermarkPreview = new WatermarkPreview(this);

    auto *settingsRow = new QHBoxLayout;
    settingsRow->addWidget(text);
    settingsRow->addWidget(nameBox);
    settingsRow->addWidget(sizeBox);
    settingsRow->addWidget(m_colorButton);
    settingsRow->addSpacing(int(10 * IGSQUARERATE));

    // Ties a slider's label to the global it edits, so one loop can build and connect all three.
    struct SliderSetting
    {
        QString label;
        int *global;
    };
    const SliderSetting sliders[] = {{tr("透明度"), &g_watermark_content_transparent},
                                     {QStringLiteral("X"), &g_watermark_content_x},
                                     {QStringLiteral("Y"), &g_watermark_content_y}};
    auto *form = new QFormLayout;
    form->setSpacing(0);
    form->setFormAlignment(Qt::AlignBottom);
    for (const SliderSetting &s : sliders) {
        auto *slider = new ICustomSlider(Qt::Horizontal, 1, page);
        slider->setRange(0, 100);
        slider->setValue(*s.global, true, true);
        // The pointer is copied out of the table because the table is gone when the function
        // returns, while the lambda runs later. The global it points to lives on.
        int *global = s.global;
        connect(slider, &ICustomSlider::sgValueChanged, this, [this, global](int value) {
            *global = value;
            refreshPreview();
        });
        form->addRow(IILabel(s.label, page), slider);
    }

    auto *previewRow = new QHBoxLayout;
    previewRow->addWidget(m_watermarkPreview);
    previewRow->addSpacing(int(5 * IGSQUARERATE));
    previewRow->addLayout(form);

    m_watermarkArea = new QWidget(page);
    // Layouts hand their widgets to the widget they belong to, so disabling this area also
    // disables the date and text buttons, the fields and the sliders. The enable button goes into
    // the page's own layout and stays usable.
    m_watermarkArea->setEnabled(g_watermark_enable);
    auto *area = new QVBoxLayout(m_watermarkArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(int(15 * IGSQUARERATE));
    area->addWidget(date);
    area->addWidget(words);
    area->addLayout(settingsRow);
    area->addLayout(previewRow);
    area->addStretch();

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(enable);
    layout->addSpacing(int(15 * IGSQUARERATE));
    layout->addWidget(m_watermarkArea);
    layout->addStretch();
    return page;
}

// The box comes from sender(), so a direct call, outside a signal, does nothing. The index is
// ignored because the entry's text is itself the size: "24" is stored as 24. Choosing the current
// size again skips the refresh.
void ISettingFrame::slSizeCurrentIndexChanged(int)
{
    auto *box = qobject_cast<QComboBox *>(sender());
    if (!box)
        return;
    const int size = box->currentText().toInt();
    if (size == g_watermark_font_point)
        return;
    g_watermark_font_point = size;
    refreshPreview();
}

// The same sender() rule as for the size: only a name that differs from the stored one is written
// and redrawn.
void ISettingFrame::slNameCurrentIndexChanged(int)
{
    auto *box = qobject_cast<QComboBox *>(sender());
    if (!box || box->currentText() == g_watermark_font_name)
        return;
    g_watermark_font_name = box->currentText();
    refreshPreview();
}

// Runs on every edit, so the preview follows the typing.
void ISettingFrame::onWatermarkTextChanged(const QString &text)
{
    g_watermark_content = text;
    refreshPreview();
}

void ISettingFrame::pickWatermarkColor()
{
    const QColor color = hooks().chooseColor(QColor(g_watermark_font_color), this);
    // An invalid colour means the dialog was cancelled. The comparison is between texts in the
    // form name() gives, so pure red is "#ff0000"; an alpha value from the dialog is not kept.
    if (!color.isValid() || color.name() == g_watermark_font_color)
        return;
    g_watermark_font_color = color.name();
    styleColorButton();
    refreshPreview();
}

// Needs m_colorButton to exist, so the page creates the button before the first call. Later calls
// follow a change of g_watermark_font_color.
void ISettingFrame::styleColorButton()
{
    m_colorButton->setStyleSheet(
        QStringLiteral("border:none;background-color:%1;border-radius:4px").arg(g_watermark_font_color));
}

// The preview pointer is null until the watermark page has been built; a call before that does
// nothing.
void ISettingFrame::refreshPreview()
{
    if (m_watermarkPreview)
        m_watermarkPreview->refresh();
}
