#ifndef ISCANNERRIGHTBAR_H
#define ISCANNERRIGHTBAR_H

#include "customui/ibaseframe.h"

class QButtonGroup;

// The column on the right of the scanner page: colour mode (0-3), scan mode (4-8), the scan
// settings (9), scan (10), scan type (11) and, in TWAIN mode, submit (12). It only builds and
// registers its buttons; the page dispatches every click by identifier.
class IScannerRightBar : public IBaseFrame
{
    Q_OBJECT
public:
    explicit IScannerRightBar(IApplication *app, QWidget *parent = nullptr);

    QButtonGroup *colorGroup() const { return m_colorGroup; }
    QButtonGroup *modeGroup() const { return m_modeGroup; }

private:
    void CreateUI();

    QButtonGroup *m_colorGroup = nullptr;
    QButtonGroup *m_modeGroup = nullptr;
};

#endif // ISCANNERRIGHTBAR_H
