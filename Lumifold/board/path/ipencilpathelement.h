#ifndef IPENCILPATHELEMENT_H
#define IPENCILPATHELEMENT_H

#include <memory>

#include <QPointer>
#include <QTimer>

#include "board/path/ipathelement.h"

class IBoard;

// A pen stroke of the path layer: an open polyline with round caps and joins, or a round dot
// when the stroke is a press and a release without movement.
class IPencilPathElement : public IPathElement
{
public:
    explicit IPencilPathElement(QGraphicsItem *parent = nullptr);
    explicit IPencilPathElement(const QVector<QPointF> &points, QGraphicsItem *parent = nullptr);
    ~IPencilPathElement() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    virtual void addDrawPoint(const QPointF &point);
    virtual void addDrawPoints(const QVector<QPointF> &points);
    virtual QVector<QPointF> drawPoints() const { return m_drawPoints; }

    bool isDot() const { return m_dot; }
    // Flash mode: after delayMs the stroke leaves its page and is freed, unless a page still
    // lists it (a locked stroke stays). The timer dies with the stroke, so a stroke the eraser
    // already deleted is never touched.
    void startFlashTimer(IBoard *board, int delayMs);
    bool hasFlashTimer() const { return m_flashTimer != nullptr; }

private:
    void initialize();
    void flashTimeout();

    bool m_dot = false;
    QVector<QPointF> m_drawPoints;
    std::unique_ptr<QTimer> m_flashTimer;
    QPointer<IBoard> m_flashBoard;
};

#endif // IPENCILPATHELEMENT_H
