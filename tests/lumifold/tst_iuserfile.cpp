// The last step of every file the user keeps: a failed sync is a failed save, and leaves the
// file that was there as it was.
#include <QtTest>
#include <QSaveFile>

#include <cerrno>

#include <unistd.h>

#include "iuserfile.h"

namespace {

int g_syncsLeft = -1; // syncs that pass before the rest fail; negative: all pass

int countedSync(int fd)
{
    if (g_syncsLeft == 0) {
        errno = EIO;
        return -1;
    }
    if (g_syncsLeft > 0)
        --g_syncsLeft;
    return ::fsync(fd);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestIUserFile : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { IUserFile::s_sync = &::fsync; }

    void commitChecksBothSyncs_data()
    {
        QTest::addColumn<int>("syncsLeft");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("synced") << -1 << true << QByteArray("new");
        QTest::newRow("file_sync_fails") << 0 << false << QByteArray("old");
        // In place, but its name may not last: not reported saved.
        QTest::newRow("folder_sync_fails") << 1 << false << QByteArray("new");
    }

    void commitChecksBothSyncs()
    {
        QFETCH(int, syncsLeft);
        QFETCH(bool, committed);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("IMG-1.jpg");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        g_syncsLeft = syncsLeft;
        IUserFile::s_sync = &countedSync;
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("new");
        QCOMPARE(IUserFile::commit(file), committed);
        QCOMPARE(fileBytes(path), after);
        // No half-written copy is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"IMG-1.jpg"});
    }

    // A copy is whole and synced, or the target keeps what it held; a source bigger than one
    // block comes over whole.
    void copyIsWholeOrNothing_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("syncsLeft");
        QTest::addColumn<bool>("copied");
        QTest::newRow("copied") << "big.jpg" << -1 << true;
        QTest::newRow("sync_fails") << "big.jpg" << 0 << false;
        QTest::newRow("no_source") << "gone.jpg" << -1 << false;
        QTest::newRow("source_is_a_folder") << "folder" << -1 << false;
    }

    void copyIsWholeOrNothing()
    {
        QFETCH(QString, source);
        QFETCH(int, syncsLeft);
        QFETCH(bool, copied);
        QTemporaryDir dir;
        QByteArray big(3 * 1024 * 1024 + 17, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i * 7 % 251);
        {
            QFile file(dir.filePath("big.jpg"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(big);
            QFile old(dir.filePath("target.jpg"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        g_syncsLeft = syncsLeft;
        IUserFile::s_sync = &countedSync;
        QCOMPARE(IUserFile::copy(dir.filePath(source), dir.filePath("target.jpg")), copied);
        QCOMPARE(fileBytes(dir.filePath("target.jpg")), copied ? big : QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"big.jpg", "target.jpg"}));
    }

    void unopenedFileIsNoSave()
    {
        QTemporaryDir dir;
        QSaveFile file(dir.filePath("never.jpg"));
        QVERIFY(!IUserFile::commit(file));
        QVERIFY(!QFile::exists(dir.filePath("never.jpg")));
    }
};

QTEST_GUILESS_MAIN(TestIUserFile)
#include "tst_iuserfile.moc"
