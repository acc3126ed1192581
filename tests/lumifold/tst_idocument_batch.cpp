// Batch mode of the document page in the running program, with its real worker thread and page
// files in the photo folder of this run: entering and leaving, the page-pair bar and its
// previews, jobs on the worker (colour mode, turns and flips, book paging, renaming) with their
// pixels and names, failures, undo and redo, saving into dated folders and cancelling.
#include <QtTest>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/core.hpp>

#include "apptestmain.h"
#include "customui/document/ibatchframe.h"
#include "customui/document/ibookwidget.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/idocumentitem.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/ifilterwidget.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/document/irenamewidget.h"
#include "customui/document/irotatewidget.h"
#include "customui/document/iundostack.h"
#include "customui/iedittitle.h"
#include "customui/isettingframe.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/iitoolbutton.h"
#include "customui/imsgbox.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "mainframe.h"
#include "opencv/ialgorithmapi.h"

namespace {

// A 60 x 40 page: a red block top left, the rest in a colour, so turns and flips show.
void writePage(const QString &path, QColor colour)
{
    // Wider than high on purpose of the checks: a quarter turn shows as 40 x 60, while a half turn
    // or a flip keeps 60 x 40 and can only be told by where the block went.
    QImage image(60, 40, QImage::Format_RGB888);
    // The later loop paints only x 0 to 14 and y 0 to 9 red, so of the four corners just (0, 0) is
    // red; (59, 0), (0, 39) and (59, 39) keep this colour. The pixel checks of the tests rest on
    // that.
    image.fill(colour);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 15; ++x)
            image.setPixelColor(x, y, Qt::red);
    // A failing QVERIFY returns from this helper only and marks the running test as failed; the
    // caller goes on with its next line.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(image.save(path, "PNG"));
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

QStringList names(const QString &dir)
{
    // Plain files only, so a subfolder inside a result is not listed.
    QStringList list;
    for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files))
        list << f.fileName();
    // Sorted by character code, not by number: "IMG-10.png" stands before "IMG-2.png" because '1'
    // is below '2'. Expected lists compared with names() must be written in this order, unlike the
    // page-pair bar, which puts 2 before 10.
    std::sort(list.begin(), list.end());
    return list;
}

