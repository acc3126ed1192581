/*
 * Runs the batch pages of the document view: a stack of panels, a title and a progress bar shared
 * by the jobs. A panel's signal carries either a setting, which is previewed on the board for the
 * current page, or an apply mark, which starts a job on the image worker over the bottom bar's
 * pages. Starting a job locks its apply button and the top bar and empties the job report. While
 * the job runs, noteJobError sorts errors into that report; setScheduleValue(100) or reportFailure
 * then turns it into a message and resets everything through setScheduleValue(0). The stack index
 * is the page number that the methods switch on.
 */
#include "ibatchframe.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "customui/document/ibookwidget.h"
#include "customui/document/icapturewidget.h"
#include "customui/document/iparameterwidget.h"
#include "customui/document/iunifiedformatwidget.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/ifileswidget.h"
#include "customui/document/ifilterwidget.h"
#include "customui/document/iocrwidget.h"
#include "customui/document/iprintwidget.h"
#include "customui/document/irenamewidget.h"
#include "customui/document/irotatewidget.h"
#include "customui/iimglist.h"
#include "customui/iitoolbutton.h"
#include "customui/iwidgetfactory.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "iuserfile.h"
#include "mainframe.h"

IBatchFrame::IBatchFrame(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    // Set before CreateUI, which hands it to the panels and reaches document() through
    // setScheduleValue.
    m_app = app;
    CreateUI();
    setBackgroundColor(Qt::transparent);
}

// The table is indexed by stack page. The value is the flag a panel's apply button sends and the
// id used to enable or disable that button: page 3 gives 6, which slRotateButtonClick tests for.
// Page 0, page 9 and numbers outside the table give -1.
int IBatchFrame::applyIdentifier(int page)
{
    static const int ids[] = {-1, 5, 0, 6, 0, 7, 0, 4, 4, -1};
    return page >= 0 && page < 10 ? ids[page] : -1;
}

