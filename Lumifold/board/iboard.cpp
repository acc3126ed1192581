/*
 * Builds the board view and manages its tools, pages and selection frames. The constructor ends in
 * CreateUI, which makes the tool state, the mode manager and the zoom notice that the other
 * methods use without checking. Goto, insert and removeAt all change the page through setSlide,
 * which swaps the scene and updates m_currentSlide between a before and an after signal.
 * Selections go to one of two frames: one belonging to the board, or one kept with the current
 * page for text and widgets.
 */
#include "board/iboard.h"

#include <QGestureEvent>
#include <QGuiApplication>
#include <QScreen>

#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/ielementframe.h"
#include "board/model/imodebase.h"
#include "board/model/imodemanage.h"
#include "customui/itimemsgbox.h"

IBoard::IBoard(IBOARD_ENUM::SceneDisplayMode displayMode, QWidget *parent)
    : QGraphicsView(parent), m_displayMode(displayMode)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_screenSize = QSizeF(screen->geometry().size());
    m_cameraShowSize = m_screenSize;

    setFrameStyle(0);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCacheMode(QGraphicsView::CacheBackground);
    // Without an anchor Qt does not re-scroll after setTransform, so the shifts the board computes
    // itself, as in keepVideoOnBoard, stay exactly as set.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setOptimizationFlag(QGraphicsView::IndirectPainting, true);
    setInteractive(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    for (Qt::GestureType gesture : {Qt::PanGesture, Qt::PinchGesture, Qt::SwipeGesture,
                                    Qt::TapGesture, Qt::TapAndHoldGesture})
        grabGesture(gesture);

    CreateUI();
}

IBoard::~IBoard()
{
    // The pages are children; the tools and their state are not, and go with the board.
    delete m_modeManage;
    delete m_state;
}

// As the constructor calls this virtual method, IBoard's own version runs there even when a
// derived class overrides it.
void IBoard::CreateUI()
{
    m_slides.clear();
    m_currentSlide = nullptr;
    m_eventSource = nullptr;

    // Made before the mode manager, which is handed this board and could already ask it for
    // state().
    m_state = new IBoardState;
    m_state->setInkOpacity(255);
    m_state->setInkThickness(5);
    m_state->setInkColor(Qt::red);
    m_state->setPointEraserSize(QSizeF(100, 100));
    m_state->setFigureForegroundColor(Qt::black);
    m_state->setFigureThickness(5);
    m_state->setFigureBackgroundColor(Qt::blue);

    m_modeManage = new IModeManage(this);
    m_zoomNotice = new ITimeMsgBox(this);
    m_zoomNotice->hide();
}

// Tools ----------------------------------------------------------------------------------------

void IBoard::setMode(IBOARD_ENUM::ModeType type)
{
    // Both signals are sent whatever the manager does with the number. A number without a tool
    // leaves the mode as it was, so listeners should ask modeType() and not assume a change.
    emit sgBeforeModeChanged();
    m_modeManage->setCurrentMode(type);
    emit sgAfterModeChanged();
}

void IBoard::setMode(IModeBase *mode)
{
    emit sgBeforeModeChanged();
    m_modeManage->setCurrentMode(mode);
    emit sgAfterModeChanged();
}

// Switches the tool without the two signals that setMode sends around the same call.
void IBoard::setCurrentMode(IBOARD_ENUM::ModeType type)
{
    m_modeManage->setCurrentMode(type);
}

IModeBase *IBoard::mode() const
{
    return m_modeManage->currentMode();
}

IBOARD_ENUM::ModeType IBoard::modeType() const
{
    return m_modeManage->currentModeType();
}

void IBoard::setSceneMode(IBOARD_ENUM::SceneDisplayMode displayMode)
{
    m_displayMode = displayMode;
    if (m_currentSlide)
        m_currentSlide->setDisplayMode(displayMode);
}

void IBoard::setCursor(const QCursor &cursor)
{
    if (QWidget::mouseGrabber() == this || QWidget::mouseGrabber() == viewport())
        QWidget::mouseGrabber()->releaseMouse();
    // The call is qualified because the overloads here hide Qt's setCursor. The view keeps the
    // cursor as well as the viewport, since updateItemCursor falls back to cursor() when no item
    // supplies one.
    QGraphicsView::setCursor(cursor);
    viewport()->setCursor(cursor);
}

void IBoard::setCursor(const QString &path)
{
    // Comes before loading, so a picture that fails to load still ends the grab.
    if (QWidget::mouseGrabber() == this || QWidget::mouseGrabber() == viewport())
        QWidget::mouseGrabber()->releaseMouse();
    QPixmap picture;
    if (!picture.load(path))
        return;
    // The hot spot is the middle of the picture, for example (16, 16) for one of 32 by 32 pixels.
    const QCursor cursor(picture, picture.width() / 2, picture.height() / 2);
    QGraphicsView::setCursor(cursor);
    viewport()->setCursor(cursor);
}

