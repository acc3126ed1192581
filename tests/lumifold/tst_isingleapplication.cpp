/*
 * Checks with real processes that a later start finds the running primary and can message it, and
 * that the role is free again after a crash or a release. main() serves the child modes first;
 * otherwise it prepares a private runtime directory, builds the primary application and runs the
 * test slots against it. The slots start children through startChild() and judge them by exit
 * code. Children inherit the environment, so both sides use the same runtime directory. Qt Test
 * runs slots in declaration order, and the message test needs the role that a later slot gives up.
 */
#include <QtTest>

#include <csignal>

#include "isingleapplication.h"

// Two real processes: this test is the primary; it starts copies of itself as later instances.
// Child modes: "--send <id>" starts, sends "raise_window_noop" and exits 1 when another
// instance runs (0 otherwise); "--hold <id>" becomes primary and waits to be killed.

static QString g_id;

class TestISingleApplication : public QObject
{
    Q_OBJECT
private:
    // The caller owns the returned process, which may still be starting; deleting a QProcess that
    // still runs kills it.
    static QProcess *startChild(const QStringList &args)
    {
        auto *p = new QProcess;
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments(args);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start();
        return p;
    }

private slots:
    void secondInstanceSendsRaiseMessage()
    {
        auto *app = qobject_cast<ISingleApplication *>(QCoreApplication::instance());
        QVERIFY(app);
        QVERIFY(!app->isRunning());
        QSignalSpy spy(app, &ISingleApplication::messageReceived);
        QScopedPointer<QProcess> child(startChild({"--send", g_id}));
        // The QTRY macro keeps this process's event loop turning while it waits; a blocking
        // waitForFinished() would keep the primary from handling the message the child is sending.
        QTRY_VERIFY_WITH_TIMEOUT(child->state() == QProcess::NotRunning, 15000);
        QCOMPARE(child->exitCode(), 1);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("raise_window_noop"));
    }

    void staleLockAfterCrashDoesNotBlock()
    {
        const QString id = g_id + "-crash";
        QScopedPointer<QProcess> holder(startChild({"--hold", id}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ISingleApplication::serverName(id)), 10000);
        ::kill(pid_t(holder->processId()), SIGKILL);
        QVERIFY(holder->waitForFinished(5000));
        // SIGKILL lets no cleanup run, so the lock file must still be there; without it the next
        // start would prove nothing about stale locks.
        QVERIFY(QFile::exists(ISingleApplication::lockFilePath(id)));

        QScopedPointer<QProcess> next(startChild({"--send", id}));
        QVERIFY(next->waitForFinished(15000));
        QCOMPARE(next->exitCode(), 0); // became the primary itself
    }

    // After the tests that need this process as the primary: it gives up the role, as before a restart.
    void releasedInstanceLetsTheNextStartBePrimary()
    {
        auto *app = qobject_cast<ISingleApplication *>(QCoreApplication::instance());
        app->releaseInstance();
        QScopedPointer<QProcess> child(startChild({"--send", g_id}));
        QVERIFY(child->waitForFinished(15000));
        QCOMPARE(child->exitCode(), 0);
    }

    void otherIdIsIndependent()
    {
        QScopedPointer<QProcess> child(startChild({"--send", g_id + "-other"}));
        QVERIFY(child->waitForFinished(15000));
        QCOMPARE(child->exitCode(), 0);
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--send") == 0) {
        ISingleApplication app(QString::fromLocal8Bit(argv[2]), argc, argv);
        if (!app.isRunning())
            return 0;
        // 1 means the message went through and 2 that sending failed, so the parent can tell both
        // from the 0 of a primary.
        return app.sendMessage("raise_window_noop", 5000) ? 1 : 2;
    }
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0) {
        ISingleApplication app(QString::fromLocal8Bit(argv[2]), argc, argv);
        return app.exec();
    }
    // Declared before app, so the directory outlives the application that uses it.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // The process id keeps test runs at the same time from sharing one role.
    g_id = QStringLiteral("lumifold-test-%1").arg(QCoreApplication::applicationPid());
    ISingleApplication app(g_id, argc, argv);
    TestISingleApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_isingleapplication.moc"
