#include <QtTest>

#include "iimagetansformthread.h"
#include "service/iconfigureservice.h"

// The worker's list loading is called directly on the test thread, so its signals arrive at
// once and in order. Scale factors are pinned to 1.

namespace {

void writePicture(const QString &path, int w = 40, int h = 30)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(Qt::gray);
    QVERIFY(image.save(path));
}

} // namespace

class TestIImageTansformThread : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;

    static QStringList names(const QList<QPair<QString, QString>> &entries)
    {
        QStringList out;
        for (const auto &e : entries)
            out << QFileInfo(e.first).fileName() + (e.second.isEmpty() ? QString() : "+" + QFileInfo(e.second).fileName());
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        IConfigureService::instance()->readConfigure();
        IGWIDTHRATE = IGHEIGHTRATE = IGSQUARERATE = 1.0;
    }

    void walkOrder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("numbers") << QStringList{"IMG-2.jpg", "IMG-10.jpg", "IMG-1.jpg"}
                                 << QStringList{"IMG-1.jpg", "IMG-2.jpg", "IMG-10.jpg"};
        QTest::newRow("spread") << QStringList{"IMG-7-r.jpg", "IMG-8.jpg", "IMG-7-l.jpg"}
                                << QStringList{"IMG-7-l.jpg", "IMG-7-r.jpg", "IMG-8.jpg"};
        QTest::newRow("prefix then number") << QStringList{"B-1.png", "A-3.png", "A-20.png"}
                                            << QStringList{"A-3.png", "A-20.png", "B-1.png"};
        // Equal under the name rule: the full name decides, whatever the listing order.
        QTest::newRow("ties") << QStringList{"IMG-5.png", "IMG-05.jpg", "IMG-5.jpg"}
                              << QStringList{"IMG-05.jpg", "IMG-5.jpg", "IMG-5.png"};
        // Pages saved again under a taken name carry a clash counter: each left page is still
        // followed by its own right page, and a counted page follows its first save.
        QTest::newRow("spreads with counters")
            << QStringList{"IMG-7-r(1).jpg", "IMG-8.jpg", "IMG-7-l(1).jpg", "IMG-7-r.jpg", "IMG-7-l.jpg"}
            << QStringList{"IMG-7-l.jpg", "IMG-7-r.jpg", "IMG-7-l(1).jpg", "IMG-7-r(1).jpg", "IMG-8.jpg"};
        QTest::newRow("page with counter")
            << QStringList{"IMG-8(1).jpg", "IMG-10.jpg", "IMG-8.jpg", "IMG-2.jpg"}
            << QStringList{"IMG-2.jpg", "IMG-8.jpg", "IMG-8(1).jpg", "IMG-10.jpg"};
        QTest::newRow("short names") << QStringList{"b.png", "a.png", "a-1.png"}
                                     << QStringList{"a.png", "a-1.png", "b.png"};
    }

    void walkOrder()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        for (int round = 0; round < 2; ++round) {
            QFileInfoList infos;
            for (const QString &f : files)
                infos << QFileInfo("/x/" + f);
            if (round == 1)
                std::reverse(infos.begin(), infos.end());
            IImageTansformThread::sortPictures(infos);
            QStringList got;
            for (const QFileInfo &i : infos)
                got << i.fileName();
            QCOMPARE(got, expected);
        }
    }

    void spreadRule_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("spread");
        QTest::newRow("pair") << "/p/IMG-7-l.jpg" << "/p/IMG-7-r.jpg" << true;
        QTest::newRow("right first") << "/p/IMG-7-r.jpg" << "/p/IMG-7-l.jpg" << false;
        QTest::newRow("other number") << "/p/IMG-7-l.jpg" << "/p/IMG-8-r.jpg" << false;
        QTest::newRow("case") << "/p/IMG-7-L.jpg" << "/p/IMG-7-R.jpg" << false;
        QTest::newRow("folder renamed with the page") << "/a-l/IMG-7-l.jpg" << "/a-r/IMG-7-r.jpg" << true;
        // A folder whose name holds "-l" must not keep its own pages apart.
        QTest::newRow("folder holding -l") << "/my-library/IMG-7-l.jpg" << "/my-library/IMG-7-r.jpg" << true;
        QTest::newRow("clash counters") << "/p/IMG-7-l(1).jpg" << "/p/IMG-7-r(1).jpg" << true;
        QTest::newRow("two folders") << "/a/IMG-7-l.jpg" << "/b/IMG-7-r.jpg" << false;
    }

    void spreadRule()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, spread);
        QCOMPARE(IImageTansformThread::isSpread(left, right), spread);
    }

    void folderWalkPairsSpreadsAndScalesThumbnails()
    {
        QTemporaryDir dir;
        for (const char *name : {"IMG-10.jpg", "IMG-2.jpg", "IMG-1.jpg", "IMG-7-l.jpg", "IMG-7-r.jpg", "IMG-9-l.jpg"})
            writePicture(dir.filePath(name), 400, 300);
        QFile(dir.filePath("notes.txt")).open(QIODevice::WriteOnly);
        QFile broken(dir.filePath("IMG-11.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();

        IImageTansformThread worker(nullptr);
        QList<QPair<QString, QString>> entries;
        QList<QSize> sizes;
        connect(&worker, &IImageTansformThread::sgDocumentImage, this, [&](QImage a, QString p, QImage b, QString q) {
            entries.append({p, q});
            sizes << a.size() << b.size();
        });
        worker.m_folderToList = dir.path() + "/";
        worker.m_folderReload = true;
        worker.LoadDocumentImages();

        QCOMPARE(names(entries), (QStringList{"IMG-1.jpg", "IMG-2.jpg", "IMG-7-l.jpg+IMG-7-r.jpg", "IMG-9-l.jpg",
                                              "IMG-10.jpg", "IMG-11.png"}));
        QCOMPARE(entries.first().first, dir.filePath("IMG-1.jpg"));
        QCOMPARE(sizes.at(0), QSize(120, 90)); // 400x300 fitted into 139x90
        QCOMPARE(sizes.at(1), QSize(0, 0));
        QCOMPARE(sizes.at(4), QSize(69, 51)); // each page of a spread fits into 69x90
        QCOMPARE(sizes.at(5), QSize(69, 51));
        QCOMPARE(sizes.at(10), QSize(0, 0)); // unreadable picture: still listed, null thumbnail
        QVERIFY(worker.m_folderToList.isEmpty());
        QVERIFY(!worker.m_folderReload);
        QVERIFY(!worker.m_listLoadRunning);

        // A folder that does not exist lists nothing and the request is consumed.
        entries.clear();
        worker.m_folderToList = dir.filePath("gone/");
        worker.LoadDocumentImages();
        QVERIFY(entries.isEmpty());
        QVERIFY(worker.m_folderToList.isEmpty());
    }

    void newFolderRequestStopsTheWalk()
    {
        QTemporaryDir first, second;
        for (int i = 1; i <= 5; ++i)
            writePicture(first.filePath(QString("IMG-%1.jpg").arg(i)));
        writePicture(second.filePath("IMG-1.jpg"));

        IImageTansformThread worker(nullptr);
        QStringList paths;
        connect(&worker, &IImageTansformThread::sgDocumentImage, this, [&](QImage, QString p) {
            paths << p;
            if (paths.size() == 2) {
                // What addDocumentImages stores, without starting the thread.
                QMutexLocker lock(&worker.m_mutex);
                worker.m_folderToList = second.path();
                worker.m_folderReload = true;
            }
        });
        worker.m_folderToList = first.path();
        worker.LoadDocumentImages();
        QCOMPARE(paths, (QStringList{first.filePath("IMG-1.jpg"), first.filePath("IMG-2.jpg")}));
        QCOMPARE(worker.m_folderToList, second.path());

        worker.LoadDocumentImages();
        QCOMPARE(paths.last(), second.filePath("IMG-1.jpg"));
        QCOMPARE(paths.size(), 3);
    }

    void scansAreServedDuringAWalk()
    {
        QTemporaryDir dir, photos;
        for (int i = 1; i <= 4; ++i)
            writePicture(dir.filePath(QString("IMG-%1.jpg").arg(i)));
        IImageTansformThread worker(nullptr);
        QStringList events;
        connect(&worker, &IImageTansformThread::sgDocumentImage, this, [&](QImage, QString p) {
            events << QFileInfo(p).fileName();
            if (events.size() == 1) {
                ScannerData scan;
                scan.stillImage = QImage(20, 20, QImage::Format_RGB888);
                scan.stillImage.fill(Qt::white);
                scan.photoFormat = "png";
                scan.photo.photoFolder = photos.path() + "/";
                scan.photo.prefix = "SCAN";
                scan.photo.rule = 3;
                QMutexLocker lock(&worker.m_mutex);
                worker.m_scannerQueue.append(scan);
                worker.m_serveQueuesDuringLoad = worker.m_listLoadRunning.load();
            }
        });
        connect(&worker, &IImageTansformThread::sgScannerImage, this,
                [&](QImage, QString p) { events << "scan:" + QFileInfo(p).fileName(); });
        worker.m_folderToList = dir.path();
        worker.LoadDocumentImages();
        QCOMPARE(events, (QStringList{"IMG-1.jpg", "scan:SCAN.png", "IMG-2.jpg", "IMG-3.jpg", "IMG-4.jpg"}));
        QVERIFY(worker.m_scannerQueue.isEmpty());
    }

    void folderList()
    {
        QTemporaryDir root;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QDir r(root.path());
        for (const QString &n : {QString("a"), QString("b-empty"), QString("c-other"), today})
            QVERIFY(r.mkdir(n));
        writePicture(root.filePath("a/IMG-1.jpg"));
        writePicture(root.filePath(today + "/IMG-1.jpg"));
        writePicture(root.filePath(today + "/IMG-2.jpg"));
        QFile other(root.filePath("c-other/readme.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        for (bool byDate : {true, false}) {
            // The setting taken when the list was asked for counts, not the global's value now.
            g_create_folder_byDate = !byDate;
            IImageTansformThread worker(nullptr);
            worker.m_folderListByDate = byDate;
            QList<QPair<QString, bool>> folders;
            QList<QSize> thumbs;
            QStringList pages;
            connect(&worker, &IImageTansformThread::sgFolderList, this, [&](QImage t, QString p, bool todayFlag) {
                folders.append({p, todayFlag});
                thumbs << t.size();
            });
            connect(&worker, &IImageTansformThread::sgDocumentImage, this,
                    [&](QImage, QString p) { pages << QFileInfo(p).fileName(); });
            worker.m_folderListRoot = root.path() + "/";
            worker.LoadDocumentImages();

            const QString base = root.path() + "/";
            QCOMPARE(folders, (QList<QPair<QString, bool>>{{base + today, byDate}, {base + "a", false}}));
            QCOMPARE(thumbs.first(), QSize(43, 60));
            QCOMPARE(pages, byDate ? (QStringList{"IMG-1.jpg", "IMG-2.jpg"}) : QStringList());
            QVERIFY(worker.m_folderListRoot.isEmpty());
            // Only the truly empty folder goes; one holding any file stays.
            QVERIFY(!r.exists("b-empty"));
            QVERIFY(QFile::exists(root.filePath("c-other/readme.txt")));
        }
        g_create_folder_byDate = false;
    }

    void addedAndHandedOverPictures()
    {
        QTemporaryDir dir;
        writePicture(dir.filePath("IMG-3-l.jpg"), 300, 300);
        writePicture(dir.filePath("IMG-3-r.jpg"), 300, 300);

        IImageTansformThread worker(nullptr);
        QList<QPair<QString, QString>> entries;
        QList<QSize> sizes;
        QList<QPair<QString, bool>> folders;
        connect(&worker, &IImageTansformThread::sgDocumentImage, this, [&](QImage a, QString p, QImage b, QString q) {
            entries.append({p, q});
            sizes << a.size() << b.size();
        });
        connect(&worker, &IImageTansformThread::sgFolderList, this,
                [&](QImage, QString p, bool t) { folders.append({p, t}); });

        // Added files: no pairing.
        worker.m_pathsToLoad = QStringList{dir.filePath("IMG-3-l.jpg"), dir.filePath("IMG-3-r.jpg")};
        worker.LoadDocumentImages();
        QCOMPARE(names(entries), (QStringList{"IMG-3-l.jpg", "IMG-3-r.jpg"}));
        QCOMPARE(sizes.at(0), QSize(90, 90));
        QVERIFY(worker.m_pathsToLoad.isEmpty());

        // Handed over: spreads paired, pictures unscaled; a new folder announced once.
        entries.clear();
        sizes.clear();
        const QString f = "/photos/2026-12-14/";
        worker.m_handedPaths = QStringList{f + "IMG-1-l.jpg", f + "IMG-1-r.jpg", f + "IMG-2.jpg", f + "IMG-3.jpg"};
        worker.m_handedImages = {QImage(200, 100, QImage::Format_RGB888), QImage(210, 100, QImage::Format_RGB888),
                                 QImage(220, 100, QImage::Format_RGB888), QImage(230, 100, QImage::Format_RGB888)};
        worker.m_newFolder = true;
        worker.LoadDocumentImages();
        QCOMPARE(names(entries), (QStringList{"IMG-1-l.jpg+IMG-1-r.jpg", "IMG-2.jpg", "IMG-3.jpg"}));
        QCOMPARE(sizes.mid(0, 3), (QList<QSize>{QSize(200, 100), QSize(210, 100), QSize(220, 100)}));
        QCOMPARE(folders, (QList<QPair<QString, bool>>{{f, true}}));
        QVERIFY(!worker.m_newFolder);
        QVERIFY(worker.m_handedImages.isEmpty());
    }
};

QTEST_MAIN(TestIImageTansformThread)
#include "tst_iimagetansformthread_document.moc"
