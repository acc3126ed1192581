/*
 * Joins the page list, the board, the top bar and the right bar into one document view and
 * switches it between plain viewing (batch page 0) and batch mode (a page above 0). Top bar clicks
 * run through switchBatchFrame(). Entering batch mode locks the lists, starts the undo stack with
 * the unprocessed pages and hands the page pairs to the bottom bar. Job progress reaches
 * slScheduleValue(), which files a finished result folder on both the bar and the stack. Leaving
 * asks about unsaved results, then undoes these steps.
 */
#include "idocument.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListView>
#include <QMessageBox>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "customui/document/ibatchframe.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/iundostack.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/ifileswidget.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/document/iocrwidget.h"
#include "customui/document/ipagehistory.h"
#include "customui/iedittitle.h"
#include "customui/iimglist.h"
#include "customui/imsgbox.h"
#include "customui/itimemsgbox.h"
#include "customui/iwidgetfactory.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "mainframe.h"

namespace {

// The dialogs and the folder opener as replaceable functions; resetHooks() puts this set back.
IDocumentHooks defaultHooks()
{
    IDocumentHooks h;
    h.ask = [](const QString &message, QWidget *parent) {
        return IMsgBox::showMsg(message, IMsgBox::YES_NO, QObject::tr("Lumifold"), parent);
    };
    h.saveFileName = [](const QString &filter, const QString &proposed, QWidget *parent) {
        return QFileDialog::getSaveFileName(parent, IDocument::tr("保存"),
                                            proposed.isEmpty() ? IDocument::dialogFolder() : proposed, filter);
    };
    h.chooseFiles = [] {
        return QFileDialog::getOpenFileNames(nullptr, IDocument::tr("导入文件"), IDocument::dialogFolder(),
                                             QStringLiteral("*.png *.jpg *.jpeg *.bmp *.tiff"));
    };
    // Without a file manager the opener starts and ends at once, showing nothing: that is said.
    h.openFolder = [](const QString &folder) {
        // tell is looked up when the message is needed, so a replacement installed later is used
        // here too.
        return openUrlOrTell(folder, [](const QString &message) {
            IDocument::hooks().tell(message, QApplication::activeWindow());
        });
    };
    h.tell = [](const QString &message, QWidget *parent) {
        IMsgBox::showMsg(message, IMsgBox::OK, QObject::tr("Lumifold"), parent);
    };
    h.runPrintFrame = [](QDialog *frame) { frame->exec(); };
    return h;
}

// Scales a layout size and cuts off the fraction.
int rate(double n) { return int(n * IGSQUARERATE); }

// image is a stem: CreateUI() appends 1.svg, 2.svg and 3.svg, so ":/document/document/addFile"
// yields addFile1.svg and so on. text is untranslated until tr() is called on it there.
struct ListButton
{
    int id;
    const char *text;
    const char *image;
    int side;
};

// The left-pages button (4) shows the "selectRight" images and the right-pages button (5) the
// "selectLeft" ones.
const ListButton kListButtons[] = {
    {0, QT_TRANSLATE_NOOP("IDocument", "添加文件"), ":/document/document/addFile", 24},
    {1, QT_TRANSLATE_NOOP("IDocument", "打开目录"), ":/document/document/openDir", 24},
    {2, QT_TRANSLATE_NOOP("IDocument", "删除文件"), ":/document/document/delete", 24},
    {3, QT_TRANSLATE_NOOP("IDocument", "全选/反选"), ":/document/document/selectAll", 30},
    {4, QT_TRANSLATE_NOOP("IDocument", "左全选/反选"), ":/document/document/selectRight", 30},
    {5, QT_TRANSLATE_NOOP("IDocument", "右全选/反选"), ":/document/document/selectLeft", 30},
};

// Each arg() fills all places of the lowest number left, so the order of the calls matters. %3
// sets the height of both the box and its rows, and %6 both sides of the arrow.
QString listKindStyle()
{
    return QStringLiteral("QComboBox{border:none;background-color:transparent;color:white;padding:%1px %2px;"
                          "height:%3px;border-radius:%4px;}"
                          "QComboBox::drop-down{border:none;width:%5px;}"
                          "QComboBox::down-arrow{image:url(:/ui/ui/downArrowWhite.svg);width:%6px;height:%6px;}"
                          "QComboBox QAbstractItemView{border:none;outline:0px;color:white;"
                          "background-color:rgb(43,46,50);selection-background-color:rgb(237,132,15);}"
                          "QComboBox QAbstractItemView::item{height:%3px;}")
        .arg(rate(1))
        .arg(rate(2))
        .arg(rate(20))
        .arg(rate(3))
        .arg(rate(20))
        .arg(rate(14));
}

} // namespace

