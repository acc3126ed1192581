/*
 * Lets the user choose the OCR languages: a first one, a second one, both together, or entries of
 * a full list. Buttons 0, 1 and 2 stand for first, second and pair, and list entry i has id i + 3.
 * Each button carries its language code in the "lang" property, and ocrLang() collects that from
 * the checked ones. A change in a combo box goes through languageChanged(), which keeps the shared
 * g_ocr_lang1 and g_ocr_lang2, the accepted names and the button properties in step.
 */
#include "iocrlangwidget.h"

#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include "customui/itexticonbutton.h"
#include "customui/iwidgetfactory.h"
#include "iglobals.h"

namespace {

// Drops the fraction: at a scale of 1.25, rated(18) is 22, not 22.5.
int rated(double n) { return int(n * IGSQUARERATE); }

} // namespace

IOcrLangWidget::IOcrLangWidget(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    // Has to run before CreateUI(), which fills the boxes and the list from m_languages.
    InitLanguage();
    CreateUI();
    setBackgroundColor(QColor(0, 0, 0, 150));
}

// Each entry is a pair {code, shown name}. The code is never translated, as it is compared with
// the stored globals; the name is. The order here fixes the button ids: English, entry 0, gets id
// 3.
void IOcrLangWidget::InitLanguage()
{
    m_languages << QStringList{QStringLiteral("English"), tr("English")}
                << QStringList{QStringLiteral("ChinesePRC"), tr("Chinese")};
    // For these the code is also the source text for translation, unlike "ChinesePRC", which is
    // shown as "Chinese".
    const char *const same[] = {
        QT_TR_NOOP("Bashkir"),
        QT_TR_NOOP("Catalan"),
        QT_TR_NOOP("Croatian"),
        QT_TR_NOOP("Czech"),
        QT_TR_NOOP("Danish"),
        QT_TR_NOOP("Dutch"),
        QT_TR_NOOP("Finnish"),
        QT_TR_NOOP("French"),
        QT_TR_NOOP("German"),
        QT_TR_NOOP("Greek"),
        QT_TR_NOOP("Italian"),
        QT_TR_NOOP("Indonesian"),
        QT_TR_NOOP("Latvian"),
        QT_TR_NOOP("Polish"),
        QT_TR_NOOP("Russian"),
        QT_TR_NOOP("Slovak"),
        QT_TR_NOOP("Spanish"),
        QT_TR_NOOP("Swedish"),
        QT_TR_NOOP("Tatar"),
        QT_TR_NOOP("Turkish"),
        QT_TR_NOOP("Ukrainian"),
        QT_TR_NOOP("Japanese"),
        QT_TR_NOOP("Korean"),
    };
    for (const char *code : same)
        m_languages << QStringList{QString::fromLatin1(code), tr(code)};
}

// flag becomes the button's id; lang holds one code, or two joined by a comma for the pair button.
ITextIconButton *IOcrLangWidget::NewButton(QVariant flag, const QString &lang, const QString &text)
{
    ITextIconButton *b = CreateButton(flag, text, QStringLiteral(":/utils/utils/point1.svg"),
                                      QStringLiteral(":/utils/utils/point3.svg"),
                                      QStringLiteral(":/utils/utils/point4.svg"), QSize(120, 20), true,
                                      Qt::ToolButtonTextBesideIcon, 18, 16);
    b->setProperty("lang", lang);
    // Ids from 3 up lie on the list's near-white ground and get a dark colour; the pair button, id
    // 2, keeps its default.
    if (flag.toInt() > 2)
        b->setNormalColor(Qt::darkGray);
    return b;
}

void IOcrLangWidget::CreateListWidget()
{
    m_listWidget = new QListWidget(this);
    m_listWidget->setFixedSize(rated(160), rated(300));
    m_listWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setStyleSheet(QStringLiteral("QListWidget{border:none; color:black; "
                                               "background-color:rgb(250,250,250);}"
                                               "QListWidget::Item{margin:0px,%1px,0px,%1px;}"
                                               "QListWidget::Item:hover{background:skyblue; }")
                                    .arg(10 * IGSQUARERATE));
    // Rounded up, then made even, so the handle's radius is exactly half the width: at a scale of
    // 1.1, 8.8 becomes 9, then 10, with a radius of 5.
    int width = int(std::ceil(8 * IGSQUARERATE));
    width += width % 2;
    m_listWidget->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:%1px;background:transparent;margin:0px;border:none;}"
                       "QScrollBar::handle:vertical{background:rgb(180,180,180);border-radius:%2px;"
                       "min-height:%3px;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}")
            .arg(width)
            .arg(width / 2)
            .arg(20 * IGSQUARERATE));
}

void IOcrLangWidget::CreateListItem(QWidget *button)
{
    auto *item = new QListWidgetItem(m_listWidget);
    // The item is only a holder: the choice lives in the checked state of the button set on it,
    // not in the list's selection.
    item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    item->setSizeHint(QSize(rated(40), rated(30)));
    m_listWidget->setItemWidget(item, button);
}

