// The last step of every file the user keeps: a failed sync is a failed save, and leaves the
// file that was there as it was.
#include <QtTest>
#include <QSaveFile>

#include <cerrno>

#include <unistd.h>

#include "iuserfile.h"

Q_DECLARE_METATYPE(IUserFile::Outcome)

namespace {

int g_syncsLeft = -1; // syncs that pass before the rest fail; negative: all pass
int g_failures = 0; // when not 0, how many fail before the rest pass again

int countedSync(int fd)
{
    if (g_syncsLeft == 0) {
        if (g_failures > 0 && --g_failures == 0)
            g_syncsLeft = -1;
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
    void cleanup()
    {
        IUserFile::s_sync = &::fsync;
        g_failures = 0;
    }

    void commitChecksBothSyncs_data()
    {
        QTest::addColumn<int>("syncsLeft");
        QTest::addColumn<int>("failures");
        QTest::addColumn<IUserFile::Outcome>("outcome");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("synced") << -1 << 0 << IUserFile::Outcome::Written << QByteArray("new");
        QTest::newRow("file_sync_fails") << 0 << 0 << IUserFile::Outcome::NotWritten << QByteArray("old");
        // In place, but its name may not last: told apart from a file not written.
        QTest::newRow("folder_sync_fails") << 1 << 0 << IUserFile::Outcome::FolderNotSynced << QByteArray("new");
        // A passing fault: the folder's sync is tried again.
        QTest::newRow("folder_sync_fails_once") << 1 << 1 << IUserFile::Outcome::Written << QByteArray("new");
    }

    void commitChecksBothSyncs()
    {
        QFETCH(int, syncsLeft);
        QFETCH(int, failures);
        QFETCH(IUserFile::Outcome, outcome);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("IMG-1.jpg");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        g_syncsLeft = syncsLeft;
        g_failures = failures;
        IUserFile::s_sync = &countedSync;
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("new");
        QCOMPARE(IUserFile::put(file), outcome);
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

    // Files staged beside their targets go in together or not at all: a rename that fails (a
    // folder holds the second name) takes back the first, which keeps its staged name again.
    void placeTogetherIsAllOrNone_data()
    {
        QTest::addColumn<bool>("firstIsNew"); // the first target's name is free
        QTest::addColumn<bool>("secondBlocked");
        QTest::addColumn<int>("syncsLeft");
        QTest::addColumn<IUserFile::Outcome>("outcome");
        QTest::newRow("both_go") << false << false << -1 << IUserFile::Outcome::Written;
        QTest::newRow("second_fails") << false << true << -1 << IUserFile::Outcome::NotWritten;
        QTest::newRow("second_fails_after_a_new_name") << true << true << -1 << IUserFile::Outcome::NotWritten;
        QTest::newRow("folder_not_synced") << false << false << 0 << IUserFile::Outcome::FolderNotSynced;
    }

    void placeTogetherIsAllOrNone()
    {
        QFETCH(bool, firstIsNew);
        QFETCH(bool, secondBlocked);
        QFETCH(int, syncsLeft);
        QFETCH(IUserFile::Outcome, outcome);
        QTemporaryDir dir;
        const auto write = [&dir](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        if (!firstIsNew)
            write("l.jpg", "old left");
        if (secondBlocked)
            QVERIFY(QDir(dir.path()).mkpath("r.jpg/inside"));
        else
            write("r.jpg", "old right");
        write("l(1).jpg", "new left");
        write("r(1).jpg", "new right");
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        g_syncsLeft = syncsLeft;
        IUserFile::s_sync = &countedSync;
        QStringList leftNew;
        QCOMPARE(IUserFile::placeTogether({{dir.filePath("l(1).jpg"), dir.filePath("l.jpg")},
                                           {dir.filePath("r(1).jpg"), dir.filePath("r.jpg")}},
                                          &leftNew),
                 outcome);
        QVERIFY(leftNew.isEmpty());
        const QStringList after = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (outcome == IUserFile::Outcome::NotWritten) {
            // As before, the new files left where they were staged, no spare name left over.
            QCOMPARE(after, before);
            QCOMPARE(fileBytes(dir.filePath("l.jpg")), firstIsNew ? QByteArray() : QByteArray("old left"));
            QCOMPARE(fileBytes(dir.filePath("l(1).jpg")), QByteArray("new left"));
            QCOMPARE(fileBytes(dir.filePath("r(1).jpg")), QByteArray("new right"));
        } else {
            QCOMPARE(after, (QStringList{"l.jpg", "r.jpg"}));
            QCOMPARE(fileBytes(dir.filePath("l.jpg")), QByteArray("new left"));
            QCOMPARE(fileBytes(dir.filePath("r.jpg")), QByteArray("new right"));
        }
    }

    // A move is a whole copy whose name is on the disk before the original goes; otherwise the
    // original stays and no copy, whole or cut, is left.
    void moveIsWholeOrNothing_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("syncsLeft");
        QTest::addColumn<bool>("moved");
        QTest::newRow("moved") << "aside/page.jpg" << -1 << true;
        QTest::newRow("copy_not_synced") << "aside/page.jpg" << 0 << false;
        QTest::newRow("copy_folder_not_synced") << "aside/page.jpg" << 1 << false;
        QTest::newRow("no_folder") << "none/page.jpg" << -1 << false;
    }

    void moveIsWholeOrNothing()
    {
        QFETCH(QString, to);
        QFETCH(int, syncsLeft);
        QFETCH(bool, moved);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("aside"));
        QByteArray page(2 * 1024 * 1024 + 5, '\0');
        for (int i = 0; i < page.size(); ++i)
            page[i] = char(i * 13 % 241);
        {
            QFile file(dir.filePath("page.jpg"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(page);
        }
        g_syncsLeft = syncsLeft;
        IUserFile::s_sync = &countedSync;
        QCOMPARE(IUserFile::move(dir.filePath("page.jpg"), dir.filePath(to)), moved);
        QCOMPARE(fileBytes(dir.filePath(moved ? to : "page.jpg")), page);
        QCOMPARE(QFileInfo::exists(dir.filePath(moved ? "page.jpg" : to)), false);
        QCOMPARE(QDir(dir.filePath("aside")).entryList(QDir::Files | QDir::Hidden),
                 moved ? QStringList{"page.jpg"} : QStringList());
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