void IBatchFrame::CreateUI()
{
    // Scales a design size by the screen factor and cuts it to whole pixels.
    const auto rate = [](double n) { return int(n * IGSQUARERATE); };
    m_progressLabel = IILabel(QString(), QColor(221, 221, 221), IIFont(12, QFont::Normal), this);
    m_titleButton = new IIToolButton(0, tr("文件调整"), QSize(180, 30), IIToolButton::RadiusType(1), true, this);
    m_titleButton->setFont(IIFont(12, QFont::Bold));
    m_titleButton->setChecked(true);
    // Checked and disabled, the button serves as a heading: it keeps its checked look and takes no
    // clicks.
    m_titleButton->setEnabled(false);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setOrientation(Qt::Horizontal);
    const int h = rate(8);
    m_progressBar->setFixedHeight(h);
    m_progressBar->setTextVisible(false);
    // Half the height as radius gives round ends: a height of 8 gives 4. The one arg() call fills
    // both places marked %1.
    m_progressBar->setStyleSheet(
        QStringLiteral("QProgressBar {border:none;border-radius:%1px;background-color:rgb(221,221,221);}"
                       "QProgressBar::chunk {border-radius:%1px;background-color:rgb(237,132,15);}")
            .arg(h / 2));

    m_ocrWidget = new IOcrWidget(m_app, this);
    m_bookWidget = new IBookWidget(m_app, this);
    m_filesWidget = new IFilesWidget(m_app, this);
    m_printWidget = new IPrintWidget(m_app, this);
    m_renameWidget = new IRenameWidget(m_app, this);
    m_filterWidget = new IFilterWidget(m_app, this);
    m_rotateWidget = new IRotateWidget(m_app, this);
    m_captureWidget = new ICaptureWidget(m_app, this);
    m_parameterWidget = new IParameterWidget(m_app, this);
    m_formatWidget = new IUnifiedFormatWidget(m_app, this);

    // Created without a parent; addLayout below hands it to the frame's layout, which then owns
    // it.
    m_stack = new QStackedLayout;
    // The order here fixes the page numbers, from 0 for files to 9 for print. panel(),
    // applyIdentifier() and the page tests in the other methods rely on it, so a panel inserted in
    // the middle shifts them all. The casts give the braced list one element type, which the loop
    // needs.
    for (QWidget *w : {static_cast<QWidget *>(m_filesWidget), static_cast<QWidget *>(m_filterWidget),
                       static_cast<QWidget *>(m_captureWidget), static_cast<QWidget *>(m_rotateWidget),
                       static_cast<QWidget *>(m_parameterWidget), static_cast<QWidget *>(m_ocrWidget),
                       static_cast<QWidget *>(m_formatWidget),
                       static_cast<QWidget *>(m_renameWidget), static_cast<QWidget *>(m_bookWidget),
                       m_printWidget})
        m_stack->addWidget(w);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleButton);
    layout->addSpacing(rate(10));
    layout->addLayout(m_stack);
    layout->addSpacing(rate(10));
    layout->addWidget(m_progressLabel);
    layout->addWidget(m_progressBar);
    adjustSize();

    // Connected before the reset below, so that the label gets its text from the bar's first
    // change of value.
    connect(m_progressBar, &QProgressBar::valueChanged, this,
            [this](int v) { m_progressLabel->setText(tr("进度") + QStringLiteral(":  ") + QString::number(v) + "%"); });
    // The stack is still on page 0 here, which has no apply button, so this sets the starting
    // values and leaves the panels and the top bar alone.
    setScheduleValue(0);
    m_progressBar->hide();
    m_progressLabel->hide();

    connect(m_filesWidget, &IBaseFrame::sgButtonClick, this, &IBatchFrame::slFilesButtonClick);
    connect(m_filterWidget, &IBaseFrame::sgButtonClick, this, &IBatchFrame::slFilterButtonClick);
    connect(m_captureWidget, &ICaptureWidget::sgCaptureChange, this, &IBatchFrame::slCaptureChange);
    connect(m_rotateWidget, &IBaseFrame::sgButtonClick, this, &IBatchFrame::slRotateButtonClick);
    connect(m_parameterWidget, &IParameterWidget::sgParameterChange, this, &IBatchFrame::slParameterChange);
    connect(m_formatWidget, &IUnifiedFormatWidget::sgFormatDataChange, this, &IBatchFrame::slFormatChange);
    connect(m_ocrWidget, &IBaseFrame::sgButtonClick, this, &IBatchFrame::slOcrButtonClick);
    connect(m_renameWidget, &IBaseFrame::sgButtonClick, this, &IBatchFrame::slRenameButtonClick);
    connect(m_bookWidget, &IBaseFrame::sgButtonClick, this, &IBatchFrame::slBookButtonClick);
}

// Null until the main frame exists, which covers calls made while the window is still being built.
// Callers have to test the result.
IDocument *IBatchFrame::document() const { return m_app && m_app->mainFrame() ? m_app->document() : nullptr; }

int IBatchFrame::currentPageIndex() const { return m_stack->currentIndex(); }

// The panels whose apply goes through startJob. Page 5 is left out because slOcrButtonClick starts
// its own job, so setScheduleValue looks that panel up separately.
IBaseFrame *IBatchFrame::panel(int page) const
{
    switch (page) {
    case 1:
        return m_filterWidget;
    case 2:
        return m_captureWidget;
    case 3:
        return m_rotateWidget;
    case 4:
        return m_parameterWidget;
    case 6:
        return m_formatWidget;
    case 7:
        return m_renameWidget;
    case 8:
        return m_bookWidget;
    default:
        return nullptr;
    }
}

// The title comes from the top bar button with the same number as the page; without such a button
// the old title stays. A tooltip with no ">" gives an empty title, as value() returns an empty
// string past the end of the list. Progress is hidden on page 0, whose actions are not worker
// jobs.
void IBatchFrame::switchPage(const int &page)
{
    IDocument *doc = document();
    if (IIToolButton *b = doc ? doc->topBar()->button(page) : nullptr) {
        // The top bar's tooltip is the font-tag template: its text lies between ">" and "<".
        m_titleButton->setText(b->toolTip().split(QLatin1Char('>')).value(1).split(QLatin1Char('<')).value(0));
    }
    m_stack->setCurrentIndex(page);
    m_progressLabel->setVisible(page != 0);
    m_progressBar->setVisible(page != 0);
}

