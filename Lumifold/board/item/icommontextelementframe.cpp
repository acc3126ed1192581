/*
 * Gives the text frame inside a page its handles, a small button menu and a text toolbar. Handles
 * are scene items, while menu and toolbar are widgets on the board view, so their places are
 * worked out in frame coordinates and mapped to the view. The first showFrame call creates both
 * widgets. Signals of the base frame then drive them: selection and finished transforms place and
 * show the menu, and entering the text editor swaps it for the toolbar. The flag m_textEditorShown
 * keeps selection and transforms from bringing the menu back during an edit.
 */
#include "board/item/icommontextelementframe.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QSvgRenderer>
#include <QToolButton>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/ielement.h"
#include "board/item/iitemutils.h"
#include "board/item/itextelement.h"
#include "board/item/itextelementtoolbar.h"
#include "board/item/itextframebutton.h"
#include "customui/ibasewidget.h"
#include "customui/icolorpalette.h"
#include "customui/itoolbutton.h"
#include "iglobals.h"

using namespace IBOARD_ENUM;

namespace {

// Used both as the handles' picture and to measure their natural size, so the two agree.
const char *const ResizeImage = ":/itemframe/resize.svg";

// A menu button as wide as its text needs: a translated word longer than the icon would be cut.
void widenToText(IToolButton *button)
{
    // With text 60 wide and a rate of 1.5, 75 is needed: a button 40 wide grows to 75, and one 80
    // wide stays as it is.
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) + int(10 * GSQUARERATE);
    if (needed > button->width())
        button->setFixedWidth(needed);
}

// Where a widget that belongs under the frame goes on the board: there when it fits, else above
// the frame (a text near the board's bottom edge), and never past the board's edges.
QPoint keptOnBoard(QPoint below, const QSize &size, int frameTop, const QSize &board)
{
    // On a board 800 high, a widget 50 high at y 760 would end at 810. With the frame's top at 600
    // it goes to 600 - 10 - 50 = 540.
    if (below.y() + size.height() > board.height())
        below.setY(frameTop - 10 - size.height());
    return IBoard::keptOn(QRectF(below, size), QRectF(QPointF(0, 0), board)).toRect().topLeft();
}

} // namespace

ICommonTextElementFrame::ICommonTextElementFrame(bool flag, IBoard *board, QGraphicsItem *parent)
    : ITextElementFrame(flag, parent), m_board(board)
{
    const double s = GSQUARERATE;
    for (ITextFrameButton *b : handles()) {
        if (b == m_unlockButton)
            b->setFileName(QStringLiteral(":/itemframe/lock.svg"), 1.5);
        else
            b->setFileName(QString::fromLatin1(ResizeImage), s);
        // A press on a handle must not take focus from the text being edited: the edit would end
        // and the text shrink before the press reaches the handle.
        b->setFlag(QGraphicsItem::ItemStopsFocusHandling, true);
    }
    // Handles are enlarged by the rate, and half of the extra size is added as margin on each
    // side. A picture 20 wide at rate 1.5 gives handles 30 wide and 20 * 0.5 / 2 = 5 more margin;
    // at rate 1 nothing is added.
    const QSize natural = QSvgRenderer(QString::fromLatin1(ResizeImage)).defaultSize();
    const double w = natural.width();
    const double h = natural.height();
    increaseTop(h * (s - 1) / 2, 0, true);
    increaseRight(w * (s - 1) / 2, 0, true);
    increaseLeft(w * (s - 1) / 2, 0, true);
    increaseBottom(h * (s - 1) / 2, 0, true);
    setControlHandlerSize(QSize(int(w * s), int(h * s)));

    connect(this, SIGNAL(sgTransformBeforeChanged()), this, SLOT(onTransformBeforeChanged()));
    connect(this, SIGNAL(sgTransformChanging()), this, SLOT(onTransformChanging()));
    // String connections are matched at run time, so a misspelt signature compiles and just warns.
    // Qt normalizes a const reference to the plain type, which is why the slot is written by value
    // here.
    connect(this, SIGNAL(sgTransformAfterChanged(QSet<QGraphicsItem*>)), this,
            SLOT(onTransformAfterChanged(QSet<QGraphicsItem*>)));
    connect(this, SIGNAL(sgEnterTextEditor()), this, SLOT(onEnterTextEditor()));
    connect(this, SIGNAL(sgLeaveTextEditor()), this, SLOT(onLeaveTextEditor()));
    connect(this, SIGNAL(sgSelectionChanged(bool)), this, SLOT(onSelectionChanged(bool)));
}

