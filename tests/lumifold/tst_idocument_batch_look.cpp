// test-label: xvfb
// Batch mode of the document page on a 1920 x 1080 screen at 96 dpi, saved beside the program
// for a look: each batch page with its preview ("batch_filter.png", "batch_rotate.png",
// "batch_rename.png", "batch_book.png"), a running job ("batch_running.png"), the finished
// message ("batch_done.png"), undo and redo ("batch_undo.png", "batch_redo.png") and the saved
// folder ("batch_saved.png"), the crop, colour-balance and format pages ("batch_crop.png",
// "batch_balance.png", "batch_format.png"). Each look is also checked as a user reads it: every
// visible label and button shows its whole text, and every visible control lies in the window.
#include <QtTest>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QTextDocument>
#include <QToolButton>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>

#include "apptestmain.h"
#include "customui/document/ibatchframe.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/ifilterwidget.h"
#include "customui/document/iparameterwidget.h"
#include "customui/document/iunifiedformatwidget.h"
#include "customui/document/idocumentitem.h"
#include <QSpinBox>
#include "customui/document/ifolderlistframe.h"
#include "customui/document/irotatewidget.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/imsgbox.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"

namespace {

// A full-size page of coloured title and grey text lines with its number.
void writePage(const QString &path, int number, QColor tint)
{
    // At 300 dots per inch, 210 x 297 mm comes to 2480.3 x 3507.9, so with the fractions dropped
    // this is a full A4 page.
    QImage page(2480, 3507, QImage::Format_RGB32);
    page.fill(QColor(250, 246, 232));
    QPainter p(&page);
    p.fillRect(240, 280, 2000, 140, tint);
    // 96 leaves 1 when divided by 5, so y % 5 is 0 at 600, 1080, 1560 and so on: the first line
    // and each fifth one after it come out short.
    for (int y = 600; y < 3100; y += 96)
        p.fillRect(240, y, y % 5 == 0 ? 1400 : 2000, 36, QColor(120, 120, 130));
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("Arial"), 80));
    p.drawText(QRect(0, 3200, 2480, 200), Qt::AlignCenter, QString::number(number));
    p.end();
    // QImage::save does not create folders, so the day's folder has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    page.save(path, "JPEG", 90);
}

// The adjacent literals are joined at compile time, which puts the pictures one folder above
// LUMIFOLD_BIN_DIR.
QString shotPath(const QString &name) { return QStringLiteral(LUMIFOLD_BIN_DIR "/../") + name; }

// Names the folder the pages are written to; with "-batch1" added it is also the folder
// savedFolder waits for.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

// Qt Test runs the slots in the order they are declared, and these build on each other: batchPages
// selects the pages, the later slots carry on from the state it leaves, and undoAndRedo needs a
// finished job. Reordering the slots or running one alone changes what the pictures show.
class TestIDocumentBatchLook : public QObject
{
    Q_OBJECT
public:
    explicit TestIDocumentBatchLook(IApplication *app) : m_app(app)
    {
        const QString day = IDataPath(QStringLiteral("photo/")) + today() + "/";
        writePage(day + "IMG-1.jpg", 1, QColor(180, 40, 40));
        writePage(day + "IMG-2-l.jpg", 2, QColor(40, 90, 170));
        writePage(day + "IMG-2-r.jpg", 3, QColor(40, 140, 70));
        // The spread took the numbers 2 and 3, so from here the printed number is one ahead of the
        // file name: IMG-3 shows 4 and IMG-8 shows 9.
        for (int i = 3; i <= 8; ++i)
            writePage(day + QStringLiteral("IMG-%1.jpg").arg(i), i + 1, QColor(150, 110, 30));
        // A landscape picture for the format page.
        QImage land(1800, 1200, QImage::Format_RGB32);
        land.fill(QColor(60, 120, 200));
        QPainter p(&land);
        p.fillRect(200, 200, 1400, 800, QColor(240, 200, 60));
        p.end();
        // The folder is there already, made by writePage. With the highest number, this picture is
        // the one cropBalanceAndFormat reaches by stepping to the last page.
        land.save(day + "IMG-9.jpg", "JPEG", 90);
    }

private:
    IApplication *m_app;
    // May still be null while the program starts. initTestCase waits for it, and the accessors
    // below dereference it without a check, so they belong after that wait.
    MainFrame *frame() const { return m_app->mainFrame(); }
    IDocument *page() const { return frame()->document(); }
    IBatchFrame *batch() const { return page()->rightBar()->batchFrame(); }
    IDocumentBottomBar *bar() const { return page()->documentBoard()->bottomBar(); }

