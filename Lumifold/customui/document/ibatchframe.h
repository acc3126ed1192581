#ifndef IBATCHFRAME_H
#define IBATCHFRAME_H

#include "customui/ibaseframe.h"

// The batch frame above the folder list. So far only its resting page (0, browse mode): no
// batch panels yet.
class IBatchFrame : public IBaseFrame
{
    Q_OBJECT
public:
    IBatchFrame(IApplication *app, QWidget *parent = nullptr);

    int currentPageIndex() const { return m_pageIndex; }
    void switchPage(int index);
    void setScheduleValue(int value);

private:
    int m_pageIndex = 0;
};

#endif // IBATCHFRAME_H
