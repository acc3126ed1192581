// The file-adjust page in the running program: its four buttons on the document list's current
// page; the pending scan it hands to the scanner page (kind, spread flag, the first free
// "-i<n>" name) and the real files replaced or inserted from chosen files.
#include <QtTest>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QRadioButton>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "apptestmain.h"
#include "customui/document/ibatchframe.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/ifileswidget.h"
#include "customui/document/ipagehistory.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/itimemsgbox.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iuserfile.h"
#include "mainframe.h"

namespace {

// The picture is one flat colour, so a single pixel is enough to identify it later. Without a
// format, Qt chooses one from the file's suffix. A failed QVERIFY here returns only from this
// helper: the failure is recorded, but the calling test goes on.
void writePicture(const QString &path, QColor colour, const char *format = nullptr)
{
    QImage image(60, 40, QImage::Format_RGB888);
    image.fill(colour);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(image.save(path, format));
}

QColor colourOf(const QString &path)
{
    // The pixel (30, 20) is the centre of the 60 by 40 pictures made by writePicture(). An
    // unreadable file gives an invalid colour, which near() rejects when it is the first argument.
    const QImage image(path);
    return image.isNull() ? QColor() : image.pixelColor(30, 20);
}

bool near(QColor a, QColor b)
{
    // JPEG does not keep colours exactly, so the three channel differences may add up to 39. The
    // colours used in these tests are much further apart: red and blue differ by 510.
    return a.isValid() && qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 40;
}

QStringList filesIn(const QString &folder)
{
    // Only regular files are listed, so a folder that occupies a page's name does not show up. The
    // result is sorted by name, and expected lists have to be written in that order.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of every file of the folder, by name.
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    // The folder name must end in a slash, since file names are appended directly to it. Comparing
    // two such maps checks the names and the bytes at once.
    QMap<QString, QByteArray> contents;
    for (const QString &name : filesIn(folder))
        contents.insert(name, bytesOf(folder + name));
    return contents;
}

// Stands in for the sync function and fails for every file and folder, so nothing can count as
// stored on disk.
int failingSync(int) { return -1; }

// The syncs under g_failUnder fail: of files (temporaries beside a page) or of the folder itself.
QString g_failUnder;
// Chooses which kind fails in failingUnder(): false makes only files fail, true only folders. The
// other kind is really synced.
bool g_failFolders = false;

int failingUnder(int fd)
{
    char link[4096];
    // The sync function receives only a descriptor, so the path is read from the process's own
    // descriptor links. readlink() adds no terminating zero, which is why the length n is passed
    // on when the string is built.
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    const QString path = n > 0 ? QString::fromLocal8Bit(link, int(n)) : QString();
    struct stat st {};
    // A folder and a file inside it can share the same path prefix, so the type of the open
    // descriptor decides which of them this is.
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (path.startsWith(g_failUnder) && folder == g_failFolders) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// Every sync of a file under this folder from the second on fails.
QString g_failFromSecondUnder;
// Counts matching syncs for failingFromSecondSync() and has to be set to 0 before each use. Paths
// outside the prefix do not raise it, because the && stops before the increment.
int g_filesSyncedUnder = 0;

// The first sync works and each later one fails. A spread's undo can then write its first page,
// fails at the second, and fails once more when it tries to put the first one back.
int failingFromSecondSync(int fd)
{
    char link[4096];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    const QString path = n > 0 ? QString::fromLocal8Bit(link, int(n)) : QString();
    if (path.startsWith(g_failFromSecondUnder) && ++g_filesSyncedUnder >= 2) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// The sync of the second file written under this folder fails (a page is written beside its name
// and renamed over it, so only the count tells the pages apart).
QString g_failSecondUnder;
int g_filesSynced = 0;

// Exactly the second matching sync fails and later ones work again, so putting the first page back
// can succeed. That is the difference from failingFromSecondSync().
int failingSecondSync(int fd)
{
    char link[4096];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    const QString path = n > 0 ? QString::fromLocal8Bit(link, int(n)) : QString();
    if (path.startsWith(g_failSecondUnder) && ++g_filesSynced == 2) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

} // namespace

// Exercises the file page of one running application through its buttons. The list, the history
// and the globals are shared by all tests, so each test that needs pages builds its own folder
// with setUpList(), and those that scan or undo first switch to the document page.
class TestIFilesWidget : public QObject
{
    Q_OBJECT
public:
    explicit TestIFilesWidget(IApplication *app) : m_app(app) {}

private:
    IApplication *m_app;
    QTemporaryDir m_root;
    // The folder of the running test, ending in a slash so that a file name can be appended
    // directly.
    QString m_folder;
    // What the next file choice returns. An empty list stands for a cancelled dialog.
    QStringList m_chosen;
    // Messages that would have been shown to the user, oldest first. setUpList() empties it, so a
    // count of 1 means one message from the action under test.
    QStringList m_told;

    MainFrame *frame() const { return m_app->mainFrame(); }
    IDocument *page() const { return frame()->document(); }
    IImgList *list() const { return page()->listWidget(); }
    IFilesWidget *panel() const { return page()->rightBar()->batchFrame()->filesWidget(); }

    // A fresh folder holding the listed pictures (blue), listed with the page "current" current and
    // checked.
    void setUpList(const QString &folder, const QStringList &pages, const QStringList &current)
    {
        // The list is emptied before its files are deleted, so no row is left pointing at a file
        // that has gone.
        list()->deleteAll(true);
        QDir(folder).removeRecursively();
        m_folder = folder;
        for (const QString &name : pages)
            writePicture(folder + name, Qt::blue);
        QImage thumbnail(40, 30, QImage::Format_RGB32);
        thumbnail.fill(Qt::gray);
        // Row 0 is always other.png and row 1 the page under test, so an action that hits the
        // wrong row is noticed. The row exists even when other.png is not among the pages and has
        // no file.
        list()->insertItemx(thumbnail, folder + "other.png");
        list()->insertItemx(thumbnail, folder + current.value(0),
                            current.value(1).isEmpty() ? QImage() : thumbnail,
                            current.value(1).isEmpty() ? QString() : folder + current.value(1));
        list()->setCurrentRow(1);
        // Checks the row from code. Tests that need the top bar call checkByHand() afterwards,
        // which clicks the circle instead.
        list()->listItem(1)->setSelect(true);
        m_told.clear();
    }

    // Each row of the list as its file names, "left+right" for a spread.
    QStringList rowNames() const
    {
        QStringList rows;
        for (int i = 0; i < list()->count(); ++i) {
            IImgListItem *item = list()->listItem(i);
            rows << QFileInfo(item->filePath()).fileName()
                        + (item->filePath2().isEmpty() ? QString() : "+" + QFileInfo(item->filePath2()).fileName());
        }
        return rows;
    }

    QStringList currentEntry() const
    {
        // A single page gives two names, the second one empty, so expected values are written like
        // {"IMG-2604.png", ""}.
        QStringList names;
        for (const QString &p : list()->currentThumbnailPath())
            names << (p.isEmpty() ? QString() : QFileInfo(p).fileName());
        return names;
    }

    // The current page checked by its circle, as a user checks it: the top bar comes on.
    void checkByHand()
    {
        // setUpList() has already checked the row, and a click would uncheck it. It is unchecked
        // first so that the click turns it on.
        list()->listItem(1)->setSelect(false);
        list()->listItem(1)->indicator()->click();
        QVERIFY(page()->topBar()->isEnabled());
    }

    // The top bar's undo (10) or redo (11), as a user clicks it.
    void clickTop(int id)
    {
        QVERIFY(page()->topBar()->isEnabled());
        // click() does nothing on a disabled button, so without this check a test would go on and
        // compare files that were never touched.
        QVERIFY(page()->topBar()->button(id)->isEnabled());
        page()->topBar()->button(id)->click();
    }

    void click(int id)
    {
        // The ids are 0 to replace by scan, 1 to insert by scan, 2 to replace by file and 3 to
        // insert by file.
        QVERIFY(panel()->isEnabled());
        panel()->button(id)->click();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The hooks take the place of the file dialog and the message box, which would otherwise
        // wait for a user. The lambda reads m_chosen when it is called, so a test can set its
        // files at any moment before the click.
        IDocument::hooks().chooseFiles = [this] { return m_chosen; };
        IDocument::hooks().tell = [this](const QString &message, QWidget *) { m_told << message; };
        // The main frame may appear only after the event loop has run for a while, so both checks
        // are retried instead of made once.
        QTRY_VERIFY(frame());
        QTRY_VERIFY(frame()->isVisible());
        // Each source file has its own colour: a is red, b green and c yellow. The colour found in
        // a page therefore tells which file it came from, and blue means that the page was not
        // replaced.
        writePicture(m_root.filePath("in/a.png"), Qt::red);
        writePicture(m_root.filePath("in/b.jpg"), Qt::green, "JPEG");
        writePicture(m_root.filePath("in/c.jpeg"), Qt::yellow, "JPEG");
        // The shapes 30 by 90 and 120 by 30 are far from the 60 by 40 of the ordinary pages, so a
        // thumbnail squeezed into the old page's box would have the wrong size.
        QImage tall(30, 90, QImage::Format_RGB888);
        tall.fill(Qt::magenta);
        QVERIFY(tall.save(m_root.filePath("in/tall.png")));
        QImage wide(120, 30, QImage::Format_RGB888);
        wide.fill(Qt::cyan);
        QVERIFY(wide.save(m_root.filePath("in/wide.png")));
    }

    // The hooks hold a pointer to this test object, so they have to go before it does.
    void cleanupTestCase() { IDocument::resetHooks(); }

    void panelFollowsTheCurrentPage()
    {
        list()->deleteAll(true);
        QVERIFY(!panel()->isEnabled());
        const QStringList texts = {"扫描替换", "扫描插入", "文件替换", "文件插入"};
        for (int id = 0; id < 4; ++id)
            QCOMPARE(panel()->button(id)->text(), texts.at(id));
        setUpList(m_root.filePath("list/"), {"IMG-2604.jpeg"}, {"IMG-2604.jpeg"});
        QVERIFY(panel()->isEnabled());
        list()->deleteAll(true);
        QVERIFY(!panel()->isEnabled());
    }

    // The scan buttons fill the pending scan and open the scanner page; leaving it with no scan
    // changes nothing and clears the pending scan.
    void scanTargets_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<bool>("pair");
        QTest::addColumn<QString>("target");
        QTest::newRow("replace_single") << 0 << "r/" << QStringList{"IMG-2604.jpeg"}
                                        << QStringList{"IMG-2604.jpeg"} << false << "IMG-2604.jpeg";
        // A spread is handed over by its left name only, with the pair flag set.
        QTest::newRow("replace_spread") << 0 << "r/" << QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}
                                        << QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"} << true
                                        << "IMG-2604-l.jpeg";
        // The left mark is dropped before the insertion mark is added: IMG-2604-l leads to
        // IMG-2604-i0, not IMG-2604-l-i0.
        QTest::newRow("insert_first") << 1 << "i/" << QStringList{"IMG-2604-l.jpeg"}
                                      << QStringList{"IMG-2604-l.jpeg"} << false << "IMG-2604-i0.jpeg";
        QTest::newRow("insert_i0_taken")
            << 1 << "i/" << QStringList{"IMG-2604-l.jpeg", "IMG-2604-i0.jpeg"} << QStringList{"IMG-2604-l.jpeg"}
            << false << "IMG-2604-i1.jpeg";
        // A number counts as taken when only its left page exists: i0 is used by a single page and
        // i1 by a left page, so i2 is the first free one.
        QTest::newRow("insert_i1_left_taken")
            << 1 << "i/" << QStringList{"IMG-2604-l.jpeg", "IMG-2604-i0.jpeg", "IMG-2604-i1-l.jpeg"}
            << QStringList{"IMG-2604-l.jpeg"} << false << "IMG-2604-i2.jpeg";
        // The scan may be a spread: an older right page keeps its name.
        QTest::newRow("insert_i0_right_taken")
            << 1 << "i/" << QStringList{"IMG-2604-l.jpeg", "IMG-2604-i0-r.jpeg"} << QStringList{"IMG-2604-l.jpeg"}
            << false << "IMG-2604-i1.jpeg";
        // Dots and a left mark in folder names belong to the folders.
        QTest::newRow("insert_dotted_marked_folder") << 1 << ".hidden.d/book-l/" << QStringList{"IMG.x-l.png"}
                                                     << QStringList{"IMG.x-l.png"} << false << "IMG.x-i0.jpeg";
    }

    void scanTargets()
    {
        QFETCH(int, id);
        QFETCH(QString, folder);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, current);
        QFETCH(bool, pair);
        QFETCH(QString, target);
        // An inserted scan takes its extension from this setting and not from the current page. In
        // the last row IMG.x-l.png therefore leads to IMG.x-i0.jpeg.
        g_photo_format = QStringLiteral("jpeg");
        // The pending scan and the shown page are global and survive from the row before, so both
        // are reset before the click.
        g_take_photo = TakePhoto();
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        setUpList(m_root.filePath(folder), existing, current);
        click(id);
        QVERIFY(g_take_photo.active);
        // The mode is one more than the button's id: 1 to replace and 2 to insert.
        QCOMPARE(g_take_photo.mode, id + 1);
        QCOMPARE(g_take_photo.isPair, pair);
        QCOMPARE(g_take_photo.path, m_folder + target);
        QCOMPARE(g_page_token, int(IBaseFrame::ISCANNER_TOKEN));
        // The click only prepares the scan, so the folder must hold the same files as before. The
        // expected names are sorted because filesIn() returns them sorted.
        existing.sort();
        QCOMPARE(filesIn(m_folder), existing);

        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QVERIFY(!g_take_photo.active);
        QCOMPARE(currentEntry().value(0), current.first());
        QCOMPARE(list()->count(), 2);
    }

