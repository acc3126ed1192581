#ifndef ICHOICEWIDGET_H
#define ICHOICEWIDGET_H

#include <QList>

#include "customui/ibaseframe.h"

class QButtonGroup;

// The shape the colour-mode, rotate and book panels share: a column of exclusive round options
// and an apply button "确定". Every click goes out as sgButtonClick; the batch frame decides.
class IChoiceWidget : public IBaseFrame
{
    Q_OBJECT
public:
    struct Option
    {
        int id;
        QString text;
    };

    // The checked option.
    int checkedId() const;
    // Back to option 0.
    void initData();
    int applyId() const { return m_applyId; }

protected:
    IChoiceWidget(IApplication *app, QWidget *parent);
    // topSpacing before the options; a negative bottomSpacing puts a stretch and that spacing
    // after the apply button instead of a spacing before it.
    void CreateUI(const QList<Option> &options, QSize optionSize, int applyId, int topSpacing, int applySpacing,
                  bool stretchBeforeApply);
    void showEvent(QShowEvent *event) override;

private:
    QButtonGroup *m_group = nullptr;
    int m_applyId = -1;
};

#endif // ICHOICEWIDGET_H
