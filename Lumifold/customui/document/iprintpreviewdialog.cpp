/*
 * Announces the preview's result through sgDone before the base class closes the dialog, so
 * directly connected slots run first.
 */
#include "iprintpreviewdialog.h"

IPrintPreviewDialog::IPrintPreviewDialog(QWidget *parent, Qt::WindowFlags flags)
    : QPrintPreviewDialog(parent, flags)
{
}

IPrintPreviewDialog::IPrintPreviewDialog(QPrinter *printer, QWidget *parent, Qt::WindowFlags flags)
    : QPrintPreviewDialog(printer, parent, flags)
{
}

void IPrintPreviewDialog::done(int result)
{
    emit sgDone(result);
    QPrintPreviewDialog::done(result);
}