void IOcrLangWidget::CreateUI()
{
    const QFont font = IIFont(12, QFont::Normal);
    m_firstBox = IIComboBox({}, 20, font, 20, font, this);
    m_secondBox = IIComboBox({}, 20, font, 20, font, this);
    CreateListWidget();

    // Filling the boxes before they are connected: the rules must not run on the first entries.
    for (int i = 0; i < m_languages.size(); ++i) {
        const QString &code = m_languages.at(i).at(0);
        const QString &name = m_languages.at(i).at(1);
        CreateListItem(NewButton(i + 3, code, name));
        for (QComboBox *box : {m_firstBox, m_secondBox}) {
            // The code travels as the entry's data, from where languageChanged() reads it back.
            box->addItem(name, code);
            box->setItemData(box->count() - 1, QColor(100, 100, 100), Qt::ForegroundRole);
        }
        // The stored codes pick the starting entries. The shown names are kept as well, because
        // the later change rules compare names, not codes.
        if (code == g_ocr_lang1) {
            m_firstBox->setCurrentIndex(i);
            m_firstName = name;
        }
        if (code == g_ocr_lang2) {
            m_secondBox->setCurrentIndex(i);
            m_secondName = name;
        }
    }

    // Buttons 0 and 1 have no text, since the box beside each shows its language; a change only
    // has to rewrite "lang".
    IIToolButton *first = CreateButton(0, QString(), QStringLiteral(":/utils/utils/point1.svg"),
                                       QStringLiteral(":/utils/utils/point3.svg"),
                                       QStringLiteral(":/utils/utils/point4.svg"), QSize(16, 16), true, true);
    first->setProperty("lang", g_ocr_lang1);
    IIToolButton *second = CreateButton(1, QString(), QStringLiteral(":/utils/utils/point1.svg"),
                                        QStringLiteral(":/utils/utils/point3.svg"),
                                        QStringLiteral(":/utils/utils/point4.svg"), QSize(16, 16), true, true);
    second->setProperty("lang", g_ocr_lang2);
    ITextIconButton *pair = NewButton(2, g_ocr_lang1 + QLatin1Char(',') + g_ocr_lang2,
                                      g_ocr_lang1 + QLatin1Char('+') + g_ocr_lang2);
    // Replaces the codes in the text with the shown names: untranslated, "English+Chinese" stands
    // over the codes "English,ChinesePRC".
    pair->setTextx(m_firstName + QLatin1Char('+') + m_secondName);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(rated(20), rated(20), rated(20), rated(20));
    auto *row1 = new QHBoxLayout;
    row1->addWidget(first);
    row1->addSpacing(rated(18));
    row1->addWidget(m_firstBox);
    layout->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(second);
    row2->addSpacing(rated(18));
    row2->addWidget(m_secondBox);
    layout->addLayout(row2);
    layout->addWidget(pair);
    layout->addSpacing(rated(20));
    layout->addWidget(IILabel(tr("请选择语言"), QColor(221, 221, 221), this));
    layout->addWidget(m_listWidget);
    adjustSize();

    connect(m_firstBox, &QComboBox::currentTextChanged, this, [this](const QString &t) { languageChanged(true, t); });
    connect(m_secondBox, &QComboBox::currentTextChanged, this,
            [this](const QString &t) { languageChanged(false, t); });
    // Direct, so the checked states are settled before the emission returns.
    connect(this, &IBaseFrame::sgButtonClick, this, &IOcrLangWidget::buttonClicked, Qt::DirectConnection);
}

void IOcrLangWidget::updatePairButton()
{
    // The cast relies on id 2 having been made by NewButton(). Call this after both the name and
    // the code have changed, as the text comes from the names and the property from the globals.
    auto *pair = static_cast<ITextIconButton *>(button(2));
    pair->setTextx(m_firstName + QLatin1Char('+') + m_secondName);
    pair->setProperty("lang", g_ocr_lang1 + QLatin1Char(',') + g_ocr_lang2);
}

// The box already shows the new text when this runs, while own and other still hold the accepted
// names.
void IOcrLangWidget::languageChanged(bool first, const QString &text)
{
    QComboBox *box = first ? m_firstBox : m_secondBox;
    QString &own = first ? m_firstName : m_secondName;
    const QString &other = first ? m_secondName : m_firstName;
    // The two languages may not be the same.
    if (text == other) {
        // With English first and Chinese second, picking Chinese in the first box puts it back to
        // English. That emits the signal again, and the nested call ends at the next test because
        // the text equals own.
        box->setCurrentText(own);
        return;
    }
    if (text == own)
        return;
    own = text;
    // A reference like own, so the assignment below writes the global itself, before
    // updatePairButton() reads it.
    QString &code = first ? g_ocr_lang1 : g_ocr_lang2;
    code = box->currentData().toString();
    button(first ? 0 : 1)->setProperty("lang", code);
    updatePairButton();
}

// List languages may be checked together, so a click there clears only buttons 0 to 2. A click on
// one of those three clears every other button.
void IOcrLangWidget::buttonClicked(bool checked, QVariant flag)
{
    const int id = flag.toInt();
    if (id > 2) {
        for (int i = 0; i <= 2; ++i)
            setButtonChecked(i, false);
        return;
    }
    if (!checked) {
        // A second click on the chosen kind would leave none chosen.
        setButtonChecked(id, true);
        return;
    }
    // The last list entry, size() - 1, has id size() + 2: with 25 languages the ids run from 0 to
    // 27.
    for (int i = 0; i <= m_languages.size() + 2; ++i)
        if (i != id)
            setButtonChecked(i, false);
}

void IOcrLangWidget::initData()
{
    // Several list languages may be checked, so all are cleared before the first language becomes
    // the choice.
    for (const auto &entry : m_buttonMap)
        entry.second->setChecked(false);
    setButtonChecked(0, true);
}

// The pair button and two checked list languages give the same form, such as "English,ChinesePRC".
// The result is empty when no button is checked.
QString IOcrLangWidget::ocrLang() const
{
    QStringList codes;
    for (const auto &entry : m_buttonMap)
        if (entry.second->isChecked())
            codes << entry.second->property("lang").toString();
    return codes.join(QLatin1Char(','));
}
