#ifndef IUNDOSTACK_H
#define IUNDOSTACK_H

#include <QObject>
#include <QStringList>

class QUndoStack;

// The batch results of the document workspace with a cursor on the one on view. Each result is a
// command of a QUndoStack so that a new result drops every result that was undone.
class IUndoStack : public QObject
{
    Q_OBJECT
public:
    static IUndoStack *instance();
    // The first entry of batch mode.
    static QString originalToken();

    // The token starts the list; a folder becomes the entry on view.
    void push(const QString &entry);
    // Move the cursor and put the entry back on the page-pair bar and into the worker.
    void undo();
    void redo();
    void clear();

    // The entry on view: the token, a cache folder, or "" outside batch mode.
    QString current() const;
    int cursor() const;
    QString last() const;
    QString at(const int &i) const;
    QString first() const;
    int count() const;
    QStringList entries() const;

signals:
    void sgCanUndo(bool canUndo);
    void sgCanRedo(bool canRedo);

private:
    IUndoStack();
    // Shows the entry under the cursor on the page-pair bar and in the worker.
    void showCurrent();
    void announce();

    QUndoStack *m_stack = nullptr;
    // Whether the token was pushed: batch mode is on.
    bool m_started = false;
};

#endif // IUNDOSTACK_H