// Pages ----------------------------------------------------------------------------------------

void IBoard::insert(ISlide *slide, int index, bool show)
{
    if (!slide)
        return;
    // Taken before the insertion and sent in both signals; -1 means no listed page was on show. If
    // page 2 is current and a page goes in at 0, the after signal still says 2, although that page
    // is now at 3.
    const int current = m_slides.indexOf(m_currentSlide);
    // An index out of range is clamped: with four pages, -3 becomes 0 and 9 becomes 4, which
    // appends.
    index = qBound(0, index, m_slides.size());
    emit sgBeforeSlideInsert(current, index);
    m_slides.insert(index, slide);
    if (show)
        setSlide(slide);
    emit sgAfterSlideInsert(current, index);
}

void IBoard::insert(ISlide *slide, bool show)
{
    insert(slide, m_slides.size(), show);
}

// Does not look the page up in m_slides and does not clear the old page's selection; Goto and
// clear do that first. A null page leaves the view without a scene. Listeners to the first signal
// still get the old page from currentSlide(), listeners to the second get the new one.
void IBoard::setSlide(ISlide *slide)
{
    emit sgBeforeSlideChanged();
    setScene(slide);
    m_currentSlide = slide;
    if (slide) {
        // Items installed before the board had a page join the first page shown.
        addToCurrentScene(m_videoElement);
        addToCurrentScene(m_scannerItem);
        centerOn(slide->sceneRect().center());
    }
    emit sgAfterSlideChanged();
}

ISlide *IBoard::slide(int index) const
{
    return isSlideIndexValid(index) ? m_slides.at(index) : nullptr;
}

// Compares ids, whereas slideIndex compares pointers, so another object with the same id is found
// too. The entries need no null check because insert refuses null pages.
int IBoard::indexOf(ISlide *slide) const
{
    if (!slide)
        return -1;
    for (int i = 0; i < m_slides.size(); ++i)
        if (m_slides.at(i)->slideId() == slide->slideId())
            return i;
    return -1;
}

ISlide *IBoard::slideById(const QString &id) const
{
    for (ISlide *slide : m_slides)
        if (slide->slideId() == id)
            return slide;
    return nullptr;
}

void IBoard::Goto(int index)
{
    if (!isSlideIndexValid(index)) {
        qWarning("slide not exist");
        return;
    }
    if (m_currentSlide)
        m_currentSlide->unselect();
    setSlide(m_slides.at(index));
}

void IBoard::Goto(ISlide *slide)
{
    // An unlisted or null page gives -1, which the other overload refuses with a warning.
    Goto(slideIndex(slide));
}

void IBoard::GotoNextSlide()
{
    // Without a listed current page this is -1, so "next" leads to page 0, while GoToPreviousSlide
    // does nothing.
    const int index = slideIndex(m_currentSlide);
    if (index + 1 < m_slides.size())
        Goto(index + 1);
}

void IBoard::GoToPreviousSlide()
{
    const int index = slideIndex(m_currentSlide);
    if (index > 0)
        Goto(index - 1);
}

void IBoard::removeAt(int index)
{
    // The second test matters when no listed page is current: slideIndex then gives -1, which
    // would match an index of -1.
    if (index == slideIndex(m_currentSlide) && index >= 0) {
        // Another page must be shown before the current one leaves the list. The next page is
        // preferred, then a fresh one if this was the only page, else the previous. With three
        // pages and index 2 it goes to 1. The fresh page is appended, so index still names the
        // page to remove.
        if (index + 1 < m_slides.size()) {
            Goto(index + 1);
        } else if (m_slides.size() < 2) {
            auto *fresh = new ISlide(this);
            insert(fresh, true);
        } else {
            Goto(index - 1);
        }
    }
    ISlide *removed = slide(index);
    // An invalid index removes nothing, yet both delete signals are sent, with a null page.
    emit sgBeforeSlideDelete(removed);
    if (removed)
        m_slides.removeAt(index);
    emit sgAfterSlideDelete(removed);
}

void IBoard::remove(ISlide *slide)
{
    const int index = indexOf(slide);
    if (index < 0) {
        qWarning("slide not exist");
        return;
    }
    removeAt(index);
}

void IBoard::clear()
{
    emit sgBeforeBoardClear();
    // The fresh page is shown first, so none of the removals below concerns the current page and
    // removeAt has no need to switch pages or make another.
    auto *fresh = new ISlide(this);
    if (m_currentSlide)
        m_currentSlide->unselect();
    insert(fresh, true);
    // A copy, because remove shortens m_slides during the loop.
    const QList<ISlide *> others = m_slides;
    for (ISlide *other : others)
        if (other != fresh)
            remove(other);
    emit sgAfterBoardClear();
}

