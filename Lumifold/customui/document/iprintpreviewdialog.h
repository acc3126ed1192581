#ifndef IPRINTPREVIEWDIALOG_H
#define IPRINTPREVIEWDIALOG_H

#include <QPrintPreviewDialog>

// The platform's print preview, embedded in a frame of our look: sgDone tells the frame that
// the preview was printed or closed.
class IPrintPreviewDialog : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    explicit IPrintPreviewDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    IPrintPreviewDialog(QPrinter *printer, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void done(int result) override;

signals:
    void sgDone(int result);
};

#endif // IPRINTPREVIEWDIALOG_H
