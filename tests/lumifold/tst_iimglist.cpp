// The thumbnail list and its items: insertion and current-entry signals, checking pages,
// removal (files deleted only for checked pages), page pairs, the book filter, opening on
// double click, and renaming in place.
#include <QLabel>
#include <QRadioButton>
#include <QtTest>
#include <QSpacerItem>
#include <QBoxLayout>
#include <QScrollBar>

#include "customui/iiineedit.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "iglobals.h"

namespace {
// A plain picture whose colour serves as its identity: reading one thumbnail pixel later tells
// which picture an entry holds.
QImage picture(QColor c)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The data is PNG whatever the suffix says, so an "a.jpg" made here holds PNG bytes. The tests
// that use it care about existence, names and bytes, not about the format.
QString writeFile(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    picture(Qt::gray).save(path, "PNG");
    return path;
}

// Puts an environment variable back when the scope ends, including when a failed check returns
// early. The flag is needed because qgetenv gives an empty array both for an unset variable and
// for one set to nothing.
struct EnvGuard {
    QByteArray name, value;
    bool set;
    explicit EnvGuard(const char *n) : name(n), value(qgetenv(n)), set(qEnvironmentVariableIsSet(n)) {}
    ~EnvGuard() { set ? qputenv(name, value) : qunsetenv(name); }
};
} // namespace

