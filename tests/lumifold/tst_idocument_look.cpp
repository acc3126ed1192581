// test-label: xvfb
// The document page as launched on a 1920 x 1080 screen at 96 dpi (scale factors 1), with dated
// folders of drawn pages, saved beside the program for a look: "document.png" (a spread on the
// board), "document_topbar.png" (a page checked), "document_booklist.png" and
// "document_delete.png" (the delete question over the page).
#include <QtTest>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QToolTip>

#include "apptestmain.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentitem.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/iimglist.h"
#include "customui/iiineedit.h"
#include "customui/iimglistitem.h"
#include "customui/imsgbox.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"

namespace {

// A page of grey text lines under a dark title bar, with a page number.
void writePage(const QString &path, int number, QColor tint)
{
    // Half the resolution of a 300 dpi A4 page, which is enough for a look and quicker to write.
    QImage page(1240, 1754, QImage::Format_RGB32);
    page.fill(QColor(250, 248, 240));
    QPainter p(&page);
    p.fillRect(120, 140, 1000, 70, tint);
    // 48 leaves 3 when divided by 5, so y % 5 is 0 at 300, 540, 780 and so on: one line in five is
    // drawn short.
    for (int y = 300; y < 1550; y += 48)
        p.fillRect(120, y, y % 5 == 0 ? 700 : 1000, 18, QColor(150, 150, 150));
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("Arial"), 40));
    p.drawText(QRect(0, 1600, 1240, 100), Qt::AlignCenter, QString::number(number));
    p.end();
    // Creates the missing folders on the way, since QImage::save would just fail without them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    page.save(path, "JPEG", 90);
}