// Created on first use and returned by reference, so a caller can replace a single hook and leave
// the rest.
IDocumentHooks &IDocument::hooks()
{
    static IDocumentHooks h = defaultHooks();
    return h;
}

void IDocument::resetHooks() { hooks() = defaultHooks(); }

// The start folder for file dialogs: the save path while it is an existing directory, otherwise
// the home directory.
QString IDocument::dialogFolder()
{
    // Not the working directory: a bare file name would land wherever the program was started.
    return !g_photo_savepath.isEmpty() && QFileInfo(g_photo_savepath).isDir() ? g_photo_savepath : QDir::homePath();
}

IDocument::IDocument(ITOKEN token, IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_token = token;
    m_app = app;
    CreateUI();
    setBackgroundColor(QColor(43, 46, 50));
}

IDocument::~IDocument() { qDebug() << "delete IDocument--->"; }

IFolderListFrame *IDocument::folderListFrame() const { return m_rightBar->folderListFrame(); }

QWidget *IDocument::createLeftColumn()
{
    auto *column = new QWidget(this);
    column->setFixedWidth(rate(220));

    m_listWidget = new IImgList(IImgList::IMODE_0, column);
    m_listKindBox = new QComboBox(column);
    m_listKindBox->addItems({tr("文档列表"), tr("书籍列表")});
    // The popup has its own view so that its font can differ, size 10 against 12 in the closed
    // box.
    auto *view = new QListView(m_listKindBox);
    view->setFont(IIFont(10, QFont::Normal));
    m_listKindBox->setView(view);
    m_listKindBox->setFont(IIFont(12, QFont::Normal));
    m_listKindBox->setStyleSheet(listKindStyle());

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addSpacing(rate(10));
    top->addWidget(m_listKindBox);
    top->addStretch();
    for (int id : {0, 1, 2})
        top->addWidget(button(id));

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    for (int id : {3, 4, 5})
        bottom->addWidget(button(id));

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(rate(10));
    layout->addLayout(top);
    layout->addSpacing(rate(10));
    layout->addWidget(m_listWidget, 0, Qt::AlignHCenter);
    // Locked in batch mode, the list still scrolls: a disabled widget takes no wheel.
    m_listWidget->viewport()->installEventFilter(this);
    layout->addSpacing(rate(20));
    layout->addLayout(bottom);
    layout->addSpacing(rate(30));
    return column;
}

void IDocument::CreateUI()
{
    // The buttons come first, because createLeftColumn() fetches them by id to place them.
    for (const ListButton &b : kListButtons) {
        const QString stem = QString::fromLatin1(b.image);
        CreateButton(b.id, tr(b.text), stem + QStringLiteral("1.svg"), stem + QStringLiteral("2.svg"),
                     stem + QStringLiteral("3.svg"), QSize(b.side, b.side), false, true);
    }
    m_leftWidget = createLeftColumn();
    // Needs m_listWidget, which createLeftColumn() has just made.
    m_pageHistory = new IPageHistory(m_listWidget, this);
    m_documentBoard = new IDocumentBoard(m_app, this);
    m_topBar = new IDocumentTopBar(m_app, this);
    m_rightBar = new IDocumentRightBar(m_app, this);

    auto *boardColumn = new QVBoxLayout;
    boardColumn->setContentsMargins(0, 0, 0, rate(20));
    boardColumn->addWidget(m_documentBoard);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_leftWidget);
    row->addLayout(boardColumn);
    row->addWidget(m_rightBar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    layout->addLayout(row);

    // Ids 0 to 5 are used both by the list buttons and by the top bar, with different meanings, so
    // each source has its own slot.
    connect(this, &IBaseFrame::sgButtonClick, this, &IDocument::slImgListButtonClick);
    connect(m_documentBoard, &IDocumentBoard::sgClickOnBoard, this, &IDocument::hideFrames);
    connect(m_topBar, &IBaseFrame::sgButtonClick, this, &IDocument::slTopBarButtonClick);
    connect(
        m_listWidget, &IImgList::sgHasSelect, this,
        [this](bool any) {
            // Without a current row there is no page to show, so the board is emptied instead of
            // keeping the last picture.
            if (m_listWidget->currentRow() == -1)
                m_documentBoard->clear();
            // The whole top bar follows this flag, including print, undo and redo.
            m_topBar->setEnabled(any);
        },
        Qt::DirectConnection);
    // The file-adjust page works on the current page: usable only while there is one.
    connect(m_listWidget, &IImgList::sgHasItem, m_rightBar->batchFrame()->filesWidget(), &QWidget::setEnabled,
            Qt::DirectConnection);
    connect(m_listWidget, &IImgList::sgCurrentImg, m_documentBoard,
            qOverload<const QString &, const QString &>(&IDocumentBoard::setImage), Qt::DirectConnection);
    // The slot reads the index, not the text, so translated entries work alike: index 0 passes
    // false, the book list passes true.
    connect(m_listKindBox, &QComboBox::currentTextChanged, this,
            [this] { m_listWidget->hideNotBookImage(m_listKindBox->currentIndex() != 0); });
    // The signals' own arguments are ignored; updateUndoButtons() works out both buttons from the
    // history that applies at that moment.
    for (auto signal : {&IUndoStack::sgCanUndo, &IUndoStack::sgCanRedo})
        connect(IUndoStack::instance(), signal, this, &IDocument::updateUndoButtons);
    for (auto signal : {&IPageHistory::sgCanUndo, &IPageHistory::sgCanRedo})
        connect(m_pageHistory, signal, this, &IDocument::updateUndoButtons);
}

