#ifndef IPARAMETERWIDGET_H
#define IPARAMETERWIDGET_H

#include <QList>

#include "customui/ibaseframe.h"

class QSpinBox;

// Batch page 4: five colour-balance steps from -10 to 10 (exposure, hue, saturation, contrast,
// sharpness; 0 changes nothing), reported on every change; apply reports the empty list.
class IParameterWidget : public IBaseFrame
{
    Q_OBJECT
public:
    IParameterWidget(IApplication *app, QWidget *parent = nullptr);

    QList<int> parameter() const;
    // All steps back to 0, without a report.
    void initData();

    QSpinBox *box(int i) const { return m_boxes[i]; }

signals:
    void sgParameterChange(QList<int> steps);

public slots:
    void slValueChanged(int value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateUI();

    QSpinBox *m_boxes[5] = {};
    bool m_report = true;
};

#endif // IPARAMETERWIDGET_H