    // Every action works on the checked page, also where another row is highlighted; with none
    // or two checked it says so and changes nothing.
    void actsOnTheCheckedPage_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QList<int>>("checked");
        for (int id = 0; id < 4; ++id) {
            QTest::addRow("id%d_other_row_highlighted", id) << id << QList<int>{1};
            QTest::addRow("id%d_none_checked", id) << id << QList<int>{};
            QTest::addRow("id%d_two_checked", id) << id << QList<int>{0, 1};
        }
    }

    void actsOnTheCheckedPage()
    {
        QFETCH(int, id);
        QFETCH(QList<int>, checked);
        g_photo_format = QStringLiteral("jpeg");
        g_take_photo = TakePhoto();
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        setUpList(m_root.filePath("checked/"), {"IMG-2604-l.jpeg", "IMG-2604-r.jpeg", "other.png"},
                  {"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"});
        // Undoes the check made by setUpList(), so that exactly the rows of this data row are
        // checked, possibly none.
        list()->listItem(1)->setSelect(false);
        for (int row : checked)
            list()->listItem(row)->setSelect(true);
        // Row 0 becomes the highlighted one while row 1 may be the checked one. An action that
        // followed the highlight would change other.png.
        list()->setCurrentRow(0);
        m_chosen = QStringList{m_root.filePath("in/a.png"), m_root.filePath("in/b.jpg")};
        click(id);
        if (checked.size() != 1) {
            QCOMPARE(m_told.size(), 1);
            // The message has to name how many pages are checked, here 0 or 2.
            QVERIFY(m_told.first().contains(QString::number(checked.size())));
            QVERIFY(!g_take_photo.active);
            QCOMPARE(g_page_token, int(IBaseFrame::IDOCUMENT_TOKEN));
            QCOMPARE(filesIn(m_folder), (QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg", "other.png"}));
            QCOMPARE(list()->count(), 2);
            QCOMPARE(list()->currentRow(), 0);
            return;
        }
        QVERIFY(m_told.isEmpty());
        if (id == 0) {
            QVERIFY(g_take_photo.active);
            QVERIFY(g_take_photo.isPair);
            // The pending scan names the checked spread's left page, although row 0 is
            // highlighted. Going back without a scan then leaves the spread as it was.
            QCOMPARE(g_take_photo.path, m_folder + "IMG-2604-l.jpeg");
            frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
            QCOMPARE(currentEntry(), (QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}));
        } else if (id == 1) {
            QCOMPARE(g_take_photo.path, m_folder + "IMG-2604-i0.jpeg");
            frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        } else if (id == 2) {
            // Each page keeps its base name and side mark and takes the extension of its new file:
            // a.png makes the left page .png and b.jpg makes the right one .jpg.
            QCOMPARE(currentEntry(), (QStringList{"IMG-2604-l.png", "IMG-2604-r.jpg"}));
            QCOMPARE(QFileInfo(list()->listItem(0)->filePath()).fileName(), QString("other.png"));
        } else {
            // The new spread lands in row 2, right after the checked row 1, and not after the
            // highlighted row 0.
            QCOMPARE(QFileInfo(list()->listItem(2)->filePath()).fileName(), QString("IMG-2604-i0-l.png"));
            QCOMPARE(QFileInfo(list()->listItem(0)->filePath()).fileName(), QString("other.png"));
        }
    }

    // Every name from -i0 to -i99 taken: said so, nothing asked of the scanner or copied.
    void insertionNamesExhausted()
    {
        // Even numbers are taken by a left page and odd ones by a single page, for example
        // IMG-2604-i0-l.png and IMG-2604-i1.png. Both forms must make a number unavailable.
        QStringList taken = {"IMG-2604.jpeg"};
        for (int n = 0; n < 100; ++n)
            taken << QStringLiteral("IMG-2604-i%1%2.png").arg(n).arg(n % 2 ? "" : "-l");
        g_photo_format = QStringLiteral("png");
        g_take_photo = TakePhoto();
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        setUpList(m_root.filePath("full/"), taken, {"IMG-2604.jpeg"});
        click(1);
        QVERIFY(!g_take_photo.active);
        QCOMPARE(g_page_token, int(IBaseFrame::IDOCUMENT_TOKEN));
        QCOMPARE(m_told.size(), 1);

        m_chosen = QStringList{m_root.filePath("in/a.png")};
        // Emptied between the two clicks, so that the second refusal is counted on its own.
        m_told.clear();
        click(3);
        QCOMPARE(m_told.size(), 1);
        // The page itself and the 100 taken names. other.png is only a row here and has no file.
        QCOMPARE(filesIn(m_folder).size(), 101);
        QCOMPARE(list()->count(), 2);
    }

    void fileReplacement_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("after");  // the current entry afterwards
        QTest::addColumn<QStringList>("files");  // the folder afterwards
        QTest::addColumn<QList<QColor>>("colours");
        QTest::addColumn<int>("messages");
        const QList<QColor> blue = {Qt::blue};
        // The base name stays and the extension follows the new file, so IMG-2604.jpeg disappears
        // and IMG-2604.png takes its place.
        QTest::newRow("single_by_png") << QStringList{"IMG-2604.jpeg"} << QStringList{"a.png"}
                                       << QStringList{"IMG-2604.png", ""} << QStringList{"IMG-2604.png", "other.png"}
                                       << QList<QColor>{Qt::red} << 0;
        QTest::newRow("single_same_extension") << QStringList{"IMG-2604.jpeg"} << QStringList{"c.jpeg"}
                                               << QStringList{"IMG-2604.jpeg", ""}
                                               << QStringList{"IMG-2604.jpeg", "other.png"}
                                               << QList<QColor>{Qt::yellow} << 0;
        // A single page needs one file, and the last of those chosen is used: b.jpg, so the page
        // becomes a green .jpg.
        QTest::newRow("single_last_of_three") << QStringList{"IMG-2604.jpeg"} << QStringList{"a.png", "c.jpeg", "b.jpg"}
                                              << QStringList{"IMG-2604.jpg", ""}
                                              << QStringList{"IMG-2604.jpg", "other.png"}
                                              << QList<QColor>{Qt::green} << 0;
        QTest::newRow("spread_by_two") << QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}
                                       << QStringList{"a.png", "b.jpg"}
                                       << QStringList{"IMG-2604-l.png", "IMG-2604-r.jpg"}
                                       << QStringList{"IMG-2604-l.png", "IMG-2604-r.jpg", "other.png"}
                                       << QList<QColor>{Qt::red, Qt::green} << 0;
        // A spread needs two files. The refusal appears in the timed message box and not through
        // the tell hook, so the message count stays 0.
        QTest::newRow("spread_by_one_refused") << QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}
                                               << QStringList{"a.png"}
                                               << QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}
                                               << QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg", "other.png"}
                                               << QList<QColor>{Qt::blue, Qt::blue} << 0;
        QTest::newRow("cancelled") << QStringList{"IMG-2604.jpeg"} << QStringList{}
                                   << QStringList{"IMG-2604.jpeg", ""} << QStringList{"IMG-2604.jpeg", "other.png"}
                                   << blue << 0;
        QTest::newRow("the_page_itself") << QStringList{"IMG-2604.jpeg"} << QStringList{"@IMG-2604.jpeg"}
                                         << QStringList{"IMG-2604.jpeg", ""}
                                         << QStringList{"IMG-2604.jpeg", "other.png"} << blue << 0;
        // IMG-2604.png is already there as a separate file. Replacing the page by a PNG would
        // overwrite it, so the page stays and one message is given.
        QTest::newRow("new_name_held") << QStringList{"IMG-2604.jpeg", "IMG-2604.png"} << QStringList{"a.png"}
                                       << QStringList{"IMG-2604.jpeg", ""}
                                       << QStringList{"IMG-2604.jpeg", "IMG-2604.png", "other.png"} << blue << 1;
        QTest::newRow("copy_fails") << QStringList{"IMG-2604.jpeg"} << QStringList{"gone.png"}
                                    << QStringList{"IMG-2604.jpeg", ""}
                                    << QStringList{"IMG-2604.jpeg", "other.png"} << blue << 1;
        // The left page could be replaced but the right source does not exist. Both pages must
        // keep their former names and colours.
        QTest::newRow("spread_second_copy_fails") << QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}
                                                  << QStringList{"a.png", "gone.jpg"}
                                                  << QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}
                                                  << QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg", "other.png"}
                                                  << QList<QColor>{Qt::blue, Qt::blue} << 1;
    }

    void fileReplacement()
    {
        QFETCH(QStringList, pages);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, after);
        QFETCH(QStringList, files);
        QFETCH(QList<QColor>, colours);
        QFETCH(int, messages);
        // When the first name ends in -l.jpeg, the first two pages form a spread. Otherwise only
        // the first one is listed, so the IMG-2604.png of "new_name_held" is in the folder without
        // belonging to the entry.
        const QStringList current = pages.first().endsWith("-l.jpeg") ? pages.mid(0, 2) : pages.mid(0, 1);
        setUpList(m_root.filePath("replace/"), pages + QStringList{"other.png"}, current);
        m_chosen.clear();
        // A leading @ means a file of the page's own folder, and other names are looked up among
        // the source pictures. gone.png and gone.jpg were never written, which makes the copy
        // fail.
        for (const QString &name : chosen)
            m_chosen << (name.startsWith('@') ? m_folder + name.mid(1) : m_root.filePath("in/" + name));
        // The message box is shared by the whole program and would still hold the text of an
        // earlier row.
        ITimeMsgBox::instance()->label()->clear();
        QSignalSpy shown(list(), &IImgList::sgCurrentImg);

        click(2);
        // When a name changes, the list must announce the new left page exactly once. Rows that
        // keep their names are not checked for the signal.
        if (after.value(0) != current.value(0) || after.value(1) != current.value(1)) {
            QCOMPARE(shown.count(), 1);
            QCOMPARE(shown.at(0).at(0).toString(), m_folder + after.at(0));
            QVERIFY(!list()->listItem(1)->thumbnail().isNull());
        }
        QCOMPARE(currentEntry(), after);
        QCOMPARE(filesIn(m_folder), files);
        for (int i = 0; i < colours.size(); ++i)
            QVERIFY2(near(colourOf(m_folder + after.at(i)), colours.at(i)), qPrintable(after.at(i)));
        QCOMPARE(m_told.size(), messages);
        // Comparing the two conditions with each other checks both directions: the hint appears in
        // the refused row and in no other.
        QCOMPARE(ITimeMsgBox::instance()->label()->text() == "请至少选择两个文件",
                 QByteArray(QTest::currentDataTag()) == "spread_by_one_refused");
    }

    // The entry shows the new files in their own shapes, as when the folder is listed again, not
    // pressed into the box of the page they replaced.
    void thumbnailsDrawnFromTheNewFiles_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("replace_page") << 2 << QStringList{"IMG-2604.jpeg"} << QStringList{"tall.png"};
        QTest::newRow("replace_spread") << 2 << QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}
                                        << QStringList{"tall.png", "wide.png"};
        QTest::newRow("insert_spread") << 3 << QStringList{"IMG-2604.jpeg"} << QStringList{"wide.png", "tall.png"};
    }

    void thumbnailsDrawnFromTheNewFiles()
    {
        QFETCH(int, id);
        QFETCH(QStringList, current);
        QFETCH(QStringList, chosen);
        setUpList(m_root.filePath(QStringLiteral("shape-%1/").arg(QTest::currentDataTag())), current + QStringList{"other.png"},
                  current);
        m_chosen.clear();
        for (const QString &name : chosen)
            m_chosen << m_root.filePath("in/" + name);
        click(id);
        QVERIFY(m_told.isEmpty());
        // A replacement changes row 1 in place, while an insertion adds row 2 after it.
        IImgListItem *item = list()->listItem(id == 2 ? 1 : 2);
        const bool spread = chosen.size() == 2;
        // Each page of a spread gets half the width. If IGSQUARERATE were 1, the box would be 139
        // by 90 for a single page and 69 by 90 for half a spread, where the 120 by 30 picture
        // shrinks to 69 by 17.
        const QSize box(int(139 * IGSQUARERATE) / (spread ? 2 : 1), int(90 * IGSQUARERATE));
        const QList<QImage> shown = {item->thumbnail(), item->thumbnail2()};
        for (int i = 0; i < chosen.size(); ++i) {
            const QImage picture(m_chosen.at(i));
            QCOMPARE(shown.at(i).size(), picture.size().scaled(box, Qt::KeepAspectRatio));
            // The centre is worked out from each thumbnail's own size, since the fixed point used
            // by colourOf() would lie outside a 30-pixel-wide picture.
            const QPoint centre(shown.at(i).width() / 2, shown.at(i).height() / 2);
            QVERIFY(near(shown.at(i).pixelColor(centre), picture.pixelColor(picture.width() / 2, picture.height() / 2)));
        }
    }

    // The right page cannot take its new file (a folder holds its name), after the left page has
    // taken its own: the left page is put back, so the spread is never half replaced.
    void spreadReplacementFailingHalfwayPutsBack_data()
    {
        QTest::addColumn<QStringList>("chosen");
        // With c.jpeg the left page keeps its name and is overwritten. In the next row a.png gives
        // it a new name, so putting it back also means removing the new file.
        QTest::newRow("same_names") << QStringList{"c.jpeg", "c.jpeg"};
        QTest::newRow("left_renamed") << QStringList{"a.png", "c.jpeg"};
    }

    void spreadReplacementFailingHalfwayPutsBack()
    {
        QFETCH(QStringList, chosen);
        setUpList(m_root.filePath("halfway/"), {"IMG-2604-l.jpeg", "other.png"},
                  {"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"});
        // The right page's name belongs to a folder, and a file cannot be renamed over a folder.
        // The failure therefore comes only after the left page has been handled.
        QVERIFY(QDir().mkpath(m_folder + "IMG-2604-r.jpeg"));
        m_chosen.clear();
        for (const QString &name : chosen)
            m_chosen << m_root.filePath("in/" + name);
        click(2);
        QCOMPARE(currentEntry(), (QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}));
        // The folder in the right page's place is not listed, since filesIn() shows files only. A
        // leftover IMG-2604-l.png would appear here.
        QCOMPARE(filesIn(m_folder), (QStringList{"IMG-2604-l.jpeg", "other.png"}));
        QVERIFY(near(colourOf(m_folder + "IMG-2604-l.jpeg"), Qt::blue));
        QCOMPARE(m_told.size(), 1);
    }

    void fileInsertion_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("inserted");
        QTest::newRow("spread") << QStringList{} << QStringList{"a.png", "b.jpg"}
                                << QStringList{"IMG-2604-i0-l.png", "IMG-2604-i0-r.jpg"};
        // Only the last two files are used, in their chosen order: c.jpeg is left out, a.png
        // becomes the left page and b.jpg the right one.
        QTest::newRow("last_two_of_three") << QStringList{} << QStringList{"c.jpeg", "a.png", "b.jpg"}
                                           << QStringList{"IMG-2604-i0-l.png", "IMG-2604-i0-r.jpg"};
        QTest::newRow("single") << QStringList{} << QStringList{"b.jpg"} << QStringList{"IMG-2604-i0.jpg", ""};
        // A left page makes the whole number 0 unavailable, even though the new single page would
        // be called IMG-2604-i0.jpg and would not clash with it.
        QTest::newRow("i0_taken") << QStringList{"IMG-2604-i0-l.jpg"} << QStringList{"b.jpg"}
                                  << QStringList{"IMG-2604-i1.jpg", ""};
        // A right page never overwrites a file that is there.
        QTest::newRow("right_name_taken") << QStringList{"IMG-2604-i0-r.jpg"} << QStringList{"a.png", "b.jpg"}
                                          << QStringList{"IMG-2604-i1-l.png", "IMG-2604-i1-r.jpg"};
    }

    void fileInsertion()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, inserted);
        setUpList(m_root.filePath("insert/"), existing + QStringList{"IMG-2604.jpeg"}, {"IMG-2604.jpeg"});
        m_chosen.clear();
        for (const QString &name : chosen)
            m_chosen << m_root.filePath("in/" + name);
        click(3);
        // The list starts with the two rows from setUpList(), so one insertion makes three, also
        // when it adds a spread.
        QCOMPARE(list()->count(), 3);
        // After the page it was inserted at, where the folder lists it.
        QCOMPARE(QFileInfo(list()->listItem(1)->filePath()).fileName(), QString("IMG-2604.jpeg"));
        IImgListItem *item = list()->listItem(2);
        QCOMPARE(QFileInfo(item->filePath()).fileName(), inserted.at(0));
        QCOMPARE(item->filePath2().isEmpty() ? QString() : QFileInfo(item->filePath2()).fileName(), inserted.at(1));
        // The left or only page comes from the last file for a single page and from the one before
        // it for a spread. With three files chosen, the spread's left source is index 3 - 2 = 1.
        QVERIFY(near(colourOf(m_folder + inserted.at(0)), colourOf(m_chosen.at(m_chosen.size() - (inserted.at(1).isEmpty() ? 1 : 2)))));
        // Each data row that inserts a right page ends its choice with b.jpg, which is green.
        if (!inserted.at(1).isEmpty())
            QVERIFY(near(colourOf(m_folder + inserted.at(1)), Qt::green));
        QVERIFY(!item->thumbnail().isNull());
        QVERIFY(m_told.isEmpty());
    }

    // A replacement or insertion by file is undone and redone from the top bar: the folder holds
    // the very bytes it held before and after, and the list's entry follows.
    void undoAndRedoByFile_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("after"); // the changed entry
        QTest::newRow("replace_single_same_name") << 2 << QStringList{"IMG-2604.jpeg"} << QStringList{"c.jpeg"}
                                                  << QStringList{"IMG-2604.jpeg", ""};
        // The name changes here, so undo has to remove the .png and bring back the .jpeg, and redo
        // has to do the reverse.
        QTest::newRow("replace_single_other_format") << 2 << QStringList{"IMG-2604.jpeg"} << QStringList{"a.png"}
                                                     << QStringList{"IMG-2604.png", ""};
        QTest::newRow("replace_spread") << 2 << QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}
                                        << QStringList{"a.png", "c.jpeg"}
                                        << QStringList{"IMG-2604-l.png", "IMG-2604-r.jpeg"};
        QTest::newRow("insert_single") << 3 << QStringList{"IMG-2604.jpeg"} << QStringList{"b.jpg"}
                                       << QStringList{"IMG-2604-i0.jpg", ""};
        QTest::newRow("insert_spread") << 3 << QStringList{"IMG-2604.jpeg"} << QStringList{"a.png", "b.jpg"}
                                       << QStringList{"IMG-2604-i0-l.png", "IMG-2604-i0-r.jpg"};
    }

    void undoAndRedoByFile()
    {
        QFETCH(int, id);
        QFETCH(QStringList, current);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, after);
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        setUpList(m_root.filePath(QStringLiteral("undo-%1/").arg(QTest::currentDataTag())),
                  current + QStringList{"other.png"}, current);
        checkByHand();
        // Each page of its own colour, so bytes tell them apart.
        for (int i = 0; i < current.size(); ++i)
            writePicture(m_folder + current.at(i), i ? Qt::darkBlue : Qt::darkCyan);
        // Taken after the pages were recoloured, so this is the state that undo has to restore
        // byte for byte.
        const QMap<QString, QByteArray> before = contentsOf(m_folder);
        const QStringList beforeRows = rowNames();
        m_chosen.clear();
        for (const QString &name : chosen)
            m_chosen << m_root.filePath("in/" + name);

        click(id);
        QVERIFY(m_told.isEmpty());
        const QMap<QString, QByteArray> replaced = contentsOf(m_folder);
        const QStringList replacedRows = rowNames();
        QVERIFY(replaced != before);
        // rowNames() joins the two names of a spread with a plus sign, so the expected entry is
        // built the same way.
        QVERIFY2(replacedRows.contains(after.at(1).isEmpty() ? after.at(0) : after.join('+')),
                 qPrintable(replacedRows.join(',')));
        // A new change can be undone at once, and there is nothing to redo until that has
        // happened.
        QVERIFY(page()->topBar()->button(10)->isEnabled());
        QVERIFY(!page()->topBar()->button(11)->isEnabled());

        // The second round shows that a redone change can be undone again and that neither step
        // uses up the kept copies.
        for (int round = 0; round < 2; ++round) {
            clickTop(10);
            QCOMPARE(contentsOf(m_folder), before);
            QCOMPARE(rowNames(), beforeRows);
            clickTop(11);
            QCOMPARE(contentsOf(m_folder), replaced);
            QCOMPARE(rowNames(), replacedRows);
            QVERIFY(!page()->topBar()->button(11)->isEnabled());
        }
        QVERIFY(m_told.isEmpty());
        clickTop(10);
    }

    // The page cannot be copied aside (every sync fails): it is not replaced, by file or by scan,
    // and the user is told.
    void notReplacedWithoutACopy_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("by_file") << 2;
        QTest::newRow("by_scan") << 0;
    }

    void notReplacedWithoutACopy()
    {
        QFETCH(int, id);
        g_take_photo = TakePhoto();
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        setUpList(m_root.filePath("nocopy/"), {"IMG-2604.jpeg", "other.png"}, {"IMG-2604.jpeg"});
        const QMap<QString, QByteArray> before = contentsOf(m_folder);
        m_chosen = QStringList{m_root.filePath("in/a.png")};
        // The sync function is global. It is put back straight after the click and before the
        // first check, because a failing check leaves the test at once and would pass the failing
        // function on to later tests.
        const IUserFile::SyncFn sync = IUserFile::s_sync;
        IUserFile::s_sync = &failingSync;
        click(id);
        IUserFile::s_sync = sync;
        QCOMPARE(m_told.size(), 1);
        // The message names the page that could not be copied aside, not the chosen file.
        QVERIFY2(m_told.first().contains(m_folder + "IMG-2604.jpeg"), qPrintable(m_told.first()));
        // For the scan button this means that the copy is attempted before the scanner page opens:
        // no scan is pending and the document page is still shown.
        QVERIFY(!g_take_photo.active);
        QCOMPARE(g_page_token, int(IBaseFrame::IDOCUMENT_TOKEN));
        QCOMPARE(contentsOf(m_folder), before);
        QCOMPARE(currentEntry(), (QStringList{"IMG-2604.jpeg", ""}));
    }

    // Undoing a spread whose right page cannot be written back: the left page put back goes
    // again, so the spread stays as it was, told; once the disk takes it, undo works.
    void spreadUndoFailingHalfwayChangesNothing()
    {
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        setUpList(m_root.filePath("halfundo/"), {"IMG-2604-l.jpeg", "IMG-2604-r.jpeg", "other.png"},
                  {"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"});
        checkByHand();
        const QMap<QString, QByteArray> original = contentsOf(m_folder);
        m_chosen = QStringList{m_root.filePath("in/a.png"), m_root.filePath("in/c.jpeg")};
        click(2);
        QCOMPARE(currentEntry(), (QStringList{"IMG-2604-l.png", "IMG-2604-r.jpeg"}));
        const QMap<QString, QByteArray> replaced = contentsOf(m_folder);

        const IUserFile::SyncFn sync = IUserFile::s_sync;
        // m_folder ends in a slash, while the folder's own descriptor link does not. Syncs of the
        // folder itself therefore do not match, and only the files inside it are counted.
        g_failSecondUnder = m_folder;
        g_filesSynced = 0;
        IUserFile::s_sync = &failingSecondSync;
        clickTop(10);
        IUserFile::s_sync = sync;
        QCOMPARE(m_told.size(), 1);
        // The right page is the second file written, so it is the one the message names.
        QVERIFY2(m_told.first().contains(m_folder + "IMG-2604-r.jpeg"), qPrintable(m_told.first()));
        // The left page had already gone back to .jpeg when the right one failed. Equal contents
        // show that its .png was restored and the .jpeg removed.
        QCOMPARE(contentsOf(m_folder), replaced);
        QCOMPARE(currentEntry(), (QStringList{"IMG-2604-l.png", "IMG-2604-r.jpeg"}));

        // The failed undo was not used up: the same button works once the sync function is the
        // normal one again.
        clickTop(10);
        QCOMPARE(contentsOf(m_folder), original);
        QCOMPARE(currentEntry(), (QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}));
    }

    // Pages replaced or inserted from files are whole and synced, or not there: a copy whose sync
    // fails changes nothing and is told; a page in place whose folder cannot be synced is done,
    // with a warning naming it.
    void fileChangesAreSynced_data()
    {
        // With "folders" false the new file itself cannot be synced and nothing may change. With
        // true the file is in place and only its folder cannot be synced, so the change stands and
        // a warning is given.
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("folders");
        QTest::addColumn<QStringList>("files"); // the folder afterwards; empty: as before
        QTest::addColumn<QString>("warned");    // the page the warning names
        QTest::newRow("replace_not_synced") << 2 << false << QStringList() << QString();
        QTest::newRow("insert_not_synced") << 3 << false << QStringList() << QString();
        QTest::newRow("replace_folder_not_synced")
            << 2 << true << QStringList{"IMG-2604.jpg", "other.png"} << "IMG-2604.jpg";
        QTest::newRow("insert_folder_not_synced")
            << 3 << true << QStringList{"IMG-2604-i0.jpg", "IMG-2604.jpeg", "other.png"} << "IMG-2604-i0.jpg";
    }

    void fileChangesAreSynced()
    {
        QFETCH(int, id);
        QFETCH(bool, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, warned);
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        setUpList(m_root.filePath("synced/"), {"IMG-2604.jpeg", "other.png"}, {"IMG-2604.jpeg"});
        const QMap<QString, QByteArray> before = contentsOf(m_folder);
        const QStringList beforeRows = rowNames();
        m_chosen = QStringList{m_root.filePath("in/b.jpg")};
        // absolutePath() drops the trailing slash, so the prefix matches the folder itself as well
        // as the files in it. With the slash, failing folder syncs would never be triggered for
        // this folder.
        g_failUnder = QDir(m_folder).absolutePath();
        g_failFolders = folders;
        const IUserFile::SyncFn sync = IUserFile::s_sync;
        IUserFile::s_sync = &failingUnder;
        click(id);
        IUserFile::s_sync = sync;
        QCOMPARE(m_told.size(), 1);
        if (files.isEmpty()) {
            QCOMPARE(contentsOf(m_folder), before);
            QCOMPARE(rowNames(), beforeRows);
            // Here the message names the chosen source file, unlike in notReplacedWithoutACopy(),
            // where the page could not be copied aside.
            QVERIFY2(m_told.first().contains(m_root.filePath("in/b.jpg")), qPrintable(m_told.first()));
            return;
        }
        QCOMPARE(filesIn(m_folder), files);
        QVERIFY2(rowNames().contains(warned), qPrintable(rowNames().join(',')));
        QVERIFY(near(colourOf(m_folder + warned), Qt::green));
        // The whole text is compared, so the warning has to list this one page and nothing else.
        QCOMPARE(m_told.first(), IUserFile::notSyncedMessage({m_folder + warned}));
    }

    // The history keeps a bounded number of changes and bytes: the oldest changes go with their
    // copies, the newer ones still undo.
    void historyIsBounded()
    {
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        setUpList(m_root.filePath("bounded/"), {"IMG-2604.jpeg", "other.png"}, {"IMG-2604.jpeg"});
        checkByHand();
        IPageHistory *history = page()->pageHistory();
        history->setLimits(2, IPageHistory::DefaultMaxBytes);
        m_chosen = QStringList{m_root.filePath("in/b.jpg")};
        for (int i = 0; i < 3; ++i)
            click(3);
        // The page, other.png and three inserted pages. With a limit of 2, the history has already
        // let go of the first insertion.
        QCOMPARE(filesIn(m_folder).size(), 5);
        QCOMPARE(history->count(), 2);
        // Each kept change has one folder on disk, so a dropped change must take its folder with
        // it.
        QCOMPARE(QDir(history->folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
        clickTop(10);
        clickTop(10);
        // Two undos remove the second and third insertion. The files left are the page, other.png
        // and the first insertion: 5 - 2 = 3.
        QVERIFY(!page()->topBar()->button(10)->isEnabled());
        // The first insertion can no longer be undone: its page stays.
        QCOMPARE(filesIn(m_folder).size(), 3);
        clickTop(11);
        clickTop(11);
        QCOMPARE(filesIn(m_folder).size(), 5);

        // By bytes: only the newest change fits.
        history->setLimits(IPageHistory::DefaultMaxSteps, 1);
        // A limit of 1 byte still leaves one change, so the newest one stays even when the limit
        // is that small.
        QCOMPARE(history->count(), 1);
        QCOMPARE(QDir(history->folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        // The history belongs to the page that all tests share, so the default limits have to be
        // put back.
        history->setLimits(IPageHistory::DefaultMaxSteps, IPageHistory::DefaultMaxBytes);
        clickTop(10);
        QVERIFY(!page()->topBar()->button(10)->isEnabled());
        // Only the third insertion is still in the history, so a single undo takes the folder from
        // 5 files to 4.
        QCOMPARE(filesIn(m_folder).size(), 4);
        QVERIFY(m_told.isEmpty());
    }

    // A spread's undo whose second page fails and whose first page cannot be put back either:
    // the message says which page changed and where its former file is kept.
    void failedRollbackIsTold()
    {
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        setUpList(m_root.filePath("rollback/"), {"IMG-2604-l.jpeg", "IMG-2604-r.jpeg", "other.png"},
                  {"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"});
        checkByHand();
        const QMap<QString, QByteArray> original = contentsOf(m_folder);
        // Both pages get c.jpeg and so keep their names. A page's state can then be told only from
        // its bytes, which are compared below.
        m_chosen = QStringList{m_root.filePath("in/c.jpeg"), m_root.filePath("in/c.jpeg")};
        click(2);
        QCOMPARE(currentEntry(), (QStringList{"IMG-2604-l.jpeg", "IMG-2604-r.jpeg"}));
        const QMap<QString, QByteArray> replaced = contentsOf(m_folder);
        QVERIFY(replaced != original);

        const IUserFile::SyncFn sync = IUserFile::s_sync;
        // The first sync belongs to the left page going back, the second to the right page, which
        // fails, and the third to putting the left page's new file in place again, which fails
        // too.
        g_failFromSecondUnder = m_folder;
        g_filesSyncedUnder = 0;
        IUserFile::s_sync = &failingFromSecondSync;
        clickTop(10);
        IUserFile::s_sync = sync;
        QCOMPARE(m_told.size(), 1);
        const QString told = m_told.first();
        QVERIFY2(told.contains(m_folder + "IMG-2604-l.jpeg"), qPrintable(told));
        // The left page is back as it was, the right page still the new one.
        QCOMPARE(bytesOf(m_folder + "IMG-2604-l.jpeg"), original.value("IMG-2604-l.jpeg"));
        QCOMPARE(bytesOf(m_folder + "IMG-2604-r.jpeg"), replaced.value("IMG-2604-r.jpeg"));
        // The left page's new file is kept where unsaved scans are, and named.
        const QString unsaved = IDataPath(QStringLiteral("unsaved"));
        // The message gives the kept file's path on a line of its own, which makes it possible to
        // find it by the folder it starts with.
        const QStringList lines = told.split('\n');
        const auto keptLine = std::find_if(lines.begin(), lines.end(),
                                           [&](const QString &line) { return line.startsWith(unsaved); });
        QVERIFY2(keptLine != lines.end(), qPrintable(told));
        QCOMPARE(bytesOf(*keptLine), replaced.value("IMG-2604-l.jpeg"));
        // The kept file lies in the program's data folder and not under m_root, so the temporary
        // folder does not clean it up.
        QFile::remove(*keptLine);
        m_told.clear();
        // Undo remains possible from the mixed state: the left page is already back, and this
        // second try brings back the right one.
        clickTop(10);
        QCOMPARE(contentsOf(m_folder), original);
    }

    // Folders of page history left by runs that ended without removing them (a crash) go when a
    // history starts; a run still holding its lock keeps its folder.
    void endedRunsGoAtStart()
    {
        const QString root = IDataPath(QStringLiteral("page-history"));
        // Writes one kept page in the history's layout: a folder for the run, a numbered folder
        // for the change, then "before" and the file.
        const auto make = [](const QString &path) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept page");
        };
        // Three earlier runs: the first has no lock, the second gets the lock of an ended process
        // and the third a lock that is really held. Only the third may survive.
        make(root + "/20240101-000000-1/1/before/IMG-1.jpg");
        make(root + "/20240101-000000-2/1/before/IMG-2.jpg");
        make(root + "/20240101-000000-3/1/before/IMG-3.jpg");
        // A lock left by a process that is gone.
        {
            // A real lock file is made first and its lines are copied, so that everything but the
            // process id is in the form QLockFile writes.
            QLockFile probe(root + "/probe.lock");
            QVERIFY(probe.tryLock(0));
            QFile file(root + "/probe.lock");
            QVERIFY(file.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = file.readAll().split('\n');
            QProcess gone;
            gone.start(QStringLiteral("true"), QStringList());
            QVERIFY(gone.waitForStarted());
            // The id is read while the QProcess object still has it, since processId() returns 0
            // once the end has been noticed. Waiting for the end afterwards makes sure that the id
            // belongs to a finished process.
            lines[0] = QByteArray::number(gone.processId());
            QVERIFY(gone.waitForFinished());
            QFile dead(root + "/20240101-000000-2/run.lock");
            QVERIFY(dead.open(QIODevice::WriteOnly));
            dead.write(lines.join('\n'));
        }
        // This lock is held by the test's own process, so it counts as that of a live run until
        // unlock() is called below.
        QLockFile running(root + "/20240101-000000-3/run.lock");
        QVERIFY(running.tryLock(0));
        // This run's own history holds a change.
        IPageHistory *history = page()->pageHistory();
        // The shared history is given a change of its own, so the test also shows that starting a
        // second history in the same process does not remove the first one's folder.
        const QString kept = history->keep({m_root.filePath("in/a.png")});
        QVERIFY(!kept.isEmpty());

        // Constructing the history is what triggers the clean-up, so the checks follow directly.
        IPageHistory next(list());
        QVERIFY(!QFileInfo::exists(root + "/20240101-000000-1"));
        QVERIFY(!QFileInfo::exists(root + "/20240101-000000-2"));
        QVERIFY(QFileInfo::exists(root + "/20240101-000000-3/1/before/IMG-3.jpg"));
        QVERIFY(QFileInfo::exists(kept + "/before/a.png"));
        // The change was never applied to the list, so it is discarded here and does not stay
        // behind for later tests.
        history->discard(kept);
        // The lock file lies inside the folder that is deleted next, so the lock is released
        // first.
        running.unlock();
        QDir(root + "/20240101-000000-3").removeRecursively();
    }

    // Undo never writes over a file that took the old page's name meanwhile: it says so, changes
    // nothing and stays possible.
    void undoKeepsAFileThatTookTheName()
    {
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        setUpList(m_root.filePath("taken/"), {"IMG-2604.jpeg", "other.png"}, {"IMG-2604.jpeg"});
        checkByHand();
        m_chosen = QStringList{m_root.filePath("in/a.png")};
        click(2);
        QCOMPARE(currentEntry(), (QStringList{"IMG-2604.png", ""}));
        // The replacement turned the page into IMG-2604.png and freed its old name. A new magenta
        // file now takes that name, exactly where undo has to write.
        writePicture(m_folder + "IMG-2604.jpeg", Qt::magenta);
        const QMap<QString, QByteArray> before = contentsOf(m_folder);
        clickTop(10);
        QCOMPARE(m_told.size(), 1);
        QVERIFY2(m_told.first().contains(m_folder + "IMG-2604.jpeg"), qPrintable(m_told.first()));
        // Neither the magenta file nor the .png page may have changed, so undo has to notice the
        // clash before it touches anything.
        QCOMPARE(contentsOf(m_folder), before);
        QCOMPARE(currentEntry(), (QStringList{"IMG-2604.png", ""}));
        QVERIFY(page()->topBar()->button(10)->isEnabled());
        // With the name free again, the same undo goes through and brings back the blue page.
        QVERIFY(QFile::remove(m_folder + "IMG-2604.jpeg"));
        clickTop(10);
        QCOMPARE(currentEntry(), (QStringList{"IMG-2604.jpeg", ""}));
        QVERIFY(near(colourOf(m_folder + "IMG-2604.jpeg"), Qt::blue));
    }
};

int main(int argc, char **argv)
{
    // The tests need a running IApplication with its main frame, so the test object is built by a
    // factory that receives the application.
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIFilesWidget>(app); });
}

#include "tst_ifileswidget.moc"
