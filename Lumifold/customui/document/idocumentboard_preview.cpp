// The preview board's previews of the batch pages, and its note on a page that shows nothing.
#include "idocumentboard.h"

#include <QDebug>
#include <QFileInfo>
#include <QLabel>

#include <future>

#include "customui/document/ibatchframe.h"
#include "customui/document/icapturewidget.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/idocumentitem.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/ifilterwidget.h"
#include "customui/document/iparameterwidget.h"
#include "customui/document/irotatewidget.h"
#include "customui/document/iunifiedformatwidget.h"
#include "iapplication.h"
#include "iimagetansformthread.h"
#include "ipicturefile.h"
#include "mainframe.h"
#include "opencv/iopencvapi.h"

// Any value without a case of its own gets the general text. That includes Readable, which is what
// a page gets when its file reads well but nothing could be drawn from it.
QString IDocumentBoard::problemText(int problem)
{
    switch (problem) {
    case IPictureFile::Missing:
        return tr("文件不存在");
    case IPictureFile::NotAFile:
        return tr("不是图片文件");
    case IPictureFile::UnknownKind:
        return tr("不是可识别的图片文件,或文件头已损坏");
    case IPictureFile::TooLarge:
        return tr("图片太大,无法打开");
    case IPictureFile::Incomplete:
        return tr("文件不完整(可能在复制或保存时被截断)");
    case IPictureFile::Damaged:
        return tr("文件已损坏,无法读取");
    case IPictureFile::Empty:
        return tr("文件是空的(0 字节)");
    default:
        return tr("无法显示此图片");
    }
}

// Call this after the item has been given its pictures: it finds a failed page by comparing the
// paths asked for with the images the item now holds. An empty path is no failure, so a single
// page never brings up a line for its missing right side. With no failed page the text is empty
// and the note is hidden.
void IDocumentBoard::explainEmpty(const QString &path, const QString &path2)
{
    const QImage shown[] = {m_documentItem->image(), m_documentItem->image2()};
    const QString paths[] = {path, path2};
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        if (paths[i].isEmpty() || !shown[i].isNull())
            continue;
        // What stands in its way, the data itself (Damaged) when nothing else does: one read.
        IPictureFile::Problem problem = IPictureFile::Readable;
        IPictureFile::read(paths[i], &problem);
        lines << QFileInfo(paths[i]).fileName() + QStringLiteral("\n") + problemText(problem);
    }
    m_note->setText(lines.join(QStringLiteral("\n\n")));
    m_note->setVisible(!lines.isEmpty());
    placeNote();
}

// The width is fixed before adjustSize(), because the height of the text follows from it. On a
// 1000 by 800 board the note is 600 wide at x = 200, and a note 80 high lands at y = 240, a third
// of the way down the free height.
void IDocumentBoard::placeNote()
{
    const int w = width() * 3 / 5;
    m_note->setFixedWidth(std::max(1, w));
    m_note->adjustSize();
    m_note->move((width() - m_note->width()) / 2, (height() - m_note->height()) / 3);
}

// With no pair on view currentPath() clears both strings, so setImage() is then given two empty
// paths.
void IDocumentBoard::resetImage()
{
    QString path, path2;
    m_bottomBar->currentPath(path, path2);
    setImage(path, path2);
}

namespace {

// One page of a preview through the job's own reader and operation, so the preview shows what
// the job writes.
template <typename Operation>
QImage previewPage(const QString &path, Operation operation)
{
    if (path.isEmpty())
        return QImage();
    const cv::Mat picture = IImageTansformThread::readPage(path);
    if (picture.empty())
        return QImage();
    // Only OpenCV's own exceptions are caught, from the operation as well as from the conversion.
    // They end as a null image, which explainEmpty() then reports like an unreadable file.
    try {
        return IOpencvApi::cvMat2Image(operation(picture));
    } catch (const cv::Exception &e) {
        qDebug() << "preview failed" << path << e.what();
        return QImage();
    }
}

QImage filteredPage(const QString &path, int code)
{
    return previewPage(path,
                       [code](const cv::Mat &picture) { return IImageTansformThread::filterPage(picture, code); });
}

// The balanced page made straight into the RGB32 picture the page item scales, with no full-size
// copy or conversion on the way.
QImage balancedPage(const QString &path, const QList<int> &values)
{
    if (path.isEmpty())
        return QImage();
    const cv::Mat picture = IImageTansformThread::readPage(path);
    if (picture.empty())
        return QImage();
    // The result is written through the view and the image itself is returned, so the view has to
    // refer to this image's own pixels and have the page's exact size.
    QImage image(picture.cols, picture.rows, QImage::Format_RGB32);
    cv::Mat view = IOpencvApi::cvImageView(image);
    if (view.empty())
        return QImage();
    try {
        IImageTansformThread::balancePageInto(picture, view, values);
    } catch (const cv::Exception &e) {
        qDebug() << "preview failed" << path << e.what();
        return QImage();
    }
    return image;
}

} // namespace

