#include "idocumentboard.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "customui/document/idocumentitem.h"

IDocumentBoard::IDocumentBoard(IApplication *app, QWidget *parent)
    : QGraphicsView(parent)
    , m_application(app)
{
    setMouseTracking(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("documentboard"));
    setStyleSheet(QStringLiteral("QWidget#documentboard{background-color:rgb(241,241,243);border:none;}"));
    setInteractive(true);
    setCacheMode(QGraphicsView::CacheBackground);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Panning is never stopped by an edge of the scene.
    setSceneRect(-1073741824, -1073741824, 2147483647, 2147483647);
    auto *scene = new QGraphicsScene(0, 0, width(), height(), this);
    m_documentItem = new IDocumentItem(this, size());
    scene->addItem(m_documentItem);
    setScene(scene);
}

void IDocumentBoard::setFrameVisible(const bool &visible)
{
    setVisible(visible);
    if (visible)
        centreOnItem();
}

double IDocumentBoard::scaleValue() const
{
    const QTransform t = transform();
    if (qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21()))
        return std::abs(t.m11());
    if (qFuzzyIsNull(t.m11()) && qFuzzyIsNull(t.m22()))
        return std::abs(t.m12());
    return 1.0;
}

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
        const QPointF before = mapToScene(cursor);
        scale(factor, factor);
        const QPointF delta = mapToScene(cursor) - before;
        translate(delta.x(), delta.y());
        return;
    }
    const QPointF centre = m_documentItem->boundingRect().center();
    const QPointF before = mapFromScene(centre);
    scale(factor, factor);
    const QPointF after = mapFromScene(centre);
    const double s = scaleValue();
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

void IDocumentBoard::centralScalex(double factor) { doScale(limitScaleRange(factor)); }

void IDocumentBoard::doScale(double factor)
{
    scale(factor, factor);
    centreOnItem();
}

void IDocumentBoard::translatex(double dx, double dy) { translate(dx, dy); }

void IDocumentBoard::doRotate(double angle)
{
    rotate(angle);
    const bool quarter = m_rotate == 90 || m_rotate == 270;
    m_documentItem->setSize(quarter ? size().transposed() : size());
    centreOnItem();
}

void IDocumentBoard::setRotatex(double angle)
{
    if (angle >= 360)
        angle = 0;
    const double delta = angle - m_rotate;
    m_rotate = angle;
    doRotate(delta);
}

void IDocumentBoard::rotatex(double angle)
{
    m_rotate += angle;
    if (m_rotate >= 360)
        m_rotate = 0;
    doRotate(angle);
}

void IDocumentBoard::verticallyFlip()
{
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
    m_documentItem->setSize(size());
    centreOnItem();
}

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
    resetTransformx();
}

void IDocumentBoard::setImage(const QImage &image)
{
    m_documentItem->setImage(image, QImage());
    centreOnItem();
}

QImage IDocumentBoard::image() const { return m_documentItem->image(); }

void IDocumentBoard::clear() { m_documentItem->setImage(QString(), QString()); }

void IDocumentBoard::centreOnItem() { centerOn(m_documentItem); }

void IDocumentBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit sgClickOnBoard();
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
    scaleAbout(1.0 / scaleValue(), event->globalPos());
    centreOnItem();
    QGraphicsView::mouseDoubleClickEvent(event);
}

void IDocumentBoard::wheelEvent(QWheelEvent *event)
{
    scaleAbout(event->angleDelta().y() > 0 ? 1.1 : 0.9, event->globalPosition().toPoint());
    event->accept();
}

void IDocumentBoard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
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
    QGraphicsView::resizeEvent(event);
}
