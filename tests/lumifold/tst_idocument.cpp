// The document page in the running program with its real worker thread and files in the photo
// folder of this run: start-up with the folder list and today's pages, loading another folder,
// the image-list buttons, checking, the book-list filter, the board following the current
// thumbnail and scans handed over.
#include <QtTest>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>

#include "apptestmain.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/idocumentitem.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/itimemsgbox.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "ipicturefile.h"
#include "mainframe.h"
#include "turnedphoto.h"

namespace {

void writePicture(const QString &path, QColor colour, QSize size = QSize(400, 300))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(image.save(path, "JPEG"));
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

class TestIDocument : public QObject
{
    Q_OBJECT
public:
    // The photo folder is filled before the main window is built, as a user's would be.
    explicit TestIDocument(IApplication *app) : m_app(app)
    {
        m_photo = IDataPath(QStringLiteral("photo/"));
        const QString day = m_photo + today() + "/";
        writePicture(day + "IMG-2604.jpg", Qt::red);
        writePicture(day + "IMG-2605-l.jpg", Qt::green);
        writePicture(day + "IMG-2605-r.jpg", Qt::blue);
        writePicture(day + QStringLiteral("扫描-2606.jpg"), Qt::yellow);
        writePicture(m_photo + "2026-01-02/IMG-1.jpg", Qt::cyan);
        writePicture(m_photo + "2026-01-02/IMG-2.jpg", Qt::magenta);
        QDir().mkpath(m_photo + "empty");
    }

private:
    IApplication *m_app;
    QString m_photo;
    QStringList m_asked;
    int m_answer = QMessageBox::No;

    IDocument *page() const { return m_app->mainFrame()->document(); }
    IImgList *list() const { return page()->listWidget(); }
    IFolderListFrame *folders() const { return page()->folderListFrame(); }
    IDocumentItem *boardItem() const { return page()->documentBoard()->documentItem(); }

    QStringList listedNames() const
    {
        QStringList names;
        for (int i = 0; i < list()->count(); ++i) {
            IImgListItem *w = list()->listItem(i);
            names << QFileInfo(w->filePath()).fileName()
                         + (w->filePath2().isEmpty() ? QString() : "+" + QFileInfo(w->filePath2()).fileName());
        }
        return names;
    }

    int folderRow(const QString &name) const
    {
        for (int i = 0; i < folders()->listWidget()->count(); ++i)
            if (folders()->listWidget()->item(i)->text() == name)
                return i;
        return -1;
    }

    void clickFolder(const QString &name)
    {
        QListWidget *view = folders()->listWidget();
        const int row = folderRow(name);
        QVERIFY(row >= 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(row)).center());
    }

    void clickListButton(int id) { page()->button(id)->click(); }

    // The folder a file dialog opened by open() shows; the dialog is cancelled.
    static QString dialogFolderOf(const std::function<void()> &open)
    {
        QString folder;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                folder = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        poll.start();
        open();
        return folder;
    }

    void checkRow(int row) { list()->listItem(row)->indicator()->click(); }

    const QStringList kToday{"IMG-2604.jpg", "IMG-2605-l.jpg+IMG-2605-r.jpg", QStringLiteral("扫描-2606.jpg")};

private slots:
    void initTestCase()
    {
        IDocument::hooks().ask = [this](const QString &message, QWidget *) {
            m_asked << message;
            return m_answer;
        };
        QTRY_VERIFY(m_app->mainFrame());
        QTRY_VERIFY(m_app->mainFrame()->isVisible());
    }

    void cleanupTestCase() { IDocument::resetHooks(); }