// Values between 0 and 100 only move the bar. The value 100 reports the result and then calls this
// method again with 0, so a finished job and a failed one give the controls back through the same
// branch.
void IBatchFrame::setScheduleValue(const int &value)
{
    m_progressBar->setValue(value);
    IDocument *doc = document();
    if (value == 100) {
        // The message is built from the job report and the current page, so it has to come before
        // the reset, which clears the report.
        IDocument::hooks().tell(finishedMessage(), this);
        setScheduleValue(0);
        // A page 5 job writes its document straight to the chosen file and leaves nothing to save.
        // The other jobs leave a preview that "保存" still has to store.
        if (doc && currentPageIndex() != 5)
            doc->documentBoard()->bottomBar()->setButtonEnable(IDocumentBottomBar::SaveButton, true);
        if (doc && currentPageIndex() == 1) {
            // Uses the mode noted when the job started, not the one checked now. The board is then
            // given the current paths again, so that it shows the filtered pages.
            m_filterWidget->setApplied(m_filterJob);
            QString path, path2;
            doc->documentBoard()->bottomBar()->currentPath(path, path2);
            doc->documentBoard()->slCurrentImgs(path, path2);
        }
        return;
    }
    if (value == 0) {
        // From here on noteJobError drops errors that arrive late, so they cannot slip into the
        // next job's report.
        m_jobRunning = false;
        clearJobReport();
        const int page = currentPageIndex();
        IBaseFrame *p = page == 5 ? m_ocrWidget : panel(page);
        if (p)
            p->setButtonEnable(applyIdentifier(page), true);
        if (doc && page >= 1 && page <= 8)
            doc->topBar()->setEnabled(true);
    }
}

// Called when a job starts and when it ends. The output target is not cleared here: each start
// sets or empties it.
void IBatchFrame::clearJobReport()
{
    m_jobFailed = false;
    m_noRoom = false;
    m_notSynced.clear();
    m_keptWhole.clear();
    m_unprocessed.clear();
}

// Sorts an error by code first, then by path. The sync case has to be tested first: it can carry
// the output document's own path, which would otherwise count as a failure although the file was
// written. Each list holds a path once, so a page reported twice is counted once.
void IBatchFrame::noteJobError(int code, const QString &path)
{
    if (!m_jobRunning)
        return;
    // Written all the same: told beside the result.
    if (code == IImageTansformThread::DocumentNotSynced) {
        if (!m_notSynced.contains(path))
            m_notSynced << path;
        return;
    }
    // No path, or the output document's own: the job as a whole.
    if (path.isEmpty() || path == m_outputTarget) {
        m_jobFailed = true;
        // Once set it stays set for the job, so a later error of another kind does not hide the
        // full disk.
        m_noRoom = m_noRoom || code == IImageTansformThread::DocumentNoRoom;
        return;
    }
    QStringList &pages = code == IImageTansformThread::BookCaptureFailed ? m_keptWhole : m_unprocessed;
    if (!pages.contains(path))
        pages << path;
}

QString IBatchFrame::leftOutMessage() const
{
    const auto list = [](const QStringList &paths) {
        QStringList shown;
        for (const QString &p : paths)
            shown << QDir::toNativeSeparators(p);
        return shown.join(QLatin1Char('\n'));
    };
    // The count first: the names may run past what the box shows without scrolling.
    QStringList parts;
    // The count is filled in before the names: arg() does not look again at text put in by the
    // last call, so a path containing "%1" stays as it is.
    if (!m_unprocessed.isEmpty())
        parts << tr("无法读取或处理、已略过的文件(共 %1 个):\n%2").arg(m_unprocessed.size()).arg(list(m_unprocessed));
    if (!m_keptWhole.isEmpty())
        parts << tr("未找到跨页、已各自整页保留未分页的照片(共 %1 张):\n%2").arg(m_keptWhole.size()).arg(list(m_keptWhole));
    return parts.join(QStringLiteral("\n\n"));
}