ICommonTextElementFrame::~ICommonTextElementFrame()
{
    // Menu and toolbar live on the board view, not in the scene: they go with the frame.
    if (m_toolBar) {
        // Fetched before the toolbar dies, since it is reached through the toolbar. If the palette
        // dies along with it, the QPointer turns null and the second delete does nothing.
        QPointer<IColorPalette> palette = m_toolBar->colorPalette();
        delete m_toolBar.data();
        delete palette.data();
    }
    // The pointer is already null if the board view has destroyed the menu as its child.
    delete m_menu.data();
    // Created without a parent, so no one else deletes it.
    delete m_contextMenu;
}

// Leaves out buttons that are null, so callers can use the entries unchecked.
QList<ITextFrameButton *> ICommonTextElementFrame::handles() const
{
    QList<ITextFrameButton *> list;
    for (ITextFrameButton *b : {m_rotationButton, m_bottomRightButton, m_topLeftButton, m_leftMidButton,
                                m_rightMidButton, m_topRightButton, m_bottomLeftButton, m_unlockButton})
        if (b)
            list.append(b);
    return list;
}

QRectF ICommonTextElementFrame::getUnlockAread() const
{
    const double s = GSQUARERATE;
    // A square of 36 units times the rate, hanging from the middle of the lower edge: with the
    // centre at (100, 50) and rate 1 it covers x 82 to 118 and y 50 to 86.
    const QPointF c = getBottomMidArea().center();
    return QRectF(c.x() - 18 * s, c.y(), 36 * s, 36 * s);
}

void ICommonTextElementFrame::updateFrame()
{
    // The base lays the frame out first, because the toolbar's place is read from the new corner
    // areas.
    ITextElementFrame::updateFrame();
    updateTextEditorPos();
}

void ICommonTextElementFrame::showFrame(bool shown)
{
    // Both calls return at once when their widget exists, so repeated showing costs nothing.
    createCustomMenuWidget();
    createTextEditorToolbar();
    QTransform t;
    ISlide *page = m_board ? m_board->currentSlide() : nullptr;
    if (page) {
        const QMatrix m = page->slideMatrix();
        // Undoes the page's zoom on the handles, so that they keep their size on the screen: a
        // page scale of 2 with m11 of 1 gives 0.5. A zero factor leaves them untransformed, as it
        // cannot be inverted.
        const double sx = page->scale() * m.m11();
        const double sy = page->scale() * m.m22();
        if (sx != 0 && sy != 0)
            t = QTransform::fromScale(1 / sx, 1 / sy);
    }
    for (ITextFrameButton *b : handles()) {
        b->resetTransform();
        b->setTransform(t);
    }
    ITextElementFrame::showFrame(shown);
    if (!shown && m_menu)
        m_menu->hide();
}

