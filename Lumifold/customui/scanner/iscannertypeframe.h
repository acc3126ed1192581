#ifndef ISCANNERTYPEFRAME_H
#define ISCANNERTYPEFRAME_H

#include "customui/ibaseframe.h"

class QButtonGroup;

// The small panel above the scanner page's scan-type button: manual (9), automatic (10) or
// timer (11) scanning. A choice is stored at once and closes the panel.
class IScannerTypeFrame : public IBaseFrame
{
    Q_OBJECT
public:
    explicit IScannerTypeFrame(IApplication *app, QWidget *parent = nullptr);

    // Only shows or hides: the page places the panel first.
    void setFrameVisible(const bool &visible) override;

    QButtonGroup *group() const { return m_group; }

private:
    void CreateUI();
    void onButtonClick(bool checked, QVariant flag);

    QButtonGroup *m_group = nullptr;
};

#endif // ISCANNERTYPEFRAME_H