QString shotPath(const QString &name)
{
    return QStringLiteral(LUMIFOLD_BIN_DIR "/../") + name;
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

// There is no initTestCase: launchedPage comes first in the order of declaration and does the
// waiting for the window and its lists, so the other slots rely on it having run.
class TestIDocumentLook : public QObject
{
    Q_OBJECT
public:
    explicit TestIDocumentLook(IApplication *app) : m_app(app)
    {
        const QString photo = IDataPath(QStringLiteral("photo/"));
        const QString day = photo + today() + "/";
        // The four files of today give three entries in the list, because the -l and -r files join
        // into one spread.
        writePage(day + "IMG-2604.jpg", 1, QColor(60, 90, 140));
        writePage(day + "IMG-2605-l.jpg", 2, QColor(140, 60, 60));
        writePage(day + "IMG-2605-r.jpg", 3, QColor(140, 60, 60));
        writePage(day + QStringLiteral("扫描-2606.jpg"), 4, QColor(60, 120, 60));
        writePage(photo + "2026-11-30/IMG-1.jpg", 5, QColor(120, 100, 40));
        writePage(photo + QStringLiteral("书籍/IMG-1.jpg"), 6, QColor(90, 60, 120));
        // Saved batch results, named by the day they were saved.
        writePage(photo + "2026-11-30-batch1/IMG-1.jpg", 7, QColor(120, 100, 40));
        // The longer number makes this the widest of the dated names, which
        // folderNamesAndPathReadWhole uses to test the width of the entries.
        writePage(photo + "2026-11-30-batch12/IMG-1.jpg", 8, QColor(120, 100, 40));
    }

private:
    IApplication *m_app;
    MainFrame *frame() const { return m_app->mainFrame(); }
    IDocument *page() const { return frame()->document(); }
    IImgList *list() const { return page()->listWidget(); }

    static QWidget *shownTooltip()
    {
        // QTipLabel is a private class of Qt and cannot be named in a cast, so it is found by its
        // class name. Hidden tooltips are passed over, and null means that none is showing yet.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                return w;
        return nullptr;
    }

    // Saves a picture of the frame and also returns it, so that a test can check its pixels.
    QImage shoot(const QString &name)
    {
        // Lets the event loop finish layout and painting before the grab.
        QTest::qWait(300);
        const QImage shot = frame()->grab().toImage();
        shot.save(shotPath(name));
        return shot;
    }

private slots:
    void launchedPage()
    {
        QTRY_VERIFY(frame() && frame()->isVisible());
        // The window may get its final size some time after it is shown, so the size is waited
        // for.
        QTRY_COMPARE(frame()->size(), QSize(1920, 1080));
        // The fixed pixel sizes checked below hold for a rate of 1, so another rate is caught here
        // first.
        QCOMPARE(IGSQUARERATE, 1.0);
        QTRY_COMPARE(list()->count(), 3);
        // Today's folder, the dated one, the named one and the two batch results.
        QTRY_COMPARE(page()->folderListFrame()->listWidget()->count(), 5);
        // A list view receives its mouse events on the viewport, and visualItemRect is given in
        // the viewport's coordinates, so both belong together. Row 1 is the spread.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(1)).center());
        QVERIFY(page()->documentBoard()->documentItem()->isSpread());
        const QImage shot = shoot("document.png");

        // Columns of 220 on both sides, the top bar 46 high over the board.
        QCOMPARE(page()->leftColumn()->width(), 220);
        QCOMPARE(page()->rightBar()->width(), 220);
        QCOMPARE(page()->topBar()->height(), 46);
        // The board's place in the page's coordinates, so that it can be compared with the page's
        // own width and height.
        const QRect board(page()->documentBoard()->mapTo(page(), QPoint(0, 0)), page()->documentBoard()->size());
        QCOMPARE(board.left(), 220);
        // QRect::right() is the last pixel inside the rectangle, hence the -1: on a page 1920 wide
        // the board ends at 1699 and the right column starts at 1700.
        QCOMPARE(board.right(), page()->width() - 220 - 1);
        QCOMPARE(board.top(), 46);
        // 20 pixels stay free below the board; the -1 has the same reason as above.
        QCOMPARE(board.bottom(), page()->height() - 20 - 1);
        for (int id : IDocumentTopBar::buttonOrder())
            QCOMPARE(page()->topBar()->button(id)->size(), QSize(34, 34));
        QCOMPARE(page()->button(0)->size(), QSize(24, 24));
        QCOMPARE(page()->button(3)->size(), QSize(30, 30));

        // The spread's two pages with the board's light ground in the gap.
        IDocumentItem *item = page()->documentBoard()->documentItem();
        // The item's bounding rectangle is passed on as scene coordinates, which holds as long as
        // the item sits unmoved and unscaled at the scene's origin.
        const QRectF inPage = page()->documentBoard()->mapFromScene(item->boundingRect()).boundingRect();
        // The middle of a spread falls in the gap between its pages. The point goes from the board
        // to the page and then to the frame, because the picture was taken of the frame.
        const QPoint gap = page()->mapTo(frame(), board.topLeft() + inPage.center().toPoint());
        QCOMPARE(shot.pixelColor(gap), QColor(241, 241, 243));
        // A point 60 pixels to either side has to lie on a page. Without these two checks an empty
        // board would pass as well.
        QVERIFY(shot.pixelColor(gap + QPoint(-60, 0)) != QColor(241, 241, 243));
        QVERIFY(shot.pixelColor(gap + QPoint(60, 0)) != QColor(241, 241, 243));
    }

    // A spread's two names read the same way, number and page mark whole ("2605-l", "2605-r"),
    // in one size; the whole names are in the tooltips.
    void spreadNamesReadNumberAndMark()
    {
        QTRY_COMPARE(list()->count(), 3);
        IImgListItem *spread = list()->listItem(1);
        // The entry leaves out the "IMG-" in front and the ending, so "IMG-2605-l.jpg" reads
        // "2605-l"; both parts are still found in the tooltip.
        QCOMPARE(spread->nameEdit()->text(), QStringLiteral("2605-l"));
        QCOMPARE(spread->nameEdit2()->text(), QStringLiteral("2605-r"));
        QCOMPARE(spread->nameEdit()->font(), spread->nameEdit2()->font());
        QCOMPARE(spread->nameEdit()->toolTip(), QStringLiteral("IMG-2605-l.jpg"));
        QCOMPARE(spread->nameEdit2()->toolTip(), QStringLiteral("IMG-2605-r.jpg"));
        for (IIineEdit *edit : {spread->nameEdit(), spread->nameEdit2()})
            QVERIFY(QFontMetrics(edit->font()).horizontalAdvance(edit->text()) <= edit->contentsRect().width());
    }

    // The photo folder's path and the folders' names are read whole: a path too long for its
    // label gives way in the middle, with the whole path as tooltip; every name fits its entry.
    void folderNamesAndPathReadWhole()
    {
        IFolderListFrame *folders = page()->folderListFrame();
        QLabel *label = folders->pathLabel();
        const QString path = IFolderListFrame::breadcrumb(g_photo_savepath);
        // The label's margin takes room on both sides, so it counts twice.
        const int room = label->width() - 2 * label->margin();
        QVERIFY(label->fontMetrics().horizontalAdvance(path) > room); // the run's path is long
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= room);
        // A right start and a right end together show that the text was shortened in between.
        QVERIFY(label->text().startsWith(path.left(3)));
        QVERIFY(label->text().endsWith(QStringLiteral("photo")));
        // The path is looked for in its escaped form, as a rich-text tooltip has to hold it: a
        // folder named "a&b" stands there as "a&amp;b".
        QVERIFY(label->toolTip().contains(path.toHtmlEscaped()));

        QListWidget *view = folders->listWidget();
        QStringList names;
        for (int i = 0; i < view->count(); ++i) {
            QListWidgetItem *entry = view->item(i);
            names << entry->text();
            const QRect shown = view->visualItemRect(entry);
            QVERIFY2(QFontMetrics(entry->font()).horizontalAdvance(entry->text()) < shown.width(),
                     qPrintable(entry->text()));
            // right() is the last pixel inside, so in a viewport 200 wide it may be 199 at most.
            // An entry reaching further would need scrolling sideways.
            QVERIFY2(shown.left() >= 0 && shown.right() < view->viewport()->width(), qPrintable(entry->text()));
        }
        // Makes sure that the loop has really measured the widest name.
        QVERIFY(names.contains(QStringLiteral("2026-11-30-batch12")));
        const QRect column(page()->rightBar()->mapTo(frame(), QPoint(0, 0)), page()->rightBar()->size());
        // shoot first saves the whole frame under this name; the cut-out of the right column then
        // replaces it.
        shoot("document_folders.png").copy(column).save(shotPath("document_folders.png"));
    }

    // The path's tooltip, as the screen shows it over the page: its text on a light ground.
    void pathTooltipReadsOnALightGround()
    {
        QLabel *label = page()->folderListFrame()->pathLabel();
        const QPoint at = label->rect().center();
        // The event is sent by hand, so the test depends neither on the place of the real mouse
        // nor on the delay before a tooltip opens.
        QHelpEvent hover(QEvent::ToolTip, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &hover);
        QWidget *tip = nullptr;
        // The assignment is part of the condition on purpose: the macro repeats it until a tooltip
        // is found, and tip then points to it.
        QTRY_VERIFY((tip = shownTooltip()));
        QTest::qWait(300);
        // Read from the screen and not from the widget, so the colours are those a user sees, with
        // whatever lies behind the text.
        const QImage seen = QGuiApplication::primaryScreen()
                                ->grabWindow(0, tip->x(), tip->y(), tip->width(), tip->height())
                                .toImage();
        seen.save(shotPath("document_path_tooltip.png"));
        QHash<QRgb, int> counts;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                ++counts[seen.pixel(x, y)];
        // 0 serves as a start that no opaque pixel has. Its count is 0, so the first colour met
        // replaces it and the most frequent one wins: with 5000 light and 300 dark pixels the
        // light one is the ground.
        QRgb ground = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(ground))
                ground = it.key();
        // Hidden before the check, because a failing QVERIFY2 leaves at once and the tooltip would
        // stay over the next pictures.
        QToolTip::hideText();
        // Lightness runs from 0 to 255; the message names the colour that was found.
        QVERIFY2(QColor(ground).lightness() > 200, qPrintable(QColor(ground).name()));
    }

    void enabledTopBar()
    {
        // The indicator is clicked as a user would do it, and checking one page has to be enough
        // to enable the bar.
        list()->listItem(0)->indicator()->click();
        QVERIFY(page()->topBar()->isEnabled());
        shoot("document_topbar.png");
    }

    void bookList()
    {
        page()->listKindBox()->setCurrentIndex(1);
        shoot("document_booklist.png");
        // Back to the first kind, because the next slot counts the pages in the list again.
        page()->listKindBox()->setCurrentIndex(0);
    }

    void deleteQuestion()
    {
        bool asked = false;
        // The question is answered in place of a real dialog: the box is shown without blocking,
        // pictured and removed when the hook returns, and the answer is No.
        IDocument::hooks().ask = [&](const QString &message, QWidget *parent) {
            IMsgBox box(message, IMsgBox::YES_NO, QObject::tr("Lumifold"), parent);
            box.show();
            QTest::qWait(400);
            // The box is a separate window, so the whole screen is taken to have it over the page.
            QGuiApplication::primaryScreen()->grabWindow(0).save(shotPath("document_delete.png"));
            asked = true;
            return int(QMessageBox::No);
        };
        page()->button(2)->click();
        // Checked without a wait, so the question has to be asked within the click.
        QVERIFY(asked);
        // After No the list must still hold all its entries.
        QCOMPARE(list()->count(), 3);
        // The hook refers to the local variable asked and must not be called once this function
        // has ended.
        IDocument::resetHooks();
    }

    void cleanupTestCase() { frame()->close(); }
};

int main(int argc, char **argv)
{
    // The factory is called with the application, so the pages are written when the test object is
    // made and not before.
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIDocumentLook>(app); });
}

#include "tst_idocument_look.moc"
