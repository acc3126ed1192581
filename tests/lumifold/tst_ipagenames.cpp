// The names of a document's page files: the one order of a folder's pages, which the folder
// walk, the page-pair bar, PDF export and print all follow, and the names of inserted pages.
#include <QtTest>

#include <algorithm>

#include "iimagetansformthread.h"
#include "ipagenames.h"

class TestIPageNames : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void order_data()
    {
        QTest::addColumn<QStringList>("expected"); // listed in this order whatever order they come in
        QTest::newRow("numbers_without_leading_zeros")
            << QStringList{"page1.png", "page2.png", "page3.png", "page9.png", "page10.png", "page11.png",
                           "page19.png", "page20.png"};
        QTest::newRow("case_ignored") << QStringList{"PAGE1.png", "page2.png", "Page10.png"};
        QTest::newRow("numbers_after_a_hyphen") << QStringList{"IMG-1.jpg", "IMG-2.jpg", "IMG-10.jpg"};
        QTest::newRow("prefix_then_number") << QStringList{"A-3.png", "A-20.png", "B-1.png"};
        QTest::newRow("spread") << QStringList{"IMG-7-l.jpg", "IMG-7-r.jpg", "IMG-8.jpg"};
        // Each inserted spread after the page it was inserted at, its two pages together.
        QTest::newRow("inserted_spreads")
            << QStringList{"IMG-2605-l.jpeg", "IMG-2605-r.jpeg", "IMG-2605-i0-l.jpeg", "IMG-2605-i0-r.jpeg",
                           "IMG-2605-i1-l.jpeg", "IMG-2605-i1-r.jpeg", "IMG-2606.jpeg"};
        QTest::newRow("inserted_pages") << QStringList{"IMG-7.jpg", "IMG-7-i0.jpg", "IMG-7-i0-i0.jpg", "IMG-7-i1.jpg",
                                                       "IMG-7-i10.jpg", "IMG-8.jpg", "IMG-70.jpg"};
        QTest::newRow("single_then_spread_in_two_formats") << QStringList{"X.png", "X-l.png", "X-r.jpg"};
        QTest::newRow("inserted_spread_in_two_formats")
            << QStringList{"IMG-7.jpg", "IMG-7-i0-l.png", "IMG-7-i0-r.jpg", "IMG-8.jpg"};
        // A single page, then left pages, then right pages, each by format.
        QTest::newRow("one_name_in_two_formats")
            << QStringList{"X.jpg", "X.png", "X-l.jpg", "X-l.png", "X-r.jpg", "X-r.png"};
        // Pages saved again under a taken name carry a clash counter: each left page is still
        // followed by its own right page, and a counted page follows its first save.
        QTest::newRow("spreads_with_counters")
            << QStringList{"IMG-7-l.jpg", "IMG-7-r.jpg", "IMG-7-l(1).jpg", "IMG-7-r(1).jpg", "IMG-8.jpg"};
        QTest::newRow("page_with_counter") << QStringList{"IMG-2.jpg", "IMG-8.jpg", "IMG-8(1).jpg", "IMG-10.jpg"};
        QTest::newRow("short_names") << QStringList{"a.png", "a-1.png", "b.png"};
        // Equal but for leading zeros or the format: one order all the same.
        QTest::newRow("ties") << QStringList{"IMG-05.jpg", "IMG-5.jpg", "IMG-5.png"};
        QTest::newRow("dotted_names") << QStringList{"book.001.jpg", "book.002.jpg", "book.010.jpg"};
    }

    // One function orders every list: the walk's entries, plain paths, the comparison itself.
    void order()
    {
        QFETCH(QStringList, expected);
        QList<QStringList> arrivals{expected, expected};
        std::reverse(arrivals[1].begin(), arrivals[1].end());
        std::rotate(arrivals[0].begin(), arrivals[0].begin() + expected.size() / 2, arrivals[0].end());
        for (const QStringList &arrival : arrivals) {
            QFileInfoList infos;
            QStringList paths;
            for (const QString &name : arrival) {
                infos << QFileInfo("/x/" + name);
                paths << "/x/" + name;
            }
            IImageTansformThread::sortPictures(infos);
            IPageNames::sort(paths);
            QStringList walked, sorted;
            for (const QFileInfo &i : infos)
                walked << i.fileName();
            for (const QString &p : paths)
                sorted << QFileInfo(p).fileName();
            QCOMPARE(walked, expected);
            QCOMPARE(sorted, expected);
        }
        // The comparison is the order: every two names compare as they stand in it.
        for (int i = 0; i < expected.size(); ++i)
            for (int j = 0; j < expected.size(); ++j)
                QCOMPARE(IPageNames::lessThan(expected.at(i), expected.at(j)), i < j);
    }

    void insertStem_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("stem");
        QTest::newRow("left_page") << "/p/IMG-2604-l.jpeg" << "/p/IMG-2604";
        QTest::newRow("single_page") << "/p/IMG-2604.jpeg" << "/p/IMG-2604";
        QTest::newRow("right_page_keeps_its_mark") << "/p/IMG-2604-r.jpeg" << "/p/IMG-2604-r";
        // Dots and a left mark in folder names belong to the folders.
        QTest::newRow("dotted_marked_folder") << "/h/.hidden.d/book-l/IMG.x-l.png" << "/h/.hidden.d/book-l/IMG.x";
        QTest::newRow("name_that_is_a_mark") << "/p/-l.jpg" << "/p/-l";
    }

    void insertStem()
    {
        QFETCH(QString, page);
        QFETCH(QString, stem);
        QCOMPARE(IPageNames::insertStem(page), stem);
    }

    // The first number whose single page and both spread pages are free, from the number asked.
    void freeInsertNumber_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("rightExtension");
        QTest::addColumn<int>("n");
        QTest::newRow("none") << QStringList{} << 0 << "jpg" << 0;
        QTest::newRow("single_taken") << QStringList{"IMG-i0.jpg"} << 0 << "jpg" << 1;
        QTest::newRow("left_taken") << QStringList{"IMG-i0-l.jpg"} << 0 << "jpg" << 1;
        QTest::newRow("right_taken") << QStringList{"IMG-i0-r.jpg"} << 0 << "jpg" << 1;
        QTest::newRow("right_in_its_own_format") << QStringList{"IMG-i0-r.png"} << 0 << "png" << 1;
        QTest::newRow("right_in_another_format") << QStringList{"IMG-i0-r.png"} << 0 << "jpg" << 0;
        QTest::newRow("from_a_later_number") << QStringList{"IMG-i3.jpg"} << 3 << "jpg" << 4;
        QTest::newRow("all_taken") << QStringList{"IMG-i99.jpg"} << 99 << "jpg" << -1;
    }

    void freeInsertNumber()
    {
        QFETCH(QStringList, existing);
        QFETCH(int, from);
        QFETCH(QString, rightExtension);
        QFETCH(int, n);
        QTemporaryDir dir;
        for (const QString &name : existing) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(IPageNames::freeInsertNumber(dir.filePath("IMG"), "jpg", rightExtension, from), n);
        if (n >= 0)
            QCOMPARE(IPageNames::insertName(dir.filePath("IMG"), n, "-l", "jpg"),
                     dir.filePath(QStringLiteral("IMG-i%1-l.jpg").arg(n)));
    }

    // A link that points nowhere is a name taken all the same.
    void danglingLinkIsTaken()
    {
        QVERIFY(QFile::link(m_dir.filePath("gone.jpg"), m_dir.filePath("L-i0-l.jpg")));
        QCOMPARE(IPageNames::freeInsertNumber(m_dir.filePath("L"), "jpg", "jpg"), 1);
    }

    void parseInsertName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("n");
        QTest::newRow("inserted") << "/.d/IMG-5-i12.png" << true << "/.d/IMG-5" << 12;
        QTest::newRow("not_inserted") << "/p/IMG-5.png" << false << "" << 0;
        QTest::newRow("spread_page") << "/p/IMG-5-i0-l.png" << false << "" << 0;
        QTest::newRow("nothing_before_the_mark") << "/p/-i3.png" << false << "" << 0;
    }

    void parseInsertName()
    {
        QFETCH(QString, path);
        QFETCH(bool, parsed);
        QFETCH(QString, stem);
        QFETCH(int, n);
        QString gotStem, extension;
        int gotN = 0;
        QCOMPARE(IPageNames::parseInsertName(path, gotStem, gotN, extension), parsed);
        if (parsed) {
            QCOMPARE(gotStem, stem);
            QCOMPARE(gotN, n);
            QCOMPARE(extension, QStringLiteral("png"));
        }
    }
};

QTEST_GUILESS_MAIN(TestIPageNames)
#include "tst_ipagenames.moc"