ISlide *IBoard::fromScene(QGraphicsScene *scene)
{
    return qobject_cast<ISlide *>(scene);
}

IBoard *IBoard::fromSlide(ISlide *slide)
{
    if (!slide || slide->views().isEmpty())
        return nullptr;
    // Only the first view is looked at; the result is null if that one is not an IBoard.
    return qobject_cast<IBoard *>(slide->views().first());
}

// Selection frames ---------------------------------------------------------------------------

void IBoard::setElementFrame(IElementFrame *frame)
{
    if (frame == m_elementFrame)
        return;
    // The previous frame is not deleted here. After a null frame, the next elementFrame() call
    // builds a new one.
    m_elementFrame = frame;
    IElementFrame::setInstance(frame);
}

IElementFrame *IBoard::elementFrame()
{
    if (!m_elementFrame) {
        m_elementFrame = new IElementFrame(this);
        m_elementFrame->hide();
        IElementFrame::setInstance(m_elementFrame);
    }
    return m_elementFrame;
}

// The frame is stored with the page, so each page gets its own on first use; without a page the
// result is null.
ISceneElementFrame *IBoard::sceneElementFrame()
{
    if (!m_currentSlide)
        return nullptr;
    ISceneElementFrame *frame = m_currentSlide->sceneElementFrame();
    if (!frame) {
        frame = new ICommonTextElementFrame(false, nullptr, nullptr);
        m_currentSlide->setSceneElementFrame(frame);
    }
    return frame;
}

void IBoard::hideFrame()
{
    // Both getters build a missing frame, so this call may create what it then hides. Only the
    // current page's text frame is reached.
    IElementFrame *frame = elementFrame();
    frame->showFrame(false);
    frame->setItemGroupVisible(false);
    if (ISceneElementFrame *textFrame = sceneElementFrame()) {
        textFrame->showFrame(false);
        textFrame->setItemGroupVisible(false);
        textFrame->textItemEndEdit();
        textFrame->emitSelectionChanged(false);
    }
}

void IBoard::setSelected(QGraphicsItem *item, bool selected)
{
    if (!item)
        return;
    switch (item->type()) {
    case IBOARD_ENUM::ITEM_OTHER_TEXT:
    case IBOARD_ENUM::ITEM_RICH_TEXT:
    case IBOARD_ENUM::ITEM_WIDGET:
    case IBOARD_ENUM::ITEM_QT_TEXT:
        if (ISceneElementFrame *frame = sceneElementFrame())
            frame->setSelect({item}, selected);
        break;
    default:
        elementFrame()->setSelect({item}, selected);
        break;
    }
}

void IBoard::setSelected(QList<QGraphicsItem *> items, bool selected)
{
    // Unlike the single-item overload, this sends everything to the board's frame without looking
    // at item types. An empty list changes nothing.
    if (!items.isEmpty())
        elementFrame()->setSelect(items, selected);
}

bool IBoard::isValidElement(QGraphicsItem *item)
{
    if (!item)
        return false;
    // UserType is 65536, so the range is 65538 to 65552. ITEM_GROUP (65550) passes; a
    // QGraphicsTextItem (8) fails, as do the frame kinds, which are negative as int.
    const int type = item->type();
    // 65537 (ink piece), 65539 and 65549 are parts or unused numbers, not elements.
    return type >= QGraphicsItem::UserType + 2 && type <= QGraphicsItem::UserType + 16
            && type != QGraphicsItem::UserType + 3 && type != QGraphicsItem::UserType + 13;
}

bool IBoard::isLocked(IElement *element) const
{
    return element && element->isLocked();
}

QGraphicsItem *IBoard::at(const QPointF &viewPoint) const
{
    if (!m_currentSlide)
        return nullptr;
    // itemAt needs the view's transform to hit items that ignore transformations.
    return m_currentSlide->itemAt(mapToScene(viewPoint.toPoint()), transform());
}

void IBoard::showZoomPercent()
{
    const double s = scaleValue();
    int percent = 0;
    // Averages the width and height ratios of shown size to camera resolution, times the zoom, and
    // cuts off the fraction. At zoom 1, 960 by 810 shown of 1920 by 1080 gives (0.5 + 0.75) / 2,
    // so 62%. An empty resolution would divide by zero, so the notice then says 0%.
    if (m_cameraResolution.width() > 0 && m_cameraResolution.height() > 0)
        percent = int(((s * m_cameraShowSize.width() / m_cameraResolution.width())
                       + (s * m_cameraShowSize.height() / m_cameraResolution.height())) * 0.5 * 100);
    m_zoomNotice->showMessageBox(QStringLiteral("%1%").arg(percent), 1000, ITimeMsgBox::kCentre);
}
