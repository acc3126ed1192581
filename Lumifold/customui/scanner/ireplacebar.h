#ifndef IREPLACEBAR_H
#define IREPLACEBAR_H

#include <QFrame>
#include <QStringList>

class QLabel;
class QPushButton;

// The strip above the scanner's picture while a scan is to replace a page of the document
// workspace (it names the page's files before anything is overwritten, and offers to cancel), or
// while the scans are inserted after a page (it names the page and offers to stop).
class IReplaceBar : public QFrame
{
    Q_OBJECT
public:
    explicit IReplaceBar(QWidget *parent = nullptr);

    // Shown naming these files (a spread's two), hidden for none.
    void showFor(const QStringList &paths);
    // Shown naming the page the scans go after (a spread's two files) and how many went so far.
    void showInsertion(const QStringList &paths, int inserted);
    bool inserting() const { return m_inserting; }
    QLabel *label() const { return m_label; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void sgCancel();

private:
    QLabel *m_label = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_inserting = false;
};

#endif // IREPLACEBAR_H
