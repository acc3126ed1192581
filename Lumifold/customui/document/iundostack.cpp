/*
 * Keeps the list of batch result folders and puts the chosen one on view. The original token is
 * position 0 but is not stored in the QUndoStack, so entry i is command i - 1 and the stack's
 * index serves as the cursor. push() extends the list and signals, while undo() and redo() move
 * the index, refresh the bar and the worker through showCurrent() and then announce which steps
 * remain.
 */
#include "iundostack.h"

#include <QApplication>
#include <QDebug>
#include <QUndoStack>

#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/iimglist.h"
#include "iapplication.h"
#include "iimagetansformthread.h"
#include "mainframe.h"

namespace {

// A result folder. Its effects are applied by the stack after moving, so the command itself
// only carries the folder.
class ResultCommand : public QUndoCommand
{
public:
    // The command text is the storage that at() reads back; the inherited undo() and redo() have
    // no work to do.
    explicit ResultCommand(const QString &folder) { setText(folder); }
};

} // namespace

IUndoStack::IUndoStack()
    : m_stack(new QUndoStack(this))
{
}

IUndoStack *IUndoStack::instance()
{
    static IUndoStack stack;
    return &stack;
}

QString IUndoStack::originalToken() { return QStringLiteral("原始路径"); }

// With folders A, B and C and two undos, pushing D leaves the token, A and D, with the cursor on
// 2.
void IUndoStack::push(const QString &entry)
{
    // A folder pushed first also opens the list and becomes entry 1 behind the implied token.
    if (!m_started || entry == originalToken()) {
        // The token opens the list; nothing to undo yet.
        m_stack->clear();
        m_started = true;
        if (entry == originalToken()) {
            qDebug() << "undo list:" << entries();
            return;
        }
    }
    // Every undone result is dropped, also when all of them were undone.
    m_stack->push(new ResultCommand(entry));
    emit sgCanUndo(cursor() > 0);
    emit sgCanRedo(false);
    qDebug() << "undo list:" << entries();
}

void IUndoStack::undo()
{
    if (count() < 2 || cursor() <= 0)
        return;
    m_stack->undo();
    showCurrent();
    announce();
}

void IUndoStack::redo()
{
    // The last valid cursor is count() - 1, because count() includes the token.
    if (count() < 2 || cursor() >= count() - 1)
        return;
    m_stack->redo();
    showCurrent();
    announce();
}

void IUndoStack::clear()
{
    m_stack->clear();
    m_started = false;
    emit sgCanUndo(false);
    emit sgCanRedo(false);
}

void IUndoStack::announce()
{
    emit sgCanUndo(cursor() > 0);
    emit sgCanRedo(cursor() < count() - 1);
}

void IUndoStack::showCurrent()
{
    auto *app = qobject_cast<IApplication *>(QCoreApplication::instance());
    if (!app || !app->mainFrame() || !app->document())
        return;
    IDocumentBottomBar *bar = app->document()->documentBoard()->bottomBar();
    if (cursor() > 0) {
        const QString folder = current();
        bar->updateImgPath(folder);
        if (app->mainFrame() && app->mainFrame()->imageThread())
            app->mainFrame()->imageThread()->setCacheDir(folder);
        bar->setButtonEnable(IDocumentBottomBar::SaveButton, true);
        bar->setButtonEnable(IDocumentBottomBar::CancelButton, true);
    } else {
        // The worker keeps its folder, so a later discard still finds the cache.
        bar->setImgPaths(app->document()->listWidget()->getAllPath(true));
        bar->setButtonEnable(IDocumentBottomBar::SaveButton, false);
        bar->setButtonEnable(IDocumentBottomBar::CancelButton, false);
    }
}

// The index counts the applied commands, so 0 means the token is on view; -1 means the list has
// not been started.
int IUndoStack::cursor() const { return m_started ? m_stack->index() : -1; }

int IUndoStack::count() const { return m_started ? m_stack->count() + 1 : 0; }

QString IUndoStack::at(const int &i) const
{
    // Before the start the cursor is -1 and the count 0, so current(), first() and last() all end
    // here with an empty string.
    if (i < 0 || i >= count())
        return QString();
    return i == 0 ? originalToken() : m_stack->text(i - 1);
}

QString IUndoStack::current() const { return at(cursor()); }

QString IUndoStack::last() const { return at(count() - 1); }

QString IUndoStack::first() const { return at(0); }

QStringList IUndoStack::entries() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << at(i);
    return list;
}
