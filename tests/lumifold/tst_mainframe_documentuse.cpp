// test-label: xvfb
// test-link: fake_uvc
// The document use end to end in the running program, with only libuvc faked: pages scanned
// and a file imported, listed by their folder, previewed, turned and colour-balanced on the
// worker, undone and redone, saved into a dated folder, written to a PDF, printed to a PDF file,
// then one page replaced and one inserted after a page by a new scan. Each step is saved beside
// the program as "use_<step>.png" for a look.
#include <QtTest>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>

#include "apptestmain.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "customui/document/ibatchframe.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/idocumentitem.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/ifileswidget.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/document/iocrwidget.h"
#include "customui/document/iparameterwidget.h"
#include "customui/document/iprintpreviewdialog.h"
#include "customui/document/irotatewidget.h"
#include "customui/document/iundostack.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/scanner/iscanner.h"
#include "customui/scanner/iscannerrightbar.h"
#include "fakeuvc.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"
#include "pdfreadback.h"
#include "scannerpagetest.h"
#include "service/iconfigureservice.h"

using namespace CameraFixture;

namespace {

// Both sizes are modes of the device added in initTestCase and both are 4:3, so scaling a page
// from one to the other fills the frame without distorting it.
const QSize kPreview(1600, 1200);
const QSize kStill(2400, 1800);

// What the camera sees: a printed page in a colour, so each scan can be told apart.
void streamPage(QColor colour)
{
    // The frame is drawn once and queued for both sizes, so preview and still show the same colour
    // whichever stream is opened. The black bar ends at y=180 of 1200, far above the point
    // centreColour samples, (800, 900) at this size, so it can't disturb a colour check.
    QImage page(kPreview, QImage::Format_RGB32);
    page.fill(colour);
    QPainter p(&page);
    p.fillRect(100, 100, 700, 80, Qt::black);
    p.end();
    FakeUvc::setFrames(kPreview.width(), kPreview.height(), {toJpeg(page, 90)});
    FakeUvc::setFrames(kStill.width(), kStill.height(),
                       {toJpeg(page.scaled(kStill, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 90)});
}

QString shotPath(const QString &name) { return QStringLiteral(LUMIFOLD_BIN_DIR "/../use_") + name + ".png"; }

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Samples one pixel at half the width and three quarters of the height. A picture that can't be
// loaded gives an invalid QColor, which near() then counts as no match.
QColor centreColour(const QString &path)
{
    const QImage image(path);
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() * 3 / 4);
}

// Compares the sum of the three channel differences, which absorbs JPEG loss while keeping the
// pages apart: (200,60,60) against (230,200,40) gives 30+140+20=190, well over 60. Only the first
// colour is checked for validity, so the measured one goes there.
bool near(QColor a, QColor b, int tolerance = 60)
{
    return a.isValid() && qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < tolerance;
}

} // namespace

// Drives the real main frame through its own widgets. The dialogs are answered by hooks that read
// this object's members, so a step sets m_chosen or m_saveName before the click that needs it, and
// clears m_told before counting messages.
class TestDocumentUse : public QObject
{
    Q_OBJECT
public:
    explicit TestDocumentUse(IApplication *app) : m_app(app) {}

private:
    IApplication *m_app;
    // Holds the imported picture and both PDFs; QTemporaryDir deletes them with the test object.
    QTemporaryDir m_out;
    QStringList m_told;
    QStringList m_chosen;
    QString m_saveName;

    // The accessors look the widgets up afresh on each call instead of keeping pointers. The main
    // frame may still be absent at the start, which is why initTestCase waits for it before
    // anything goes further.
    MainFrame *frame() const { return m_app->mainFrame(); }
    IDocument *page() const { return frame()->document(); }
    IImgList *list() const { return page()->listWidget(); }
    // As a user picks the page to replace or insert after: its circle alone checked.
    void checkOnly(int row) const
    {
        // Every row is set, not just the wanted one, so checks left by checkAll() are cleared too.
        for (int i = 0; i < list()->count(); ++i)
            list()->listItem(i)->setSelect(i == row);
    }
    IBatchFrame *batch() const { return page()->rightBar()->batchFrame(); }
    IDocumentBoard *board() const { return page()->documentBoard(); }
    IDocumentBottomBar *bar() const { return board()->bottomBar(); }
    IScanner *scanner() const { return frame()->scanner(); }
    // The date is appended to this directly, so the path has to end with a separator for the
    // folder comparisons in use() to hold.
    QString photo() const { return g_photo_savepath; }

    void shoot(const QString &name)
    {
        // Waiting runs the event loop, so pending layout and painting land before the grab. A
        // failed QVERIFY here returns from this helper only: the test is marked failed but use()
        // carries on.
        QTest::qWait(300);
        QVERIFY(frame()->grab().save(shotPath(name)));
    }


