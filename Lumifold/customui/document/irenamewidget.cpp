/*
 * Builds a form for a name prefix, a first number and a numbering mode, and hands the three back
 * as strings. The global naming settings fill both fields at construction and again on each show,
 * so edits do not survive hiding and showing the page. nameData() reads the widgets live and
 * therefore has to be called before the next show.
 */
#include "irenamewidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include "customui/itexticonbutton.h"
#include "customui/iwidgetfactory.h"
#include "iglobals.h"

IRenameWidget::IRenameWidget(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setBackgroundColor(QColor(69, 70, 75));
}

void IRenameWidget::CreateUI()
{
    // Scales a design size to the screen factor and cuts it to whole pixels.
    const auto rate = [](double n) { return int(n * IGSQUARERATE); };
    const QString fieldStyle =
        QStringLiteral("border:1px solid gray;background:rgb(50,50,50);color:white;border-radius:%1px;")
            .arg(2 * IGSQUARERATE);
    const auto field = [&](const QString &text, int length) {
        auto *edit = new QLineEdit(text, this);
        edit->setFont(IIFont(12, QFont::Normal));
        edit->setMaxLength(length);
        edit->setFixedSize(rate(60), rate(26));
        edit->setAlignment(Qt::AlignCenter);
        edit->setStyleSheet(fieldStyle);
        return edit;
    };
    m_prefix = field(g_file_name1, 6);
    // Typing is held to a letter followed by letters or hyphens: "ab-" passes, "a1" and "-ab" do
    // not. Text set by code is not rejected by a validator.
    m_prefix->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^[a-zA-Z][a-zA-Z-]*$"), Qt::CaseSensitive), m_prefix));
    m_number = field(g_file_name2, 4);
    m_number->setValidator(new QIntValidator(1, 9999, m_number));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_prefix);
    nameRow->addWidget(IILabel(QStringLiteral("+"), Qt::white, IIFont(12, QFont::Normal), this));
    nameRow->addWidget(m_number);
    nameRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(rate(20), rate(20), rate(20), rate(20));
    layout->setSpacing(rate(22));
    layout->addWidget(IILabel(tr("文件名:"), QColor(221, 221, 221), IIFont(12, QFont::Normal), this));
    layout->addLayout(nameRow);

    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    const QString texts[] = {tr("自增"), tr("偶数"), tr("奇数")};
    for (int id = 0; id < 3; ++id) {
        ITextIconButton *b = CreateButton(id, texts[id], QStringLiteral(":/utils/utils/point1.svg"),
                                          QStringLiteral(":/utils/utils/point3.svg"),
                                          QStringLiteral(":/utils/utils/point4.svg"), QSize(80, 20), true,
                                          Qt::ToolButtonTextBesideIcon, 18, 16);
        // The loop index is both button id and group id, so checkedId() in nameData() yields the
        // mode number directly.
        m_modes->addButton(b, id);
        layout->addWidget(b, 0, Qt::AlignLeft);
    }
    m_modes->button(0)->setChecked(true);
    layout->addStretch();
    // Apply stays out of the exclusive group, so clicking it leaves the chosen mode checked.
    layout->addWidget(CreateButton(4, tr("应用"), QSize(110, 28), QColor(85, 99, 119)), 0, Qt::AlignHCenter);
    adjustSize();
}

void IRenameWidget::initData()
{
    m_prefix->setText(g_file_name1);
    m_number->setText(g_file_name2);
    setButtonChecked(0, true);
}

QStringList IRenameWidget::nameData() const
{
    const QString prefix = m_prefix->text();
    const QString number = m_number->text();
    // With an empty prefix, "20" in the number field and the second mode checked, the result is
    // {g_file_name1, "20", "1"}.
    return {prefix.isEmpty() ? g_file_name1 : prefix, number.isEmpty() ? g_file_name2 : number,
            QString::number(m_modes->checkedId())};
}

void IRenameWidget::showEvent(QShowEvent *event)
{
    initData();
    IBaseFrame::showEvent(event);
}