// Builds up to four paragraphs: the outcome, where the result goes, the pages left out and the
// files not synced. With unprocessed pages on any page but 5 the "done" line is dropped and the
// list of those pages speaks instead.
QString IBatchFrame::finishedMessage() const
{
    QStringList parts;
    // A document written says where it is; pages left out are named, the rest went through.
    // Photos kept whole are in the result, so the job is done.
    if (currentPageIndex() == 5 && !m_outputTarget.isEmpty())
        parts << tr("文件处理完成") + QStringLiteral("\n") + QDir::toNativeSeparators(m_outputTarget);
    else if (m_unprocessed.isEmpty())
        parts << tr("文件处理完成");
    if (currentPageIndex() != 5)
        parts << resultNote();
    const QString leftOut = leftOutMessage();
    if (!leftOut.isEmpty())
        parts << leftOut;
    if (!m_notSynced.isEmpty())
        parts << IUserFile::notSyncedMessage(m_notSynced);
    // Drops empty paragraphs, which would otherwise leave blank gaps in the joined text.
    parts.removeAll(QString());
    return parts.join(QStringLiteral("\n\n"));
}

// The folder is worked out afresh for today's date. If none can be proposed, the save path itself
// is named.
QString IBatchFrame::resultNote() const
{
    // The result is a preview in the cache until saved; nothing of the book's own folder changes.
    QString target = IDocumentBoard::nextSaveFolder(g_photo_savepath, QDate::currentDate());
    if (target.isEmpty())
        target = QDir::cleanPath(g_photo_savepath);
    QString note = tr("结果尚未保存:点击“保存”后存入新文件夹:") + QLatin1Char('\n') + QDir::toNativeSeparators(target);
    if (IDocument *doc = document()) {
        const QString originals = doc->originalsUnchangedNote();
        if (!originals.isEmpty())
            note += QStringLiteral("\n\n") + originals;
    }
    return note;
}

// Chooses between two messages. If only single pages failed and the page is not 5, their list is
// the whole message; otherwise the failure comes first, with the target and the full disk where
// they apply, and the list follows.
void IBatchFrame::reportFailure()
{
    QString message;
    if (!m_jobFailed && !leftOutMessage().isEmpty() && currentPageIndex() != 5) {
        // With no page done at all, the pages that could not be are what the user needs to hear;
        // a document not written is said to have failed first.
        message = leftOutMessage();
    } else {
        QStringList parts{tr("文件处理失败")};
        if (currentPageIndex() == 5 && !m_outputTarget.isEmpty())
            parts.first() += QStringLiteral("\n") + QDir::toNativeSeparators(m_outputTarget);
        if (m_noRoom)
            parts.first() += QStringLiteral("\n") + tr("磁盘空间不足:请释放空间或选择其他位置后重试");
        if (!leftOutMessage().isEmpty())
            parts << leftOutMessage();
        message = parts.join(QStringLiteral("\n\n"));
    }
    IDocument::hooks().tell(message, this);
    // Comes last, since it clears the report the message was built from.
    setScheduleValue(0);
}

// Checks everything before touching a control, so a false return leaves the panel and top bar as
// they were. Callers reset their panel only on true, which keeps the user's settings when nothing
// started. The callback runs before this method returns, so the callers' lambdas may capture
// locals by reference; storing it for later would leave those references dangling.
bool IBatchFrame::startJob(const std::function<QString(const QList<QStringList> &)> &start)
{
    IDocument *doc = document();
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    if (!doc || !frame || !frame->imageThread())
        return false;
    IDocumentBottomBar *bar = doc->documentBoard()->bottomBar();
    const QList<QStringList> pages = bar->imgPaths();
    // A job over no pages would never report: nothing starts.
    if (pages.isEmpty())
        return false;
    const int page = currentPageIndex();
    if (IBaseFrame *p = panel(page))
        p->setButtonEnable(applyIdentifier(page), false);
    doc->topBar()->setEnabled(false);
    bar->setButtonEnable(IDocumentBottomBar::CancelButton, true);
    // Running flag, target and report are set before the worker is called, so that no error of
    // this job is dropped or wiped. The empty target means that only errors without a path fail
    // the job as a whole.
    m_jobRunning = true;
    m_outputTarget.clear();
    clearJobReport();
    // A refused job reports its 0 from the event loop, which gives the controls back.
    start(pages);
    return true;
}

void IBatchFrame::slFilterButtonClick(bool, QVariant flag)
{
    const int id = flag.toInt();
    IDocument *doc = document();
    if (!doc)
        return;
    if (id == 5) {
        // The panel keeps the mode applied checked: "colour" after a grey job would say the pages
        // are in colour.
        const int code = m_filterWidget->filterFlag();
        // Kept for setScheduleValue(100), as the panel's choice may have changed by the time the
        // job ends.
        m_filterJob = code;
        startJob([&](const QList<QStringList> &pages) {
            return m_app->mainFrame()->imageThread()->addFilterImage(code, pages);
        });
        return;
    }
    QString path, path2;
    doc->documentBoard()->bottomBar()->currentPath(path, path2);
    doc->documentBoard()->setImageFilter(id, path, path2);
}

