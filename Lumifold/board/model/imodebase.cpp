/*
 * Holds what the tools share: a borrowed board, a cursor and an event handle that is created and
 * deleted with the mode. Without a board, state() and currentSlide() return null.
 */
#include "board/model/imodebase.h"

#include "board/iboard.h"
#include "board/ideviceeventargs.h"

IModeBase::IModeBase() : IModeBase(nullptr)
{
}

IModeBase::IModeBase(IBoard *board)
    : m_board(board), m_cursor(Qt::ArrowCursor), m_name(QStringLiteral("_unknonw_")),
      m_eventHandle(new IModeEventHandle)
{
}

IModeBase::~IModeBase()
{
    delete m_eventHandle;
}

IBoardState *IModeBase::state()
{
    return m_board ? m_board->state() : nullptr;
}

void IModeBase::setAttachBoard(IBoard *board)
{
    m_board = board;
}

QCursor IModeBase::cursor()
{
    return m_cursor;
}

ISlide *IModeBase::currentSlide()
{
    return m_board ? m_board->currentSlide() : nullptr;
}
