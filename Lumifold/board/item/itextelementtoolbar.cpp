/*
 * Builds the panel that edits a text element on the board and passes each choice on to the current
 * delegate. The delegate is held as a plain QGraphicsItem and cast at each use, so an item that is
 * no text element is simply left alone. Much of the code guards focus: the element's canFocusOut
 * flag is lowered while focus passes through the lists or the palette, so that the edit goes on,
 * and is set back afterwards. The list slots read m_followingDelegate to tell a user's choice from
 * a value copied in by setDelegate.
 */
#include "board/item/itextelementtoolbar.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopWidget>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "board/iboard.h"
#include "board/item/itextelement.h"
#include "customui/icolorpalette.h"
#include "customui/icombobox.h"
#include "customui/itoolbutton.h"
#include "iglobals.h"

ITextElementToolBar::ITextElementToolBar(QGraphicsItem *delegate, ITextElementFrame *frame, IBoard *board,
                                         QWidget *parent)
    : IBaseWidget(parent), m_board(board), m_delegate(delegate), m_frame(frame)
{
    // CreateUI is virtual, but called from a constructor it runs this class's version, even when a
    // derived object is being built.
    CreateUI();
    // Drawn inside the board as a child widget, not as a window of its own.
    setWindowFlags(Qt::WindowStaysOnTopHint);
}

ITextElement *ITextElementToolBar::textElement() const
{
    // The cast gives null for a null delegate as well as for an item of another kind, so one test
    // in a caller covers both.
    return dynamic_cast<ITextElement *>(m_delegate);
}

IToolButton *ITextElementToolBar::button(const QString &id) const
{
    // The ids are the first strings of the icon table in CreateUI, such as "bold"; an id that
    // matches none of them gives null.
    for (IToolButton *b : m_buttons)
        if (b->getButtonFlag().toString() == id)
            return b;
    return nullptr;
}

void ITextElementToolBar::CreateUI()
{
    const double g = GSQUARERATE;
    setMinimumWidth(int(280 * g));
    const QStringList sizes = {"144", "136", "128", "120", "112", "104", "96", "88", "80", "76", "72",
                               "62", "56", "52", "48", "44", "40", "38", "36", "34", "32", "30", "28",
                               "26", "24", "22", "20", "19", "18", "17", "16", "15", "14", "13.5", "13",
                               "12.5", "12", "11.5", "11", "10.5", "10", "9.5", "9", "8.8", "8", "7.5",
                               "7", "6.5", "6", "5", "4", "3"};
    const int dpi = QApplication::desktop() ? QApplication::desktop()->logicalDpiX() : 96;
    const QString family = QStringLiteral("微软雅黑");
    QFont f16(family);
    f16.setWeight(50);
    f16.setItalic(false);
    // The factor 96 / dpi offsets the screen's own point scaling: with g at 1 and 144 dpi, 16
    // becomes 10.67 and is cut to 10. qMax keeps the result at 1 or more, because QFont refuses a
    // point size of zero or less.
    f16.setPointSize(qMax(1, int(96.0 / dpi * 16 * g)));
    QFont f14 = f16;
    f14.setPointSize(qMax(1, int(96.0 / dpi * 14 * g)));

    m_sizeList = IComboBox(sizes, 40, f14, 35, f16, this);
    m_familyList = IComboBox(QFontDatabase().families(), 40, f16, 35, f14, this);
    // Both starting values are set before the change signals are connected below. Connected
    // earlier, they would run the slots and restyle the delegate's text while the toolbar is still
    // being built.
    m_sizeList->setCurrentText(QStringLiteral("36"));
    m_familyList->setCurrentText(ITextElement::defaultFontFamily());

    auto *firstRow = new QHBoxLayout();
    firstRow->addWidget(m_familyList);
    firstRow->addWidget(m_sizeList);

    auto *secondRow = new QHBoxLayout();
    // The order of this table is fixed by the connections below, which reach the buttons by index,
    // and by onTextColor, which takes index 0 as the colour button.
    const QList<QPair<QString, QString>> buttonIcons = {{"color", ":/ui/ui/txtcolor.svg"},
                                                  {"bold", ":/ui/ui/txtbold.svg"},
                                                  {"italic", ":/ui/ui/txtitalic.svg"},
                                                  {"underline", ":/ui/ui/txtunderline.svg"}};
    for (const auto &icon : buttonIcons) {
        auto *b = new IToolButton(icon.first, icon.second, IToolButton::RADIUS_NONE, QSize(30, 30));
        m_buttons.append(b);
        secondRow->addWidget(b);
    }

    auto *column = new QVBoxLayout(this);
    const int margin = int(10 * g);
    column->setContentsMargins(margin, margin, margin, margin);
    column->addLayout(firstRow);
    // The buttons were created without a parent. They become children of the toolbar here, when
    // their row joins a layout that is already installed on it.
    column->addLayout(secondRow);
    adjustSize();

    m_sizeList->installEventFilter(this);
    m_familyList->installEventFilter(this);

    connect(m_buttons.at(0), SIGNAL(clicked()), this, SLOT(onTextColor()));
    connect(m_buttons.at(1), SIGNAL(clicked()), this, SLOT(onTextBold()));
    connect(m_buttons.at(2), SIGNAL(clicked()), this, SLOT(onTextItalic()));
    connect(m_buttons.at(3), SIGNAL(clicked()), this, SLOT(onTextUnderline()));
    connect(m_sizeList, SIGNAL(currentTextChanged(QString)), this, SLOT(onChangeFontSize(QString)));
    connect(m_familyList, SIGNAL(currentTextChanged(QString)), this, SLOT(onChangeFontFamily(QString)));

    m_palette = new IColorPalette(m_board);
    // The leading dot limits the rule to objects whose class is exactly QWidget; subclasses do not
    // match it.
    m_palette->setStyleSheet(
        QStringLiteral(".QWidget{background-color:%1;border-width:1px;border-style:solid;border-radius:10px;"
                       "border-color:%2; }")
            .arg(QColor(250, 250, 250).name(), QColor(230, 230, 230).name()));
    m_palette->setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    m_palette->setAttribute(Qt::WA_TranslucentBackground);
    m_palette->setVisableSlider(false);
    m_palette->hide();
    connect(m_palette, &IColorPalette::sgChangeColor, this,
            [this](const QColor &color, const QColor &) { onPaletteColor(color); });
}

