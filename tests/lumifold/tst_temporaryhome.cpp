#include <QtTest>

#include <pwd.h>
#include <unistd.h>

// Every test and benchmark program runs with home, data, settings and cache folders in one
// temporary folder of its own; nothing it writes lands in the user's folders.
class TestTemporaryHome : public QObject
{
    Q_OBJECT
private slots:
    void foldersLieInATemporaryFolder()
    {
        const QString root = qEnvironmentVariable("LUMIFOLD_TEST_HOME");
        QVERIFY(!root.isEmpty());
        QVERIFY(QDir(root).exists());
        QVERIFY2(root.startsWith(QDir::tempPath() + "/"), qPrintable(root));
        const passwd *user = getpwuid(getuid());
        QVERIFY(user);
        const QString userHome = QString::fromLocal8Bit(user->pw_dir);
        QCOMPARE(QDir::homePath(), root);

        const auto inRoot = [&](const QString &path) {
            return path.startsWith(root + "/") && !path.startsWith(userHome + "/");
        };
        for (QStandardPaths::StandardLocation location :
             {QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation, QStandardPaths::GenericDataLocation,
              QStandardPaths::GenericConfigLocation, QStandardPaths::GenericCacheLocation}) {
            const QString path = QStandardPaths::writableLocation(location);
            QVERIFY2(inRoot(path), qPrintable(path));
        }
        // Tests that switch Qt's own test mode on stay inside it as well.
        QStandardPaths::setTestModeEnabled(true);
        const QString testMode = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QStandardPaths::setTestModeEnabled(false);
        QVERIFY2(inRoot(testMode), qPrintable(testMode));
    }
};

QTEST_GUILESS_MAIN(TestTemporaryHome)
#include "tst_temporaryhome.moc"