// The lists are local to the slot that uses them, so only global variables, files and the
// environment could carry over from one slot to another.
class TestIImgList : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so a scale
    // factor or file rule set by one case does not reach the next.
    void init()
    {
        IGSQUARERATE = 1.0;
        g_page_token = 0;
        g_file_rule = 0;
    }

    void insertionMakesFirstEntryCurrent_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("currentImgSignals");
        QTest::newRow("document workspace") << 0 << 1;
        QTest::newRow("scanner page") << 3 << 0;
    }
    void insertionMakesFirstEntryCurrent()
    {
        QFETCH(int, mode);
        QFETCH(int, currentImgSignals);
        // The braces matter: with parentheses this line would declare a function taking a
        // parameter called mode instead of creating a list.
        IImgList list{IImgList::IMODE(mode)};
        QSignalSpy current(&list, &IImgList::sgCurrentImg);
        QSignalSpy hasItem(&list, &IImgList::sgHasItem);
        list.insertItemx(picture(Qt::red), "/x/a-l.jpg", picture(Qt::blue), "/x/a-r.jpg");
        list.insertItemx(picture(Qt::red), "/x/b.jpg");
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.currentRow(), 0);
        QCOMPARE(current.count(), currentImgSignals);
        if (currentImgSignals)
            QCOMPARE(current.at(0), (QList<QVariant>{"/x/a-l.jpg", "/x/a-r.jpg"}));
        // Two insertions give one signal, because only the first changes the list from empty to
        // filled.
        QCOMPARE(hasItem.count(), 1);
        QCOMPARE(hasItem.at(0).at(0).toBool(), true);
        QCOMPARE(list.currentThumbnailPath(),
                 mode == 3 ? QStringList() : QStringList({"/x/a-l.jpg", "/x/a-r.jpg"}));
        QCOMPARE(list.maximumWidth(), mode == 3 ? 180 : 200);
        QCOMPARE(list.item(1)->sizeHint(), mode == 3 ? QSize(180, 135) : QSize(200, 120));
        // isVisibleTo asks whether the indicator would show if its item did, so it works although
        // the list itself is never shown.
        QCOMPARE(list.listItem(0)->indicator()->isVisibleTo(list.listItem(0)), mode != 3);

        // replacing needs a recorded current entry, which the scanner page never has
        list.replaceCurrentItemx(picture(Qt::green), "/x/c.jpg");
        QCOMPARE(list.getAllPath(false).at(0).at(0), mode == 3 ? QString("/x/a-l.jpg") : QString("/x/c.jpg"));
    }

    void fixedFileNameRefreshesLastEntry()
    {
        // With these two values a second scan to the same path refreshes the last entry: the list
        // stays at one row and its thumbnail turns from red to blue.
        g_page_token = 1;
        g_file_rule = 3;
        IImgList list(IImgList::IMODE_3);
        list.insertItemx(picture(Qt::red), "/x/scan.jpg");
        list.insertItemx(picture(Qt::blue), "/x/scan.jpg");
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.listItem(0)->thumbnail().pixelColor(0, 0), QColor(Qt::blue));
    }

    void clearingForgetsCurrentEntry()
    {
        IImgList list;
        list.insertItemx(picture(Qt::red), "/x/a.jpg");
        // The spies are made after the insertion, so index 0 is the signal sent by clear() itself.
        QSignalSpy hasSelect(&list, &IImgList::sgHasSelect);
        QSignalSpy hasItem(&list, &IImgList::sgHasItem);
        list.clear();
        QCOMPARE(hasSelect.count(), 1);
        QCOMPARE(hasSelect.at(0).at(0).toBool(), false);
        QCOMPARE(hasItem.at(0).at(0).toBool(), false);
        QVERIFY(list.currentThumbnailPath().isEmpty());
        QSignalSpy current(&list, &IImgList::sgCurrentImg);
        // No entry is current after clearing, so replacing must do nothing. A remembered pointer
        // to the removed item would show up here as a signal or a crash.
        list.replaceCurrentItemx(picture(Qt::green), "/x/c.jpg");
        QCOMPARE(current.count(), 0);
    }

    void checkingPages()
    {
        IImgList list;
        list.insertItemx(picture(Qt::red), "/x/1-l.jpg", picture(Qt::blue), "/x/1-r.jpg");
        list.insertItemx(picture(Qt::red), "/x/2.jpg");
        QSignalSpy hasSelect(&list, &IImgList::sgHasSelect);

        list.setSelectAll(true);
        QCOMPARE(list.selectCount(), 2);
        // The same argument has the opposite effect the second time: with every entry already
        // checked, select all unchecks them, so the count goes from 2 to 0.
        list.setSelectAll(true);
        QCOMPARE(list.selectCount(), 0);
        QCOMPARE(hasSelect.count(), 2);
        QCOMPARE(hasSelect.at(0).at(0).toBool(), true);
        QCOMPARE(hasSelect.at(1).at(0).toBool(), false);

        list.setSelectLeft(true); // left pages of spreads only
        // selectType() is 0 for unchecked, 1 for the whole item, 2 for the left page and 3 for the
        // right page. The single page at row 1 has no left half to check and stays at 0.
        QCOMPARE(list.listItem(0)->selectType(), 2);
        QCOMPARE(list.listItem(1)->selectType(), 0);
        // With one page checked its path takes the first place and the second is an empty string,
        // whichever side it came from.
        QCOMPARE(list.getAllPath(true), (QList<QStringList>{{"/x/1-l.jpg", ""}}));
        // Checking the right page replaces the left choice instead of adding to it, so the type
        // becomes 3 and not 1.
        list.setSelectRight(true);
        QCOMPARE(list.listItem(0)->selectType(), 3);
        QCOMPARE(list.getAllPath(true), (QList<QStringList>{{"/x/1-r.jpg", ""}}));
        list.setSelectRight(true); // toggled off
        QCOMPARE(list.selectCount(), 0);
        QVERIFY(list.getAllPath(true).isEmpty());

        // every item with one page checked counts as all checked, so select all unchecks
        delete list.takeItem(1);
        list.setSelectLeft(true);
        list.setSelectAll(true);
        QCOMPARE(list.selectCount(), 0);

        // a click on the indicator checks the whole item and reports it
        list.listItem(0)->indicator()->click();
        QCOMPARE(list.listItem(0)->selectType(), 1);
        QCOMPARE(hasSelect.last().at(0).toBool(), true);
        QCOMPARE(list.getAllPath(true), (QList<QStringList>{{"/x/1-l.jpg", "/x/1-r.jpg"}}));
    }

    // A click on the indicator checks an unchecked item whole; a click on a checked one, whole or
    // one page of it, unchecks it, and the list reports whether anything stays checked.
    void indicatorClickToggles_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("checkedAfter");
        QTest::newRow("unchecked_checks_whole") << 0 << true;
        QTest::newRow("whole_unchecks") << 1 << false;
        QTest::newRow("left_page_unchecks") << 2 << false;
        QTest::newRow("right_page_unchecks") << 3 << false;
    }
    // Each row starts from one of the four check states, clicks once, and then compares the
    // indicator, the item's type, both signals, the path list and the frames, which must agree
    // with one another.
    void indicatorClickToggles()
    {
        QFETCH(int, before);
        QFETCH(bool, checkedAfter);
        IImgList list;
        list.insertItemx(picture(Qt::red), "/x/1-l.jpg", picture(Qt::blue), "/x/1-r.jpg");
        IImgListItem *item = list.listItem(0);
        // The position in this array is the selectType() that the function produces, so the row's
        // "before" value picks its own setup.
        const std::function<void(bool)> set[] = {[item](bool) { item->setSelect(false); },
                                                  [item](bool on) { item->setSelect(on); },
                                                  [item](bool on) { item->setSelectLeft(on); },
                                                  [item](bool on) { item->setSelectRight(on); }};
        set[before](true);
        // Both spies start after the setup, so a count of 1 means that the click alone sent
        // exactly one signal, with no extra one from an intermediate state.
        QSignalSpy changes(item, &IImgListItem::sgSelectChange);
        QSignalSpy hasSelect(&list, &IImgList::sgHasSelect);
        item->indicator()->click();
        QCOMPARE(item->indicator()->isChecked(), checkedAfter);
        QCOMPARE(item->selectType(), checkedAfter ? 1 : 0);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.last().at(0).toBool(), checkedAfter);
        QCOMPARE(hasSelect.count(), 1);
        QCOMPARE(hasSelect.last().at(0).toBool(), checkedAfter);
        QCOMPARE(list.getAllPath(true).size(), checkedAfter ? 1 : 0);
        // the orange frame follows
        QCOMPARE(item->pictureLabel()->styleSheet().contains("solid"), checkedAfter);
        QCOMPARE(item->pictureLabel2()->styleSheet().contains("solid"), checkedAfter);
    }

    // Margins and spacings follow the UI scale factor like every other length.
    void itemLengthsFollowScaleFactor_data()
    {
        QTest::addColumn<double>("rate");
        QTest::newRow("rate_1") << 1.0;
        QTest::newRow("rate_1_5") << 1.5;
        QTest::newRow("rate_2") << 2.0;
    }
    void itemLengthsFollowScaleFactor()
    {
        QFETCH(double, rate);
        // The factor has to be set before the list and its items are built, since the sizes
        // checked below are read without any later update.
        IGSQUARERATE = rate;
        IImgList list;
        list.insertItemx(picture(Qt::red), "/x/1-l.jpg", picture(Qt::blue), "/x/1-r.jpg");
        IImgListItem *item = list.listItem(0);
        // Lengths are cut to whole pixels, not rounded: at 1.5 a margin of 15 becomes 22 and one
        // of 5 becomes 7.
        auto scaled = [rate](int v) { return int(v * rate); };
        QCOMPARE(item->size(), QSize(scaled(200), scaled(120)));

        auto *row = qobject_cast<QBoxLayout *>(item->layout());
        QVERIFY(row);
        QCOMPARE(row->contentsMargins(), QMargins(scaled(15), scaled(5), scaled(15), scaled(5)));
        // Spacings are inserted as spacer items, so they are gathered by walking the layout:
        // widths from the row itself, heights from the columns nested in it. Items that are not
        // spacers or layouts give null and are passed over.
        QList<int> rowSpacings, columnSpacings;
        for (int i = 0; i < row->count(); ++i) {
            if (QSpacerItem *s = row->itemAt(i)->spacerItem())
                rowSpacings << s->sizeHint().width();
            if (QLayout *column = row->itemAt(i)->layout())
                for (int j = 0; j < column->count(); ++j)
                    if (QSpacerItem *s = column->itemAt(j)->spacerItem())
                        columnSpacings << s->sizeHint().height();
        }
        QCOMPARE(rowSpacings, (QList<int>{scaled(10), scaled(10)}));
        QCOMPARE(columnSpacings, (QList<int>{scaled(5), scaled(5)}));
    }

    // Follows one list through two deletions: first one half of a spread, then everything that is
    // left. Real files are used so that the disk can be compared with the list.
    void deletingCheckedLeftPageKeepsRightPage()
    {
        QTemporaryDir dir;
        const QString a = writeFile(dir, "a.png"), l = writeFile(dir, "b-l.png"), r = writeFile(dir, "b-r.png"),
                      c = writeFile(dir, "c.png");
        IImgList list;
        list.insertItemx(picture(Qt::red), a);
        list.insertItemx(picture(Qt::red), l, picture(Qt::blue), r);
        list.insertItemx(picture(Qt::red), c);
        // Only the spread has a left page, so a and c stay unchecked and must survive the first
        // deletion.
        list.setSelectLeft(true);
        QSignalSpy hasSelect(&list, &IImgList::sgHasSelect);
        QSignalSpy hasItem(&list, &IImgList::sgHasItem);
        list.deleteSelect(false);

        QVERIFY(!QFile::exists(l));
        QVERIFY(QFile::exists(a) && QFile::exists(r) && QFile::exists(c));
        // The right page moves into the first place of its entry, which keeps its row between a
        // and c. Its blue picture has to move along with the path, as the next check shows.
        QCOMPARE(list.getAllPath(false), (QList<QStringList>{{a, ""}, {r, ""}, {c, ""}}));
        QCOMPARE(list.listItem(1)->thumbnail().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(list.selectCount(), 0);
        // The deletion leaves nothing checked, and this is reported once.
        QCOMPARE(hasSelect.count(), 1);
        QCOMPARE(hasSelect.at(0).at(0).toBool(), false);
        QCOMPARE(hasItem.count(), 1);

        // everything checked: the list empties, the files of checked pages go
        list.setSelectAll(true);
        // The former spread is now a single page, so this round removes three entries with one
        // file each.
        list.deleteSelect(false);
        QCOMPARE(list.count(), 0);
        QVERIFY(!QFile::exists(a) && !QFile::exists(r) && !QFile::exists(c));
        QCOMPARE(hasItem.last().at(0).toBool(), false);
        QVERIFY(list.currentThumbnailPath().isEmpty());
    }

    // The counterpart of deleteSelect: here both pages are checked as well, yet emptying the list
    // leaves their files on disk.
    void deleteAllNeverDeletesFiles()
    {
        QTemporaryDir dir;
        const QString a = writeFile(dir, "a.png"), b = writeFile(dir, "b.png");
        IImgList list;
        list.insertItemx(picture(Qt::red), a, picture(Qt::red), b);
        list.setSelectAll(true);
        list.deleteAll(false);
        QCOMPARE(list.count(), 0);
        QVERIFY(QFile::exists(a) && QFile::exists(b));
        QVERIFY(list.currentThumbnailPath().isEmpty());
    }

    // A book page has -l or -r at the very end of its base name, with at most a number in brackets
    // after it. The negative rows put the same letters in a folder, inside a word, or before
    // brackets without a number.
    void bookFilter_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("book");
        QTest::newRow("left page") << "/s/p1-l.jpg" << true;
        QTest::newRow("right page") << "/s/p1-r.tif" << true;
        // a second scan of the same number gets a clash counter and stays a book page
        QTest::newRow("left page with counter") << "/s/p1-l(1).jpeg" << true;
        QTest::newRow("right page with counter") << "/s/p1-r(2).jpeg" << true;
        QTest::newRow("plain page with counter") << "/s/page(1).jpeg" << false;
        QTest::newRow("not a counter") << "/s/p1-l(x).jpeg" << false;
        QTest::newRow("dash-l folder") << "/s/my-records/page.jpg" << false;
        QTest::newRow("dash-l inside name") << "/s/x-large.jpg" << false;
        QTest::newRow("plain") << "/s/page.jpg" << false;
    }
    void bookFilter()
    {
        QFETCH(QString, path);
        QFETCH(bool, book);
        IImgList list;
        // The first entry becomes the current one and is not a book page, so the filter is bound
        // to hide the current entry.
        list.insertItemx(picture(Qt::red), "/s/plain.jpg");
        list.insertItemx(picture(Qt::red), path);
        QCOMPARE(list.listItem(1)->isBookImage(), book);
        list.hideNotBookImage(true);
        QVERIFY(list.item(0)->isHidden());
        QCOMPARE(list.item(1)->isHidden(), !book);
        // When the current entry gets hidden, the next visible one takes over. If the filter hides
        // everything there is nowhere to go, and the row stays 0.
        QCOMPARE(list.currentRow(), book ? 1 : 0);
        QCOMPARE(list.getAllPath(false).size(), 2); // hidden entries still count
        list.hideNotBookImage(false);
        QVERIFY(!list.item(0)->isHidden() && !list.item(1)->isHidden());
    }

    // The opener on PATH is a stand-in script that records its arguments: nothing is launched.
    void doubleClickOpensBothPages()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("opened.txt");
        QFile script(dir.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Appends its first argument as one line for each call, so the log collects the calls of
        // several processes. arg() replaces only numbered markers, which leaves the %s for the
        // shell's printf.
        script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(log).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // Must be created before PATH is changed, because it stores the value it will restore.
        EnvGuard pathVar("PATH");
        // The temporary folder goes first so that its script is found before an installed opener;
        // the rest of PATH stays usable.
        qputenv("PATH", (dir.path() + ":" + qgetenv("PATH")).toUtf8());

        IImgList list;
        list.insertItemx(picture(Qt::red), dir.filePath("p-l.jpg"), picture(Qt::red), dir.filePath("p-r.jpg"));
        list.insertItemx(picture(Qt::red), dir.filePath("q.jpg"));
        // Emitting the signal directly stands for the double click, so the list needs neither to
        // be shown nor to receive mouse events.
        emit list.itemDoubleClicked(list.item(0));
        emit list.itemDoubleClicked(list.item(1));
        QStringList opened;
        // The opener runs in separate processes, so the log is polled for up to five seconds.
        // Three lines are due: two for the spread and one for the single page.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     QFile f(log);
                                     if (!f.open(QIODevice::ReadOnly))
                                         return false;
                                     opened = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
                                     return opened.size() == 3;
                                 }()),
                                 5000);
        QStringList files;
        for (const QString &url : opened)
            files << QUrl(url).toLocalFile();
        // The processes may finish in any order, so only the set of files is compared.
        files.sort();
        QCOMPARE(files, (QStringList{dir.filePath("p-l.jpg"), dir.filePath("p-r.jpg"), dir.filePath("q.jpg")}));
    }

    void savedPicturesNeverOverwriteEachOther()
    {
        QTemporaryDir dir;
        const QString saved = g_photo_savepath;
        // Entries inserted without a path are saved into this folder. The global is put back right
        // after the insertions, before any check can leave the function.
        g_photo_savepath = dir.path() + "/";
        IImgList list;
        for (int i = 0; i < 3; ++i)
            list.insertItemx(picture(QColor(i * 100, 0, 0)));
        g_photo_savepath = saved;
        const QStringList paths = list.getAllThumbnailPath(false);
        // A set drops duplicates, so its size is 3 only when the three pictures, inserted without
        // a pause, received different names.
        QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), 3);
        for (const QString &p : paths)
            QVERIFY2(QFile::exists(p), qPrintable(p));
        // Exactly three files also rules out stray copies beside the listed ones.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    }

    void renameInPlace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        // The entry keeps its own extension: typing "b.png" for a.jpg gives b.jpg, not b.png or
        // b.png.jpg.
        QTest::newRow("typed suffix dropped") << "b.png" << "b.jpg";
        QTest::newRow("blanks trimmed") << "  b  " << "b.jpg";
        QTest::newRow("clash keeps old") << "taken" << "a.jpg";
        QTest::newRow("empty keeps old") << "   " << "a.jpg";
        QTest::newRow("folder escape refused") << "../b" << "a.jpg";
        QTest::newRow("subfolder refused") << "sub/b" << "a.jpg";
        QTest::newRow("dot-dot refused") << "..." << "a.jpg";
    }
    void renameInPlace()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QTemporaryDir dir;
        // The folder really exists, so a move to "sub/b" could succeed on disk; the name itself
        // has to be refused.
        QDir(dir.path()).mkdir("sub");
        const QString a = writeFile(dir, "a.jpg");
        const QString taken = writeFile(dir, "taken.jpg");
        // The content is kept from before the rename, to prove at the end that a clash did not
        // overwrite the other file.
        const QByteArray takenBytes = [&] { QFile f(taken); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        IImgList list;
        list.insertItemx(picture(Qt::red), a);
        IImgListItem *item = list.listItem(0);
        IIineEdit *edit = item->nameEdit();
        QVERIFY(edit->isReadOnly());
        // Ending a rename that was never started must leave both the path and the file alone.
        edit->endRename(); // not renaming: nothing happens
        QCOMPARE(item->filePath(), a);

        item->doRename();
        QVERIFY(!edit->isReadOnly());
        edit->setText(typed);
        edit->endRename();
        QVERIFY(edit->isReadOnly());
        const QString expected = dir.filePath(result);
        QCOMPARE(item->filePath(), expected);
        QCOMPARE(list.getAllPath(false).at(0).at(0), expected);
        QVERIFY(QFile::exists(expected));
        // Still two files: a rename moves the file and leaves no copy, and a refused one creates
        // nothing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QVERIFY(QDir(dir.filePath("sub")).isEmpty());
        QFile t(taken);
        QVERIFY(t.open(QIODevice::ReadOnly));
        QCOMPARE(t.readAll(), takenBytes);
        QCOMPARE(edit->toolTip(), result);
    }

    // A name too long for its field keeps what tells pages apart (its number, insert number and
    // page mark): the extension goes first, then the words before the number; then that is shown
    // smaller, and only at the smallest size does the start of the number go. The two names of a
    // spread take the same step and size. The whole name is in the tooltip.
    void longNamesKeepWhatTellsPagesApart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("room"); // the field is as wide as this text at 10 points
        QTest::addColumn<QString>("shown"); // "…x": ends with x after an ellipsis
        QTest::addColumn<bool>("smaller");
        QTest::newRow("fits") << "IMG-2604.jpeg" << "" << "IMG-2604.jpeg" << "IMG-2604.jpeg" << false;
        QTest::newRow("extension_goes") << "IMG-2604-i0-l.jpeg" << "" << "IMG-2604-i0-l" << "IMG-2604-i0-l" << false;
        QTest::newRow("prefix_goes") << "IMG-2604-i1-r.jpeg" << "" << "2604-i1-r" << "2604-i1-r" << false;
        // The room is one letter short of "2607-l" at 10 points, so the text shrinks instead of
        // losing its page mark.
        QTest::newRow("spread_number_and_mark_smaller") << "IMG-2607-l.jpeg" << "IMG-2607-r.jpeg" << "2607-"
                                                       << "2607-l" << true;
        QTest::newRow("number_start_goes_last") << "IMG-2605120931-l.jpg" << "" << "…0931-l" << "…931-l" << true;
        // Both rows have the same room. The extension is given up before the digits, so page 1 and
        // page 10 can still be told apart.
        QTest::newRow("page1") << "page1.jpg" << "" << "page10" << "page1" << false;
        QTest::newRow("page10") << "page10.jpg" << "" << "page10" << "page10" << false;
        QTest::newRow("no_number") << "scannedpagenumberten.jpeg" << "" << "…numberten" << "…ten" << true;
        // The left name fits whole, its partner does not: both lose the extension.
        QTest::newRow("spread_same_form") << "IMG-7-l.jpg" << "IMG-7-r.jpeg" << "IMG-7-l.jpg" << "IMG-7-l" << false;
    }
    // Calls shownName() directly with a font and a width, so no widget or layout is involved.
    void longNamesKeepWhatTellsPagesApart()
    {
        QFETCH(QString, name);
        QFETCH(QString, partner);
        QFETCH(QString, room);
        QFETCH(QString, shown);
        QFETCH(bool, smaller);
        const QFont font(QStringLiteral("Arial"), 10);
        // The room is measured in the same font that is passed on, so the table does not depend on
        // the pixel widths of whichever font the system supplies.
        const int width = QFontMetrics(font).horizontalAdvance(room);
        const IIineEdit::ShownName result = IIineEdit::shownName(name, font, width, partner);
        QFont used = font;
        used.setPointSizeF(result.pointSize);
        // The text has to fit at the size that was chosen for it, so it is measured again in that
        // size.
        QVERIFY(QFontMetrics(used).horizontalAdvance(result.text) <= width);
        QCOMPARE(result.pointSize < 10, smaller);
        QVERIFY(result.pointSize >= 7);
        // How many characters survive a cut depends on the font. Such rows therefore fix only the
        // ellipsis and the ending: "…931-l" accepts any result that starts with an ellipsis and
        // ends in "931-l".
        if (shown.startsWith(QChar(0x2026)))
            QVERIFY2(result.text.startsWith(QChar(0x2026)) && result.text.endsWith(shown.mid(1)), qPrintable(result.text));
        else
            QCOMPARE(result.text, shown);
        if (!partner.isEmpty()) {
            // Asks again with the two names swapped. Both sides must come to the same size and the
            // same text length, or the halves of a spread would look unlike.
            const IIineEdit::ShownName other = IIineEdit::shownName(partner, font, width, name);
            QCOMPARE(other.pointSize, result.pointSize);
            QCOMPARE(other.text.size(), result.text.size());
        }
    }

    // In the list, laid out: the two names of a spread differ, each whole in its tooltip.
    void spreadNamesStayApart()
    {
        IImgList list;
        const QString left = "/x/IMG-2605120931-l.jpg", right = "/x/IMG-2605120931-r.jpg";
        list.insertItemx(picture(Qt::red), left, picture(Qt::blue), right);
        list.show();
        // The names are fitted to the real width of their fields, which is settled only once the
        // window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        IImgListItem *item = list.listItem(0);
        const QString first = item->nameEdit()->text(), second = item->nameEdit2()->text();
        QVERIFY2(first.endsWith("-l") && second.endsWith("-r"), qPrintable(first + " " + second));
        QCOMPARE(first.size(), second.size());
        QCOMPARE(item->nameEdit()->font(), item->nameEdit2()->font());
        QCOMPARE(item->nameEdit()->toolTip(), QString("IMG-2605120931-l.jpg"));
        QCOMPARE(item->nameEdit2()->toolTip(), QString("IMG-2605120931-r.jpg"));
        // The path must not be derived from the shortened text on screen, or files could no longer
        // be found.
        QCOMPARE(item->filePath(), left);
        QCOMPARE(item->filePath2(), right);
        // A rename starts from the whole name.
        item->nameEdit()->doRename();
        QCOMPARE(item->nameEdit()->text(), QString("IMG-2605120931-l.jpg"));
    }

    // Filling the document list keeps its current (first) page in view; the scanner's list
    // follows its newest scan.
    void appendingKeepsTheCurrentPageInView_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("document_list") << 0 << false;
        QTest::newRow("scanner_list") << 3 << true;
    }
    void appendingKeepsTheCurrentPageInView()
    {
        QFETCH(int, mode);
        QFETCH(bool, atEnd);
        IImgList list{IImgList::IMODE(mode)};
        // Twelve entries of 120 or 135 pixels need at least 1440 pixels, far more than this
        // height, so there is something to scroll.
        list.resize(list.width(), 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        for (int i = 0; i < 12; ++i) {
            list.insertItemx(picture(Qt::red), QString("/x/p%1.jpg").arg(i));
            // Lets layout and any delayed scrolling run after each page, as happens when pages
            // arrive one by one.
            QApplication::processEvents();
        }
        QScrollBar *bar = list.verticalScrollBar();
        // Without a scroll range the maximum would be 0 and both rows would pass whatever the list
        // did.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), atEnd ? bar->maximum() : 0);
        if (!atEnd)
            QVERIFY(list.viewport()->rect().contains(list.visualItemRect(list.currentItem())));
    }

    void nameKeepsInnerDots()
    {
        IIineEdit edit("/x/scan.2024.jpg");
        QCOMPARE(edit.text(), QString("scan.2024.jpg"));
        // Only the last suffix is cut off: "scan.2024.jpg" gives "scan.2024", not "scan".
        QCOMPARE(edit.fileName(), QString("scan.2024"));
        QCOMPARE(edit.filePath(), QString("/x/scan.2024.jpg"));
    }
};

// The tests create widgets, which need a QApplication; this macro supplies one together with
// main(). The moc output is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestIImgList)
#include "tst_iimglist.moc"