    void breadcrumbAndFolderNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("breadcrumb");
        QTest::addColumn<QString>("name");
        QTest::newRow("trailing_slash") << "/home/user/photo/" << "home > user > photo" << "photo";
        QTest::newRow("no_slash") << "/home/user/photo" << "home > user > photo" << "photo";
        QTest::newRow("doubled_slash") << "/home//user/照片/" << QStringLiteral("home > user > 照片")
                                       << QStringLiteral("照片");
    }

    void breadcrumbAndFolderNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, breadcrumb);
        QFETCH(QString, name);
        QCOMPARE(IFolderListFrame::breadcrumb(path), breadcrumb);
        QCOMPARE(IFolderListFrame::folderName(path), name);
    }

    void startUpShowsThePhotoFolder()
    {
        QTRY_COMPARE(listedNames(), kToday);
        QListWidget *view = folders()->listWidget();
        QCOMPARE(view->count(), 2); // the empty folder is not listed
        QVERIFY(folderRow("2026-01-02") >= 0);
        const int todayRow = folderRow(today());
        QVERIFY(todayRow >= 0);
        QCOMPARE(folders()->loadedItem(), view->item(todayRow));
        QCOMPARE(view->currentItem(), view->item(todayRow));
        QCOMPARE(view->item(todayRow)->data(Qt::WhatsThisRole).toString(), m_photo + today());
        QVERIFY(!view->item(todayRow)->icon().isNull());
        // The run's long path gives way in the middle; the tooltip holds the whole.
        const QString path = IFolderListFrame::breadcrumb(m_photo);
        QVERIFY(folders()->pathLabel()->text().startsWith(path.left(3)));
        QVERIFY(folders()->pathLabel()->text().endsWith(QStringLiteral("photo")));
        QVERIFY(folders()->pathLabel()->toolTip().contains(path.toHtmlEscaped()));

        // The first page is current and on the board.
        QCOMPARE(list()->currentRow(), 0);
        QVERIFY(!boardItem()->image().isNull());
        QVERIFY(!boardItem()->isSpread());

        IDocumentTopBar *bar = page()->topBar();
        QVERIFY(!bar->isEnabled());
        const QList<int> order = IDocumentTopBar::buttonOrder();
        QCOMPARE(order, (QList<int>{12, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        for (int id : order)
            QVERIFY(bar->button(id));
        QVERIFY(bar->button(0)->isChecked());
        QVERIFY(!bar->button(12)->isVisibleTo(bar));
        QVERIFY(!bar->button(10)->isEnabled());
        QVERIFY(!bar->button(11)->isEnabled());
        QCOMPARE(bar->button(0)->toolTip().contains(QStringLiteral("文件调整")), true);
    }

    void clickedThumbnailIsShownOnTheBoard()
    {
        QTRY_COMPARE(list()->count(), 3);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(1)).center());
        QCOMPARE(list()->currentRow(), 1);
        QVERIFY(boardItem()->isSpread());
        QVERIFY(!boardItem()->image().isNull() && !boardItem()->image2().isNull());
        IDocumentBoard *board = page()->documentBoard();
        QVERIFY(board->transform().isIdentity());
        const QSize fitted = boardItem()->boundingRect().size().toSize();
        QVERIFY(fitted.width() == board->width() || fitted.height() == board->height());
        // Side by side: green left page, blue right page, the gap between them.
        QImage canvas(fitted, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        boardItem()->paint(&painter, nullptr, nullptr);
        painter.end();
        const int half = (fitted.width() - IDocumentItem::spreadGap()) / 2;
        QVERIFY(canvas.pixelColor(half / 2, fitted.height() / 2).green() > 200);
        QVERIFY(canvas.pixelColor(half + IDocumentItem::spreadGap() + half / 2, fitted.height() / 2).blue() > 200);
    }

    void checkingEnablesTheTopBar()
    {
        QTRY_COMPARE(list()->count(), 3);
        checkRow(0);
        QVERIFY(page()->topBar()->isEnabled());
        // Printing keeps the page in browse mode with its button checked.
        bool printed = false;
        const auto run = IDocument::hooks().runPrintFrame;
        IDocument::hooks().runPrintFrame = [&printed](QDialog *) { printed = true; };
        page()->topBar()->button(9)->click();
        IDocument::hooks().runPrintFrame = run;
        QVERIFY(printed);
        QVERIFY(page()->topBar()->button(0)->isChecked());
        QVERIFY(!page()->topBar()->button(9)->isChecked());
        QCOMPARE(page()->batchPageIndex(), 0);
        clickListButton(3);
        QCOMPARE(list()->selectCount(), 3);
        clickListButton(3);
        QCOMPARE(list()->selectCount(), 0);
        QVERIFY(!page()->topBar()->isEnabled());

        // Without a current row the board empties.
        list()->setCurrentRow(-1);
        QVERIFY(boardItem()->boundingRect().isEmpty());
        list()->setCurrentRow(0);
        QVERIFY(!boardItem()->boundingRect().isEmpty());
    }

    // The user's way out of a check: the circle clicked again, on a page or on a spread of which
    // only the left page was checked by the left-pages button.
    void circleClickedAgainUnchecks()
    {
        QTRY_COMPARE(list()->count(), 3);
        const auto clickCircle = [this](int row) {
            QRadioButton *circle = list()->listItem(row)->indicator();
            QTest::mouseClick(circle, Qt::LeftButton, {}, circle->rect().center());
        };
        clickCircle(0);
        QCOMPARE(list()->selectCount(), 1);
        QVERIFY(page()->topBar()->isEnabled());
        clickCircle(0);
        QCOMPARE(list()->selectCount(), 0);
        QVERIFY(!page()->topBar()->isEnabled());

        clickListButton(4); // the spread's left page alone
        QCOMPARE(list()->listItem(1)->selectType(), 2);
        QVERIFY(page()->topBar()->isEnabled());
        clickCircle(1);
        QCOMPARE(list()->selectCount(), 0);
        QVERIFY(!page()->topBar()->isEnabled());
        clickListButton(4); // the left-pages toggle back off: nothing is checked either way
        QCOMPARE(list()->selectCount(), 0);
    }

    void selectButtons()
    {
        clickListButton(3);
        QCOMPARE(list()->selectCount(), 3);
        QVERIFY(page()->topBar()->isEnabled());
        clickListButton(3);
        QCOMPARE(list()->selectCount(), 0);
        QVERIFY(!page()->topBar()->isEnabled());

        clickListButton(4); // the left pages: only the spread has one
        QCOMPARE(list()->getAllPath(true), (QList<QStringList>{{m_photo + today() + "/IMG-2605-l.jpg", ""}}));
        clickListButton(5);
        QCOMPARE(list()->getAllPath(true), (QList<QStringList>{{m_photo + today() + "/IMG-2605-r.jpg", ""}}));
        clickListButton(5);
        QCOMPARE(list()->selectCount(), 0);
    }

    void fileDialogsStartInThePhotoFolder_data()
    {
        QTest::addColumn<QString>("photoFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("photo_folder") << m_photo << QDir(m_photo).absolutePath();
        QTest::newRow("photo_folder_gone") << m_photo + "gone/" << QDir::homePath();
        QTest::newRow("no_photo_folder") << QString() << QDir::homePath();
    }

    // The real dialogs: not in the working directory, where a bare name would save a PDF.
    void fileDialogsStartInThePhotoFolder()
    {
        QFETCH(QString, photoFolder);
        QFETCH(QString, expected);
        const QString kept = g_photo_savepath;
        g_photo_savepath = photoFolder;
        IDocument::resetHooks();
        const QString opened = dialogFolderOf([] { IDocument::hooks().chooseFiles(); });
        const QString saved = dialogFolderOf([this] { IDocument::hooks().saveFileName("(*.pdf)", QString(), page()); });
        g_photo_savepath = kept;
        IDocument::hooks().ask = [this](const QString &message, QWidget *) {
            m_asked << message;
            return m_answer;
        };
        QCOMPARE(opened, expected);
        QCOMPARE(saved, expected);
    }

    void bookListHidesSinglePages()
    {
        page()->listKindBox()->setCurrentIndex(1);
        QCOMPARE(page()->listKindBox()->currentText(), QStringLiteral("书籍列表"));
        QVERIFY(list()->item(0)->isHidden());
        QVERIFY(!list()->item(1)->isHidden());
        QVERIFY(list()->item(2)->isHidden());
        page()->listKindBox()->setCurrentIndex(0);
        QCOMPARE(page()->listKindBox()->currentText(), QStringLiteral("文档列表"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(!list()->item(i)->isHidden());
    }

    void deleteTakesOnlyTheCheckedPagesAfterYes()
    {
        QCOMPARE(listedNames(), kToday);
        const QString first = m_photo + today() + "/IMG-2604.jpg";
        m_asked.clear();
        clickListButton(2);
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(ITimeMsgBox::instance()->label()->text(), QStringLiteral("请先选择文件"));

        checkRow(0);
        m_answer = QMessageBox::No;
        clickListButton(2);
        QCOMPARE(m_asked, QStringList{QStringLiteral("确认删除选择文件？")});
        QCOMPARE(listedNames(), kToday);
        QVERIFY(QFile::exists(first));

        m_answer = QMessageBox::Yes;
        clickListButton(2);
        QCOMPARE(listedNames(), kToday.mid(1));
        QVERIFY(!QFile::exists(first));
        for (const char *name : {"IMG-2605-l.jpg", "IMG-2605-r.jpg"})
            QVERIFY(QFile::exists(m_photo + today() + "/" + name));
        QVERIFY(QFile::exists(m_photo + today() + QStringLiteral("/扫描-2606.jpg")));
        QVERIFY(!page()->topBar()->isEnabled());
    }

    void importAddsOneEntryPerFile()
    {
        QTemporaryDir elsewhere;
        const QStringList files{elsewhere.filePath(QStringLiteral("导入 1.png")), elsewhere.filePath("b.jpg")};
        for (const QString &f : files)
            writePicture(f, Qt::gray);
        const int before = list()->count();
        IDocument::hooks().chooseFiles = [files] { return files; };
        clickListButton(0);
        QTRY_COMPARE(list()->count(), before + 2);
        QCOMPARE(list()->listItem(before)->filePath(), files.at(0));
        QCOMPARE(list()->listItem(before + 1)->filePath(), files.at(1));
        QVERIFY(!list()->listItem(before)->thumbnail().isNull());
        // A cancelled chooser changes nothing; imported files add no folder.
        IDocument::hooks().chooseFiles = [] { return QStringList(); };
        clickListButton(0);
        QTest::qWait(100);
        QCOMPARE(list()->count(), before + 2);
        QCOMPARE(folders()->listWidget()->count(), 2);
    }

    // A file cut off while it was copied is listed without a picture; clicking it says on the
    // empty board which file it is and why; a good page clears the note.
    void clickedDamagedFileSaysWhyTheBoardIsEmpty()
    {
        QTemporaryDir elsewhere;
        const QString good = elsewhere.filePath("good.jpg"), cut = elsewhere.filePath(QStringLiteral("截断.jpg"));
        writePicture(good, Qt::gray);
        QByteArray bytes;
        {
            QFile f(good);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        QFile f(cut);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(bytes.size() * 2 / 3));
        f.close();
        const int before = list()->count();
        IDocument::hooks().chooseFiles = [&] { return QStringList{good, cut}; };
        clickListButton(0);
        QTRY_COMPARE(list()->count(), before + 2);
        QVERIFY(list()->listItem(before + 1)->thumbnail().isNull());

        QLabel *note = page()->documentBoard()->unreadableNote();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->item(before + 1)).center());
        QCOMPARE(list()->currentRow(), before + 1);
        QVERIFY(boardItem()->image().isNull());
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("截断.jpg\n") + IDocumentBoard::problemText(IPictureFile::Incomplete));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(before)).center());
        QVERIFY(!boardItem()->image().isNull());
        QVERIFY(!note->isVisible());
        for (int i = 0; i < list()->count(); ++i)
            if (list()->listItem(i)->isSelect())
                checkRow(i);
        checkRow(before);
        checkRow(before + 1);
        list()->deleteSelect(true);
        QCOMPARE(list()->count(), before);
    }

    // A phone photo stored sideways is listed and previewed as it is meant to be seen.
    void turnedPhotoIsShownUpright()
    {
        QTemporaryDir elsewhere;
        const QString photo = elsewhere.filePath("phone.jpg");
        TurnedPhoto::write(photo);
        const int before = list()->count();
        IDocument::hooks().chooseFiles = [photo] { return QStringList{photo}; };
        clickListButton(0);
        QTRY_COMPARE(list()->count(), before + 1);
        const QImage thumbnail = list()->listItem(before)->thumbnail();
        QVERIFY(thumbnail.height() > thumbnail.width());
        QVERIFY(TurnedPhoto::looksUpright(thumbnail));
        list()->setCurrentRow(before);
        QVERIFY(boardItem()->image().height() > boardItem()->image().width());
        QVERIFY(TurnedPhoto::looksUpright(boardItem()->image()));
        list()->setCurrentRow(0);
    }

    void openFolderOpensThePhotoFolder()
    {
        QStringList opened;
        IDocument::hooks().openFolder = [&opened](const QString &folder) {
            opened << folder;
            return true;
        };
        clickListButton(1);
        QCOMPARE(opened, QStringList{g_photo_savepath});
        QCOMPARE(g_photo_savepath, m_photo);
    }

    // Where nothing can open a folder (the opener finds no file manager and ends at once), the
    // button says so instead of doing nothing.
    void openFolderWithoutAFileManagerSaysSo()
    {
        QTemporaryDir bin;
        QFile gio(bin.filePath("gio"));
        QVERIFY(gio.open(QIODevice::WriteOnly));
        gio.write("#!/bin/sh\nexit 2\n");
        gio.close();
        gio.setPermissions(gio.permissions() | QFileDevice::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());
        IDocument::resetHooks();
        QStringList told;
        IDocument::hooks().tell = [&told](const QString &message, QWidget *) { told << message; };
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^openUrl: "));
        clickListButton(1);
        QTRY_COMPARE(told.size(), 1);
        qputenv("PATH", path);
        QVERIFY2(told.first().endsWith(QDir::toNativeSeparators(g_photo_savepath)), qPrintable(told.first()));
        IDocument::resetHooks();
        IDocument::hooks().ask = [this](const QString &message, QWidget *) {
            m_asked << message;
            return m_answer;
        };
    }

    // Outside batch mode there is no unsaved result to lose: a folder loads without a question.
    void clickingAFolderLoadsIt()
    {
        QListWidget *view = folders()->listWidget();
        m_asked.clear();
        m_answer = QMessageBox::No;
        clickFolder(today());
        QVERIFY(m_asked.isEmpty()); // the loaded folder is not loaded again

        page()->listKindBox()->setCurrentIndex(1);
        clickFolder("2026-01-02");
        QTRY_COMPARE(listedNames(), (QStringList{"IMG-1.jpg", "IMG-2.jpg"}));
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(page()->listKindBox()->currentIndex(), 0);
        QCOMPARE(folders()->loadedItem(), view->item(folderRow("2026-01-02")));
        // Loading only reads: every folder and file is still there.
        QVERIFY(QFile::exists(m_photo + today() + "/IMG-2605-l.jpg"));
        QVERIFY(QFile::exists(m_photo + "2026-01-02/IMG-1.jpg"));
    }

    void handedOverScansAppear()
    {
        // As the scanner page hands its scans over when it is left.
        const QString listed = m_photo + "2026-01-02/IMG-3.jpg";
        const QString fresh = m_photo + "2099-01-01/IMG-1.jpg";
        writePicture(listed, Qt::gray);
        writePicture(fresh, Qt::gray);
        const QImage thumb(40, 30, QImage::Format_RGB32);
        const int before = list()->count();
        m_app->mainFrame()->imageThread()->addDocumentImages(QStringList{listed, fresh}, QList<QImage>{thumb, thumb});
        QTRY_COMPARE(list()->count(), before + 2);
        QCOMPARE(list()->listItem(before + 1)->filePath(), fresh);
        // Only the folder the scan made is added, not selected.
        QCOMPARE(folders()->listWidget()->count(), 3);
        QCOMPARE(folders()->listWidget()->item(2)->text(), QStringLiteral("2099-01-01"));
        QCOMPARE(folders()->loadedItem()->text(), QStringLiteral("2026-01-02"));
    }

    // The settings dialog's reload after the photo folder changed.
    void reloadingThePhotoFolder()
    {
        m_app->mainFrame()->loadFolderList(m_photo);
        QTRY_COMPARE(listedNames(), kToday.mid(1));
        QCOMPARE(folders()->listWidget()->count(), 3);
        QCOMPARE(folders()->loadedItem()->text(), today());
    }

    // Folders made or removed outside the program come and go in the folder list while it runs,
    // in name order, without touching the pages on view.
    void folderListFollowsTheDisk()
    {
        QListWidget *view = folders()->listWidget();
        const int folderCount = view->count();
        const int pageCount = list()->count();
        writePicture(m_photo + "2030-05-05/IMG-1.jpg", Qt::red);
        QTRY_VERIFY(folderRow("2030-05-05") >= 0);
        QCOMPARE(view->count(), folderCount + 1);
        QVERIFY(folderRow("2030-05-05") > folderRow("2026-01-02"));
        QVERIFY(folderRow("2030-05-05") < folderRow("2099-01-01"));
        QVERIFY(!view->item(folderRow("2030-05-05"))->icon().isNull());

        // A folder made empty is listed once a picture arrives in it.
        QVERIFY(QDir().mkpath(m_photo + "late"));
        QTest::qWait(700);
        QCOMPARE(folderRow("late"), -1);
        writePicture(m_photo + "late/IMG-1.jpg", Qt::blue);
        QTRY_VERIFY(folderRow("late") >= 0);

        QVERIFY(QDir(m_photo + "2030-05-05").removeRecursively());
        QTRY_COMPARE(folderRow("2030-05-05"), -1);
        QCOMPARE(folders()->loadedItem()->text(), today());
        QCOMPARE(list()->count(), pageCount);
        QVERIFY(QDir(m_photo + "late").removeRecursively());
        QTRY_COMPARE(folderRow("late"), -1);
    }

    // Scans kept in the data folder's "unsaved" folder are reachable from the folder list, last,
    // while it holds pictures; a click lists them.
    void unsavedScansAreListed()
    {
        QListWidget *view = folders()->listWidget();
        const QString unsaved = IDataPath(QStringLiteral("unsaved")) + "/";
        QCOMPARE(folderRow("unsaved"), -1);
        writePicture(unsaved + "IMG-2607.jpg", Qt::darkRed);
        QTRY_VERIFY(folderRow("unsaved") >= 0);
        QCOMPARE(folderRow("unsaved"), view->count() - 1);
        writePicture(m_photo + "2099-09-09/IMG-1.jpg", Qt::red);
        QTRY_VERIFY(folderRow("2099-09-09") >= 0);
        QCOMPARE(folderRow("unsaved"), view->count() - 1);
        m_answer = QMessageBox::Yes;
        clickFolder("unsaved");
        QTRY_COMPARE(listedNames(), QStringList{"IMG-2607.jpg"});
        QVERIFY(QFile::remove(unsaved + "IMG-2607.jpg"));
        QTRY_COMPARE(folderRow("unsaved"), -1);
        QVERIFY(QDir(m_photo + "2099-09-09").removeRecursively());
        QTRY_COMPARE(folderRow("2099-09-09"), -1);
        clickFolder(today());
        QTRY_COMPARE(listedNames(), kToday.mid(1));
    }

    // The window resized while another page is on view: back on this page, the picture shown
    // before and one handed over meanwhile (as the visualizer's and scanner's photos are) are
    // fitted to the board and centred on it, not placed for the board's old size.
    void pictureFitsAfterResizeOnAnotherPage_data()
    {
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<QSize>("before");
        QTest::addColumn<QSize>("after");
        const QSize small(900, 620);
        const QSize large(1500, 1000);
        QTest::newRow("shown_window_grows") << false << small << large;
        QTest::newRow("shown_window_shrinks") << false << large << small;
        QTest::newRow("handed_over_window_grows") << true << small << large;
        QTest::newRow("handed_over_window_shrinks") << true << large << small;
    }

    void pictureFitsAfterResizeOnAnotherPage()
    {
        QFETCH(bool, handedOver);
        QFETCH(QSize, before);
        QFETCH(QSize, after);
        MainFrame *frame = m_app->mainFrame();
        IDocumentBoard *board = page()->documentBoard();
        const QRect start = frame->geometry();
        // A visualizer screenshot's size.
        const QSize picture(867, 651);
        const QString path = m_photo + "2099-03-03/IMG-" + QTest::currentDataTag() + ".jpg";
        writePicture(path, Qt::darkGreen, picture);

        frame->resize(before);
        QTRY_COMPARE(frame->size(), before);
        if (!handedOver) {
            list()->insertItemx(path);
            list()->setCurrentRow(list()->count() - 1);
        }
        frame->switchPage(IBaseFrame::ISCANNER_TOKEN, true);
        frame->resize(after);
        QTRY_COMPARE(frame->size(), after);
        if (handedOver) {
            // The first picture of an empty list opens at once, on the page out of view.
            list()->clear();
            const QImage thumbnail(40, 30, QImage::Format_RGB32);
            frame->imageThread()->addDocumentImages(QStringList{path}, QList<QImage>{thumbnail});
            QTRY_COMPARE(list()->count(), 1);
        }
        QVERIFY(!boardItem()->image().isNull());
        frame->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QApplication::processEvents();

        const QSizeF view = board->viewport()->size();
        const QRectF shown = board->viewportTransform().mapRect(boardItem()->sceneBoundingRect());
        const QSizeF fitted = QSizeF(picture).scaled(view, Qt::KeepAspectRatio);
        QVERIFY2(qAbs(shown.width() - fitted.width()) <= 3 && qAbs(shown.height() - fitted.height()) <= 3,
                 qPrintable(QStringLiteral("shown %1x%2, fitted %3x%4").arg(shown.width()).arg(shown.height())
                                .arg(fitted.width()).arg(fitted.height())));
        QVERIFY2(qAbs(shown.center().x() - view.width() / 2) <= 1 && qAbs(shown.center().y() - view.height() / 2) <= 1,
                 qPrintable(QStringLiteral("centred at %1,%2 in %3x%4").arg(shown.center().x())
                                .arg(shown.center().y()).arg(view.width()).arg(view.height())));
        frame->setGeometry(start);
    }

    // Select all while a folder of camera photos is still being listed: the rows that arrive
    // later arrive checked, and no batch page or print starts on the rows listed so far.
    void selectAllWhileAFolderLoads()
    {
        const QString folder = m_photo + "2099-07-07/";
        const int photos = 240;
        for (int i = 0; i < photos; ++i)
            writePicture(folder + QStringLiteral("IMG-%1.jpg").arg(3000 + i), Qt::gray, QSize(64, 48));
        QStringList told;
        IDocument::hooks().tell = [&told](const QString &message, QWidget *) { told << message; };
        QTRY_VERIFY(folderRow("2099-07-07") >= 0);
        int atSelect = -1;
        QMetaObject::Connection first = connect(list()->model(), &QAbstractItemModel::rowsInserted, this, [&] {
            if (atSelect >= 0)
                return;
            atSelect = list()->count();
            QVERIFY(list()->isFilling());
            clickListButton(3);
            page()->switchBatchFrame(5);
            page()->switchBatchFrame(9);
        });
        clickFolder("2099-07-07");
        QTRY_VERIFY(atSelect > 0);
        disconnect(first);
        QVERIFY(atSelect < photos);
        QCOMPARE(told.size(), 2);
        QVERIFY(told.first().contains(QString::number(atSelect)));
        QCOMPARE(page()->batchPageIndex(), 0);

        QTRY_VERIFY(!list()->isFilling());
        QCOMPARE(list()->count(), photos);
        QCOMPARE(list()->selectCount(), photos);
        page()->switchBatchFrame(5);
        QCOMPARE(page()->batchPageIndex(), 5);
        QCOMPARE(page()->documentBoard()->bottomBar()->imgPaths().size(), photos);
        // Locked while the export panel is open, the list still scrolls with the wheel.
        QVERIFY(!list()->isEnabled());
        QScrollBar *bar = list()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(0);
        const QPoint at = list()->viewport()->rect().center();
        QWheelEvent down(QPointF(at), QPointF(list()->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list()->viewport(), &down);
        QVERIFY(bar->value() > 0);
        page()->switchBatchFrame(0);
        QCOMPARE(page()->batchPageIndex(), 0);

        // A folder listed afresh starts unchecked.
        clickFolder(today());
        QTRY_COMPARE(listedNames(), kToday.mid(1));
        QTRY_VERIFY(!list()->isFilling());
        QCOMPARE(list()->selectCount(), 0);
        IDocument::resetHooks();
        initTestCase();
        QVERIFY(QDir(folder).removeRecursively());
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIDocument>(app); });
}

#include "tst_idocument.moc"
