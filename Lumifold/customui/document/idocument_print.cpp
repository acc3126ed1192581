// Batch printing: the checked pages through the platform's print preview, held in a frame of
// the program's look.
#include "idocument.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPrinter>

#include "customui/document/idocumentboard.h"
#include "customui/document/iprintpreviewdialog.h"
#include "customui/icustomwidget.h"
#include "customui/iimglist.h"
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
    IPrintPreviewDialog preview(&printer, nullptr, Qt::SubWindow | Qt::FramelessWindowHint);
    QStringList unreadable;
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &unreadable](QPrinter *p) {
        for (const QString &file : renderPrint(p))
            if (!unreadable.contains(file))
                unreadable << file;
    });
    auto *frame = new ICustomWidget(tr("批量打印"), true, this);
    frame->setMoveState(true);
    frame->setFixedSize(int(750 * IGSQUARERATE), int(800 * IGSQUARERATE));
    const QPoint p = m_documentBoard->mapToGlobal(QPoint(m_documentBoard->width() / 2, 0));
    frame->move(p.x() - frame->width() / 2, int(p.y() + 45 * IGSQUARERATE));
    connect(&preview, &IPrintPreviewDialog::sgDone, frame, &QDialog::accept);
    auto *layout = new QHBoxLayout(frame);
    const int margin = int(10 * IGSQUARERATE);
    layout->setContentsMargins(margin, int(40 * IGSQUARERATE), margin, margin);
    layout->addWidget(&preview);
    hooks().runPrintFrame(frame);
    // The preview is ours, not the frame's, whatever happens to the frame later.
    layout->removeWidget(&preview);
    preview.setParent(nullptr);
    frame->deleteLater();
    if (!unreadable.isEmpty())
        hooks().tell(tr("以下文件无法读取,未打印:") + QLatin1Char('\n') + unreadable.join(QLatin1Char('\n')), this);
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
