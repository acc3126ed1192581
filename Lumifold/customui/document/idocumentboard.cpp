/*
 * Shows one page or a spread in a graphics view and saves or discards batch results. Pointer and
 * wheel input changes only the view transform, with m_rotate kept beside it as the turn in
 * degrees; turns, mirrorings and new pages end by centring the page item again. Saving copies the
 * undo list's current cache folder into a new dated folder, and only then clears the results and
 * shows the saved folder in the list and the bottom bar. Cancelling asks the document page first,
 * then clears in the same way.
 */
#include "idocumentboard.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <future>

#include "customui/document/ibatchframe.h"
#include "customui/document/icapturewidget.h"
#include "customui/document/iparameterwidget.h"
#include "customui/document/iunifiedformatwidget.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/idocumentitem.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/ifilterwidget.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/document/irotatewidget.h"
#include "customui/document/iundostack.h"
#include "customui/iimglist.h"
#include "customui/iitoolbutton.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "ipicturefile.h"
#include "mainframe.h"
#include "opencv/iopencvapi.h"

IDocumentBoard::IDocumentBoard(IApplication *app, QWidget *parent)
    : QGraphicsView(parent)
    , m_application(app)
{
    setMouseTracking(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The style sheet below selects the board by this name, so the two strings must match.
    setObjectName(QStringLiteral("documentboard"));
    setStyleSheet(QStringLiteral("QWidget#documentboard{background-color:rgb(241,241,243);border:none;}"));
    setInteractive(true);
    setCacheMode(QGraphicsView::CacheBackground);
    // With an anchor the view would shift itself on each transform change and work against the
    // corrections made in scaleAbout and the panning code.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    // The hidden bars still hold the scroll position, which centerOn sets.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Panning is never stopped by an edge of the scene.
    setSceneRect(-1073741824, -1073741824, 2147483647, 2147483647);
    // The view does not own a scene given to setScene, so the scene is made a child of the board;
    // the scene in turn owns the page item.
    auto *scene = new QGraphicsScene(0, 0, width(), height(), this);
    m_documentItem = new IDocumentItem(this, size());
    scene->addItem(m_documentItem);
    setScene(scene);

    // Says why the board stays empty for a page that gives no picture.
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("unreadablenote"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    m_note->setFont(IIFont(12, QFont::Normal));
    m_note->setStyleSheet(QStringLiteral("color:rgb(90,90,90);background-color:transparent;"));
    // Presses and wheel turns over the note reach the board beneath it.
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_note->hide();

    // resizeEvent uses the page item and this bar without a null check, so both must exist before
    // a resize is delivered.
    m_bottomBar = new IDocumentBottomBar(app, this);
    m_bottomBar->hide();
    connect(m_bottomBar, &IDocumentBottomBar::sgCurrentImgs, this, &IDocumentBoard::slCurrentImgs);
    connect(m_bottomBar, &IDocumentBottomBar::sgSaveImgs, this, &IDocumentBoard::slSaveImgs);
    connect(m_bottomBar, &IDocumentBottomBar::sgCancelImgs, this, &IDocumentBoard::slCancelImgs);
}

void IDocumentBoard::setFrameVisible(const bool &visible)
{
    setVisible(visible);
    if (visible)
        centreOnItem();
}

// After a quarter turn m11 and m22 are zero and the zoom sits in m12; std::abs drops the sign that
// a turn or mirror brings. At any other angle the result is 1.0.
double IDocumentBoard::scaleValue() const
{
    const QTransform t = transform();
    if (qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21()))
        return std::abs(t.m11());
    if (qFuzzyIsNull(t.m11()) && qFuzzyIsNull(t.m22()))
        return std::abs(t.m12());
    return 1.0;
}

// At zoom 8 a factor of 1.5 would give 12, so 10 / 8 = 1.25 is returned and the zoom ends exactly
// on the limit.
double IDocumentBoard::limitScaleRange(double factor) const
{
    const double s = scaleValue();
    if (s * factor < kMinScale)
        return kMinScale / s;
    if (s * factor > kMaxScale)
        return kMaxScale / s;
    return factor;
}

void IDocumentBoard::scalex(double factor) { scaleAbout(factor, QCursor::pos()); }

void IDocumentBoard::scaleAbout(double factor, const QPoint &globalPos)
{
    factor = limitScaleRange(factor);
    if (itemContains(globalPos)) {
        const QPoint cursor = mapFromGlobal(globalPos);
        // The scene point under the cursor is taken before and after scaling, and the difference
        // is translated away. Without a scroll offset, going from zoom 1 to 2 at view x 200 gives
        // scene 200, then 100; translating by -100 puts scene point 200 back at (200 - 100) * 2 =
        // 200.
        const QPointF before = mapToScene(cursor);
        scale(factor, factor);
        const QPointF delta = mapToScene(cursor) - before;
        translate(delta.x(), delta.y());
        return;
    }
    // The item's own coordinates serve as scene coordinates here, which holds only while the item
    // stays at the scene origin.
    const QPointF centre = m_documentItem->boundingRect().center();
    const QPointF before = mapFromScene(centre);
    scale(factor, factor);
    const QPointF after = mapFromScene(centre);
    const double s = scaleValue();
    // Dividing by the new zoom turns view pixels into scene units: a drift of 30 pixels at zoom
    // 1.5 is 20 units. With the page turned by 90 that becomes translate(0, 20), which moves the
    // picture 30 pixels back to the left.
    const double dx = (after.x() - before.x()) / s;
    const double dy = (after.y() - before.y()) / s;
    // The translation is in scene units, so it is turned back by the view's quarter turn.
    if (m_rotate == 0)
        translate(-dx, -dy);
    else if (m_rotate == 90)
        translate(-dy, dx);
    else if (m_rotate == 270)
        translate(dy, -dx);
    else
        translate(dx, dy);
}

void IDocumentBoard::resetScalex() { scalex(1.0 / scaleValue()); }

// The limit is applied here because doScale takes its factor as given.
void IDocumentBoard::centralScalex(double factor) { doScale(limitScaleRange(factor)); }

void IDocumentBoard::doScale(double factor)
{
    scale(factor, factor);
    centreOnItem();
}

// The offsets are in scene units and go through the zoom: 10 at zoom 2 moves the page 20 pixels.
void IDocumentBoard::translatex(double dx, double dy) { translate(dx, dy); }

// Callers update m_rotate first, since it decides the item's layout here. On an 800 x 600 board a
// quarter-turned item is laid out as 600 x 800, so that it covers 800 x 600 once turned.
void IDocumentBoard::doRotate(double angle)
{
    rotate(angle);
    const bool quarter = m_rotate == 90 || m_rotate == 270;
    m_documentItem->setSize(quarter ? size().transposed() : size());
    centreOnItem();
}

// Takes an absolute angle and turns the view by the difference. From 270 to 360 the target becomes
// 0 and the difference -270, which ends in the same place as a further 90.
void IDocumentBoard::setRotatex(double angle)
{
    if (angle >= 360)
        angle = 0;
    const double delta = angle - m_rotate;
    m_rotate = angle;
    doRotate(delta);
}

// Turns by a relative angle; 270 plus 90 wraps to 0, while the view itself still turns by the 90
// passed in.
void IDocumentBoard::rotatex(double angle)
{
    m_rotate += angle;
    if (m_rotate >= 360)
        m_rotate = 0;
    doRotate(angle);
}

void IDocumentBoard::verticallyFlip()
{
    // The mirror is multiplied on the right, so it applies after the existing turn and zoom: the
    // page flips top to bottom as seen on screen, even when quarter-turned. The flip also throws
    // the page across the origin, hence the centring.
    setTransform(transform() * QTransform().rotate(180, Qt::XAxis));
    centreOnItem();
}

void IDocumentBoard::horizontalFlip()
{
    setTransform(transform() * QTransform().rotate(180, Qt::YAxis));
    centreOnItem();
}

void IDocumentBoard::resetTransformx()
{
    m_rotate = 0;
    resetTransform();
    // A quarter turn may have left the item with width and height swapped.
    m_documentItem->setSize(size());
    centreOnItem();
}

// Global screen coordinates; for a turned page this is the upright rectangle around it.
QRect IDocumentBoard::itemBoundingRect() const
{
    if (!m_documentItem)
        return QRect();
    const QPolygon inView = mapFromScene(m_documentItem->sceneBoundingRect());
    return QRect(viewport()->mapToGlobal(inView.boundingRect().topLeft()), inView.boundingRect().size());
}

bool IDocumentBoard::itemContains(const QPoint &globalPos) const
{
    if (!m_documentItem)
        return false;
    const QPolygon inView = mapFromScene(m_documentItem->sceneBoundingRect());
    return inView.boundingRect().contains(viewport()->mapFromGlobal(globalPos));
}

void IDocumentBoard::setImage(const QString &path, const QString &path2)
{
    m_documentItem->setImage(path, path2);
    // A newly opened page starts fitted, unturned and unmirrored; the QImage overload keeps the
    // zoom and turn on view.
    resetTransformx();
    explainEmpty(path, path2);
}

void IDocumentBoard::setImage(const QImage &image)
{
    m_documentItem->setImage(image, QImage());
    centreOnItem();
    m_note->hide();
}

QImage IDocumentBoard::image() const { return m_documentItem->image(); }

void IDocumentBoard::clear()
{
    m_documentItem->setImage(QString(), QString());
    m_note->hide();
}

void IDocumentBoard::centreOnItem() { centerOn(m_documentItem); }

void IDocumentBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit sgClickOnBoard();
        // A drag pans only when it starts on the page, and never in capture mode, where the item
        // handles the drag itself.
        if (itemContains(event->globalPos()) && !m_documentItem->isCaptureMode())
            m_pan = true;
        m_lastX = qRound(event->localPos().x());
        m_lastY = qRound(event->localPos().y());
        m_documentItem->addMousePressEvent(mapToScene(event->pos()).toPoint());
    }
    QGraphicsView::mousePressEvent(event);
}