    void shoot(const QString &name)
    {
        // The wait runs the event loop, so that layout, painting and delayed previews can settle
        // before the grab.
        QTest::qWait(300);
        frame()->grab().save(shotPath(name));
        // The picture is saved first, so it is there to look at when the check fails. A failing
        // QVERIFY2 returns only from the helper: the slot is marked failed but goes on to its next
        // pictures.
        verifyReadable(name);
    }

    static bool inScrolledView(QWidget *w)
    {
        // The search starts at the parent, so a scroll area does not count as lying in itself.
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea *>(p))
                return true;
        return false;
    }

    // Texts cut by their widgets, and controls pushed out of the window, as a list of findings.
    void verifyReadable(const QString &look)
    {
        // Findings are collected instead of failing at the first one, so a single run names all
        // the texts to mend in a look.
        QStringList findings;
        const QRect window = frame()->rect();
        for (QWidget *w : frame()->findChildren<QWidget *>()) {
            // Entries of a list scrolled out of its view are hidden by the list, not cut.
            if (!w->isVisible() || w->isWindow() || w->visibleRegion().isEmpty())
                continue;
            const QString name = QString::fromLatin1(w->metaObject()->className());
            // Mapped to the frame's coordinates, the same ones the window rectangle uses; a
            // control that sticks out by one pixel is already not contained.
            const QRect placed(w->mapTo(frame(), QPoint(0, 0)), w->size());
            if (!window.contains(placed) && !inScrolledView(w) && (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)))
                findings << QStringLiteral("%1 \"%2\" lies outside the window").arg(name, w->property("text").toString());
            if (auto *l = qobject_cast<QLabel *>(w)) {
                // Wrapped labels may break their lines, and the raw length of rich text counts its
                // tags, so neither can be measured this way. The margin is taken off on both
                // sides: contents 100 wide with a margin of 4 leave 92, and a text 93 wide is
                // reported.
                if (!l->wordWrap() && l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text())
                    && l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width() - 2 * l->margin())
                    findings << QStringLiteral("label \"%1\" is cut").arg(l->text());
            } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                auto *tool = qobject_cast<QToolButton *>(w);
                // A tool button that shows just its icon does not draw its text, so the width of
                // that text is no matter. Without an icon the text is still checked.
                const bool iconOnly = tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull();
                if (!b->text().isEmpty() && !iconOnly && b->fontMetrics().horizontalAdvance(b->text()) > b->width())
                    findings << QStringLiteral("%1 \"%2\" is cut").arg(name, b->text());
            }
        }
        findings.removeDuplicates();
        QVERIFY2(findings.isEmpty(), qPrintable(look + ": " + findings.join("; ")));
    }

