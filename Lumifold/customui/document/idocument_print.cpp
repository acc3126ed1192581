// Batch printing: the checked pages through the platform's print preview, held in a frame of
// the program's look.
#include "idocument.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPrinter>
#include <QTimer>

#include "customui/document/idocumentboard.h"
#include "customui/document/iprintpreviewdialog.h"
#include "customui/icustomwidget.h"
#include "customui/iimglist.h"
#include "iapplication.h"
#include "iglobals.h"
#include "ipicturefile.h"

namespace {

// The picture scaled to fit the sheet, keeping its aspect, and centred: stretched, a landscape
// photo on a portrait sheet prints with its text squashed.
QRect printedRect(const QSize &picture, const QRect &sheet)
{
    const QSize size = picture.scaled(sheet.size(), Qt::KeepAspectRatio);
    return QRect(sheet.x() + (sheet.width() - size.width()) / 2, sheet.y() + (sheet.height() - size.height()) / 2,
                 size.width(), size.height());
}

} // namespace

void IDocument::doPrintView()
{
    QPrinter printer(QPrinter::HighResolution);
    QStringList unreadable;
    // The frame is the main window's modal dialog, and the preview a part of the frame from the
    // start: made without a parent it is a window of its own until it is laid in the frame. The
    // frame goes before the printer the preview draws on and the list it fills.
    ICustomWidget frame(tr("批量打印"), true, this);
    frame.setWindowTitle(frame.title());
    frame.setWindowModality(Qt::ApplicationModal);
    auto *preview = new IPrintPreviewDialog(&printer, &frame, Qt::SubWindow | Qt::FramelessWindowHint);
    connect(preview, &QPrintPreviewDialog::paintRequested, this, [this, &unreadable](QPrinter *p) {
        for (const QString &file : renderPrint(p))
            if (!unreadable.contains(file))
                unreadable << file;
    });
    frame.setMoveState(true);
    frame.setFixedSize(int(750 * IGSQUARERATE), int(800 * IGSQUARERATE));
    const QPoint p = m_documentBoard->mapToGlobal(QPoint(m_documentBoard->width() / 2, 0));
    frame.move(p.x() - frame.width() / 2, int(p.y() + 45 * IGSQUARERATE));
    connect(preview, &IPrintPreviewDialog::sgDone, &frame, &QDialog::accept);
    auto *layout = new QHBoxLayout(&frame);
    const int margin = int(10 * IGSQUARERATE);
    layout->setContentsMargins(margin, int(40 * IGSQUARERATE), margin, margin);
    layout->addWidget(preview);
    // The frame maps only once the preview has drawn every page, which may be long after the
    // click: it is raised and activated then, stamped with that moment, so a window manager
    // does not keep it under the main window as a stale request.
    QTimer::singleShot(0, &frame, [&frame] { raiseWindow(&frame); });
    hooks().runPrintFrame(&frame);
    if (!unreadable.isEmpty())
        hooks().tell(tr("无法读取、未打印的文件(共 %1 个):").arg(unreadable.size()) + QLatin1Char('\n')
                         + unreadable.join(QLatin1Char('\n')),
                     this);
}

QStringList IDocument::renderPrint(QPrinter *printer)
{
    QStringList unreadable;
    QPainter painter(printer);
    if (!painter.isActive())
        return unreadable;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect target(0, 0, page.width(), page.height());
    bool first = true;
    for (const QStringList &entry : m_listWidget->getAllPath(true)) {
        for (const QString &path : entry) {
            if (path.isEmpty())
                continue;
            const QImage picture = IPictureFile::read(path);
            // An unreadable picture would print as a blank sheet: it is left out and named.
            if (picture.isNull()) {
                unreadable << path;
                continue;
            }
            if (!first)
                printer->newPage();
            first = false;
            painter.drawImage(printedRect(picture.size(), target), picture);
        }
    }
    return unreadable;
}