    void clickTop(int id) { page()->topBar()->button(id)->click(); }

    // Returns at once when no job is running, so call it after the click that starts one. The
    // files a job writes are read only after this.
    void finishJob() { QTRY_VERIFY_WITH_TIMEOUT(!batch()->jobRunning(), 30000); }

    void checkAll()
    {
        if (list()->selectCount() != list()->count())
            list()->setSelectAll(true);
        QCOMPARE(list()->selectCount(), list()->count());
    }

private slots:
    void initTestCase()
    {
        // The hooks stand in for modal dialogs, which would otherwise wait for a user. They
        // capture this and read the members when called, so later assignments take effect.
        IDocument::hooks().ask = [](const QString &, QWidget *) { return int(QMessageBox::Yes); };
        IDocument::hooks().tell = [this](const QString &message, QWidget *) { m_told << message; };
        IDocument::hooks().chooseFiles = [this] { return m_chosen; };
        IDocument::hooks().saveFileName = [this](const QString &, const QString &, QWidget *) { return m_saveName; };
        QTRY_VERIFY(frame() && frame()->isVisible());
        g_photo_format = QStringLiteral("jpg");
        g_create_folder_byDate = true;
        g_file_rule = 0;
        g_scanner_auto_preview = false;
        g_scanner_type = ISCANNER_TYPE_MANUAL;
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(30);
        // The last two modes are the sizes streamPage() supplies frames for.
        FakeUvc::addDevice(tableDevice(0, {{1280, 960, {30}}, {1600, 1200, {15}}, {2400, 1800, {5}}}));
    }

    // The hooks point into this object, and the print hook into locals of use(), so they are
    // dropped before either could be called too late.
    void cleanupTestCase() { IDocument::resetHooks(); }

