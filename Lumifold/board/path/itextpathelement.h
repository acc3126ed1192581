#ifndef ITEXTPATHELEMENT_H
#define ITEXTPATHELEMENT_H

#include <QFont>

#include "board/path/ipathelement.h"

// Typed text turned into a filled outline on the path layer. The outline is built only by
// setText, from the font and anchor point (the first baseline's start) set before it.
class ITextPathElement : public IPathElement
{
public:
    explicit ITextPathElement(QGraphicsItem *parent = nullptr);
    explicit ITextPathElement(const QString &text, QGraphicsItem *parent = nullptr);
    ~ITextPathElement() = default;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void copyItemParameters(IElement *target) const override;
    IElement *deepCopy() const override;

    virtual void setText(const QString &text);
    virtual QString text() const { return m_text; }
    virtual void setFont(const QFont &font) { m_font = font; }
    virtual QFont font() const { return m_font; }
    virtual void setPoint(const QPointF &point) { m_point = point; }
    virtual QPointF point() const { return m_point; }

private:
    void initialize();

    QFont m_font;
    QPointF m_point;
    QString m_text;
};

#endif // ITEXTPATHELEMENT_H