void IDocumentBoard::setImageFilter(int code, const QString &path, const QString &path2)
{
    QImage image, image2;
    // Any other code leaves both images null, so the item is emptied and explainEmpty() names each
    // given path.
    if (code >= 0 && code <= 4) {
        image = filteredPage(path, code);
        image2 = filteredPage(path2, code);
    }
    m_documentItem->setImage(image, image2);
    explainEmpty(path, path2);
}

void IDocumentBoard::setImageParameter(const QList<int> &values, const QString &path, const QString &path2)
{
    // The right page is read and balanced beside the left one: each is mostly decoding, on one core.
    std::future<QImage> right;
    // The lambda borrows values and path2 by reference. That holds because a future from
    // std::async waits for its task when destroyed, so the task cannot outlive this call even if
    // the left page throws.
    if (!path2.isEmpty())
        right = std::async(std::launch::async, [&values, &path2] { return balancedPage(path2, values); });
    const QImage left = balancedPage(path, values);
    // Without a second path the future was never filled; get() on it would be an error, hence the
    // valid() test.
    m_documentItem->setImage(left, right.valid() ? right.get() : QImage());
    explainEmpty(path, path2);
}

void IDocumentBoard::setImageFormat(const QStringList &formatData, const QString &path, const QString &path2)
{
    m_documentItem->setImageFormat(formatData, path, path2);
    centreOnItem();
    explainEmpty(path, path2);
}

void IDocumentBoard::setImageCapture(const QList<QRect> &margins, const QString &path, const QString &path2)
{
    // Once crop mode is on, new margins only move the lines. The paths are ignored here, so typing
    // a margin does not decode the pictures again.
    if (m_documentItem->isCaptureMode()) {
        m_documentItem->syncCaptureValue(margins);
        return;
    }
    m_documentItem->setImageCapture(path, path2);
    centreOnItem();
    explainEmpty(path, path2);
}

// For a single page both entries are the first page's margins, as adjustRectImage2() falls back to
// them.
QList<QRect> IDocumentBoard::captureRects() const
{
    return {m_documentItem->adjustRectImage1(), m_documentItem->adjustRectImage2()};
}

// Carries margins from a line dragged on the board to the crop panel; left tells which page they
// belong to. The document is asked for only once a main frame exists.
void IDocumentBoard::syncCaptureValue(const QRect &margins, bool left)
{
    IDocument *doc = m_application && m_application->mainFrame() ? m_application->document() : nullptr;
    if (doc)
        doc->rightBar()->batchFrame()->captureWidget()->setCaptureSize(margins, left);
}

void IDocumentBoard::setImageRotate(int code, const QString &path, const QString &path2)
{
    // An empty first path keeps the pictures already on view and changes only how they are turned.
    if (!path.isEmpty())
        m_documentItem->setImage(path, path2);
    // The reset comes before the switch so that a code is applied to the plain view and not on top
    // of the previous one. Codes outside 1 to 5 leave the plain view.
    resetTransformx();
    switch (code) {
    case 1:
        setRotatex(90);
        break;
    case 2:
        setRotatex(270);
        break;
    case 3:
        setRotatex(180);
        break;
    case 4:
        verticallyFlip();
        break;
    case 5:
        horizontalFlip();
        break;
    default:
        break;
    }
}

// Shows a newly chosen pair the way the open batch page would treat it, taking the settings from
// that page's own widget. Page 0 uses filter code 0, and pages 5, 7 and 8 show the pictures
// unprocessed.
void IDocumentBoard::slCurrentImgs(QString path, QString path2)
{
    IDocument *doc = m_application && m_application->mainFrame() ? m_application->document() : nullptr;
    if (!doc)
        return;
    IBatchFrame *frame = doc->rightBar()->batchFrame();
    switch (doc->batchPageIndex()) {
    case 0:
        setImageFilter(0, path, path2);
        resetTransformx();
        break;
    case 1:
        setImageFilter(frame->filterWidget()->previewFlag(), path, path2);
        resetTransformx();
        break;
    case 2:
        // The item is called directly because the board's setImageCapture() returns early in crop
        // mode and would keep the previous pair. The margins are applied afterwards, since loading
        // a pair puts the lines back at zero margins.
        m_documentItem->setImageCapture(path, path2);
        m_documentItem->syncCaptureValue(frame->captureWidget()->captureSize());
        centreOnItem();
        resetTransformx();
        explainEmpty(path, path2);
        break;
    case 3:
        setImageRotate(frame->rotateWidget()->rotateFlag(), path, path2);
        break;
    case 4:
        setImageParameter(frame->parameterWidget()->parameter(), path, path2);
        resetTransformx();
        break;
    case 6:
        setImageFormat(frame->formatWidget()->formatData(), path, path2);
        resetTransformx();
        break;
    case 5:
    case 7:
    case 8:
        setImage(path, path2);
        break;
    default:
        break;
    }
}
