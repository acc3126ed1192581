#ifndef IHOTKEYLINEEDIT_H
#define IHOTKEYLINEEDIT_H

#include <QLineEdit>

// The read-only field that shows the scan hot key; a left click asks for a new one.
class IHotkeyLineedit : public QLineEdit
{
    Q_OBJECT
public:
    explicit IHotkeyLineedit(const QString &text, QWidget *parent = nullptr);

signals:
    void sgClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#endif // IHOTKEYLINEEDIT_H