void IBatchFrame::slRotateButtonClick(bool, QVariant flag)
{
    const int id = flag.toInt();
    IDocument *doc = document();
    if (!doc)
        return;
    if (id == 6) {
        // Read before the job starts, because initData resets the panel afterwards.
        const int code = m_rotateWidget->rotateFlag();
        if (startJob([&](const QList<QStringList> &pages) {
                return m_app->mainFrame()->imageThread()->addRotaeImage(code, pages);
            }))
            m_rotateWidget->initData();
        return;
    }
    QString path, path2;
    doc->documentBoard()->bottomBar()->currentPath(path, path2);
    doc->documentBoard()->setImageRotate(id, path, path2);
}

// Goes through the checks and the file dialog first and locks the controls only when the job is
// certain to be handed over, so each early return leaves the page usable. It does not use startJob
// because it needs an output target and a flat list of pictures instead of pairs.
void IBatchFrame::slOcrButtonClick(bool, QVariant flag)
{
    if (flag.toInt() != 7)
        return;
    int kind = 0;
    QString languages;
    m_ocrWidget->ocrData(kind, languages);
    // Kinds 4, 5 and 6 need no language. Kind 6 still stops at the format test below.
    if (kind != 4 && kind != 5 && kind != 6 && languages.isEmpty()) {
        IDocument::hooks().tell(tr("请选择语言"), this);
        return;
    }
    IDocument *doc = document();
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    // Only the PDF kinds have a writer: anything else would start nothing and hold the controls.
    if (kind != 4 && kind != 5) {
        IDocument::hooks().tell(tr("不支持该输出格式"), this);
        return;
    }
    if (!doc || !frame || !frame->imageThread())
        return;
    const QString filter = IOcrWidget::saveFilter(kind);
    const int dot = filter.lastIndexOf(QLatin1Char('.'));
    // Takes the text between the last dot and the bracket after it: for a filter such as
    // "PDF(*.pdf)" the dot is at 5 and the bracket at 9, so mid(6, 3) gives "pdf".
    const QString extension = filter.mid(dot + 1, filter.indexOf(QLatin1Char(')'), dot) - dot - 1);
    // Named after the folder of the pages as listed, not of the batch results in the cache.
    QString firstPage;
    for (const QStringList &pair : doc->listWidget()->getAllPath(true))
        for (const QString &path : pair)
            if (firstPage.isEmpty())
                firstPage = path;
    const QString proposed = proposedDocumentPath(firstPage, extension);
    QString name = IDocument::hooks().saveFileName(filter, proposed, parentWidget());
    if (name.isEmpty())
        return;
    if (!name.endsWith(extension)) {
        name += QLatin1Char('.') + extension;
        // The dialog confirmed another name: a file under this one is not replaced unasked.
        if (QFileInfo::exists(name)
            && IDocument::hooks().ask(tr("文件已存在,是否替换?") + QStringLiteral("\n") + name, this)
                   != QMessageBox::Yes)
            return;
    }
    // Flattens the pairs in order, left before right, and skips the empty partner of a single
    // page.
    QStringList pictures;
    for (const QStringList &pair : doc->documentBoard()->bottomBar()->imgPaths())
        for (const QString &path : pair)
            if (!path.isEmpty())
                pictures << path;
    // A job over no pages would never report.
    if (pictures.isEmpty())
        return;
    m_ocrWidget->setButtonEnable(7, false);
    doc->topBar()->setEnabled(false);
    m_jobRunning = true;
    // Lets noteJobError tell an error of the document itself from one of a page, and gives both
    // closing messages the path to show.
    m_outputTarget = name;
    clearJobReport();
    frame->imageThread()->saveImageToPdf(name, pictures, kind == 5);
}

