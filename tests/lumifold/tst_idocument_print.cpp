// Batch printing in the running program: the checked thumbnails printed through a real printer
// into a PDF file (pdfinfo pages, pdftoppm colours and aspects), the preview in its frame closing the frame,
// and a picture gone from disk left out and named.
#include <QtTest>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>

#include "apptestmain.h"
#include "customui/document/ibatchframe.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/iprintpreviewdialog.h"
#include "customui/icustomwidget.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"
#include "pdfreadback.h"
#include "turnedphoto.h"

namespace {

// QImage::save creates no folders, so the path's folder is made first. The 60 x 40 page is
// landscape, which the sheet test relies on when it looks for margins above and below.
void writePage(const QString &path, QColor colour)
{
    QImage image(60, 40, QImage::Format_RGB888);
    image.fill(colour);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(image.save(path, "PNG"));
}

// Sums the differences of the three channels, which leaves room for antialiasing and colour
// conversion but still tells the pages apart: yellow and green differ by 255 in red alone, far
// over 40.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

// The tests share one running program and its thumbnail list, so their order matters. Rows 0 to 2
// are the pictures the constructor writes; tests that add a picture take its row from the current
// count. The test that deletes IMG-4.png from disk leaves its row in the list, and the test after
// it must not print that row.
class TestIDocumentPrint : public QObject
{
    Q_OBJECT
public:
    // Four files make three thumbnails, since IMG-3-l and IMG-3-r are the two sides of one spread.
    // initTestCase waits for exactly that count.
    explicit TestIDocumentPrint(IApplication *app) : m_app(app)
    {
        m_day = IDataPath(QStringLiteral("photo/")) + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + "/";
        writePage(m_day + "IMG-2.png", Qt::blue);
        writePage(m_day + "IMG-3-l.png", Qt::green);
        writePage(m_day + "IMG-3-r.png", Qt::yellow);
        writePage(m_day + "IMG-4.png", Qt::cyan);
    }

private:
    IApplication *m_app;
    // Ends with a slash, so file names are appended to it directly.
    QString m_day;
    QTemporaryDir m_out;
    // Filled by the tell hook and shared by the tests, so a test that counts messages clears it
    // first.
    QStringList m_told;

    IDocument *page() const { return m_app->mainFrame()->document(); }
    IImgList *list() const { return page()->listWidget(); }

    // Unchecks every thumbnail (the select-all button toggles), then checks the rows.
    void checkOnly(const QList<int> &rows)
    {
        // From a partial selection the first toggle may check the rest instead of unchecking, so a
        // second one follows if anything is still checked.
        if (list()->selectCount() > 0)
            list()->setSelectAll(true);
        if (list()->selectCount() > 0)
            list()->setSelectAll(true);
        // A click toggles too, so this works only from an empty selection and with each row listed
        // once.
        for (int r : rows)
            list()->listItem(r)->indicator()->click();
        // Counts thumbnails, not pages: a checked spread adds one here but prints two sheets.
        QCOMPARE(list()->selectCount(), rows.size());
    }

    // Prints the checked thumbnails into a PDF file; returns its path.
    QString printToFile(const QString &name, QStringList *unreadable = nullptr)
    {
        // With the PDF format and a file name set, QPrinter needs no installed printer, and the
        // result can be read back page by page.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_out.filePath(name);
        printer.setOutputFileName(pdf);
        // Calls the page's rendering directly, without the preview dialog. It returns the paths of
        // the pictures that could not be read.
        const QStringList left = page()->renderPrint(&printer);
        if (unreadable)
            *unreadable = left;
        return pdf;
    }

private slots:
    void initTestCase()
    {
        // The hooks take the place of the message boxes, which would otherwise wait for a user;
        // cleanupTestCase puts the defaults back.
        IDocument::hooks().tell = [this](const QString &message, QWidget *) { m_told << message; };
        IDocument::hooks().ask = [](const QString &, QWidget *) { return int(QMessageBox::Yes); };
        QTRY_VERIFY(m_app->mainFrame());
        QTRY_VERIFY(m_app->mainFrame()->isVisible());
        QTRY_COMPARE(list()->count(), 3);
        // A spread's thumbnail is known by the path of its left page.
        QCOMPARE(list()->listItem(1)->filePath(), m_day + "IMG-3-l.png");
    }

