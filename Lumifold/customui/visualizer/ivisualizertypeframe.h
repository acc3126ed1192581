#ifndef IVISUALIZERTYPEFRAME_H
#define IVISUALIZERTYPEFRAME_H

#include "customui/ibaseframe.h"

// The photo-or-recording choice above tool-bar button 13: which of the two the large button 12
// does. Its two options are registered under 0 (photo) and 1 (recording).
class IVisualizerTypeFrame : public IBaseFrame
{
    Q_OBJECT
public:
    IVisualizerTypeFrame(IApplication *app, QWidget *parent = nullptr);

    // Shown flush with the page's right edge just above button 13.
    void setFrameVisible(const bool &visible) override;
    // 0 photo, 1 recording, -1 when neither option is checked.
    virtual int takeType();

private:
    void CreateUI();
};

#endif // IVISUALIZERTYPEFRAME_H