// The book engine's stand-in: each half of the page becomes one page.
int splitHalves(cv::Mat picture, cv::Mat &, cv::Mat &left, cv::Mat &right, int, int *, int, int, int)
{
    // A cv::Mat cut out with a Rect still shares the pixels of the picture; clone() gives each
    // half its own memory, so it does not depend on the input afterwards.
    left = picture(cv::Rect(0, 0, picture.cols / 2, picture.rows)).clone();
    // The right half takes what the integer division left over, so no column is lost: 60 columns
    // give 30 and 30, 61 would give 30 and 31.
    right = picture(cv::Rect(picture.cols / 2, 0, picture.cols - picture.cols / 2, picture.rows)).clone();
    // 0 reports a book that was split. The replacement engines in the tests below return -1 where
    // no book is found, and the page is then kept whole.
    return 0;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and that order matters here. From
// enteringABatchPage() to leavingWithAnUnsavedResultAsks() the tests share one batch session with
// its results and undo entries, so one of them cannot be moved or run by itself. Later tests
// mostly check their own rows, enter a batch page and leave it again; the last one closes the main
// window.
class TestIDocumentBatch : public QObject
{
    Q_OBJECT
public:
    // Four files make three list rows, as IMG-3-l and IMG-3-r form one spread. initTestCase()
    // expects them in the list without adding them, so they have to be on the disk before the
    // program fills that list.
    explicit TestIDocumentBatch(IApplication *app) : m_app(app)
    {
        // Both folder paths end with a slash, so names are appended to them directly.
        m_photo = IDataPath(QStringLiteral("photo/"));
        m_day = m_photo + today() + "/";
        writePage(m_day + "IMG-2.png", Qt::blue);
        writePage(m_day + "IMG-3-l.png", Qt::green);
        writePage(m_day + "IMG-3-r.png", Qt::yellow);
        writePage(m_day + "IMG-10.png", Qt::cyan);
    }

private:
    IApplication *m_app;
    QString m_photo;
    QString m_day;
    // Messages the program told and questions it asked, in order. init() empties both before each
    // test, so a test can compare the whole list with what it caused itself.
    QStringList m_told;
    QStringList m_asked;
    // What the next question gets as its answer. init() does not reset it, so it carries over from
    // test to test and has to be set before a click whose question matters.
    int m_answer = QMessageBox::No;
    // Read when the test object is built, before a test swaps the static pointer. The tests of the
    // real engine and cleanupTestCase() put it back from here.
    IImageTansformThread::BookSpreadNoLaserFn m_bookEngine = IImageTansformThread::s_bookSpreadNoLaser;

    // The accessors from here on look their object up through the main frame on each call,
    // directly or by way of page(). They can be used once initTestCase() has waited for the main
    // frame, and no longer after the last test has closed it.
    IDocument *page() const { return m_app->mainFrame()->document(); }
    IImgList *list() const { return page()->listWidget(); }
    IDocumentTopBar *top() const { return page()->topBar(); }
    IBatchFrame *frame() const { return page()->rightBar()->batchFrame(); }
    IDocumentBoard *board() const { return page()->documentBoard(); }
    IDocumentBottomBar *bar() const { return board()->bottomBar(); }
    IImageTansformThread *worker() const { return m_app->mainFrame()->imageThread(); }
    IUndoStack *undo() const { return IUndoStack::instance(); }

    // Leaves exactly the given rows checked. Rows count list entries, not files: row 1 is the
    // IMG-3 spread with its two pages.
    void checkRows(const QList<int> &rows)
    {
        // setSelectAll(true) is handled as a toggle: with one of three rows checked the first call
        // may check the rest, and a second one is then needed to clear them. The count is
        // therefore read again before the second call, which would otherwise check everything.
        if (list()->selectCount() > 0)
            list()->setSelectAll(true);
        if (list()->selectCount() > 0)
            list()->setSelectAll(true);
        // Starts from no checked row, so one click checks a row; a row given twice would be
        // clicked twice and end up unchecked.
        for (int r : rows)
            list()->listItem(r)->indicator()->click();
    }

    // Ids used in these tests: 0 is the ordinary page, 1 colour mode, 3 rotation, 7 renaming, 8
    // book paging, 10 undo, 11 redo and 12 leaves batch mode.
    void clickTop(int id) { top()->button(id)->click(); }

    // Runs a job to its end and answers its message.
    void finishJob()
    {
        // The wait keeps the event loop turning, which the worker thread's queued signals need to
        // reach the widgets. The closing message is taken by the tell hook, so no box blocks the
        // wait. After 20 seconds the test is marked as failed, but only this helper returns.
        QTRY_VERIFY_WITH_TIMEOUT(!frame()->jobRunning(), 20000);
    }

    // The picture on the board, not the file behind it. The tests take their sample points from
    // its width and height rather than assuming the 60 x 40 of the file.
    QImage shownPage() const { return board()->documentItem()->image(); }

    void leaveWithoutQuestion()
    {
        // Should an unsaved result bring up the question, Yes lets the leaving go on. A test that
        // must prove that nothing was asked checks m_asked itself.
        m_answer = QMessageBox::Yes;
        // Index 0 means that no batch page is open; there is nothing to leave then.
        if (page()->batchPageIndex() != 0)
            clickTop(12);
        QCOMPARE(page()->batchPageIndex(), 0);
    }

    // The undo entry at the cursor: a result folder, or the original token while the unprocessed
    // pages are on view.
    QString resultOnView() const { return undo()->current(); }

    // The end of a job that gave a result, with where it goes when saved and the pages it was
    // made from left as they were.
    bool toldDone() const
    {
        // The size is tested first, since first() must not be called on an empty list. The
        // required beginning also tells a full job from one that left pages out, whose message
        // opens with the note on the unsaved result instead.
        return m_told.size() == 1 && m_told.first().startsWith(QStringLiteral("文件处理完成\n\n结果尚未保存"))
               && m_told.first().contains(QStringLiteral("原页面未改动"));
    }

    // How many of the title bar's three page buttons can be clicked; batch mode locks them.
    int enabledPageTabs() const
    {
        IEditTitle *title = m_app->mainFrame()->editTitle();
        int enabled = 0;
        // Each bool adds 0 or 1, and a missing button counts as 0. The result is 0 while the tabs
        // are locked and 3 when all can be clicked.
        for (int id : {IEditTitle::BUTTON_SCANNER, IEditTitle::BUTTON_DOCUMENT, IEditTitle::BUTTON_VISUALIZER})
            enabled += title->button(id) && title->button(id)->isEnabled();
        return enabled;
    }

private slots:
    void initTestCase()
    {
        // Takes the place of the question box, which would wait for a person. The lambda reads
        // m_answer when it is called, so a test can change the answer between two clicks.
        IDocument::hooks().ask = [this](const QString &message, QWidget *) {
            m_asked << message;
            return m_answer;
        };
        IDocument::hooks().tell = [this](const QString &message, QWidget *) { m_told << message; };
        // The test object may start before the window is up, so these checks wait instead of
        // looking once.
        QTRY_VERIFY(m_app->mainFrame());
        QTRY_VERIFY(m_app->mainFrame()->isVisible());
        // Three rows for four files, with the spread as one row. The order is by number, 2, 3, 10,
        // which makes IMG-10 row 2.
        QTRY_COMPARE(list()->count(), 3);
        QCOMPARE(list()->listItem(0)->filePath(), m_day + "IMG-2.png");
        QCOMPARE(list()->listItem(2)->filePath(), m_day + "IMG-10.png");
    }

    void cleanupTestCase()
    {
        // The hooks hold a pointer to this object and have to go before it does.
        IDocument::resetHooks();
        IImageTansformThread::s_bookSpreadNoLaser = m_bookEngine;
    }

    void init() { m_told.clear(); m_asked.clear(); }

    void enteringABatchPage()
    {
        // Rows 0 and 2 are the two single pages, hence "1/2" below: IMG-2 is pair 1 and IMG-10
        // pair 2.
        checkRows({0, 2});
        clickTop(3);
        QCOMPARE(page()->batchPageIndex(), 3);
        QVERIFY(top()->button(3)->isChecked());
        QCOMPARE(frame()->titleButton()->text(), QStringLiteral("文件旋转"));
        QVERIFY(frame()->progressBar()->isVisible());
        QVERIFY(bar()->isVisible());
        QCOMPARE(bar()->counterLabel()->text(), QStringLiteral("1/2"));
        QVERIFY(!bar()->isEnable(IDocumentBottomBar::PreviousButton));
        QVERIFY(bar()->isEnable(IDocumentBottomBar::NextButton));
        // Save and cancel both need a result; on entry there are only the unprocessed pages.
        QVERIFY(!bar()->isEnable(IDocumentBottomBar::SaveButton));
        QVERIFY(!bar()->isEnable(IDocumentBottomBar::CancelButton));
        QVERIFY(top()->button(12)->isVisible());
        QVERIFY(!top()->button(0)->isVisible());
        // The image list and the folder list are locked for the time of the batch, so the checked
        // rows stay as they were on entry.
        QVERIFY(!page()->leftColumn()->isEnabled());
        QVERIFY(!page()->folderListFrame()->isEnabled());
        QCOMPARE(enabledPageTabs(), 0);
        QVERIFY(!top()->button(10)->isEnabled());
        QVERIFY(!top()->button(11)->isEnabled());
        // The stack opens with the token for the unprocessed pages, which gives undo something to
        // return to after the first result.
        QCOMPARE(undo()->entries(), QStringList{IUndoStack::originalToken()});

        // Stepping previews each pair with the rotate panel's choice.
        frame()->rotateWidget()->button(1)->click();
        // Button codes of the rotate panel as the checks below show them: 1 is 90 degrees, 2 is
        // 270, 3 is 180, 4 mirrors top to bottom, 5 mirrors left to right, and 6 applies the
        // choice to the pages.
        QCOMPARE(board()->rotateValue(), 90.0);
        // The item is laid out with its sides swapped for a quarter turn so that it fills the
        // board once turned: on a board of 800 x 600 it is 600 x 800. At 180 degrees it has the
        // board's own size again.
        const QSize size = board()->size();
        QCOMPARE(board()->documentItem()->size(), size.transposed());
        bar()->button(IDocumentBottomBar::NextButton)->click();
        QCOMPARE(bar()->counterLabel()->text(), QStringLiteral("2/2"));
        // The next pair takes over the turn that was chosen on the pair before.
        QCOMPARE(board()->rotateValue(), 90.0);
        QCOMPARE(board()->documentItem()->size(), size.transposed());
        frame()->rotateWidget()->button(3)->click();
        QCOMPARE(board()->rotateValue(), 180.0);
        QCOMPARE(board()->documentItem()->size(), size);
        frame()->rotateWidget()->button(4)->click();
        // m22 scales y and m11, checked further down, scales x, so -1 in the first is a vertical
        // mirror and -1 in the second a horizontal one.
        QCOMPARE(board()->transform().m22(), -1.0);
        frame()->rotateWidget()->button(5)->click();
        QCOMPARE(board()->transform().m11(), -1.0);
        frame()->rotateWidget()->button(2)->click();
        QCOMPARE(board()->rotateValue(), 270.0);
        QCOMPARE(board()->documentItem()->size(), size.transposed());
    }

    void colourModePreviews()
    {
        // Goes straight from the rotation page to the colour page without leaving batch mode; the
        // position in the pair bar, 2/2, is kept.
        clickTop(1);
        QCOMPARE(page()->batchPageIndex(), 1);
        QCOMPARE(frame()->titleButton()->text(), QStringLiteral("色彩模式"));
        // Another page shows the pair unturned.
        QCOMPARE(board()->rotateValue(), 0.0);
        QVERIFY(board()->transform().isIdentity());
        QCOMPARE(frame()->filterWidget()->filterFlag(), 0);
        const QImage colour = shownPage();
        // Green tells the two pages apart: cyan is (0, 255, 255) and blue is (0, 0, 255). The
        // sample lies near the bottom right, away from the red block.
        QVERIFY(colour.pixelColor(colour.width() - 2, colour.height() - 2).green() > 200); // cyan page
        frame()->filterWidget()->button(2)->click();
        QImage grey = shownPage();
        QVERIFY(!grey.isNull());
        // A grey pixel has three equal channels; in the cyan page red was 0 and green 255.
        const QColor c = grey.pixelColor(grey.width() - 2, grey.height() - 2);
        QCOMPARE(c.red(), c.green());
        QCOMPARE(c.green(), c.blue());
        // The pair bar steps with the checked option.
        bar()->button(IDocumentBottomBar::PreviousButton)->click();
        grey = shownPage();
        // Now on the blue page, where red 0 and blue 255 would differ if the step had dropped the
        // grey option.
        const QColor b = grey.pixelColor(grey.width() - 2, grey.height() - 2);
        QCOMPARE(b.red(), b.blue());
        // These modes may give no picture for such a page. What counts is that the preview is
        // empty exactly when filterPage() gives nothing for the same file, IMG-2, which the
        // Previous click above brought on view.
        for (int code : {1, 3, 4}) {
            frame()->filterWidget()->button(code)->click();
            const cv::Mat expected =
                IImageTansformThread::filterPage(IImageTansformThread::readPage(m_day + "IMG-2.png"), code);
            QCOMPARE(shownPage().isNull(), expected.empty());
        }
        // Option 0 shows the page in its own colours again, with blue at 255.
        frame()->filterWidget()->button(0)->click();
        QVERIFY(shownPage().pixelColor(shownPage().width() - 2, shownPage().height() - 2).blue() > 200);
    }

    void greyJobFilesItsResult()
    {
        // Goes on from the previous test: the colour page is open and pair 1 is on view.
        QCOMPARE(page()->batchPageIndex(), 1);
        // Button 2 picks grey, button 5 applies it to the pages of the pair bar.
        frame()->filterWidget()->button(2)->click();
        frame()->filterWidget()->button(5)->click();
        // Running: apply and the top bar off, cancel on.
        QVERIFY(frame()->jobRunning());
        // These checks come before finishJob() lets events through, so they see the state the
        // click itself has set.
        QVERIFY(!frame()->filterWidget()->isEnable(5));
        QVERIFY(!top()->isEnabled());
        QVERIFY(bar()->isEnable(IDocumentBottomBar::CancelButton));
        QCOMPARE(frame()->filterWidget()->filterFlag(), 2); // the panel shows what is applied
        finishJob();
        // Nothing is saved yet, and the book's own folder keeps its pages: both said, with the
        // folder a save would make.
        QCOMPARE(m_told, QStringList{QStringLiteral("文件处理完成\n\n结果尚未保存:点击“保存”后存入新文件夹:\n")
                                     + m_photo + today() + "-batch1\n\n原页面未改动,仍在:\n" + m_photo + today()});
        QCOMPARE(frame()->progressLabel()->text(), QStringLiteral("进度:  0%"));
        QVERIFY(top()->isEnabled());
        QVERIFY(frame()->filterWidget()->isEnable(5));
        QVERIFY(bar()->isEnable(IDocumentBottomBar::SaveButton));
        // One result lies above the original token, so undo is on, and nothing has been undone, so
        // redo is off.
        QVERIFY(top()->button(10)->isEnabled());
        QVERIFY(!top()->button(11)->isEnabled());

        // The worker's folder is the one the job filled, and the same path is pushed on the undo
        // stack as the name of the result.
        const QString result = worker()->cacheDir();
        QCOMPARE(undo()->entries(), (QStringList{IUndoStack::originalToken(), result}));
        QCOMPARE(names(result), (QStringList{"IMG-10.png", "IMG-2.png"}));
        // This local hides the page() accessor for the rest of the test.
        const QImage page = QImage(result + "/IMG-10.png");
        QCOMPARE(page.size(), QSize(60, 40));
        // The point (50, 30) is outside the 15 x 10 block, so it was cyan. Its red was 0; a value
        // above 100 in all channels shows that the brightness was carried over and not just one
        // channel.
        const QColor c = page.pixelColor(50, 30);
        QCOMPARE(c.red(), c.green());
        QVERIFY(c.red() > 100);
        // The pair bar lists the result in the worker's walk order, on the same position.
        QCOMPARE(bar()->imgPaths(), (QList<QStringList>{{result + "/IMG-2.png", ""}, {result + "/IMG-10.png", ""}}));
        QCOMPARE(bar()->counterLabel()->text(), QStringLiteral("1/2"));
        // Done, the panel still says grey, and the page on view is the grey result.
        QVERIFY(frame()->filterWidget()->button(2)->isChecked());
        const QImage shown = shownPage();
        const QColor s = shown.pixelColor(shown.width() - 2, shown.height() - 2);
        QCOMPARE(s.red(), s.green());
        QCOMPARE(s.green(), s.blue());
        // The result is previewed as it is, not given its mode twice; another mode is previewed.
        QCOMPARE(frame()->filterWidget()->previewFlag(), 0);
        // Mode 1 differs from the grey already applied, so the preview flag follows the button
        // again.
        frame()->filterWidget()->button(1)->click();
        QCOMPARE(frame()->filterWidget()->previewFlag(), 1);
    }

    void colourModesOneAndThreeReportTheirOutcome()
    {
        // Whether these modes give a picture is asked of filterPage() itself below, so the test
        // holds for either outcome and checks the message that belongs to it.
        for (int code : {1, 3}) {
            m_told.clear();
            const QStringList before = undo()->entries();
            // A new result drops the undone ones and lands right after the one on view.
            const int kept = undo()->cursor() + 1;
            const bool saveBefore = bar()->isEnable(IDocumentBottomBar::SaveButton);
            // Asked for the first page in the pair bar, which is the grey result and not the
            // photo: a job works on the pages the bar lists.
            const bool treated = !IImageTansformThread::filterPage(
                                      IImageTansformThread::readPage(bar()->imgPaths().at(0).at(0)), code)
                                      .empty();
            frame()->filterWidget()->button(code)->click();
            frame()->filterWidget()->button(5)->click();
            finishJob();
            if (treated) {
                QVERIFY(toldDone());
                // In numbers: the original and the grey result with the cursor at 1 give kept = 2,
                // and the new result makes 3 entries. After the undo below the cursor is 1 again,
                // so the next mode starts from the same grey pages and its result replaces the
                // undone one.
                QCOMPARE(undo()->count(), kept + 1);
                QCOMPARE(undo()->entries().mid(0, kept), before.mid(0, kept));
                undo()->undo();
            } else {
                // Files nothing and names the pages; the worker's folder is the result on view again.
                QStringList pages;
                // The names come pair by pair, and a single page has an empty second path that
                // must not be counted.
                for (const QStringList &pair : bar()->imgPaths())
                    for (const QString &path : pair)
                        if (!path.isEmpty())
                            pages << path;
                QCOMPARE(m_told, QStringList{QStringLiteral("无法读取或处理、已略过的文件(共 %1 个):\n").arg(pages.size())
                                             + pages.join('\n')});
                QCOMPARE(undo()->entries(), before);
                QCOMPARE(bar()->isEnable(IDocumentBottomBar::SaveButton), saveBefore);
                QCOMPARE(worker()->cacheDir(), resultOnView());
                QVERIFY(top()->isEnabled());
                QVERIFY(frame()->filterWidget()->isEnable(5));
            }
        }
    }

    void undoAndRedo()
    {
        // Back at the grey result: a turn on top of it, then undo shows the grey pages again.
        clickTop(3);
        const QString first = resultOnView();
        // Without a result under it, the first undo below would lead to the unprocessed pages and
        // the comparisons would mean nothing.
        QVERIFY(first != IUndoStack::originalToken());
        frame()->rotateWidget()->button(1)->click();
        frame()->rotateWidget()->button(6)->click();
        finishJob();
        const QString second = resultOnView();
        QVERIFY(second != first);
        // A page of 60 x 40 after a quarter turn.
        QCOMPARE(QImage(second + "/IMG-2.png").size(), QSize(40, 60));

        clickTop(10);
        QCOMPARE(resultOnView(), first);
        // Undo also moves the worker's folder back, so the worker and the view agree on which
        // result is current.
        QCOMPARE(worker()->cacheDir(), first);
        QCOMPARE(bar()->imgPaths().at(0).at(0), first + "/IMG-2.png");
        QVERIFY(top()->button(10)->isEnabled());
        QVERIFY(top()->button(11)->isEnabled());
        QVERIFY(bar()->isEnable(IDocumentBottomBar::SaveButton));

        // A third job replaces the undone second one; redo is off.
        frame()->rotateWidget()->button(3)->click();
        frame()->rotateWidget()->button(6)->click();
        finishJob();
        const QString third = resultOnView();
        QCOMPARE(undo()->entries(), (QStringList{IUndoStack::originalToken(), first, third}));
        QVERIFY(!top()->button(11)->isEnabled());
        // 180 degrees of the grey page: its block moved to the bottom right, exactly.
        const QImage grey(first + "/IMG-2.png"), turned(third + "/IMG-2.png");
        // If the two corners were equal, the comparisons after this would pass for a page that was
        // not turned at all. A half turn sends (x, y) to (59 - x, 39 - y), so (0, 0) lands on (59,
        // 39).
        QVERIFY(grey.pixelColor(0, 0) != grey.pixelColor(59, 39));
        QCOMPARE(turned.pixelColor(59, 39), grey.pixelColor(0, 0));
        QCOMPARE(turned.pixelColor(0, 0), grey.pixelColor(59, 39));

        // Down to the unprocessed pages.
        clickTop(10);
        // Two steps from cursor 2: the first shows the grey result, the second the unprocessed
        // pages.
        clickTop(10);
        QCOMPARE(undo()->cursor(), 0);
        // The bar is back at the paths of the checked rows, two of the three in the list.
        QCOMPARE(bar()->imgPaths(), list()->getAllPath(true));
        QVERIFY(!bar()->isEnable(IDocumentBottomBar::SaveButton));
        QVERIFY(!bar()->isEnable(IDocumentBottomBar::CancelButton));
        QVERIFY(!top()->button(10)->isEnabled());
        QVERIFY(top()->button(11)->isEnabled());

        // Undo at the start and redo at the end send nothing.
        QSignalSpy undoSpy(undo(), &IUndoStack::sgCanUndo);
        QSignalSpy redoSpy(undo(), &IUndoStack::sgCanRedo);
        undo()->undo();
        QCOMPARE(undoSpy.count() + redoSpy.count(), 0);
        clickTop(11);
        // Two redo steps from cursor 0 reach the third result at cursor 2, the end of the stack.
        clickTop(11);
        QCOMPARE(resultOnView(), third);
        QCOMPARE(worker()->cacheDir(), third);
        // The redo clicks may have sent signals of their own; only those of the next call are to
        // be counted.
        undoSpy.clear();
        redoSpy.clear();
        undo()->redo();
        QCOMPARE(undoSpy.count() + redoSpy.count(), 0);

        // A new result from the start drops every undone one.
        clickTop(10);
        clickTop(10);
        // Button 0 followed by apply files a result as well: the two undone ones go, and the
        // original token plus this one make 2 entries.
        frame()->rotateWidget()->button(0)->click();
        frame()->rotateWidget()->button(6)->click();
        finishJob();
        QCOMPARE(undo()->count(), 2);
        QVERIFY(!top()->button(11)->isEnabled());
    }

    void savingIntoDatedFolders()
    {
        // Both the path and the names are kept now, because saving removes this folder.
        const QString onView = resultOnView();
        const QStringList saved = names(onView);
        QCOMPARE(saved, (QStringList{"IMG-10.png", "IMG-2.png"}));
        // The new folder is expected at the end of the list, so the old count is its row.
        const int folders = page()->folderListFrame()->listWidget()->count();
        bar()->button(IDocumentBottomBar::SaveButton)->click();
        const QString first = m_photo + today() + "-batch1";
        // Says where the pages went.
        QCOMPARE(m_told, QStringList{QStringLiteral("保存成功\n") + first + "\n\n原页面未改动,仍在:\n" + m_photo + today()});
        QCOMPARE(names(first), saved);
        QVERIFY(!QDir(onView).exists()); // the results were discarded after the whole copy
        // The bar points at the saved copies from here on. The folder it showed before is gone,
        // and the next job reads its pages from the saved one.
        QCOMPARE(bar()->imgPaths().at(0).at(0), first + "/IMG-2.png");
        QVERIFY(!bar()->isEnable(IDocumentBottomBar::SaveButton));
        QVERIFY(!bar()->isEnable(IDocumentBottomBar::CancelButton));
        // With the results discarded there is nothing left to step through in either direction.
        QVERIFY(!top()->button(10)->isEnabled() && !top()->button(11)->isEnabled());
        QListWidget *view = page()->folderListFrame()->listWidget();
        QCOMPARE(view->count(), folders + 1);
        QCOMPARE(view->item(folders)->text(), today() + "-batch1");
        // The new folder is listed but not made the current one; the open folder stays.
        QVERIFY(view->currentItem() != view->item(folders));

        // The next save of the day goes into -batch2.
        m_told.clear();
        // The rotation page is still open: 5 mirrors left to right, 6 applies.
        frame()->rotateWidget()->button(5)->click();
        frame()->rotateWidget()->button(6)->click();
        finishJob();
        // The source of this job is the saved page in -batch1. A left-right flip sends (x, y) to
        // (59 - x, y), so the corners (0, 0) and (59, 0) change places.
        const QImage flipped(resultOnView() + "/IMG-2.png"), before(first + "/IMG-2.png");
        QCOMPARE(flipped.pixelColor(59, 0), before.pixelColor(0, 0));
        QCOMPARE(flipped.pixelColor(0, 0), before.pixelColor(59, 0));
        // Drops the message of the job, so the size check below counts only what saving says.
        m_told.clear();
        bar()->button(IDocumentBottomBar::SaveButton)->click();
        // The line break after the folder name belongs to the check: without it a name such as
        // -batch20 would match too.
        QVERIFY(m_told.size() == 1 && m_told.first().startsWith(QStringLiteral("保存成功\n") + m_photo + today() + "-batch2\n"));
        QCOMPARE(names(m_photo + today() + "-batch2"), names(first));
        QCOMPARE(view->count(), folders + 2);
    }

    void saveFolderNumbers()
    {
        QTemporaryDir root;
        // A fixed day makes the folder names independent of the clock.
        const QDate day(2026, 12, 14);
        // The call makes the folder and does not just find a name, so the number it returned is
        // taken for the next call.
        QCOMPARE(IDocumentBoard::createSaveFolder(root.path(), day), root.path() + "/2026-12-14-batch1");
        // Opening for writing creates an empty file, which stays when the temporary QFile closes.
        // It takes number 2 as a folder would, so the next call returns 3.
        QVERIFY(QFile(root.path() + "/2026-12-14-batch2").open(QIODevice::WriteOnly)); // a file takes the name
        QCOMPARE(IDocumentBoard::createSaveFolder(root.path(), day), root.path() + "/2026-12-14-batch3");
        for (int n = 4; n <= 99; ++n)
            QVERIFY(QDir().mkdir(root.path() + QStringLiteral("/2026-12-14-batch%1").arg(n)));
        // With 1 to 99 taken the call gives an empty path and does not go on to 100. The count
        // after it, folders 1 and 3, the file 2 and folders 4 to 99, is 99 and shows that nothing
        // was added.
        QCOMPARE(IDocumentBoard::createSaveFolder(root.path(), day), QString());
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 99);
    }

    void aFailedSaveKeepsTheResults()
    {
        // Makes a new unsaved result out of the pages saved last.
        frame()->rotateWidget()->button(1)->click();
        frame()->rotateWidget()->button(6)->click();
        finishJob();
        const QString onView = resultOnView();
        // A copy that cannot be made, whoever runs the test: the result holds a deep folder whose
        // copy under a longer photo folder passes the longest path the system takes.
        const QString photo = g_photo_savepath;
        // Three such names with their slashes lengthen the photo folder by 303 characters.
        const QString longer = QString(100, QLatin1Char('p'));
        g_photo_savepath = m_photo + longer + "/" + longer + "/" + longer + "/";
        QVERIFY(QDir().mkpath(g_photo_savepath));
        QString deep = onView;
        // Each round adds 201 characters, the slash and 200 letters. A single name of 200 stays
        // under the usual limit of 255 bytes, so it is the length of the whole path that stops the
        // copy.
        while (deep.size() < 3900)
            deep += "/" + QString(200, QLatin1Char('d'));
        QVERIFY(QDir().mkpath(deep));
        m_told.clear();
        bar()->button(IDocumentBottomBar::SaveButton)->click();
        // Put back before the checks, since a failing check returns at once and would leave the
        // long folder set for the tests that follow.
        g_photo_savepath = photo;
        QCOMPARE(m_told, QStringList{QStringLiteral("保存失败")});
        // The part that was copied before the failure is removed again, so no incomplete batch
        // folder is left behind.
        QVERIFY(QDir(m_photo + longer + "/" + longer + "/" + longer).isEmpty());
        QVERIFY(QDir(onView).exists());
        QVERIFY(bar()->isEnable(IDocumentBottomBar::SaveButton));
        QCOMPARE(resultOnView(), onView);
        // Takes away only the deep branch. The result itself has to stay unsaved, because the next
        // test needs it to be asked about.
        QDir(onView + "/" + QString(200, QLatin1Char('d'))).removeRecursively();
    }

    void leavingWithAnUnsavedResultAsks()
    {
        // Needs the unsaved result the failed save has kept. No must change nothing: same batch
        // page, same checked button, bar still on view.
        m_answer = QMessageBox::No;
        clickTop(12);
        QCOMPARE(m_asked, QStringList{QStringLiteral("有缓存数据未保存,将被清空,是否继续操作?")});
        QCOMPARE(page()->batchPageIndex(), 3);
        QVERIFY(top()->button(3)->isChecked());
        QVERIFY(bar()->isVisible());

        // Read before leaving, which empties the undo stack and with it the path.
        const QString cache = resultOnView();
        m_answer = QMessageBox::Yes;
        clickTop(12);
        QCOMPARE(page()->batchPageIndex(), 0);
        QVERIFY(top()->button(0)->isChecked());
        QVERIFY(!bar()->isVisible());
        QVERIFY(page()->leftColumn()->isEnabled());
        QVERIFY(page()->folderListFrame()->isEnabled());
        QCOMPARE(enabledPageTabs(), 3);
        QVERIFY(!top()->button(12)->isVisible());
        // Leaving removes even the entry for the unprocessed pages; cancelling, in the next test,
        // keeps that one.
        QCOMPARE(undo()->count(), 0);
        QVERIFY(!QDir(cache).exists());
        // The folder that held the results goes too, not just the result on view.
        QVERIFY(!QDir(QFileInfo(cache).absolutePath()).exists());
    }

    void cancelPutsTheCheckedPagesBack()
    {
        // Rows 0 and 2 are still checked from the session before, so the bar has two pairs again.
        clickTop(3);
        frame()->rotateWidget()->button(1)->click();
        frame()->rotateWidget()->button(6)->click();
        finishJob();
        // Moves off the first pair, so that the counter tells the two answers apart: No leaves
        // 2/2, Yes goes back to 1/2.
        bar()->button(IDocumentBottomBar::NextButton)->click();
        // The unsaved result has no undo once cancelled: asked as leaving is, No keeps it.
        const QString cache = resultOnView();
        const QList<QStringList> shown = bar()->imgPaths();
        m_answer = QMessageBox::No;
        m_asked.clear();
        bar()->button(IDocumentBottomBar::CancelButton)->click();
        QCOMPARE(m_asked, QStringList{QStringLiteral("有缓存数据未保存,将被清空,是否继续操作?")});
        QVERIFY(QDir(cache).exists());
        QCOMPARE(resultOnView(), cache);
        QCOMPARE(bar()->imgPaths(), shown);
        QCOMPARE(bar()->counterLabel()->text(), QStringLiteral("2/2"));
        QVERIFY(bar()->isEnable(IDocumentBottomBar::SaveButton));
        QVERIFY(bar()->isEnable(IDocumentBottomBar::CancelButton));

        m_answer = QMessageBox::Yes;
        bar()->button(IDocumentBottomBar::CancelButton)->click();
        QVERIFY(!QDir(cache).exists());
        QCOMPARE(bar()->imgPaths(), list()->getAllPath(true));
        QCOMPARE(bar()->counterLabel()->text(), QStringLiteral("1/2"));
        // Still in batch mode, at the same single entry as on entry.
        QCOMPARE(undo()->entries(), QStringList{IUndoStack::originalToken()});
        QVERIFY(!bar()->isEnable(IDocumentBottomBar::SaveButton));
        // No unsaved result: leaving asks nothing.
        m_asked.clear();
        leaveWithoutQuestion();
        QVERIFY(m_asked.isEmpty());
    }

    void turnsAreExact_data()
    {
        // The code of the rotate panel with the OpenCV rotation it has to equal.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("flag");
        QTest::newRow("clockwise") << 1 << int(cv::ROTATE_90_CLOCKWISE);
        QTest::newRow("counter_clockwise") << 2 << int(cv::ROTATE_90_COUNTERCLOCKWISE);
        QTest::newRow("half") << 3 << int(cv::ROTATE_180);
    }

    void turnsAreExact()
    {
        QFETCH(int, code);
        QFETCH(int, flag);
        // cv::Mat takes rows first, so this page is 2480 wide and 3508 high. The unequal sides
        // make a wrong turn show in the size, and the random pixels make a wrong place show in the
        // values.
        cv::Mat page(3508, 2480, CV_8UC3);
        cv::randu(page, cv::Scalar::all(0), cv::Scalar::all(255));
        cv::Mat expected;
        cv::rotate(page, expected, flag);
        const cv::Mat turned = IImageTansformThread::turnPage(page, code);
        QCOMPARE(turned.size(), expected.size());
        // NORM_INF is the largest difference over all pixels and channels, so 0.0 means identical
        // pictures. The sizes are compared first because cv::norm needs them equal.
        QCOMPARE(cv::norm(turned, expected, cv::NORM_INF), 0.0);
    }

    void bookPagingThroughTheEngineHook()
    {
        // Swapped while no job runs; the engine stays in place for later jobs until another
        // assignment.
        IImageTansformThread::s_bookSpreadNoLaser = &splitHalves;
        checkRows({0});
        clickTop(8);
        QCOMPARE(bar()->counterLabel()->text(), QStringLiteral("1/1"));
        // Button 4 applies on the book panel.
        frame()->bookWidget()->button(4)->click();
        finishJob();
        QVERIFY(m_told.last().startsWith(QStringLiteral("文件处理完成\n\n结果尚未保存")));
        const QString result = resultOnView();
        QCOMPARE(names(result), (QStringList{"IMG-2-l.png", "IMG-2-r.png"}));
        QCOMPARE(QImage(result + "/IMG-2-l.png").size(), QSize(30, 40));
        // The red block is 15 wide and lies wholly in the left half, which is 30 wide.
        QCOMPARE(QImage(result + "/IMG-2-l.png").pixelColor(0, 0), QColor(Qt::red));
        // The point (29, 39) of the right half is (59, 39) of the photo and so blue.
        QVERIFY(QImage(result + "/IMG-2-r.png").pixelColor(29, 39).blue() > 200);
        // The two pages come back as one spread.
        QCOMPARE(bar()->imgPaths(), (QList<QStringList>{{result + "/IMG-2-l.png", result + "/IMG-2-r.png"}}));
        QVERIFY(board()->documentItem()->isSpread());

        // An engine that finds no book keeps every photo whole: the result holds them, the pages
        // are named as kept whole, and the job is done.
        IImageTansformThread::s_bookSpreadNoLaser = [](cv::Mat, cv::Mat &, cv::Mat &, cv::Mat &, int, int *, int,
                                                       int, int) { return -1; };
        m_told.clear();
        // This job reads the two pages of the first result, which is why the message names paths
        // in that folder and counts 2.
        frame()->bookWidget()->button(4)->click();
        finishJob();
        QCOMPARE(m_told.size(), 1);
        QVERIFY(m_told.first().startsWith(QStringLiteral("文件处理完成\n\n结果尚未保存")));
        QVERIFY(m_told.first().endsWith(QStringLiteral("\n\n未找到跨页、已各自整页保留未分页的照片(共 2 张):\n%1")
                                            .arg(result + "/IMG-2-l.png")
                                        + "\n" + result + "/IMG-2-r.png"));
        const QString kept = resultOnView();
        QVERIFY(kept != result);
        // A page kept whole keeps its name; no further -l or -r is added.
        QCOMPARE(names(kept), (QStringList{"IMG-2-l.png", "IMG-2-r.png"}));
        QCOMPARE(bar()->imgPaths(), (QList<QStringList>{{kept + "/IMG-2-l.png", kept + "/IMG-2-r.png"}}));
        leaveWithoutQuestion();
    }

    // One photo the engine cannot split is kept whole in its place among the paged ones, and named.
    void bookPagingKeepsThePagesThatSplit()
    {
        // No book in the cyan page.
        IImageTansformThread::s_bookSpreadNoLaser = [](cv::Mat picture, cv::Mat &whole, cv::Mat &left,
                                                       cv::Mat &right, int split, int *blank, int trim, int remove,
                                                       int cot) {
            // OpenCV stores blue, green, red. Of the four pages only cyan has both blue and green
            // high: green and yellow have blue 0, and blue has green 0. The last pixel lies
            // outside the red block.
            const cv::Vec3b c = picture.at<cv::Vec3b>(picture.rows - 1, picture.cols - 1);
            return c[1] > 200 && c[0] > 200 ? -1 : splitHalves(picture, whole, left, right, split, blank, trim, remove, cot);
        };
        // Three rows hold four photos. Three of them split into six pages and IMG-10 stays whole,
        // which makes the seven files below.
        checkRows({0, 1, 2});
        clickTop(8);
        frame()->bookWidget()->button(4)->click();
        finishJob();
        QCOMPARE(m_told.size(), 1);
        QVERIFY(m_told.first().endsWith(QStringLiteral("\n\n未找到跨页、已各自整页保留未分页的照片(共 1 张):\n%1")
                                            .arg(m_day + "IMG-10.png")));
        const QString result = resultOnView();
        QVERIFY(result != IUndoStack::originalToken());
        // The mark is added to the full old name, so IMG-3-l becomes IMG-3-l-l and IMG-3-l-r.
        QCOMPARE(names(result), (QStringList{"IMG-10.png", "IMG-2-l.png", "IMG-2-r.png", "IMG-3-l-l.png",
                                             "IMG-3-l-r.png", "IMG-3-r-l.png", "IMG-3-r-r.png"}));
        // A single page has an empty second path, and it stands last because 10 sorts after 3.
        QCOMPARE(bar()->imgPaths().last(), (QStringList{result + "/IMG-10.png", QString()}));
        QCOMPARE(QImage(result + "/IMG-10.png").size(), QImage(m_day + "IMG-10.png").size());
        QVERIFY(bar()->isEnable(IDocumentBottomBar::SaveButton));
        // The next job hears only of its own pages.
        IImageTansformThread::s_bookSpreadNoLaser = &splitHalves;
        m_told.clear();
        frame()->bookWidget()->button(4)->click();
        finishJob();
        QVERIFY(toldDone());
        leaveWithoutQuestion();
    }

    // Book paging keeps each name but its last suffix, and the page-pair bar shows every photo's
    // two pages as one spread, in the order of the names with their numbers read as numbers.
    void bookPagingNamesPairAndSort_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("order");
        // The sources are given out of order, so the expected order cannot come from the order of
        // adding. The dots check that only ".png" is cut off: "book.010.png" gives
        // "book.010-l.png".
        QTest::newRow("numbered_set") << QStringList{"book.010", "book.002", "book.001"}
                                      << QStringList{"book.001", "book.002", "book.010"};
        QTest::newRow("words_after_a_hyphen") << QStringList{"m1-flat", "m0-curl-cot", "m0-curl-bare"}
                                              << QStringList{"m0-curl-bare", "m0-curl-cot", "m1-flat"};
        QTest::newRow("unpadded_numbers") << QStringList{"scan 10", "scan 9", "scan 2"}
                                          << QStringList{"scan 2", "scan 9", "scan 10"};
    }

    void bookPagingNamesPairAndSort()
    {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, order);
        IImageTansformThread::s_bookSpreadNoLaser = &splitHalves;
        QTemporaryDir dir;
        QStringList paths;
        for (const QString &name : sources) {
            writePage(dir.filePath(name + ".png"), Qt::gray);
            paths << dir.filePath(name + ".png");
        }
        // The new rows start at the old count: with 3 rows before, they are 3, 4 and 5.
        const int rows = list()->count();
        page()->addImages(paths);
        // Adding may finish only after events have been handled, so the count is waited for.
        QTRY_COMPARE(list()->count(), rows + sources.size());
        checkRows({rows, rows + 1, rows + 2});
        clickTop(8);
        frame()->bookWidget()->button(4)->click();
        finishJob();
        const QString result = resultOnView();
        QList<QStringList> spreads;
        QStringList written;
        // Builds two lists from one order: the spreads stay in number order for the bar, while the
        // file names are sorted by character code for names(). There "scan 10" comes before "scan
        // 2".
        for (const QString &name : order) {
            spreads << QStringList{result + "/" + name + "-l.png", result + "/" + name + "-r.png"};
            written << name + "-l.png" << name + "-r.png";
        }
        std::sort(written.begin(), written.end());
        QCOMPARE(names(result), written);
        QCOMPARE(bar()->imgPaths(), spreads);
        QCOMPARE(bar()->counterLabel()->text(), QStringLiteral("1/3"));
        leaveWithoutQuestion();
        // Checks the added rows alone before deleting, so that the three pages of the run stay in
        // the list for the next test.
        checkRows({rows, rows + 1, rows + 2});
        list()->deleteSelect(true);
        QCOMPARE(list()->count(), rows);
    }

    // Errors of the scans the worker serves between batch calls (a scan still queued from the
    // scanner page, an identity card's first side) are not the job's.
    void scanErrorsLeaveTheRunningJobAlone()
    {
        checkRows({0});
        clickTop(1);
        frame()->filterWidget()->button(5)->click();
        QVERIFY(frame()->jobRunning());
        // Sent by hand on the worker's own signal while the job runs. Neither code may end the job
        // or show up as a message, so exactly one closing message is expected after it.
        emit worker()->sgError(IImageTansformThread::FirstSideStored);
        emit worker()->sgError(IImageTansformThread::NoPicture);
        finishJob();
        QVERIFY(toldDone());
        QCOMPARE(names(resultOnView()), QStringList{"IMG-2.png"});
        leaveWithoutQuestion();
    }

    // A colour job over a photo cut off before its end and a file that is no picture: the good
    // page is done and filed, the other two are named as left out.
    void damagedPagesAreLeftOutAndNamed()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath("good.png"), cut = dir.filePath("cut.jpg"), text = dir.filePath("text.png");
        writePage(good, Qt::blue);
        // Random pixels compress badly, so the JPEG is large and half of its bytes still hold the
        // header and part of the picture.
        cv::Mat photo(300, 400, CV_8UC3);
        cv::randu(photo, cv::Scalar::all(0), cv::Scalar::all(255));
        std::vector<uchar> jpeg;
        QVERIFY(cv::imencode(".jpg", photo, jpeg));
        QFile cutFile(cut), textFile(text);
        QVERIFY(cutFile.open(QIODevice::WriteOnly) && textFile.open(QIODevice::WriteOnly));
        cutFile.write(reinterpret_cast<const char *>(jpeg.data()), qint64(jpeg.size() / 2));
        // The name ends in .png but the content is text, so only reading the file can tell that it
        // is no picture.
        textFile.write("not a picture");
        // QFile buffers what is written; closing puts it on the disk before the program reads the
        // file.
        cutFile.close();
        textFile.close();
        const int rows = list()->count();
        page()->addImages({good, cut, text});
        // All three are taken into the list. The unreadable ones are found out only when the job
        // reads them.
        QTRY_COMPARE(list()->count(), rows + 3);
        checkRows({rows, rows + 1, rows + 2});
        clickTop(1);
        frame()->filterWidget()->button(2)->click();
        frame()->filterWidget()->button(5)->click();
        finishJob();
        // The result's note, then the pages left out: their count first.
        QCOMPARE(m_told.size(), 1);
        QVERIFY(m_told.first().startsWith(QStringLiteral("结果尚未保存")));
        // The two files follow in list order, one path to a line, after their count.
        QVERIFY(m_told.first().endsWith(QStringLiteral("\n\n无法读取或处理、已略过的文件(共 2 个):\n") + cut + "\n" + text));
        const QString result = resultOnView();
        QVERIFY(result != IUndoStack::originalToken());
        QCOMPARE(names(result), QStringList{"good.png"});
        QCOMPARE(bar()->imgPaths(), (QList<QStringList>{{result + "/good.png", ""}}));
        QVERIFY(bar()->isEnable(IDocumentBottomBar::SaveButton));
        leaveWithoutQuestion();
        checkRows({rows, rows + 1, rows + 2});
        list()->deleteSelect(true);
        QCOMPARE(list()->count(), rows);
    }

    void renaming_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        // Empty fields fall back to the program's settings. The numbers run on by one from page to
        // page, and the two sides of a spread share a number.
        QTest::newRow("settings_for_empty_fields")
            << "" << "" << 0 << QStringList{"IMG-2604.png", "IMG-2605-l.png", "IMG-2605-r.png", "IMG-2606.png"};
        // From 7 the first even number is 8: IMG-2 gets 8, the IMG-3 spread 10 and IMG-10 gets 12.
        // The list is in the order of names(), so "Page-10" stands before "Page-8".
        QTest::newRow("even") << "Page" << "7" << 1
                              << QStringList{"Page-10-l.png", "Page-10-r.png", "Page-12.png", "Page-8.png"};
        // The start 7 is odd but is not used itself: the pages get 9, 11 and 13.
        QTest::newRow("odd") << "a-b" << "7" << 2
                             << QStringList{"a-b-11-l.png", "a-b-11-r.png", "a-b-13.png", "a-b-9.png"};
    }

    void renaming()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, number);
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        // The same toggle as in checkRows(): if all rows were checked already, the first call
        // clears them and the second checks them again.
        list()->setSelectAll(true);
        if (list()->selectCount() != 3)
            list()->setSelectAll(true);
        QCOMPARE(list()->selectCount(), 3);
        clickTop(7);
        // Four files but three pairs, and each pair takes one number.
        QCOMPARE(bar()->count(), 3);
        IRenameWidget *panel = frame()->renameWidget();
        QCOMPARE(panel->prefixEdit()->text(), g_file_name1);
        // setText() is not held back by a validator, so the empty fields of the first row can be
        // set as they are.
        panel->prefixEdit()->setText(prefix);
        panel->numberEdit()->setText(number);
        panel->button(mode)->click();
        panel->button(4)->click();
        finishJob();
        const QString result = resultOnView();
        QCOMPARE(names(result), expected);
        // Every page keeps its pixels under its new name.
        QCOMPARE(QImage(result + "/" + expected.last()).size(), QSize(60, 40));
        leaveWithoutQuestion();
    }

    void renameFields_data()
    {
        QTest::addColumn<bool>("prefixField");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("letters_and_hyphens") << true << "Ab-c-d" << true;
        QTest::newRow("leading_hyphen") << true << "-abc" << false;
        QTest::newRow("leading_digit") << true << "1abc" << false;
        QTest::newRow("number_zero") << false << "0" << false;
        QTest::newRow("number_9999") << false << "9999" << true;
    }

    void renameFields()
    {
        QFETCH(bool, prefixField);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        IRenameWidget *panel = frame()->renameWidget();
        QLineEdit *edit = prefixField ? panel->prefixEdit() : panel->numberEdit();
        edit->clear();
        // Types key by key, so the field can refuse single characters, which setText() would let
        // through.
        QTest::keyClicks(edit, text);
        // Both parts are needed: if the field drops a leading hyphen, "abc" remains, which may be
        // acceptable input but is not the text that was typed.
        QCOMPARE(edit->text() == text && edit->hasAcceptableInput(), accepted);
        // Never more than six and four characters.
        edit->setText(QStringLiteral("abcdefghij"));
        QVERIFY(panel->prefixEdit()->maxLength() == 6 && panel->numberEdit()->maxLength() == 4);
    }

    void pairBarFolders_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("pairs"); // "a+b" for a spread
        QTest::newRow("spread_and_single") << QStringList{"A-l.jpg", "A-r.jpg", "B.jpg"}
                                           << QStringList{"A-l.jpg+A-r.jpg", "B.jpg"};
        // Only -l and -r mark the sides of a spread, so a left page without its right one stays
        // single.
        QTest::newRow("no_partner") << QStringList{"A-l.jpg", "A-x.jpg"} << QStringList{"A-l.jpg", "A-x.jpg"};
        // Numbers in a name count as numbers, so page 2 comes before page 10; case is ignored.
        QTest::newRow("walk_order") << QStringList{"IMG-10.jpg", "IMG-2.jpg", "IMG-9-r.png", "IMG-9-l.png"}
                                    << QStringList{"IMG-2.jpg", "IMG-9-l.png+IMG-9-r.png", "IMG-10.jpg"};
        QTest::newRow("numbers_in_words") << QStringList{"page 10.jpg", "page 2.jpg", "c-1.jpg", "B-1.jpg"}
                                          << QStringList{"B-1.jpg", "c-1.jpg", "page 2.jpg", "page 10.jpg"};
        // A spread's pages stand together whatever their names hold before the page mark.
        QTest::newRow("words_before_the_mark")
            << QStringList{"m0-curl-cot-r.jpg", "m0-curl-bare-l.jpg", "m0-curl-cot-l.jpg", "m0-curl-bare-r.jpg"}
            << QStringList{"m0-curl-bare-l.jpg+m0-curl-bare-r.jpg", "m0-curl-cot-l.jpg+m0-curl-cot-r.jpg"};
        // The last mark decides: IMG-3-l-l belongs to IMG-3-l-r and not to IMG-3-r-l.
        QTest::newRow("paged_spread")
            << QStringList{"IMG-3-r-r.png", "IMG-3-l-l.png", "IMG-3-r-l.png", "IMG-3-l-r.png"}
            << QStringList{"IMG-3-l-l.png+IMG-3-l-r.png", "IMG-3-r-l.png+IMG-3-r-r.png"};
        // A counter in brackets has to agree within a pair. The pages without one come first, then
        // 2 before 10 as numbers.
        QTest::newRow("clash_counters")
            << QStringList{"b-l(10).jpg", "b-r(2).jpg", "b-r.jpg", "b-l(2).jpg", "b-r(10).jpg", "b-l.jpg"}
            << QStringList{"b-l.jpg+b-r.jpg", "b-l(2).jpg+b-r(2).jpg", "b-l(10).jpg+b-r(10).jpg"};
        // The two sides must also share the file suffix, so the four files make two pairs.
        QTest::newRow("suffixes_apart") << QStringList{"A-r.png", "A-l.jpg", "A-l.png", "A-r.jpg"}
                                        << QStringList{"A-l.jpg+A-r.jpg", "A-l.png+A-r.png"};
    }

    void pairBarFolders()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, pairs);
        QTemporaryDir dir;
        // A "-l" in the folder's own name does not stop its pages from pairing.
        const QString folder = dir.filePath("my-lab");
        for (const QString &f : files)
            writePage(folder + "/" + f, Qt::gray);
        QStringList got;
        // Writes each pair as one word, "a+b" for a spread and "a" for a single page, so a failing
        // comparison shows readable names.
        for (const QStringList &p : IDocumentBottomBar::folderPairs(folder))
            got << QFileInfo(p.at(0)).fileName() + (p.at(1).isEmpty() ? QString() : "+" + QFileInfo(p.at(1)).fileName());
        QCOMPARE(got, pairs);
    }

    void pairBarStepping()
    {
        // A bar of its own, not the one of the running program; the local hides the bar() accessor
        // in this test.
        IDocumentBottomBar bar(nullptr);
        QSignalSpy shown(&bar, &IDocumentBottomBar::sgCurrentImgs);
        bar.setImgPaths({});
        QCOMPARE(bar.counterLabel()->text(), QStringLiteral("0/0"));
        // An empty list shows 0/0 and sends no pair.
        QCOMPARE(shown.count(), 0);
        bar.setImgPaths({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}});
        // true steps forward, so two steps from 1/5 give 3/5.
        bar.updateImg(true);
        bar.updateImg(true);
        QCOMPARE(bar.counterLabel()->text(), QStringLiteral("3/5"));
        QTemporaryDir dir;
        writePage(dir.filePath("x.png"), Qt::gray);
        writePage(dir.filePath("y.png"), Qt::gray);
        shown.clear();
        // The folder has only two pairs, so position 3 is brought back to the last one, 2/2, and
        // that pair is sent.
        bar.updateImgPath(dir.path());
        QCOMPARE(bar.counterLabel()->text(), QStringLiteral("2/2"));
        // takeLast() removes the signal from the spy, so the count checked after the next step
        // covers that step alone.
        QCOMPARE(shown.takeLast().at(0).toString(), dir.filePath("y.png"));
        // Stepping past the end shows the last pair again.
        bar.updateImg(true);
        QCOMPARE(bar.counterLabel()->text(), QStringLiteral("2/2"));
        QCOMPARE(shown.count(), 1);
        QVERIFY(!bar.isEnable(IDocumentBottomBar::NextButton));
        // A folder that does not exist leaves the pairs as they were instead of emptying the bar.
        bar.updateImgPath(dir.filePath("missing"));
        QCOMPARE(bar.count(), 2);
    }

    void undoEntriesOutOfRange()
    {
        // Outside batch mode the stack is empty; reading before the start or asking for the last
        // entry then gives an empty string.
        QCOMPARE(undo()->count(), 0);
        QCOMPARE(undo()->at(-1), QString());
        QCOMPARE(undo()->last(), QString());
        undo()->push(IUndoStack::originalToken());
        // With one entry, index 1 is just past the end.
        QCOMPARE(undo()->at(1), QString());
        QCOMPARE(undo()->first(), IUndoStack::originalToken());
        // The stack is the one instance the program uses too, so it is left empty for the next
        // test.
        undo()->clear();
    }

    void noJobOverNoPages()
    {
        checkRows({0});
        clickTop(1);
        // Row 0 is checked, yet the bar has nothing to work on. Apply must then start no job and
        // leave the controls usable.
        bar()->setImgPaths({});
        QCOMPARE(bar()->counterLabel()->text(), QStringLiteral("0/0"));
        frame()->filterWidget()->button(5)->click();
        QVERIFY(!frame()->jobRunning());
        QVERIFY(top()->isEnabled());
        QVERIFY(frame()->filterWidget()->isEnable(5));
        leaveWithoutQuestion();
    }

    // Last: the program closes with an unsaved result.
    // The library's own engine pages a rendered open-book photo put in place of the third page.
    void bookPagingThroughTheRealEngine()
    {
        const cv::Mat photo =
            cv::imread(FIXTURES_DIR "/synthetic-books/nolaser-m0-bare/photo.jpg", cv::IMREAD_COLOR);
        // imread gives an empty picture when the file cannot be read, and the test is skipped
        // then.
        if (photo.empty())
            QSKIP("rendered book scenes absent");
        const QString path = m_day + "IMG-10.png";
        // Replaces the cyan page on the disk under the same path, so row 2 still points at it. The
        // photo stays there, so tests that need the cyan page have to run before this one.
        QVERIFY(cv::imwrite(path.toStdString(), photo));
        // Earlier tests have left one of their replacement engines in place.
        IImageTansformThread::s_bookSpreadNoLaser = m_bookEngine;
        checkRows({2});
        clickTop(8);
        frame()->bookWidget()->button(4)->click();
        finishJob();
        QVERIFY(m_told.last().startsWith(QStringLiteral("文件处理完成\n\n结果尚未保存")));
        const QString result = resultOnView();
        QCOMPARE(names(result), (QStringList{"IMG-10-l.png", "IMG-10-r.png"}));
        for (const QString &name : names(result)) {
            const QSize size = QImage(result + "/" + name).size();
            // Bounds and not exact sizes, since the engine finds the page edges itself: with a
            // photo 4000 wide, each page must be wider than 1000 and narrower than 2000.
            QVERIFY2(size.width() > photo.cols / 4 && size.width() < photo.cols / 2, qPrintable(name));
            QVERIFY2(size.height() > photo.rows / 2, qPrintable(name));
        }
        leaveWithoutQuestion();
    }

    // A rendered spread with a blank left page gives the pages a book scan of it gives (the scan
    // road's test of the same photo): both, unless blank pages are set to be left out.
    void bookPagingKeepsABlankPageAsScansDo_data()
    {
        QTest::addColumn<bool>("removeBlank");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("both") << false << QStringList{"IMG-10-l.png", "IMG-10-r.png"};
        QTest::newRow("blank_left_dropped") << true << QStringList{"IMG-10-r.png"};
    }

    void bookPagingKeepsABlankPageAsScansDo()
    {
        QFETCH(bool, removeBlank);
        QFETCH(QStringList, files);
        const cv::Mat photo =
            cv::imread(FIXTURES_DIR "/synthetic-books/nolaser-m2-blank-left/photo.jpg", cv::IMREAD_COLOR);
        if (photo.empty())
            QSKIP("rendered book scenes absent");
        const QString path = m_day + "IMG-10.png";
        QVERIFY(cv::imwrite(path.toStdString(), photo));
        // Held for the length of the job and put back before the checks, because a failing check
        // returns at once.
        const bool setting = g_scanner_remove_white_page;
        g_scanner_remove_white_page = removeBlank;
        IImageTansformThread::s_bookSpreadNoLaser = m_bookEngine;
        checkRows({2});
        clickTop(8);
        frame()->bookWidget()->button(4)->click();
        finishJob();
        g_scanner_remove_white_page = setting;
        QCOMPARE(names(resultOnView()), files);
        // Leaving out the blank page is an ordinary end of the job, with the usual message.
        QVERIFY(toldDone());
        leaveWithoutQuestion();
    }

    // Split spreads over 67 single pages names every one kept whole: the real box opens with the
    // count first and the names in a scrolling area, wholly on the screen with its Ok button.
    void longListMessageFitsTheScreen()
    {
        QTemporaryDir dir;
        QStringList paths;
        for (int n = 1; n <= 67; ++n) {
            // Padded to three digits, 001 to 067. The names carry no -l or -r, so each file is a
            // row of its own.
            paths << dir.filePath(QStringLiteral("single-page-%1.png").arg(n, 3, 10, QLatin1Char('0')));
            writePage(paths.last(), Qt::gray);
        }
        const int rows = list()->count();
        page()->addImages(paths);
        QTRY_COMPARE(list()->count(), rows + 67);
        QList<int> added;
        for (int r = rows; r < rows + 67; ++r)
            added << r;
        checkRows(added);
        IImageTansformThread::s_bookSpreadNoLaser = [](cv::Mat, cv::Mat &, cv::Mat &, cv::Mat &, int, int *, int,
                                                       int, int) { return -1; };
        // A copy of the test's hooks. Resetting uncovers the program's own tell, which is taken
        // out; then the test's hooks return with only tell replaced, so questions are still
        // answered without a box.
        const IDocumentHooks test = IDocument::hooks();
        IDocument::resetHooks();
        const auto realTell = IDocument::hooks().tell;
        IDocument::hooks() = test;
        IDocument::hooks().tell = realTell;

        // Filled while the box is open and checked after it has closed, as its widgets cannot be
        // relied on by then.
        QRect box, ok, screen;
        QString text;
        bool scrolls = false;
        QTimer poll;
        // The message box is modal and holds finishJob() until it is closed. The timer still fires
        // in the box's own event loop, where it measures the box and then presses its button.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *open = qobject_cast<IMsgBox *>(QApplication::activeModalWidget());
            if (!open)
                return;
            // The frame's geometry takes in the title bar and borders, so the check covers the
            // whole window.
            box = open->frameGeometry();
            screen = open->screen()->availableGeometry();
            text = open->findChild<QLabel *>()->text();
            auto *area = open->findChild<QScrollArea *>();
            scrolls = area && area->verticalScrollBar()->isVisible();
            IIToolButton *button = open->findChildren<IIToolButton *>().value(0);
            // Turned into screen coordinates, so it can be compared with the screen area as the
            // box is.
            ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            // The click closes the box, so it has to come after all the measuring.
            QTest::mouseClick(button, Qt::LeftButton);
        });
        poll.start(20);
        clickTop(8);
        frame()->bookWidget()->button(4)->click();
        finishJob();
        poll.stop();
        // Back to the recording hook before the first check that could return.
        IDocument::hooks().tell = test.tell;
        // An empty text means that the timer never met an open box, and the rectangles would say
        // nothing.
        QVERIFY(!text.isEmpty());
        QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("%1 %2 %3 %4 in %5 x %6").arg(box.x()).arg(box.y())
                                                     .arg(box.width()).arg(box.height()).arg(screen.width())
                                                     .arg(screen.height())));
        QVERIFY(screen.contains(ok));
        QVERIFY(scrolls);
        QVERIFY2(text.contains(QStringLiteral("(共 67 张):")), qPrintable(text));
        QVERIFY(text.indexOf(QStringLiteral("(共 67 张)")) < text.indexOf(QStringLiteral("single-page-001.png")));
        leaveWithoutQuestion();
        checkRows(added);
        list()->deleteSelect(true);
        QCOMPARE(list()->count(), rows);
    }

    // Choosing the photo folder in the settings asks only while a batch result is not saved.
    void photoFolderQuestionOnlyWithUnsavedResults()
    {
        ISettingFrameHooks &h = ISettingFrame::hooks();
        int chosen = 0;
        QStringList reloaded;
        h.chooseFolder = [&](QWidget *) {
            ++chosen;
            // cleanPath() drops the final slash, while the reload below is expected to get m_photo
            // with it, so the settings page has to add it.
            return QDir::cleanPath(m_photo);
        };
        h.reloadFolders = [&](IApplication *, const QString &folder) { reloaded << folder; };
        // Reaches the button through the parent of the path field, as the first tool button found
        // there.
        QToolButton *pick = m_app->mainFrame()->settingFrame()->photoPathEdit()->parentWidget()
                                ->findChildren<QToolButton *>().value(0);
        QVERIFY(pick);

        // Makes sure that no unsaved result is open for the first half of the test.
        leaveWithoutQuestion();
        m_asked.clear();
        pick->click();
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(chosen, 1);
        QCOMPARE(reloaded, QStringList{m_photo});

        checkRows({0});
        clickTop(3);
        frame()->rotateWidget()->button(6)->click();
        finishJob();
        const QString cache = resultOnView();
        m_answer = QMessageBox::No;
        pick->click();
        QCOMPARE(m_asked, QStringList{QStringLiteral("缓存数据将被清空,确认更换存储路径?")});
        // Still the one reload from before: No keeps the folder as well as the result.
        QCOMPARE(reloaded.size(), 1);
        QVERIFY(QDir(cache).exists());
        QVERIFY(bar()->isEnable(IDocumentBottomBar::SaveButton));
        // The hooks refer to locals of this test and must not outlive it.
        ISettingFrame::resetHooks();
    }

    // As leaving batch mode does, closing asks first; No keeps the window and the result.
    void closingAsksBeforeDiscardingTheResults()
    {
        checkRows({0});
        clickTop(3);
        frame()->rotateWidget()->button(6)->click();
        finishJob();
        const QString cache = resultOnView();
        QVERIFY(QDir(cache).exists());
        m_answer = QMessageBox::No;
        m_asked.clear();
        // close() returns false when the window refuses to close, which is what No has to bring
        // about.
        QVERIFY(!m_app->mainFrame()->close());
        QCOMPARE(m_asked, QStringList{QStringLiteral("有缓存数据未保存,将被清空,是否继续操作?")});
        QVERIFY(m_app->mainFrame()->isVisible());
        QVERIFY(QDir(cache).exists());
        QVERIFY(bar()->isEnable(IDocumentBottomBar::SaveButton));
        QVERIFY(worker());

        m_answer = QMessageBox::Yes;
        // Nothing after this can use the window. cleanupTestCase() touches only static hooks and
        // the engine pointer, so it can still run.
        QVERIFY(m_app->mainFrame()->close());
        QVERIFY(!QDir(cache).exists());
        // The parent folder of the results is removed on closing too, as it is on leaving.
        QVERIFY(!QDir(QFileInfo(cache).absolutePath()).exists());
    }
};

int main(int argc, char **argv)
{
    // The object is made in a callback because its constructor needs the application object.
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIDocumentBatch>(app); });
}

#include "tst_idocument_batch.moc"