void IDocumentBoard::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pan) {
        // The page follows the pointer.
        const QPointF delta = mapToScene(event->pos()) - mapToScene(QPoint(m_lastX, m_lastY));
        // Ten pixels at zoom 2 are 5 scene units, which translate back to ten pixels on screen.
        // The last position must then move on, or the next event would add the same distance
        // again.
        translate(delta.x(), delta.y());
        m_lastX = event->pos().x();
        m_lastY = event->pos().y();
    }
    m_documentItem->addMouseMoveEvent(mapToScene(event->pos()).toPoint());
    QGraphicsView::mouseMoveEvent(event);
}

void IDocumentBoard::mouseReleaseEvent(QMouseEvent *event)
{
    m_pan = false;
    m_lastX = m_lastY = 0;
    m_documentItem->addMouseReleaseEvent(mapToScene(event->pos()).toPoint());
    QGraphicsView::mouseReleaseEvent(event);
}

void IDocumentBoard::mouseDoubleClickEvent(QMouseEvent *event)
{
    // At zoom 2.5 the factor is 0.4, which brings the zoom back to 1.
    scaleAbout(1.0 / scaleValue(), event->globalPos());
    centreOnItem();
    QGraphicsView::mouseDoubleClickEvent(event);
}

void IDocumentBoard::wheelEvent(QWheelEvent *event)
{
    scaleAbout(event->angleDelta().y() > 0 ? 1.1 : 0.9, event->globalPosition().toPoint());
    // The base handler is not called, so the wheel zooms without scrolling, and accepting the
    // event keeps it from the parent widget.
    event->accept();
}

