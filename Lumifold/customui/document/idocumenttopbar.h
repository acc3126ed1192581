#ifndef IDOCUMENTTOPBAR_H
#define IDOCUMENTTOPBAR_H

#include <QList>

#include "customui/ibaseframe.h"

class QButtonGroup;

// The row over the document page: leave (12), the batch pages 0-9 (one checked at a time),
// undo (10) and redo (11). Disabled until a thumbnail is checked; the page dispatches the clicks.
class IDocumentTopBar : public IBaseFrame
{
    Q_OBJECT
public:
    IDocumentTopBar(IApplication *app, QWidget *parent = nullptr);

    QButtonGroup *pageGroup() const { return m_pageGroup; }
    // The identifiers in the order the buttons are made.
    static const QList<int> &buttonOrder();

private:
    void CreateUI();

    QButtonGroup *m_pageGroup = nullptr;
};

#endif // IDOCUMENTTOPBAR_H