void ITextElementToolBar::onPaletteColor(const QColor &color)
{
    ITextElement *element = textElement();
    // A colour is applied only while the element is selected. Closing the palette next also sets
    // canFocusOut back to true, and then the element is made editable and focused so that typing
    // can continue.
    if (!element || !element->isSelected())
        return;
    setColorPaletteVisible(false);
    element->setDefaultTextColor(color);
    element->setEditable(true);
    element->setFocus(Qt::OtherFocusReason);
}

void ITextElementToolBar::setDelegate(QGraphicsItem *item)
{
    if (!item || item == m_delegate)
        return;
    m_delegate = item;
    ITextElement *element = textElement();
    if (!element)
        return;
    const QFont font = element->font();
    const QString size = QString::number(int(font.pointSizeF()));
    const QString family = font.family();
    const QColor color = element->defaultTextColor();
    // The lists follow the new text without the focus moves of a user's choice: the toolbar is
    // still hidden here, and showing it would take the focus and so end the edit just begun.
    const QScopedValueRollback<bool> following(m_followingDelegate, true);
    // A text the list does not hold leaves it as it is.
    const int sizeIndex = m_sizeList->findText(size);
    if (sizeIndex >= 0)
        m_sizeList->setCurrentIndex(sizeIndex);
    const int familyIndex = m_familyList->findText(family);
    if (familyIndex >= 0)
        m_familyList->setCurrentIndex(familyIndex);
    m_palette->setPaletteColor(color);
}

void ITextElementToolBar::setFrameVisible(const bool &visible)
{
    // The palette is a separate widget, so it does not follow the toolbar's visibility. It is
    // closed whether the toolbar is being shown or hidden.
    setColorPaletteVisible(false);
    setVisible(visible);
}

void ITextElementToolBar::setColorPaletteVisible(const bool &visible)
{
    // With no change to make, the method leaves at once and so leaves canFocusOut alone, which may
    // have been lowered for another reason, such as the pointer being over a list.
    if (!m_palette || visible == m_palette->isVisible())
        return;
    // While the palette is open the element keeps editing as focus moves to it.
    if (ITextElement *element = textElement())
        element->setCanFocusOut(!visible);
    m_palette->setVisible(visible);
}