void IDocumentBoard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Ignored arrow keys pass to the parent widget; the base class would scroll the view with
        // them.
        event->ignore();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void IDocumentBoard::resizeEvent(QResizeEvent *event)
{
    if (scene())
        scene()->setSceneRect(0, 0, width(), height());
    m_documentItem->setSize(size());
    m_bottomBar->setFixedWidth(width());
    m_bottomBar->move(0, height() - m_bottomBar->height());
    QGraphicsView::resizeEvent(event);
    placeNote();
    // The view keeps its scroll position through a resize, but the page has just been fitted to
    // the new size: it is centred again. The main window resets the view after the resizes it
    // sees with this page on view; a window resized while another page was on view reaches the
    // board only when this page comes back, with a page opened meanwhile for the old size.
    centreOnItem();
}

void IDocumentBoard::clearCacheData()
{
    IUndoStack::instance()->clear();
    // slSaveImgs takes a cursor above 0 as a result to save, so the first entry has to stand for
    // the unprocessed pages.
    IUndoStack::instance()->push(IUndoStack::originalToken());
    if (m_application && m_application->mainFrame() && m_application->mainFrame()->imageThread())
        m_application->mainFrame()->imageThread()->stopBatchDocument();
    m_bottomBar->setButtonEnable(IDocumentBottomBar::SaveButton, false);
    m_bottomBar->setButtonEnable(IDocumentBottomBar::CancelButton, false);
}