void IDocument::updateUndoButtons()
{
    // In batch mode undo walks the job results; outside it, the pages replaced and inserted.
    const IUndoStack *stack = IUndoStack::instance();
    const bool batch = batchPageIndex() > 0;
    // Undo needs an entry before the cursor and redo one after it. With 3 entries and the cursor
    // at 1 both are enabled (1 > 0, 1 < 2); at 2 redo goes off.
    m_topBar->setButtonEnable(10, batch ? stack->cursor() > 0 : m_pageHistory->canUndo());
    m_topBar->setButtonEnable(11, batch ? stack->cursor() < stack->count() - 1 : m_pageHistory->canRedo());
}

IOcrWidget *IDocument::ocrWidget() const { return m_rightBar->batchFrame()->ocrWidget(); }

void IDocument::hideFrames() {}

void IDocument::slFolderList(QImage image, QString path, bool today)
{
    folderListFrame()->insertItemx(image, path, today);
}

// The folder list learns the folder of the first page only; path2 goes to the page list alone.
void IDocument::slDocumentImage(QImage image, QString path, QImage image2, QString path2)
{
    m_listWidget->insertItemx(image, path, image2, path2);
    folderListFrame()->addFolderOf(path);
}

// Takes the worker's progress. At 100 the result is filed before the frame hears of it, and a
// failed or empty job is reported as a failure instead of as progress. A 0 while a job is still
// running, with failed or left-out pages, ends the same way. Other values pass straight through.
void IDocument::slScheduleValue(int value)
{
    const int page = batchPageIndex();
    qDebug() << "batch page" << page;
    IBatchFrame *frame = m_rightBar->batchFrame();
    MainFrame *main = m_app ? m_app->mainFrame() : nullptr;
    IImageTansformThread *worker = main ? main->imageThread() : nullptr;
    if (value == 100 && page != 5 && worker) {
        // fileResult() does the filing as part of this test. jobFailed() is asked first, so the
        // folder of a failed job isn't pushed on the undo stack.
        const QString folder = worker->cacheDir();
        // A job that failed a page never gets here with 100; one without a picture did no work.
        if (!folder.isEmpty() && QDir(folder).exists() && (frame->jobFailed() || !fileResult(folder))) {
            // The worker still names the rejected folder; it is set back before the failure is
            // reported.
            restoreCacheDir();
            frame->reportFailure();
            return;
        }
    } else if (value == 0 && frame->jobRunning() && (frame->jobFailed() || frame->leftOutPages())) {
        restoreCacheDir();
        frame->reportFailure();
        return;
    }
    frame->setScheduleValue(value);
}

// Scrolls the locked list by hand and consumes the event; an enabled list handles its own wheel.
bool IDocument::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched == m_listWidget->viewport() && !m_listWidget->isEnabled()) {
        QScrollBar *bar = m_listWidget->verticalScrollBar();
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        // A wheel notch is 120 units. With 3 lines and a single step of 10, one notch moves 120 *
        // 3 * 10 / 120 = 30, upwards for a positive delta. Dividing last keeps small touchpad
        // deltas: 40 still moves 10, where 40 / 120 first would give 0.
        bar->setValue(bar->value() - delta * QApplication::wheelScrollLines() * bar->singleStep() / 120);
        return true;
    }
    return IBaseFrame::eventFilter(watched, event);
}

