#ifndef ISCENEELEMENTFRAME_H
#define ISCENEELEMENTFRAME_H

#include "board/item/iabstractframe.h"

// A frame that lives in a page's scene and edits the one text element it frames.
class ISceneElementFrame : public IAbstractFrame
{
public:
    void inputGestureEvent(QGestureEvent *) override {}
    virtual void setDelegated(QGraphicsItem *item) = 0;
    virtual QGraphicsItem *delegated() = 0;
    virtual bool isVisible() = 0;
    virtual void textItemBeginEdit() {}
    // Safe on any scene frame: callers end editing before they clear a page.
    virtual void textItemEndEdit() {}
    virtual bool isTextItemEditing() { return false; }
    virtual bool isQuizIntermediateItem() { return false; }
    virtual void setActiveOnShow(bool) {}

protected:
    ISceneElementFrame() = default;
    ISceneElementFrame(const ISceneElementFrame &) = default;
    ISceneElementFrame &operator=(const ISceneElementFrame &) = default;
    ~ISceneElementFrame() = default;
};

Q_DECLARE_INTERFACE(ISceneElementFrame, "ISceneElementFrame")

#endif // ISCENEELEMENTFRAME_H
