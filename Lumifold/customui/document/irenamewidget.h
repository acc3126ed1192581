#ifndef IRENAMEWIDGET_H
#define IRENAMEWIDGET_H

#include <QStringList>

#include "customui/ibaseframe.h"

class QButtonGroup;
class QLineEdit;

// Batch page 7: a new name for the pages as prefix, first number and numbering mode (0 +1,
// 1 even, 2 odd). Only apply (button 4) acts; there is no preview.
class IRenameWidget : public IBaseFrame
{
    Q_OBJECT
public:
    IRenameWidget(IApplication *app, QWidget *parent = nullptr);

    // Back to the naming settings and mode 0.
    void initData();
    // [prefix, first number, mode]; an empty field gives its naming setting.
    QStringList nameData() const;

    QLineEdit *prefixEdit() const { return m_prefix; }
    QLineEdit *numberEdit() const { return m_number; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateUI();

    QLineEdit *m_prefix = nullptr;
    QLineEdit *m_number = nullptr;
    QButtonGroup *m_modes = nullptr;
};

#endif // IRENAMEWIDGET_H