// Names each source folder once, in list order, however many pages it holds. An empty place in a
// pair is skipped, and a list without pages gives an empty string.
QString IDocument::originalsUnchangedNote() const
{
    QStringList folders;
    for (const QStringList &pair : m_listWidget->getAllPath(true))
        for (const QString &page : pair)
            if (!page.isEmpty()) {
                const QString folder = QDir::toNativeSeparators(QFileInfo(page).absolutePath());
                if (!folders.contains(folder))
                    folders << folder;
            }
    if (folders.isEmpty())
        return QString();
    return tr("原页面未改动,仍在:") + QLatin1Char('\n') + folders.join(QLatin1Char('\n'));
}

void IDocument::slDocumentListFilling(bool filling) { m_listWidget->setFilling(filling); }

// Gate for print and for entering batch mode: while the list is filling it tells the user how many
// entries there are so far and returns false, so that callers don't work on part of the pages.
bool IDocument::listComplete()
{
    if (!m_listWidget->isFilling())
        return true;
    hooks().tell(tr("页面列表仍在载入(已列出 %1 项),请等全部页面列出后再处理。").arg(m_listWidget->count()), this);
    return false;
}

void IDocument::slBatchError(int code, QString path)
{
    m_rightBar->batchFrame()->noteJobError(code, path);
}

// Records a finished job's folder for display and undo. A folder without page pairs changes
// neither and returns false, which slScheduleValue() treats as a failure.
bool IDocument::fileResult(const QString &folder)
{
    if (IDocumentBottomBar::folderPairs(folder).isEmpty())
        return false;
    m_documentBoard->bottomBar()->updateImgPath(folder);
    IUndoStack::instance()->push(folder);
    return true;
}

// Points the worker back at the result on view. Position 0 holds the token pushed by
// enterBatchMode(), which stands for the unprocessed pages and is no cache folder.
void IDocument::restoreCacheDir()
{
    MainFrame *main = m_app ? m_app->mainFrame() : nullptr;
    IUndoStack *stack = IUndoStack::instance();
    // With the unprocessed pages on view the worker keeps its folder, so leaving still removes it.
    if (main && main->imageThread() && stack->cursor() > 0)
        main->imageThread()->setCacheDir(stack->current());
}

// Without a main frame or an image thread the paths are dropped silently.
void IDocument::addImages(const QStringList &paths)
{
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    if (frame && frame->imageThread())
        frame->imageThread()->addDocumentImages(paths);
}

// Gives -1 before the right bar exists; callers test for a value above 0, so that counts as being
// outside batch mode.
int IDocument::batchPageIndex() const
{
    return m_rightBar ? m_rightBar->batchFrame()->currentPageIndex() : -1;
}

// Routes a top bar id: 9 prints, 10 and 11 undo and redo, 1 to 8 open batch pages, 0 leaves batch
// mode and 12 is the leave button shown during it. Print and undo are handled first because they
// work in both modes and change no page.
void IDocument::switchBatchFrame(const int &id)
{
    const int page = batchPageIndex();
    IBatchFrame *frame = m_rightBar->batchFrame();
    if (id == 9) {
        if (listComplete())
            doPrintView();
        // Print is no page of its own, so the check goes back to the page still open, whether or
        // not printing took place.
        m_topBar->setButtonChecked(page, true);
        return;
    }
    if (id == 10 || id == 11) {
        if (page > 0)
            id == 10 ? IUndoStack::instance()->undo() : IUndoStack::instance()->redo();
        else
            id == 10 ? m_pageHistory->undo() : m_pageHistory->redo();
        return;
    }
    if (id == page)
        return;
    // From plain viewing every remaining id goes to enterBatchMode(), which turns down those
    // outside 1 to 8.
    if (page == 0) {
        enterBatchMode(id);
        return;
    }
    if (id == 0) {
        leaveBatchMode(page);
        return;
    }
    switch (id) {
    case 12:
        // Clicking the hidden button 0 sends the request round again as id 0, which ends in
        // leaveBatchMode().
        m_topBar->button(0)->click();
        break;
    default:
        // The pair unprocessed first: the new panel's opening preview then stays on view.
        m_documentBoard->resetImage();
        frame->switchPage(id);
        break;
    }
}