void IDocumentBoard::slCancelImgs()
{
    IDocument *doc = m_application && m_application->mainFrame() ? m_application->document() : nullptr;
    // The results go for good, with no undo: an unsaved one is discarded only when the user agrees.
    if (doc && !doc->mayDiscardResults())
        return;
    clearCacheData();
    // The bar goes back from the result's pages to the checked thumbnails.
    if (doc)
        m_bottomBar->setImgPaths(doc->listWidget()->getAllPath(true));
}

namespace {
QString saveFolderStem(const QString &root, const QDate &day)
{
    return QDir::cleanPath(root + QStringLiteral("/") + day.toString(QStringLiteral("yyyy-MM-dd")))
           + QStringLiteral("-batch");
}
} // namespace

// Only looks, and reserves nothing: with batch1 and batch3 present it gives batch2, but a later
// save may get another number if that one is taken meanwhile.
QString IDocumentBoard::nextSaveFolder(const QString &root, const QDate &day)
{
    const QString stem = saveFolderStem(root, day);
    for (int n = 1; n <= 99; ++n)
        if (!QFileInfo::exists(stem + QString::number(n)))
            return stem + QString::number(n);
    return QString();
}

QString IDocumentBoard::createSaveFolder(const QString &root, const QDate &day)
{
    const QString stem = saveFolderStem(root, day);
    // mkdir makes a single level, so the root must exist before the loop.
    if (!QDir().mkpath(QFileInfo(stem).absolutePath()))
        return QString();
    for (int n = 1; n <= 99; ++n) {
        const QString dir = stem + QString::number(n);
        // mkdir fails on a folder that exists, so an earlier result is never written into.
        if (!QFileInfo::exists(dir) && QDir().mkdir(dir))
            return dir;
    }
    return QString();
}

void IDocumentBoard::slSaveImgs()
{
    IDocument *doc = m_application && m_application->mainFrame() ? m_application->document() : nullptr;
    if (!doc)
        return;
    // The result on view, whatever the worker last made.
    const QString cache = IUndoStack::instance()->cursor() > 0 ? IUndoStack::instance()->current() : QString();
    if (cache.isEmpty() || IDocumentBottomBar::folderPairs(cache).isEmpty())
        return;
    const QString target = createSaveFolder(g_photo_savepath, QDate::currentDate());
    if (target.isEmpty()) {
        IDocument::hooks().tell(tr("今天的保存文件夹已满,未保存"), this);
        return;
    }
    if (!copyDirectoryFiles(cache, target, true)) {
        // Nothing half-saved stays; the results are kept for another try.
        QDir(target).removeRecursively();
        IDocument::hooks().tell(tr("保存失败"), this);
        return;
    }
    // Must follow the complete copy, because this drops the undo entries that lead to the cache
    // folder.
    clearCacheData();
    doc->folderListFrame()->insertItemx(target);
    m_bottomBar->updateImgPath(target);
    // Where the pages are now, as a link that opens the folder; the pages they were made from
    // stay as they were.
    QString message = tr("保存成功") + QStringLiteral("\n") + QDir::toNativeSeparators(target);
    const QString originals = doc->originalsUnchangedNote();
    if (!originals.isEmpty())
        message += QStringLiteral("\n\n") + originals;
    IDocument::hooks().tell(message, this);
}

// Works depth first and stops at the first failure, leaving what was already copied; removing it
// is up to the caller, as slSaveImgs does. The target's parent must exist, since only one level is
// made. An empty source succeeds.
bool copyDirectoryFiles(const QString &from, const QString &to, bool overwrite)
{
    const QDir source(from);
    QDir target(to);
    if (!target.exists() && !target.mkdir(target.absolutePath()))
        return false;
    const QFileInfoList entries = source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString dest = target.filePath(entry.fileName());
        // Links are left out, so a link to a parent folder cannot make the recursion endless.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!copyDirectoryFiles(entry.absoluteFilePath(), dest, overwrite))
                return false;
            continue;
        }
        // QFile::copy refuses an existing target, so without overwrite such a file ends the copy
        // with false.
        if (overwrite && QFileInfo::exists(dest))
            QFile::remove(dest);
        // The size comparison also catches a copy that was cut short.
        if (!QFile::copy(entry.absoluteFilePath(), dest) || QFileInfo(dest).size() != entry.size())
            return false;
    }
    return true;
}