void ICommonTextElementFrame::createCustomMenuWidget()
{
    if (m_menu)
        return;
    m_lockButton = new IToolButton(QVariant(QStringLiteral("Lock")), tr("Lock"), QStringLiteral(":/itemframe/lock.svg"),
                                   IToolButton::RADIUS_LEFT, QSize(40, 50));
    m_copyButton = new IToolButton(QVariant(QStringLiteral("Copy")), tr("Copy"), QStringLiteral(":/ui/ui/txtcopy.svg"),
                                   IToolButton::RADIUS_LEFT, QSize(40, 50));
    m_deleteButton = new IToolButton(QVariant(QStringLiteral("Delete")), tr("Delete"), QStringLiteral(":/ui/ui/txtdelete.svg"),
                                     IToolButton::RADIUS_RIGHT, QSize(40, 50));
    for (IToolButton *b : {m_lockButton, m_copyButton, m_deleteButton}) {
        b->setCursor(Qt::ArrowCursor);
        widenToText(b);
    }
    connect(m_lockButton, SIGNAL(clicked()), this, SLOT(onLock()));
    connect(m_copyButton, SIGNAL(clicked()), this, SLOT(onClone()));
    connect(m_deleteButton, SIGNAL(clicked()), this, SLOT(onDelete()));

    // The layout makes the buttons children of the menu, so deleting the menu deletes them too.
    m_menu = new IBaseWidget(m_board);
    auto *row = new QHBoxLayout(m_menu);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_lockButton);
    row->addWidget(m_copyButton);
    row->addWidget(m_deleteButton);
    m_menu->adjustSize();
    m_menu->hide();
}

void ICommonTextElementFrame::createTextEditorToolbar()
{
    if (m_toolBar)
        return;
    // Built for the item framed at this moment; onEnterTextEditor hands over the current one
    // before each edit.
    m_toolBar = new ITextElementToolBar(m_delegated, this, m_board, m_board);
    m_toolBar->hide();
}

void ICommonTextElementFrame::updateCustomMenuState()
{
    if (!m_delegated || !m_menu)
        return;
    const int type = m_delegated->type();
    // Text kinds can be copied and get the side handles, unless the frame is locked; other kinds
    // keep just the delete button.
    if (type == ITEM_OTHER_TEXT || type == ITEM_RICH_TEXT) {
        m_lockButton->hide();
        m_copyButton->show();
        if (!isLocked()) {
            m_leftMidButton->show();
            m_rightMidButton->show();
        }
    } else {
        m_lockButton->hide();
        m_copyButton->hide();
        m_leftMidButton->hide();
        m_rightMidButton->hide();
    }
    // Hidden buttons take no room in the layout, so the menu is fitted to those left.
    m_menu->resize(m_menu->sizeHint());
}

// Finds the frame edge that is lowest on the screen for the board's rotation and centres the menu
// there. The menu is not turned with the page, so its left end lies at a different frame
// coordinate for each angle. For a frame 176 wide and a menu 100 wide, dx is (176 + 24 - 100) / 2
// = 50 at 0 degrees and (176 + 24 + 100) / 2 = 150 at 180. Other angles leave the menu where it
// is.
void ICommonTextElementFrame::updateCustomMenuPos()
{
    if (!m_board || !m_menu)
        return;
    const int r = m_board->rotateValue();
    const double wm = m_menu->sizeHint().width();
    const double fw = m_frameSize.width();
    const double fh = m_frameSize.height();
    double dx = 0;
    double dy = 0;
    switch (r) {
    case 0:
        dx = int((fw + 24 - wm) / 2);
        dy = int(getBottomLeftArea().bottom());
        break;
    case 90:
        dx = int(getTopRightArea().right());
        dy = int((fh + 24 + wm) / 2);
        break;
    case 180:
        dx = int((fw + 24 + wm) / 2);
        dy = int(getTopLeftArea().top());
        break;
    case 270:
        dx = int(getTopLeftArea().left());
        dy = int((fh + 24 - wm) / 2);
        break;
    default:
        return;
    }
    m_menuPos = keptOnBoard(m_board->mapFromScene(pos() + QPointF(dx, dy)), m_menu->sizeHint(), frameTopOnBoard(),
                            m_board->size());
    m_menu->move(m_menuPos);
}

