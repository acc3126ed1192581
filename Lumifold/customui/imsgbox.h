#ifndef IMSGBOX_H
#define IMSGBOX_H

#include "customui/icustomwidget.h"

class QLabel;
class QScrollArea;

// The program's modal message box: a title strip with close mark, a word-wrapped message and a
// right-aligned row of buttons chosen by a button set. showMsg returns the pressed button as a
// standard message-box button value; closing the box counts as Cancel. A line of the message
// that names a file or folder that is there is a link that opens it.
class IMsgBox : public ICustomWidget
{
    Q_OBJECT
public:
    enum _ButtonsType {
        YES_NO = 0,
        YES_NO_CANCEL = 1,
        OK_CANCEL = 2,
        CANCEL = 3,
        OK = 4,
        YES_NO_SAVE = 5
    };

    IMsgBox(const QString &message, IMsgBox::_ButtonsType type, const QString &title, QWidget *parent = nullptr);

    // Ok only, titled with the product name.
    static int showMsg(const QString &message, QWidget *parent = nullptr);
    static int showMsg(const QString &message, IMsgBox::_ButtonsType type, const QString &title,
                       QWidget *parent = nullptr);
    static int showMsg(const QString &message, const QString &title, IMsgBox::_ButtonsType type,
                       QWidget *parent = nullptr);

    int msgResult() const { return m_result; }

private slots:
    void onYes();
    void onOK();
    void onNo();
    void onCancel();
    void onSave();

private:
    void CreateUI();
    void fitMessage(QLabel *label);
    IIToolButton *addButton(const char *word, QColor color, void (IMsgBox::*slot)());

    QString m_message;
    _ButtonsType m_type;
    int m_result;
    QList<IIToolButton *> m_buttons;
    QScrollArea *m_scrollArea = nullptr;
};

#endif // IMSGBOX_H
