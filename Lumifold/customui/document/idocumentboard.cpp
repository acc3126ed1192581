#include "idocumentboard.h"

IDocumentBoard::IDocumentBoard(QWidget *parent)
    : QGraphicsView(parent)
{
}

void IDocumentBoard::clear() {}

void IDocumentBoard::resetTransformx() { resetTransform(); }
