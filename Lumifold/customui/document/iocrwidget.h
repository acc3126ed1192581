#ifndef IOCRWIDGET_H
#define IOCRWIDGET_H

#include "customui/ibaseframe.h"

class IOcrLangWidget;
class QButtonGroup;

// Batch page 5: writes the batch's pages into one document. Kinds 4 ("PDF", pictures unscaled at
// the top left) and 5 ("Full-PDF", fitted to A4 and centred) are shown; the recognition kinds
// 0-3 and OFD (6) have no writer and stay hidden. Start is button 7.
class IOcrWidget : public IBaseFrame
{
    Q_OBJECT
public:
    IOcrWidget(IApplication *app, QWidget *parent = nullptr);

    // The checked kind and the recognition languages (always empty: the picker is not asked).
    void ocrData(int &kind, QString &languages) const;
    // Places the language picker, when there is one on view, left of the right column.
    void adjustPos();
    // Creates, resets and shows the language picker and checks kind 1.
    void initData();

    // The save-dialog filter of a kind, empty for an unknown one.
    static QString saveFilter(int kind);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void CreateUI();

    QButtonGroup *m_group = nullptr;
    IOcrLangWidget *m_langWidget = nullptr;
};

#endif // IOCRWIDGET_H