private slots:
    void initTestCase()
    {
        QTRY_VERIFY(frame() && frame()->isVisible());
        // Ten files give nine entries, because IMG-2-l and IMG-2-r share one.
        QTRY_COMPARE(page()->listWidget()->count(), 9);
        // The hooks are static, so they apply to the whole program until resetHooks. With them no
        // message or question waits for a user.
        IDocument::hooks().tell = [](const QString &, QWidget *) {};
        IDocument::hooks().ask = [](const QString &, QWidget *) { return int(QMessageBox::Yes); };
    }

    void batchPages()
    {
        page()->listWidget()->setSelectAll(true);
        page()->topBar()->button(1)->click();
        batch()->filterWidget()->button(2)->click();
        bar()->button(IDocumentBottomBar::NextButton)->click();
        shoot("batch_filter.png");
        page()->topBar()->button(3)->click();
        batch()->rotateWidget()->button(1)->click();
        shoot("batch_rotate.png");
        page()->topBar()->button(7)->click();
        shoot("batch_rename.png");
        page()->topBar()->button(8)->click();
        shoot("batch_book.png");
    }

    // Crop lines moved on a spread, a colour-balance preview, and a landscape picture centred on
    // coloured A4 portrait paper.
    void cropBalanceAndFormat()
    {
        page()->topBar()->button(2)->click();
        // Earlier slots may have left the board on another page. Going back to the first makes a
        // single Next land on IMG-2.
        while (bar()->isEnable(IDocumentBottomBar::PreviousButton))
            bar()->button(IDocumentBottomBar::PreviousButton)->click();
        bar()->button(IDocumentBottomBar::NextButton)->click(); // the spread
        IDocumentBoard *board = page()->documentBoard();
        IDocumentItem *item = board->documentItem();
        // The rectangles hold margins, not a place and a size: the first means 200 off the left,
        // 300 off the top, 150 off the right and 400 off the bottom.
        item->syncCaptureValue({QRect(200, 300, 150, 400), QRect(120, 250, 300, 500)});
        board->syncCaptureValue(item->adjustRectImage1(), true);
        board->syncCaptureValue(item->adjustRectImage2(), false);
        shoot("batch_crop.png");
        page()->topBar()->button(4)->click();
        batch()->parameterWidget()->box(0)->setValue(4);
        batch()->parameterWidget()->box(2)->setValue(6);
        // The preview follows the boxes with a delay, so it gets more time than the wait in shoot.
        QTest::qWait(500);
        shoot("batch_balance.png");
        page()->topBar()->button(6)->click();
        batch()->formatWidget()->setPaperColour(QColor(250, 220, 200));
        while (bar()->isEnable(IDocumentBottomBar::NextButton))
            bar()->button(IDocumentBottomBar::NextButton)->click();
        shoot("batch_format.png");
    }

    void runningJobAndItsEnd()
    {
        page()->topBar()->button(1)->click();
        batch()->filterWidget()->button(2)->click();
        bool shot = false;
        IDocument::hooks().tell = [&](const QString &message, QWidget *parent) {
            IMsgBox box(message, IMsgBox::OK, QObject::tr("Lumifold"), parent);
            box.show();
            // The box is a window of its own and would be missing from a grab of the frame, so the
            // whole screen is taken once the box has had time to paint.
            QTest::qWait(400);
            QGuiApplication::primaryScreen()->grabWindow(0).save(shotPath("batch_done.png"));
        };
        // Connected before the job starts, so that no early progress value is missed.
        QMetaObject::Connection c = connect(batch()->progressBar(), &QProgressBar::valueChanged, this, [&](int v) {
            // The first value from 30 to 99 is taken and the rest are skipped: of 10, 40, 70 it is
            // 40. The frame is grabbed directly, since the wait in shoot would let the job run on.
            if (!shot && v >= 30 && v < 100) {
                shot = true;
                frame()->grab().save(shotPath("batch_running.png"));
            }
        });
        batch()->filterWidget()->button(5)->click();
        // The condition is tested at once, so jobRunning() has to be true by the time the click
        // returns.
        QTRY_VERIFY_WITH_TIMEOUT(!batch()->jobRunning(), 60000);
        // The lambda refers to the local variable shot, so the connection is cut before QVERIFY
        // can leave the function.
        disconnect(c);
        QVERIFY(shot);
        // Later jobs must not overwrite batch_done.png.
        IDocument::hooks().tell = [](const QString &, QWidget *) {};
    }

    void undoAndRedo()
    {
        page()->topBar()->button(3)->click();
        batch()->rotateWidget()->button(1)->click();
        batch()->rotateWidget()->button(6)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!batch()->jobRunning(), 60000);
        // Undo needs the rotation job above to have ended, and the redo below needs this undo.
        page()->topBar()->button(10)->click();
        shoot("batch_undo.png");
        page()->topBar()->button(11)->click();
        shoot("batch_redo.png");
    }

    void savedFolder()
    {
        bar()->button(IDocumentBottomBar::SaveButton)->click();
        // The macro builds a new QDir at each try, so the folder is seen as soon as the save has
        // made it.
        QTRY_VERIFY(QDir(IDataPath(QStringLiteral("photo/")) + today() + "-batch1").exists());
        shoot("batch_saved.png");
    }

    void cleanupTestCase()
    {
        IDocument::resetHooks();
        frame()->close();
    }
};

int main(int argc, char **argv)
{
    // The test is handed over as a factory, because its constructor needs the application object
    // to exist.
    return runInApplication(argc, argv,
                            [](IApplication *app) { return std::make_unique<TestIDocumentBatchLook>(app); });
}

#include "tst_idocument_batch_look.moc"