    void cleanupTestCase() { IDocument::resetHooks(); }

    // One sheet per page in thumbnail order, left before right.
    void sheetsInThumbnailOrder()
    {
        // Two rows but three sheets: row 0 is the single blue page, row 1 the green and yellow
        // spread.
        checkOnly({0, 1});
        const QString pdf = printToFile(QStringLiteral("three.pdf"));
        QCOMPARE(PdfReadBack::pageCount(pdf), 3);
        const QList<QColor> colours{Qt::blue, Qt::green, Qt::yellow};
        for (int n = 1; n <= 3; ++n) {
            const QImage sheet = PdfReadBack::page(pdf, n, 20);
            QVERIFY(!sheet.isNull());
            // The sheet stays portrait although the pictures are landscape, so a picture is fitted
            // to the sheet and the sheet is not turned for it.
            QVERIFY(sheet.height() > sheet.width());
            // The centre is sampled because a fitted landscape picture leaves the top and bottom
            // of the sheet blank.
            QVERIFY2(near(sheet.pixelColor(sheet.width() / 2, sheet.height() / 2), colours.at(n - 1)),
                     qPrintable(QString::number(n)));
        }
    }

    // Each picture keeps its aspect: scaled to fit the sheet and centred, never stretched.
    void picturesKeepTheirAspect_data()
    {
        // Aspects 1.5 and 2 are limited by the sheet's width, 0.2 by its height, so both
        // directions of fitting are covered.
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape_photo") << QSize(300, 200);
        QTest::newRow("wide_receipt") << QSize(2000, 1000);
        QTest::newRow("narrow_strip") << QSize(100, 500);
    }

    void picturesKeepTheirAspect()
    {
        QFETCH(QSize, size);
        const QString path = m_out.filePath(QStringLiteral("aspect-%1x%2.png").arg(size.width()).arg(size.height()));
        QImage picture(size, QImage::Format_RGB888);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(path));
        // The new picture goes to the end of the list, so its row is the count before adding.
        const int row = list()->count();
        page()->addImages({path});
        QTRY_COMPARE(list()->count(), row + 1);
        checkOnly({row});
        const QImage sheet = PdfReadBack::page(printToFile(QStringLiteral("aspect.pdf")), 1, 40);
        QVERIFY(!sheet.isNull());
        // Starts null; uniting it with each blue pixel grows it into the bounding box of the
        // printed picture.
        QRect printed;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (near(sheet.pixelColor(x, y), Qt::blue))
                    printed |= QRect(x, y, 1, 1);
        const double aspect = double(size.width()) / size.height();
        // The tolerance covers whole-pixel edges: on a strip printed 90 pixels wide, one pixel off
        // already changes the aspect by about 1.1%.
        const double printedAspect = double(printed.width()) / printed.height();
        QVERIFY2(qAbs(printedAspect / aspect - 1) < 0.04, qPrintable(QString::number(printedAspect)));
        // It fills the sheet on one side and leaves equal margins on the other.
        const bool wide = aspect > double(sheet.width()) / sheet.height();
        // The side that limits the fit. On a portrait sheet of aspect 0.7, a picture of 1.5 is
        // measured by width and one of 0.2 by height. The 80% below leaves room for the printer's
        // margins.
        const int room = wide ? sheet.width() : sheet.height();
        QVERIFY((wide ? printed.width() : printed.height()) > room * 8 / 10);
        // Only the axis with the spare room is checked for centring, to within 3 pixels.
        const QPoint off = printed.center() - sheet.rect().center();
        QVERIFY2(qAbs(wide ? off.y() : off.x()) <= 3, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
        // Takes the added row out again, so the next data row and the later tests find the list as
        // it was.
        list()->deleteSelect(false);
    }

