#include <QtTest>

#include "iimagetansformthread.h"

// The data folder, and with it the cache root, lives in a temporary XDG_DATA_HOME.

class TestIImageTansformThread : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;

    static QString cacheRoot()
    {
        return QStandardPaths::writableLocation(QStandardPaths::DataLocation) + "/cache";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        QCoreApplication::setApplicationName("Lumifold");
        QVERIFY(cacheRoot().startsWith(m_home.path()));
    }

    void cacheFoldersNumberedAndRemovedWithTheRoot()
    {
        const QDate day(2026, 12, 13);
        const QString stem = cacheRoot() + "/2026-12-13-batch";
        QCOMPARE(IImageTansformThread::createCacheDir(day), stem + "1");
        QCOMPARE(IImageTansformThread::createCacheDir(day), stem + "2");
        QVERIFY(QDir().rmdir(stem + "1"));
        QCOMPARE(IImageTansformThread::createCacheDir(day), stem + "1"); // first free number
        QCOMPARE(IImageTansformThread::createCacheDir(day), stem + "3");
        QVERIFY(QDir(stem + "3").exists());

        IImageTansformThread worker(nullptr);
        QVERIFY(worker.batchAbortRequested()); // no batch call runs
        worker.setCacheDir(stem + "3");
        QCOMPARE(worker.cacheDir(), stem + "3");
        worker.stopBatchDocument();
        QVERIFY(!QDir(cacheRoot()).exists());
        QVERIFY(worker.cacheDir().isEmpty());
        QCOMPARE(IImageTansformThread::createCacheDir(day), stem + "1");

        // All 99 taken: nothing is reused and nothing is made.
        for (int n = 2; n <= 99; ++n)
            QVERIFY(QDir().mkpath(stem + QString::number(n)));
        QFile kept(stem + "99/IMG-1.jpg");
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();
        QVERIFY(IImageTansformThread::createCacheDir(day).isEmpty());
        QVERIFY(!QDir(stem + "100").exists());
        QVERIFY(QFile::exists(stem + "99/IMG-1.jpg"));
        QVERIFY(deleteParentDirectory(stem + "5"));
        QVERIFY(!QDir(cacheRoot()).exists());
    }

    void removalStaysInsideTheCacheRoot()
    {
        QTemporaryDir outside;
        QVERIFY(QDir().mkpath(outside.filePath("photos/2026-12-13")));
        QFile photo(outside.filePath("photos/2026-12-13/IMG-1.jpg"));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.close();
        QVERIFY(QDir().mkpath(cacheRoot()));
        QVERIFY(QFile::link(outside.filePath("photos"), cacheRoot() + "/link"));

        const QStringList refused{"", "no-slash", "/", outside.filePath("photos/2026-12-13/IMG-1.jpg"),
                                  cacheRoot() + "/link/2026-12-13/IMG-1.jpg", cacheRoot() + "/../../x",
                                  cacheRoot() + "/link/x"};
        for (const QString &path : refused)
            QVERIFY2(!deleteParentDirectory(path), qPrintable(path));
        QVERIFY(photo.exists());

        IImageTansformThread worker(nullptr);
        worker.setCacheDir(outside.filePath("photos/2026-12-13/IMG-1.jpg"));
        worker.stopBatchDocument();
        QVERIFY(photo.exists());
        QVERIFY(worker.cacheDir().isEmpty());

        // The cache root itself goes, taking the link but not what it points to.
        QVERIFY(deleteParentDirectory(cacheRoot() + "/2026-12-13-batch1"));
        QVERIFY(!QDir(cacheRoot()).exists());
        QVERIFY(photo.exists());
    }
};

QTEST_MAIN(TestIImageTansformThread)
#include "tst_iimagetansformthread_batch.moc"
