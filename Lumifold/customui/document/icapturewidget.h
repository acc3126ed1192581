#ifndef ICAPTUREWIDGET_H
#define ICAPTUREWIDGET_H

#include <QList>
#include <QRect>

#include "customui/ibaseframe.h"

class QSpinBox;

// Batch page 2: the crop margins of the page pair on view (x left, y top, width right, height
// bottom, in pixels of the full picture), typed here or dragged on the board. Every typed change
// is reported for both pages; apply reports the one entry of -1 margins.
class ICaptureWidget : public IBaseFrame
{
    Q_OBJECT
public:
    ICaptureWidget(IApplication *app, QWidget *parent = nullptr);

    // The board moved a crop line: shows the margins and keeps them for the first or the
    // second page, without a report.
    void setCaptureSize(QRect margins, bool first);
    QList<QRect> captureSize() const { return {m_first, m_second}; }
    // Zero margins, shown and reported once.
    void initData();

    static QRect applyMark() { return QRect(-1, -1, -1, -1); }

    QSpinBox *topBox() const { return m_top; }
    QSpinBox *bottomBox() const { return m_bottom; }
    QSpinBox *leftBox() const { return m_left; }
    QSpinBox *rightBox() const { return m_right; }

signals:
    void sgCaptureChange(QList<QRect> margins);

public slots:
    void slValueChanged(int value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateUI();
    void setBoxes(const QRect &margins);

    QRect m_first;
    QRect m_second;
    QSpinBox *m_top = nullptr;
    QSpinBox *m_bottom = nullptr;
    QSpinBox *m_left = nullptr;
    QSpinBox *m_right = nullptr;
    bool m_report = true;
};

#endif // ICAPTUREWIDGET_H