    // The preview sits in its frame; closing it closes the frame and keeps the batch page checked.
    void previewInItsFrame()
    {
        checkOnly({0});
        page()->topBar()->button(3)->click();
        QCOMPARE(page()->batchPageIndex(), 3);
        QString title;
        bool shownPreview = false;
        // Neither Accepted nor Rejected, so a hook that never ran cannot pass for a result.
        int result = -1;
        // Runs in place of the frame's own event loop, inside the click on button 9, so the
        // captured locals are still alive and are set when the click returns.
        IDocument::hooks().runPrintFrame = [&](QDialog *frame) {
            title = static_cast<ICustomWidget *>(frame)->title();
            auto *preview = frame->findChild<IPrintPreviewDialog *>();
            shownPreview = preview != nullptr;
            if (preview)
                preview->done(QDialog::Rejected);
            // Read right after the preview is done, while the frame surely still exists. The frame
            // ends as Accepted even though the preview was rejected.
            result = frame->result();
        };
        page()->topBar()->button(9)->click();
        QCOMPARE(title, QStringLiteral("批量打印"));
        QVERIFY(shownPreview);
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(page()->topBar()->button(3)->isChecked());
        QVERIFY(!page()->topBar()->button(9)->isChecked());
        QCOMPARE(page()->batchPageIndex(), 3);
        // Leaves batch mode, so the next test starts from page index 0.
        page()->topBar()->button(12)->click();
        QCOMPARE(page()->batchPageIndex(), 0);
    }

    // A picture gone from disk is left out of the print and named once.
    void unreadablePictureLeftOut()
    {
        // Only the file goes; its thumbnail stays at row 2 and can still be checked.
        QVERIFY(QFile::remove(m_day + "IMG-4.png"));
        checkOnly({0, 2});
        QStringList unreadable;
        const QString pdf = printToFile(QStringLiteral("two.pdf"), &unreadable);
        QCOMPARE(unreadable, QStringList{m_day + "IMG-4.png"});
        // Two pictures were checked and one is gone, so a single sheet remains, with no blank one
        // in its place.
        QCOMPARE(PdfReadBack::pageCount(pdf), 1);

        m_told.clear();
        // A preview asks for painting again whenever it has to be redrawn or printed. Two requests
        // in one frame must still lead to one message, not one per rendering.
        IDocument::hooks().runPrintFrame = [&](QDialog *frame) {
            auto *preview = frame->findChild<IPrintPreviewDialog *>();
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_out.filePath(QStringLiteral("again.pdf")));
            emit preview->paintRequested(&printer);
            emit preview->paintRequested(&printer);
            preview->done(QDialog::Accepted);
        };
        // The selection made above still holds, so the missing picture is part of this print as
        // well.
        page()->topBar()->button(9)->click();
        QCOMPARE(m_told.size(), 1);
        QVERIFY(m_told.first().contains(m_day + "IMG-4.png"));
    }

    // A phone photo stored sideways prints as it is meant to be seen.
    void turnedPhotoPrintsUpright()
    {
        const QString photo = m_out.filePath(QStringLiteral("phone.jpg"));
        TurnedPhoto::write(photo);
        const int row = list()->count();
        page()->addImages({photo});
        QTRY_COMPARE(list()->count(), row + 1);
        checkOnly({row});
        // The turn has to be applied on the way to the printer, so the sheet read back is judged
        // and not the thumbnail.
        const QString pdf = printToFile(QStringLiteral("phone.pdf"));
        QCOMPARE(PdfReadBack::pageCount(pdf), 1);
        QVERIFY(TurnedPhoto::looksUpright(PdfReadBack::page(pdf, 1, 20)));
    }
};

// The test object is built by a callback that is handed the application, as its constructor
// already needs the data path.
int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIDocumentPrint>(app); });
}

#include "tst_idocument_print.moc"
