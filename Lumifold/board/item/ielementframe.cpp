#include "board/item/ielementframe.h"

IAbstractFrame *IElementFrame::s_theElementFrame = nullptr;

IElementFrame::IElementFrame(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void IElementFrame::updateFrame(const QPointF &pos, double width, double height)
{
    m_objectPos = pos;
    m_objectSize = QSizeF(qMax(20.0, width), qMax(20.0, height));
    const double margin = frameObjectAndViewMargin();
    m_frameSize = m_objectSize + QSizeF(2 * margin, 2 * margin);
    m_framePos = pos - QPointF(margin, margin);
}

void IElementFrame::setSelect(QList<QGraphicsItem *> items, bool selected)
{
    m_items = selected ? items : QList<QGraphicsItem *>();
    emitSelectionChanged(selected && !m_items.isEmpty());
}

void IElementFrame::emitSelectionChanged(bool selected)
{
    m_selected = selected;
    emit selectionChanged(selected);
}
