#ifndef IFILTERWIDGET_H
#define IFILTERWIDGET_H

#include "customui/document/ichoicewidget.h"

// Batch page 1: the colour mode of the pages (0 unchanged, 1 black-and-white, 2 grey, 3 seal,
// 4 identity-card background); apply is button 5.
class IFilterWidget : public IChoiceWidget
{
    Q_OBJECT
public:
    IFilterWidget(IApplication *app, QWidget *parent = nullptr);
    int filterFlag() const { return checkedId(); }
    // The mode the pages on view were last given by a job: the panel keeps it checked, and the
    // preview then shows the pages as they are instead of giving them the mode twice.
    void setApplied(int flag) { m_applied = flag; }
    // The mode the board previews: the checked one, none where it is already applied.
    int previewFlag() const { return checkedId() == m_applied ? 0 : checkedId(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_applied = 0;
};

#endif // IFILTERWIDGET_H
