#ifndef ICOMMONTEXTELEMENTFRAME_H
#define ICOMMONTEXTELEMENTFRAME_H

#include "board/item/itextelementframe.h"

class IBoard;

// The scene text frame every board page owns.
class ICommonTextElementFrame : public ITextElementFrame
{
    Q_OBJECT
public:
    // board: the view that shows the page; null for a page without a board view.
    ICommonTextElementFrame(bool flag, IBoard *board, QGraphicsItem *parent = nullptr);
    IBoard *board() const { return m_board; }

private:
    IBoard *m_board;
};

#endif // ICOMMONTEXTELEMENTFRAME_H
