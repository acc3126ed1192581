#ifndef ISCANNOTICEBAR_H
#define ISCANNOTICEBAR_H

#include <QFrame>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// The strip above the scanner's picture that keeps what a scan left to be told (a photo kept
// whole, a scan that could not be saved) until the user closes it. It never takes the keyboard
// and never holds the page: the scan button, Space and the hot key go on scanning while it is
// shown. Enter and Escape close it, as the close button does.
class IScanNoticeBar : public QFrame
{
    Q_OBJECT
public:
    explicit IScanNoticeBar(QWidget *parent = nullptr);

    // One more notice, below the earlier ones; the strip shows itself.
    void addNotice(const QString &text);
    // Hidden, its notices dropped.
    void dismiss();
    QStringList notices() const { return m_notices; }
    QLabel *title() const { return m_title; }
    QListWidget *list() const { return m_list; }
    QPushButton *closeButton() const { return m_close; }

private:
    void fitList();

    QStringList m_notices;
    QLabel *m_title = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_close = nullptr;
};

#endif // ISCANNOTICEBAR_H