void ICommonTextElementFrame::updateTextEditorPos()
{
    if (!m_board)
        return;
    // Picks the frame corner that appears at the lower left on the screen: turned by 180 degrees,
    // that is the top right one.
    QPointF corner;
    switch (m_board->rotateValue()) {
    case 0:
        corner = getBottomLeftArea().bottomLeft();
        break;
    case 90:
        corner = getBottomRightArea().bottomRight();
        break;
    case 180:
        corner = getTopRightArea().topRight();
        break;
    case 270:
        corner = getTopLeftArea().topLeft();
        break;
    default:
        return;
    }
    // The gap of 10 is added after mapping, so it points down on the screen whatever the rotation
    // or zoom.
    m_toolBarPos = m_board->mapFromScene(pos() + corner) + QPoint(0, 10);
    if (m_toolBar) {
        m_toolBarPos = keptOnBoard(m_toolBarPos, m_toolBar->size(), frameTopOnBoard(), m_board->size());
        m_toolBar->setColorPaletteVisible(false);
        m_toolBar->move(m_toolBarPos);
    }
}

int ICommonTextElementFrame::frameTopOnBoard() const
{
    // On a turned board the mapped rectangle is a polygon, whose bounding box gives the highest
    // point in view pixels. Callers check m_board beforehand.
    return m_board->mapFromScene(sceneBoundingRect()).boundingRect().top();
}

void ICommonTextElementFrame::showCustomMenuWidget()
{
    if (m_menu && m_menuAllowed)
        m_menu->show();
}

void ICommonTextElementFrame::onSelectionChanged(bool selected)
{
    if (!m_menu)
        return;
    // A locked frame offers no menu, even when selected.
    if (!selected || isLocked()) {
        m_menu->hide();
        return;
    }
    if (!m_textEditorShown) {
        updateCustomMenuPos();
        updateCustomMenuState();
        showCustomMenuWidget();
    }
}

void ICommonTextElementFrame::onTransformBeforeChanged()
{
    // The menu would not follow a drag, so it is hidden until onTransformAfterChanged places it
    // anew.
    if (m_menu && (m_moving || m_rotating || m_scaling))
        m_menu->hide();
}

void ICommonTextElementFrame::onTransformAfterChanged(const QSet<QGraphicsItem *> &)
{
    if (!m_menu)
        return;
    update();
    updateCustomMenuPos();
    updateCustomMenuState();
    if (!isLocked() && !m_textEditorShown)
        showCustomMenuWidget();
}

void ICommonTextElementFrame::lock(bool update)
{
    // The base changes the lock state before the menu is dealt with; unlock keeps the same order
    // because updateCustomMenuState reads isLocked.
    ITextElementFrame::lock(update);
    if (m_menu)
        m_menu->hide();
}

void ICommonTextElementFrame::unlock(bool update)
{
    ITextElementFrame::unlock(update);
    if (!m_menu)
        return;
    if (!m_textEditorShown)
        updateCustomMenuPos();
    updateCustomMenuState();
    showCustomMenuWidget();
}

void ICommonTextElementFrame::onLock()
{
    lock(true);
}

void ICommonTextElementFrame::onClone()
{
    if (!m_delegated || !m_board)
        return;
    auto *element = dynamic_cast<IElement *>(m_delegated);
    ISlide *page = m_board->currentSlide();
    if (!element || !page)
        return;
    IElement *copy = element->deepCopy();
    auto *copyItem = dynamic_cast<QGraphicsItem *>(copy);
    if (!copyItem)
        return; // every board element is a graphics item
    // The offset keeps the copy from covering the original: one at (100, 40) gets its copy at
    // (115, 55).
    copyItem->setPos(m_delegated->pos() + QPointF(15, 15));
    // Added before it is selected, because the selection concerns an item that is on the page.
    page->add(copy, false);
    m_board->setSelected(copyItem, true);
}