    // One long slot because each step works on what the one before left: the list, the undo
    // position, the selected batch page and the files on disk. A failed check directly in it ends
    // the run there.
    void use()
    {
        // Two pages scanned as they are.
        ScannerPage::openScanner([this] { frame()->switchPage(IBaseFrame::ISCANNER_TOKEN, true); });
        scanner()->rightBar()->button(int(ISCANNER_MODE_ORIGINAL))->click();
        QCOMPARE(int(g_scanner_mode), int(ISCANNER_MODE_ORIGINAL));
        // The frames must be in place before the scan that is to capture them.
        streamPage(QColor(200, 60, 60));
        ScannerPage::scanOnce(scanner());
        streamPage(QColor(60, 160, 60));
        ScannerPage::scanOnce(scanner());
        shoot("01_scanned");
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QTRY_COMPARE(list()->count(), 2);
        const QString day = photo() + today();

        // The day's folder is listed; loading it lists the scans, then a file is imported.
        QListWidget *folders = page()->folderListFrame()->listWidget();
        QTRY_VERIFY(!folders->findItems(today(), Qt::MatchExactly).isEmpty());
        QListWidgetItem *dayItem = folders->findItems(today(), Qt::MatchExactly).first();
        folders->itemClicked(dayItem);
        QTRY_COMPARE(list()->count(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(QFileInfo(list()->listItem(i)->filePath()).absolutePath(), day);
        // Portrait on purpose: a quarter turn swaps 1200x1600 to 1600x1200, so the size alone
        // proves the rotation. As a PNG it also keeps exact pixels through saving.
        QImage imported(1200, 1600, QImage::Format_RGB32);
        imported.fill(QColor(60, 60, 200));
        QVERIFY(imported.save(m_out.filePath("imported.png")));
        m_chosen = QStringList{m_out.filePath("imported.png")};
        page()->button(0)->click();
        QTRY_COMPARE(list()->count(), 3);
        shoot("02_listed");

        // Previewed on the board.
        list()->setCurrentRow(2);
        list()->sgCurrentImg(list()->listItem(2)->filePath(), QString());
        QTRY_COMPARE(board()->documentItem()->image().isNull(), false);
        shoot("03_preview");

        // Turned, then colour-balanced, on all three pages.
        checkAll();
        clickTop(3);
        QCOMPARE(page()->batchPageIndex(), 3);
        batch()->rotateWidget()->button(1)->click();
        shoot("04_rotate_preview");
        batch()->rotateWidget()->button(6)->click();
        finishJob();
        // The undo stack's current entry is a folder in which the pages keep their file names, so
        // a result is read by joining the two.
        const QString turned = IUndoStack::instance()->current();
        QCOMPARE(QImage(turned + "/imported.png").size(), QSize(1600, 1200));
        shoot("05_rotated");
        clickTop(4);
        batch()->parameterWidget()->box(0)->setValue(5);
        batch()->parameterWidget()->button(0)->click();
        finishJob();
        const QString balanced = IUndoStack::instance()->current();
        // A step gets a folder of its own and leaves the previous one in place; the undo and redo
        // checks below rely on moving between these two paths.
        QVERIFY(balanced != turned);
        const QColor brighter = centreColour(balanced + "/imported.png");
        QVERIFY(brighter.lightness() > centreColour(turned + "/imported.png").lightness());
        shoot("06_balanced");

        // Undone and redone.
        clickTop(10);
        QCOMPARE(IUndoStack::instance()->current(), turned);
        shoot("07_undone");
        clickTop(11);
        QCOMPARE(IUndoStack::instance()->current(), balanced);
        shoot("08_redone");

        // Saved into the day's first batch folder.
        m_told.clear();
        bar()->button(IDocumentBottomBar::SaveButton)->click();
        const QString saved = day + "-batch1";
        QCOMPARE(m_told.size(), 1);
        QVERIFY2(m_told.first().startsWith(QStringLiteral("保存成功\n") + saved + "\n\n"), qPrintable(m_told.first()));
        QCOMPARE(QDir(saved).entryList(QDir::Files).size(), 3);
        // Exact equality is possible because this page is a lossless PNG; the scanned JPEGs are
        // only ever compared with a tolerance.
        QCOMPARE(centreColour(saved + "/imported.png"), brighter);
        shoot("09_saved");

        // Written to a PDF, one A4 page per picture.
        clickTop(5);
        batch()->ocrWidget()->button(4)->click();
        shoot("10_output");
        m_told.clear();
        m_saveName = m_out.filePath("use.pdf");
        batch()->ocrWidget()->button(7)->click();
        finishJob();
        QCOMPARE(m_told, QStringList{QStringLiteral("文件处理完成\n") + m_saveName});
        QCOMPARE(PdfReadBack::pageCount(m_saveName), 3);

        // Printed to a PDF file through the preview in its frame.
        const QString printed = m_out.filePath("printed.pdf");
        // Runs in place of the print dialog's own loop, inside clickTop(9), so the PDF can be read
        // as soon as that click returns.
        IDocument::hooks().runPrintFrame = [&](QDialog *printFrame) {
            printFrame->show();
            QTest::qWait(500);
            printFrame->grab().save(shotPath("11_print_preview"));
            auto *preview = printFrame->findChild<IPrintPreviewDialog *>();
            QVERIFY(preview);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            // Emitting the signal by hand makes the program paint its pages on this printer, which
            // writes to a file. The printer is local, so the painting has to finish within the
            // emit.
            emit preview->paintRequested(&printer);
            preview->done(QDialog::Accepted);
        };
        clickTop(9);
        QCOMPARE(PdfReadBack::pageCount(printed), 3);
        // Printing leaves the output page, opened earlier by clickTop(5), selected.
        QVERIFY(page()->topBar()->button(5)->isChecked());
        clickTop(12);
        QCOMPARE(page()->batchPageIndex(), 0);

        // The first page replaced by a new scan: the scanner page is held to the unprocessed mode.
        checkOnly(0);
        // Path and colour are taken before the scan, since a replacement must keep the path and
        // change only the content.
        const QString first = list()->listItem(0)->filePath();
        const QColor before = centreColour(first);
        ScannerPage::openScanner([this] { batch()->filesWidget()->button(0)->click(); });
        QCOMPARE(int(g_scanner_mode), int(ISCANNER_MODE_ORIGINAL));
        QVERIFY(!scanner()->rightBar()->isEnable(5));
        QVERIFY(!scanner()->rightBar()->isEnable(11));
        streamPage(QColor(230, 200, 40));
        ScannerPage::scanOnce(scanner());
        shoot("12_locked_scanner");
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QCOMPARE(list()->listItem(0)->filePath(), first);
        // The path stays the same, so the changed colour is the sign that the new picture has been
        // written.
        QTRY_VERIFY(!near(centreColour(first), before));
        QVERIFY(near(centreColour(first), QColor(230, 200, 40)));
        shoot("13_replaced");

        // A new scan inserted after the second row under that page's "-i0" name.
        checkOnly(1);
        ScannerPage::openScanner([this] { batch()->filesWidget()->button(1)->click(); });
        streamPage(QColor(40, 200, 220));
        ScannerPage::scanOnce(scanner());
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QTRY_COMPARE(list()->count(), 4);
        // Inserting after row 1 puts the new page at row 2. Its name comes from the page before
        // it: "a.jpg" gives "a-i0.jpg".
        const QString inserted = list()->listItem(2)->filePath();
        QCOMPARE(QFileInfo(inserted).fileName(),
                 QFileInfo(list()->listItem(1)->filePath()).completeBaseName() + "-i0.jpg");
        QVERIFY(near(centreColour(inserted), QColor(40, 200, 220)));
        shoot("14_inserted");
    }
};

int main(int argc, char **argv)
{
    // The test object is built by a factory because it needs the running application's pointer.
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestDocumentUse>(app); });
}

#include "tst_mainframe_documentuse.moc"