// For "/scans/trip/001.jpg" and "pdf" this gives "/scans/trip/trip.pdf", then
// "/scans/trip/trip(1).pdf" if that is taken. A page directly in the root has no folder name to
// use and gives an empty string.
QString IBatchFrame::proposedDocumentPath(const QString &page, const QString &extension)
{
    // The pages' folder names the document and holds it.
    const QFileInfo folder(QFileInfo(page).absolutePath());
    if (page.isEmpty() || !folder.isDir() || folder.fileName().isEmpty())
        return QString();
    const QString stem = folder.absoluteFilePath() + QLatin1Char('/') + folder.fileName();
    QString path = stem + QLatin1Char('.') + extension;
    // exists() follows links and is false for one whose target is gone, so the link test keeps
    // such a name from being proposed. arg() is applied to the counter text alone, which leaves a
    // "%1" in the folder name untouched.
    for (int n = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = stem + QStringLiteral("(%1).").arg(n) + extension;
    return path;
}

void IBatchFrame::slRenameButtonClick(bool, QVariant flag)
{
    if (flag.toInt() != 4)
        return;
    const QStringList naming = m_renameWidget->nameData();
    startJob([&](const QList<QStringList> &pages) {
        return m_app->mainFrame()->imageThread()->addRenameImage(naming, pages);
    });
}

void IBatchFrame::slBookButtonClick(bool, QVariant flag)
{
    if (flag.toInt() != 4)
        return;
    const int option = m_bookWidget->bookFlag();
    startJob([&](const QList<QStringList> &pages) {
        return m_app->mainFrame()->imageThread()->addBookPaging(option, pages);
    });
}

// A first rectangle at (-1, -1) is the panel's apply mark, not a margin. Other lists are margins
// to preview on the current page, and an empty list is ignored.
void IBatchFrame::slCaptureChange(QList<QRect> margins)
{
    IDocument *doc = document();
    if (!doc || margins.isEmpty())
        return;
    IDocumentBoard *board = doc->documentBoard();
    const QRect first = margins.first();
    if (first.x() == -1 && first.y() == -1) {
        // The margins on the board, each held so that its page keeps at least one pixel.
        const QList<QRect> rects = board->captureRects();
        if (startJob([&](const QList<QStringList> &pages) {
                return m_app->mainFrame()->imageThread()->addCaptureImage(rects, pages);
            }))
            m_captureWidget->initData();
        return;
    }
    QString path, path2;
    board->bottomBar()->currentPath(path, path2);
    board->setImageCapture(margins, path, path2);
}

// An empty list is the panel's apply mark; the steps are then read from the panel itself, before
// initData resets it. A filled list is a preview.
void IBatchFrame::slParameterChange(QList<int> values)
{
    IDocument *doc = document();
    if (!doc)
        return;
    if (values.isEmpty()) {
        const QList<int> steps = m_parameterWidget->parameter();
        if (startJob([&](const QList<QStringList> &pages) {
                return m_app->mainFrame()->imageThread()->addParameterImage(steps, pages);
            }))
            m_parameterWidget->initData();
        return;
    }
    // Full-size previews are slow: changes made meanwhile are not queued, only the latest shows.
    m_pendingBalance = values;
    if (m_balancePreviewQueued)
        return;
    m_balancePreviewQueued = true;
    // A delay of 0 runs this once control is back in the event loop. With the frame as context
    // object, the call is dropped if the frame is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the early return, or leaving the page with a preview queued would block
        // later ones.
        m_balancePreviewQueued = false;
        IDocument *d = document();
        // The user may have switched pages since the change; balance values must not be drawn over
        // another page's preview.
        if (!d || currentPageIndex() != 4)
            return;
        QString path, path2;
        d->documentBoard()->bottomBar()->currentPath(path, path2);
        d->documentBoard()->setImageParameter(m_pendingBalance, path, path2);
    });
}

// Works like slParameterChange, with an empty list as the apply mark, but previews at once instead
// of queueing.
void IBatchFrame::slFormatChange(QStringList data)
{
    IDocument *doc = document();
    if (!doc)
        return;
    if (data.isEmpty()) {
        const QStringList format = m_formatWidget->formatData();
        if (startJob([&](const QList<QStringList> &pages) {
                return m_app->mainFrame()->imageThread()->addFormatImage(format, pages);
            }))
            m_formatWidget->initData();
        return;
    }
    QString path, path2;
    doc->documentBoard()->bottomBar()->currentPath(path, path2);
    doc->documentBoard()->setImageFormat(data, path, path2);
}