void ICommonTextElementFrame::onDelete()
{
    if (!m_delegated || !m_board)
        return;
    // The element is held in a local, since m_delegated may change during the removal.
    if (auto *element = dynamic_cast<IElement *>(m_delegated)) {
        if (ISlide *page = m_board->currentSlide()) {
            page->remove(element, false);
            // The page's removal notice may already have cleared the frame's item.
            if (!page->contains(element))
                IItemUtils::discard(dynamic_cast<QGraphicsItem *>(element));
        }
    } else {
        qWarning() << "remove non-ielement item from scene...";
        if (QGraphicsScene *itemScene = m_delegated->scene())
            itemScene->removeItem(m_delegated);
    }
    showFrame(false);
    if (m_menu)
        m_menu->hide();
}

void ICommonTextElementFrame::onEnterTextEditor()
{
    // Set first, so that a selection or transform signal arriving from here on does not show the
    // menu again.
    m_textEditorShown = true;
    updateTextEditorPos();
    if (m_toolBar) {
        // The toolbar gets its text before it becomes visible, so it does not appear for the
        // previous one.
        m_toolBar->setDelegate(m_delegated);
        m_toolBar->setFrameVisible(true);
    }
    if (m_menu)
        m_menu->hide();
    emit sgModeChanged(static_cast<ModeType>(1));
}

void ICommonTextElementFrame::onLeaveTextEditor()
{
    if (m_toolBar)
        m_toolBar->setFrameVisible(false);
    m_textEditorShown = false;
    // The menu stays hidden until a later selection, transform or unlock shows it.
    if (m_menu)
        m_menu->hide();
}

void ICommonTextElementFrame::textItemEndEdit()
{
    ITextElementFrame::textItemEndEdit();
    // Hides the toolbar without clearing m_textEditorShown; that is left to onLeaveTextEditor.
    if (m_textEditorShown && m_toolBar)
        m_toolBar->setFrameVisible(false);
}

void ICommonTextElementFrame::onEndTextEditState()
{
    if (auto *text = dynamic_cast<ITextElement *>(m_delegated)) {
        // The text is allowed to lose focus before the mode change and the end of the edit.
        text->setCanFocusOut(true);
        if (m_board)
            m_board->setMode(static_cast<ModeType>(1));
    }
    textItemEndEdit();
    showFrame(false);
    setItemGroupVisible(false);
}

void ICommonTextElementFrame::onItemPropertyChanged(IElement *a, IElement *b)
{
    emit sgItemPropertyChanged(a);
    emit sgItemPropertyChanged(b);
}

void ICommonTextElementFrame::onMenu()
{
    if (!m_contextMenu)
        m_contextMenu = new QMenu();
    // Works just as a slot of a widget's signal, since sender() is null in a direct call. For a
    // widget of 40 by 50 the menu opens at (46, 50) from its top left corner.
    if (auto *w = qobject_cast<QWidget *>(sender()))
        m_contextMenu->popup(w->mapToGlobal(QPoint(w->width() + 6, w->height())));
}

QToolButton *ICommonTextElementFrame::createButton(const QString &text, const QString &iconFile)
{
    // Has no parent, so the caller must place it in a layout or delete it.
    auto *b = new QToolButton();
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(QIcon(iconFile));
    const int side = int(24 * GSQUARERATE);
    b->setIconSize(QSize(side, side));
    b->setText(text);
    b->setStyleSheet(QStringLiteral("border:none;"));
    return b;
}

QPixmap ICommonTextElementFrame::loadPixmapInHighRes(const QString &file)
{
    // Loaded once at natural size to measure it. At another rate QIcon renders the file anew, so
    // an SVG stays sharp: 20 pixels at 1.5 become 30.
    QPixmap pixmap(file);
    if (pixmap.isNull())
        return QPixmap();
    if (GSQUARERATE != 1.0)
        return QIcon(file).pixmap(QSize(int(pixmap.width() * GSQUARERATE), int(pixmap.height() * GSQUARERATE)));
    return pixmap;
}

ITextElementToolBar *ICommonTextElementFrame::toolBar() const
{
    // Null until the first showFrame has created it.
    return m_toolBar;
}