void IDocument::enterBatchMode(int id)
{
    // The click has already moved the check, so a refusal puts it back on button 0.
    if (id < 1 || id > 8 || !listComplete()) {
        m_topBar->setButtonChecked(0, true);
        return;
    }
    // The page first, so the pair bar's first pair is previewed with its panel.
    m_rightBar->batchFrame()->switchPage(id);
    IDocumentBottomBar *bar = m_documentBoard->bottomBar();
    bar->show();
    bar->raise();
    // Buttons 0 and 12 take turns: the first is visible outside batch mode, the second inside it.
    m_topBar->button(0)->hide();
    m_topBar->button(12)->show();
    m_leftWidget->setEnabled(false);
    if (m_app && m_app->mainFrame() && m_app->mainFrame()->editTitle())
        m_app->mainFrame()->editTitle()->setButtonEnable(false);
    folderListFrame()->setEnabled(false);
    // Goes in as the first entry, so undoing every job leads back to the unprocessed pages.
    IUndoStack::instance()->push(IUndoStack::originalToken());
    updateUndoButtons();
    // Comes last, once the lists are locked and the undo stack has its first entry. The locked
    // list keeps the pairs handed over here in step with it.
    bar->setImgPaths(m_listWidget->getAllPath(true));
}

// The save button's enabled state is the record of unsaved work, so code that changes that button
// also changes what this reports.
bool IDocument::hasUnsavedResult() const
{
    return batchPageIndex() > 0 && m_documentBoard->bottomBar()->isEnable(IDocumentBottomBar::SaveButton);
}

// Returns true at once when nothing is unsaved. After a Yes the cached results are already cleared
// on return, so callers should ask only when ready to go on; any other answer keeps them. An empty
// question selects the standard text.
bool IDocument::mayDiscardResults(const QString &question)
{
    if (!hasUnsavedResult())
        return true;
    const QString text = question.isEmpty() ? tr("有缓存数据未保存,将被清空,是否继续操作?") : question;
    if (hooks().ask(text, this) != QMessageBox::Yes)
        return false;
    m_documentBoard->clearCacheData();
    return true;
}

void IDocument::leaveBatchMode(int page)
{
    if (!mayDiscardResults()) {
        // The user stays, so the check moves from the leave button back to the open page.
        m_topBar->setButtonChecked(page, true);
        return;
    }
    IDocumentBottomBar *bar = m_documentBoard->bottomBar();
    // Results undo can no longer reach go with batch mode, saved or not.
    if (m_app && m_app->mainFrame() && m_app->mainFrame()->imageThread())
        m_app->mainFrame()->imageThread()->stopBatchDocument();
    m_topBar->button(12)->hide();
    m_topBar->button(0)->show();
    bar->hide();
    const QStringList current = m_listWidget->currentThumbnailPath();
    // value() gives an empty string for a missing entry, so a single page or no current page needs
    // no separate case.
    m_documentBoard->setImage(current.value(0), current.value(1));
    m_leftWidget->setEnabled(true);
    if (m_app && m_app->mainFrame() && m_app->mainFrame()->editTitle())
        m_app->mainFrame()->editTitle()->setButtonEnable(true);
    folderListFrame()->setEnabled(true);
    IUndoStack::instance()->clear();
    m_rightBar->batchFrame()->switchPage(0);
    // Has to follow switchPage(0): until then batchPageIndex() still names a batch page, and the
    // buttons would reflect the job stack instead of the page history.
    updateUndoButtons();
}

// The flag carries the button's id; the checked state plays no part.
void IDocument::slTopBarButtonClick(bool, QVariant flag) { switchBatchFrame(flag.toInt()); }

void IDocument::deleteChecked()
{
    // With nothing selected a notice shows for 1000 ms and no confirmation is asked.
    if (m_listWidget->selectCount() == 0) {
        ITimeMsgBox::instance()->showMessageBox(tr("请先选择文件"), 1000, ITimeMsgBox::kCentre);
        return;
    }
    if (hooks().ask(tr("确认删除选择文件？"), this) == QMessageBox::Yes)
        m_listWidget->deleteSelect(false);
}

// Handles the six list buttons by id. The checked state counts for 3 to 5, where it decides
// between selecting and clearing; 0 to 2 ignore it.
void IDocument::slImgListButtonClick(bool checked, QVariant flag)
{
    switch (flag.toInt()) {
    case 0: {
        const QStringList files = hooks().chooseFiles();
        // A cancelled file dialog returns an empty list, and then the worker isn't called.
        if (!files.isEmpty())
            addImages(files);
        break;
    }
    case 1:
        hooks().openFolder(g_photo_savepath);
        break;
    case 2:
        deleteChecked();
        break;
    case 3:
        m_listWidget->setSelectAll(checked);
        break;
    case 4:
        m_listWidget->setSelectLeft(checked);
        break;
    case 5:
        m_listWidget->setSelectRight(checked);
        break;
    default:
        break;
    }
}
