// Crop, colour balance and unified format in the running program with its real worker: the
// board's margins, the balance preview and the paper go to the jobs, whose pages come out as the
// previews showed them.
#include <QtTest>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "apptestmain.h"
#include "customui/document/ibatchframe.h"
#include "customui/document/icapturewidget.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/idocumentitem.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/iparameterwidget.h"
#include "customui/document/iunifiedformatwidget.h"
#include "customui/document/iundostack.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "mainframe.h"

namespace {

// A page of w x h whose every column and row has its own blue and green level, so a cut shows
// exactly which pixels it kept.
cv::Mat markedPage(int w, int h, int seed)
{
    // cv::Mat takes rows before columns, so the height comes first.
    cv::Mat m(h, w, CV_8UC3);
    // 7 and 5 are odd, so a level returns only after 256 columns or rows, and a cut that is off by
    // one changes the pixels. With seed 10, column 40 has blue (280 + 10) % 256 = 34. Red is the
    // seed itself and tells the three pages apart.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar((x * 7 + seed) % 256), uchar((y * 5 + seed) % 256), uchar(seed));
    return m;
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

// The slots share one running program. Each enters its batch page through enter() and runs its job
// through runJob(), which cancels the result at the end, so the next job starts from the source
// pages again.
class TestIDocumentBatchPages : public QObject
{
    Q_OBJECT
public:
    explicit TestIDocumentBatchPages(IApplication *app) : m_app(app)
    {
        m_day = IDataPath(QStringLiteral("photo/")) + today() + "/";
        // cv::imwrite does not create folders and reports a missing one just by returning false.
        QDir().mkpath(m_day);
        // The three sizes differ, so a result made from the wrong page cannot match.
        m_single = markedPage(300, 200, 10);
        m_left = markedPage(240, 320, 60);
        m_right = markedPage(260, 300, 120);
        // PNG keeps the pixels exactly, which the comparisons in same() depend on; JPEG would
        // change them.
        cv::imwrite((m_day + "IMG-1.png").toStdString(), m_single);
        cv::imwrite((m_day + "IMG-2-l.png").toStdString(), m_left);
        cv::imwrite((m_day + "IMG-2-r.png").toStdString(), m_right);
    }

private:
    IApplication *m_app;
    QString m_day;
    // The sources stay in memory as the reference that the files of a job are compared with.
    cv::Mat m_single, m_left, m_right;
    // Messages caught by the tell hook since runJob last cleared the list.
    QStringList m_told;
    // Holds the copied results and is deleted together with the test object.
    QTemporaryDir m_keep;
    int m_copies = 0;

    IDocument *page() const { return m_app->mainFrame()->document(); }
    IImgList *list() const { return page()->listWidget(); }
    IDocumentTopBar *top() const { return page()->topBar(); }
    IBatchFrame *frame() const { return page()->rightBar()->batchFrame(); }
    IDocumentBoard *board() const { return page()->documentBoard(); }
    IDocumentBottomBar *bar() const { return board()->bottomBar(); }
    IImageTansformThread *worker() const { return m_app->mainFrame()->imageThread(); }

    void enter(int batchPage)
    {
        // Pages are checked only when no batch page is open yet. Otherwise the selection stays as
        // it is and the click below just changes the batch page.
        if (page()->batchPageIndex() == 0) {
            if (list()->selectCount() > 0)
                list()->setSelectAll(true);
            for (int r = 0; r < list()->count(); ++r)
                list()->listItem(r)->indicator()->click();
        }
        top()->button(batchPage)->click();
        QCOMPARE(page()->batchPageIndex(), batchPage);
    }

    // The result folder of the job, then back to the checked pages for the next one.
    void runJob(const std::function<void()> &apply, QString &result)
    {
        // Cleared before the job starts, so that the count of one below speaks of this job alone.
        m_told.clear();
        apply();
        // The result goes out through a parameter because the Qt Test macros return without a
        // value, which needs a void function. After a failure they leave just runJob, so callers
        // ask currentTestFailed() before they read the result.
        QTRY_VERIFY_WITH_TIMEOUT(!frame()->jobRunning(), 30000);
        // Compared without a wait: the message has to be there by the time jobRunning() turns
        // false.
        QCOMPARE(m_told.size(), 1);
        QVERIFY(m_told.first().startsWith(QStringLiteral("文件处理完成\n\n结果尚未保存")));
        // The stack's current entry is the folder with the job's pages, and it has to be read and
        // copied before Cancel.
        result = IUndoStack::instance()->current();
        QVERIFY(QDir(result).exists());
        QVERIFY(copyResult(result));
        bar()->button(IDocumentBottomBar::CancelButton)->click();
    }

    // Cancel discards the cache: the pages are read from a copy.
    bool copyResult(QString &result)
    {
        // The counter gives each job a new folder ("1", "2" and so on), since QFile::copy refuses
        // to overwrite a file of the same name.
        const QString copy = m_keep.filePath(QString::number(++m_copies));
        if (!QDir().mkpath(copy))
            return false;
        for (const QFileInfo &f : QDir(result).entryInfoList(QDir::Files))
            if (!QFile::copy(f.absoluteFilePath(), copy + "/" + f.fileName()))
                return false;
        // Changed only after all files are copied, so on failure the caller still holds the
        // original folder.
        result = copy;
        return true;
    }

    static bool same(const cv::Mat &a, const cv::Mat &b)
    {
        // Size and type come first, because cv::norm raises an error when they differ. A maximum
        // difference of 0 means that all bytes agree. A file that could not be read gives an empty
        // matrix and fails on the size.
        return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
    }

private slots:
    void initTestCase()
    {
        IDocument::hooks().ask = [](const QString &, QWidget *) { return int(QMessageBox::Yes); };
        // The hook keeps a pointer to this object and adds to m_told, so it has to be reset before
        // the object goes away.
        IDocument::hooks().tell = [this](const QString &message, QWidget *) { m_told << message; };
        QTRY_VERIFY(m_app->mainFrame());
        QTRY_VERIFY(m_app->mainFrame()->isVisible());
        // Three files make two entries: IMG-1 and the spread.
        QTRY_COMPARE(list()->count(), 2);
    }

    void cleanupTestCase() { IDocument::resetHooks(); }

    // Each result page is exactly the kept part of its source, left and right with their own
    // margins as dragged (set) on the board.
    void cropTakesTheBoardsMargins()
    {
        enter(2);
        QCOMPARE(frame()->titleButton()->text(), QStringLiteral("文件裁剪"));
        IDocumentItem *item = board()->documentItem();
        QVERIFY(item->isCaptureMode());
        // Both pages start without margins, so whatever is cut later comes from the values set
        // here.
        QCOMPARE(frame()->captureWidget()->captureSize(), (QList<QRect>{QRect(0, 0, 0, 0), QRect(0, 0, 0, 0)}));
        // Typed margins move the lines of the page on view.
        frame()->captureWidget()->leftBox()->setValue(30);
        QVERIFY(std::abs(board()->captureRects().at(0).x() - 30) <= 1);
        const QList<QRect> single = board()->captureRects();
        // The spread: margins of its own for each page.
        bar()->button(IDocumentBottomBar::NextButton)->click();
        QVERIFY(item->isSpread());
        // The two pages get different margins, so the check below would notice if one set were
        // used for both.
        item->syncCaptureValue({QRect(10, 20, 30, 40), QRect(5, 15, 25, 35)});
        const QList<QRect> spread = board()->captureRects();
        QVERIFY(spread.at(0) != spread.at(1));
        bar()->button(IDocumentBottomBar::PreviousButton)->click();
        // Back on the single page, its first margins are given for both places, so the right page
        // of the spread is cut by the same numbers.
        item->syncCaptureValue({single.at(0), single.at(0)});

        // The job takes the margins on the board of the pair on view for every page.
        const QList<QRect> rects = board()->captureRects();
        QString result;
        // The margins were read from the board just before this click, because the job's result is
        // measured against what the board holds, not against the number typed.
        runJob([&] { frame()->captureWidget()->button(0)->click(); }, result);
        if (QTest::currentTestFailed())
            return;
        const cv::Mat out = cv::imread((result + "/IMG-1.png").toStdString());
        const QRect m = rects.at(0);
        // x and y are the left and top margins, width and height the right and bottom ones. With
        // 30 on the left and 0 elsewhere, 300 x 200 keeps 270 x 200 starting at column 30.
        const cv::Rect keep(m.x(), m.y(), 300 - m.x() - m.width(), 200 - m.y() - m.height());
        QVERIFY(same(out, m_single(keep)));
        const cv::Mat outLeft = cv::imread((result + "/IMG-2-l.png").toStdString());
        QVERIFY(same(outLeft, m_left(cv::Rect(m.x(), m.y(), 240 - m.x() - m.width(), 320 - m.y() - m.height()))));
        // The second rectangle belongs to the right page; the single page and the left page use
        // the first.
        const QRect r = rects.at(1);
        const cv::Mat outRight = cv::imread((result + "/IMG-2-r.png").toStdString());
        QVERIFY(same(outRight, m_right(cv::Rect(r.x(), r.y(), 260 - r.x() - r.width(), 300 - r.y() - r.height()))));
    }

    // The numbers typed are the pixel rows and columns cut (the board shows the page smaller),
    // and the boxes say so.
    void typedMarginsCutExactlyThatMany()
    {
        enter(2);
        ICaptureWidget *panel = frame()->captureWidget();
        for (QSpinBox *box : {panel->topBox(), panel->bottomBox(), panel->leftBox(), panel->rightBox()})
            QCOMPARE(box->suffix(), QStringLiteral(" 像素"));
        panel->topBox()->setValue(5);
        panel->bottomBox()->setValue(6);
        panel->leftBox()->setValue(3);
        // In the order left, top, right, bottom. The right box is not touched, so its 0 also shows
        // that no margin is left over from an earlier slot.
        QCOMPARE(board()->captureRects().at(0), QRect(3, 5, 0, 6));
        QString result;
        runJob([&] { panel->button(0)->click(); }, result);
        if (QTest::currentTestFailed())
            return;
        // 300 - 3 - 0 = 297 columns and 200 - 5 - 6 = 189 rows remain.
        QVERIFY(same(cv::imread((result + "/IMG-1.png").toStdString()), m_single(cv::Rect(3, 5, 297, 189))));
    }

    void cropOfASpreadKeepsEachPagesMargins()
    {
        enter(2);
        // The spread has to be on view when the job starts, since the job takes its margins from
        // the pair on the board.
        bar()->button(IDocumentBottomBar::NextButton)->click();
        IDocumentItem *item = board()->documentItem();
        item->syncCaptureValue({QRect(10, 20, 30, 40), QRect(5, 15, 25, 35)});
        const QList<QRect> rects = board()->captureRects();
        QString result;
        runJob([&] { frame()->captureWidget()->button(0)->click(); }, result);
        if (QTest::currentTestFailed())
            return;
        const QRect l = rects.at(0), r = rects.at(1);
        // If the board holds the margins as given, the left page keeps 240 - 10 - 30 = 200 by 320
        // - 20 - 40 = 260 pixels, and the right one 230 by 250.
        QVERIFY(same(cv::imread((result + "/IMG-2-l.png").toStdString()),
                     m_left(cv::Rect(l.x(), l.y(), 240 - l.x() - l.width(), 320 - l.y() - l.height()))));
        QVERIFY(same(cv::imread((result + "/IMG-2-r.png").toStdString()),
                     m_right(cv::Rect(r.x(), r.y(), 260 - r.x() - r.width(), 300 - r.y() - r.height()))));
    }

    void colourBalancePreviewAndJob()
    {
        enter(4);
        IParameterWidget *panel = frame()->parameterWidget();
        QCOMPARE(panel->parameter(), (QList<int>{0, 0, 0, 0, 0}));
        // Kept from before the boxes change, as the picture the preview has to differ from.
        const QImage plain = board()->documentItem()->image();
        panel->box(0)->setValue(3);
        panel->box(2)->setValue(-4);
        // Previews are coalesced: the latest one shows once the GUI is free.
        QTRY_VERIFY(board()->documentItem()->image() != plain);
        const QImage preview = board()->documentItem()->image();
        // In the order of the boxes: box 0 holds 3, box 2 holds -4 and the other three stay at 0.
        const QList<int> steps{3, 0, -4, 0, 0};
        QString result;
        runJob([&] { panel->button(0)->click(); }, result);
        if (QTest::currentTestFailed())
            return;
        // After the job and the Cancel in runJob, the panel is back at its starting values.
        QCOMPARE(panel->parameter(), (QList<int>{0, 0, 0, 0, 0}));
        const cv::Mat out = cv::imread((result + "/IMG-1.png").toStdString());
        // The page is balanced again by the worker's own function, so the file must hold that
        // result and nothing more. A plain cv::Mat copy shares its pixels; clone() keeps m_single
        // out of reach.
        QVERIFY(same(out, IImageTansformThread::balancePage(m_single.clone(), steps)));
        // The job's page scaled to the preview's size is the preview, within display rounding.
        const QImage job = QImage(result + "/IMG-1.png").convertToFormat(preview.format());
        const QImage scaled = job.scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int worst = 0;
        // Stepping by 3 both ways samples about one pixel in nine, which keeps the slow pixelColor
        // calls few.
        for (int y = 0; y < preview.height(); y += 3)
            for (int x = 0; x < preview.width(); x += 3) {
                const QColor a = preview.pixelColor(x, y), b = scaled.pixelColor(x, y);
                worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())});
            }
        // Scaling and then balancing rounds differently from balancing and then scaling, so up to
        // 24 of 255 levels in a channel are allowed. The message gives the worst difference found.
        QVERIFY2(worst <= 24, qPrintable(QString::number(worst)));
    }

    void formatPreviewAndJob()
    {
        enter(6);
        QVERIFY(board()->documentItem()->isFormatMode());
        const QStringList data = frame()->formatWidget()->formatData();
        QCOMPARE(data, (QStringList{"210", "297", "300", "#ffffff", "1", "1", "0"}));
        QString result;
        runJob([&] { frame()->formatWidget()->button(0)->click(); }, result);
        if (QTest::currentTestFailed())
            return;
        // 210 mm at 300 dots per inch is 2480.3 pixels and 297 mm is 3507.9; the fractions are
        // dropped. The three sources have different sizes and must all end on this paper.
        for (const char *name : {"IMG-1.png", "IMG-2-l.png", "IMG-2-r.png"})
            QCOMPARE(QImage(result + "/" + QLatin1String(name)).size(), QSize(2480, 3507));
        top()->button(12)->click();
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv,
                            [](IApplication *app) { return std::make_unique<TestIDocumentBatchPages>(app); });
}

#include "tst_idocument_batch_pages.moc"