void ITextElementToolBar::onTextColor()
{
    if (!textElement())
        return;
    // The colour button works as a switch: pressing it with the palette open closes it.
    if (m_palette->isVisible()) {
        setColorPaletteVisible(false);
        return;
    }
    // sender() is null when the slot is called directly instead of through a signal; the palette
    // then lines up with the colour button.
    auto *b = qobject_cast<IToolButton *>(sender());
    if (!b)
        b = m_buttons.at(0);
    const double g = GSQUARERATE;
    // The palette is centred under the button: a 30 wide button and a 200 wide palette give x =
    // -85. With g at 1 and a height of 30, y is 50, which leaves a gap of 20.
    const QPoint local((b->width() - m_palette->width()) / 2, int(b->height() + 20 * g * g));
    const QPoint global = b->mapToGlobal(local);
    QPoint at = m_board ? m_board->mapFromGlobal(global) : global;
    if (m_board) {
        // Under a toolbar that had to go above its text, near the board's bottom edge, the
        // palette opens above the toolbar, as far from it as it would hang below: below it would
        // leave the board or hide the text it colours.
        const QSize room = m_board->size();
        const QRect below(at, m_palette->size());
        const QRect text = m_board->mapFromScene(textElement()->sceneBoundingRect()).boundingRect();
        // QRect's bottom() is the last row inside, hence >= against the height. Say the board is
        // 700 high, the bar spans 500 to 599 and the palette, 150 high, would start at 620: its
        // bottom of 769 is too low, so y becomes 500 - 21 - 150 = 329.
        if (below.bottom() >= room.height() || below.intersects(text)) {
            const QRect bar(m_board->mapFromGlobal(mapToGlobal(QPoint(0, 0))), size());
            at.setY(bar.top() - (below.top() - bar.bottom()) - below.height());
        }
        at = IBoard::keptOn(QRectF(at, below.size()), QRectF(QPointF(0, 0), room)).toRect().topLeft();
    }
    // The palette is moved while still hidden, so it does not appear first at its previous place.
    m_palette->move(at);
    setColorPaletteVisible(true);
}

void ITextElementToolBar::onTextBold()
{
    // Closing the palette comes first because it also raises canFocusOut again on the element. The
    // italic and underline slots follow the same order.
    setColorPaletteVisible(false);
    if (ITextElement *element = textElement())
        element->setTextBold();
}

void ITextElementToolBar::onTextItalic()
{
    setColorPaletteVisible(false);
    if (ITextElement *element = textElement())
        element->setTextItalic();
}

void ITextElementToolBar::onTextUnderline()
{
    setColorPaletteVisible(false);
    if (ITextElement *element = textElement())
        element->setTextUnderline();
}

void ITextElementToolBar::onChangeFontSize(const QString &text)
{
    ITextElement *element = textElement();
    if (!element)
        return;
    // The text is read as a double because the list has entries such as "13.5".
    element->setFontSize(text.toDouble());
    if (!m_followingDelegate)
        handFocusBack(element);
}

void ITextElementToolBar::onChangeFontFamily(const QString &text)
{
    ITextElement *element = textElement();
    // A combo box reports an empty text when it loses its current entry; that is not a family to
    // apply.
    if (!element || text.isEmpty())
        return;
    element->setFontFamily(text);
    if (!m_followingDelegate)
        handFocusBack(element);
}

void ITextElementToolBar::handFocusBack(ITextElement *element)
{
    // The focus leaves the list through the toolbar for the text: the hop ends no edit.
    const bool couldFocusOut = element->canFocusOut();
    // The old value is restored at the end rather than true, since the flag may already be down
    // when the list changes, for example after the Enter event below.
    element->setCanFocusOut(false);
    setFocus(Qt::OtherFocusReason);
    element->setFocus(Qt::OtherFocusReason);
    element->setCanFocusOut(couldFocusOut);
}

bool ITextElementToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sizeList || watched == m_familyList) {
        if (event->type() == QEvent::Enter) {
            if (ITextElement *element = textElement()) {
                // The flag goes down before the focus moves on Enter, and up only after it has
                // moved on Leave, so both focus changes happen with focus-out barred.
                element->setCanFocusOut(false);
                element->setFocus(Qt::OtherFocusReason);
            }
            // Returning true stops the event here, so the list itself does not receive its Enter
            // or Leave.
            return true;
        }
        if (event->type() == QEvent::Leave) {
            if (ITextElement *element = textElement()) {
                element->setFocus(Qt::OtherFocusReason);
                element->setCanFocusOut(true);
            }
            return true;
        }
    }
    return IBaseWidget::eventFilter(watched, event);
}
