// Incremental reports of a frame drag: one delta per step, summed over the drag.

#include <QMouseEvent>
#include <QtMath>

#include "board/item/ielementframe.h"

// Drag points are kept in the parent's coordinates because the widget itself may move under the
// pointer, which would shift its local ones. A local (10, 5) in a frame at (100, 50) becomes (110,
// 55).
QPointF IElementFrame::convertToBoardPointFromCur(const QPointF &pos) const
{
    // A child widget's parent coordinates are its own shifted by its position.
    return parentWidget() ? pos + QPointF(this->pos()) : pos;
}

// A fresh sum is stored before the signal, so nothing from an earlier drag carries over.
void IElementFrame::raiseTransformStarted(const TransformStartedParamter &value)
{
    m_accumulated = TransformDelta();
    emit transformStarted(value);
}

// The value already holds a copy of the sum. Clearing it afterwards closes the drag, and further
// deltas are ignored until the next start.
void IElementFrame::raiseTransformCompleted(const TransformCompletedParamter &value)
{
    emit transformCompleted(value);
    m_accumulated.reset();
}

// Adds one step to the running sum and reports that step alone. Rotation and translation add up,
// while scale factors multiply: steps of 1.5 and 2 make 3. The centre is replaced by the latest
// one. Without a started drag nothing is changed or sent.
void IElementFrame::updateBpundsIncrementally(TransformDelta::TransformType type,
                                              TransformDelta::TransformOperation operation,
                                              const TransformDelta &delta, QRectF before, QRectF after)
{
    if (!m_accumulated)
        return;
    TransformDelta &sum = *m_accumulated;
    sum.setCenterPoint(delta.centerPoint());
    sum.setRotationValue(sum.rotationValue() + delta.rotationValue());
    sum.setScaleValue(sum.scaleValue() * delta.scaleValue());
    sum.setTranslationValue(sum.translationValue() + delta.translationValue());
    // Stored before the signal, so a slot called directly already finds the new bounds in the
    // frame.
    m_bounds = after;
    TransformDeltaParamter value;
    value.frame = this;
    value.type = type;
    value.delta = delta;
    value.operation = operation;
    value.boundsBefore = before;
    value.boundsAfter = after;
    emit transformDelta(value);
}

void IElementFrame::onTranslationStarted(QMouseEvent *event)
{
    m_lastTranslationPoint = convertToBoardPointFromCur(event->localPos());
    raiseTransformStarted({this, TransformDelta::Translation});
}

void IElementFrame::onScaleStarted(QMouseEvent *event)
{
    m_lastScalePoint = convertToBoardPointFromCur(event->localPos());
    raiseTransformStarted({this, TransformDelta::Scale});
}

void IElementFrame::onRotationStarted(QMouseEvent *event)
{
    m_lastRotationPoint = convertToBoardPointFromCur(event->localPos());
    raiseTransformStarted({this, TransformDelta::Rotation});
}

void IElementFrame::onTranslationCompleted(QMouseEvent *)
{
    raiseTransformCompleted({this, TransformDelta::Translation, m_accumulated.value_or(TransformDelta())});
}

void IElementFrame::onScaleCompleted(QMouseEvent *)
{
    raiseTransformCompleted({this, TransformDelta::Scale, m_accumulated.value_or(TransformDelta())});
}

void IElementFrame::onRotationCompleted(QMouseEvent *)
{
    raiseTransformCompleted({this, TransformDelta::Rotation, m_accumulated.value_or(TransformDelta())});
}

void IElementFrame::onTranslationDelta(QMouseEvent *event)
{
    const QPointF p = convertToBoardPointFromCur(event->localPos());
    TransformDelta step;
    step.setTranslationValue(QVector2D(float(p.x() - m_lastTranslationPoint.x()),
                                       float(p.y() - m_lastTranslationPoint.y())));
    // Each step is measured from the previous one, so the steps add up to the whole drag.
    m_lastTranslationPoint = p;
    updateBpundsIncrementally(TransformDelta::Translation, TransformDelta::TranslateOperation, step,
                              m_bounds, m_bounds);
}

// Only the right and bottom edges follow the pointer; the zeros keep the left and top edges where
// they are.
void IElementFrame::onScaleDelta(QMouseEvent *event)
{
    const QPointF p = convertToBoardPointFromCur(event->localPos());
    scale(0, 0, p.x() - m_lastScalePoint.x(), p.y() - m_lastScalePoint.y(), TransformDelta::ScaleOperation);
    m_lastScalePoint = p;
}

void IElementFrame::onRotationDelta(QMouseEvent *event)
{
    const QPointF p = convertToBoardPointFromCur(event->localPos());
    const QPointF centre = m_bounds.center();
    const QPointF c(int(centre.x()), int(centre.y()));
    const QVector2D a(m_lastRotationPoint - c);
    const QVector2D b(p - c);
    // The cross and dot products of the two arms give the signed angle between them. From (1, 0)
    // to (0, 1) they are 1 and 0, which makes 90 degrees, clockwise on screen because y points
    // down. The factor converts radians to degrees. A pointer exactly on the centre gives 0.
    TransformDelta step;
    step.setRotationValue(std::atan2(a.x() * b.y() - a.y() * b.x(), a.x() * b.x() + a.y() * b.y())
                          * 57.29577951308232);
    step.setCenterPoint(c);
    updateBpundsIncrementally(TransformDelta::Rotation, TransformDelta::RotateOperation, step, m_bounds,
                              m_bounds);
    m_lastRotationPoint = p;
}

// The four values are edge movements, positive to the right and down, so a positive l or t shrinks
// the bounds and a positive r or b enlarges them. Empty bounds return early, since the factors
// divide by the old size.
void IElementFrame::scale(double l, double t, double r, double b, TransformDelta::TransformOperation operation)
{
    const QRectF before = m_bounds;
    const double x = before.x(), y = before.y(), w = before.width(), h = before.height();
    if (w <= 0 || h <= 0)
        return;
    // Moved on its own, an edge stops where one unit of size is left: with w 100 and l 150, l
    // becomes 99.
    if (w - l < 1)
        l = w - 1;
    if (h - t < 1)
        t = h - 1;
    if (w + r < 1)
        r = 1 - w;
    if (h + b < 1)
        b = 1 - h;
    const double newWidth = (w - l) + r;
    const double newHeight = (h - t) + b;
    // The point that stays in place while the edges move.
    const double cx = l != r ? x + w * l / (l - r) : x + w / 2;
    const double cy = t != b ? y + h * t / (t - b) : y + h / 2;
    TransformDelta step;
    step.setCenterPoint(QPointF(int(cx), int(cy)));
    step.setScaleValue(QVector2D(float(newWidth / w), float(newHeight / h)));
    updateBpundsIncrementally(TransformDelta::Scale, operation, step, before,
                              QRectF(x + l, y + t, newWidth, newHeight));
}
