#ifndef ISINGLEAPPLICATION_H
#define ISINGLEAPPLICATION_H

#include <QApplication>
#include <QString>

class QLocalServer;
class QLockFile;

// A QApplication that runs once per user: a lock file in the user's runtime folder decides
// which process is the primary one (a lock left by a crashed process is taken over), and a
// per-user local socket carries text messages from later starts to the primary.
class ISingleApplication : public QApplication
{
    Q_OBJECT
public:
    ISingleApplication(const QString &appId, int &argc, char **argv);
    ~ISingleApplication() override;

    // True when another process of this id already runs for this user.
    bool isRunning() const;
    // Sends a message to the running primary; false when none answered within timeout ms.
    bool sendMessage(const QString &message, int timeout = 5000);
    QString id() const;
    // Gives up the primary role (stops listening, drops the lock) so that a process started
    // now becomes the primary; used by a restart.
    void releaseInstance();

    // Where the lock and the socket live for an id: the per-user runtime folder.
    static QString lockFilePath(const QString &appId);
    static QString serverName(const QString &appId);

signals:
    void messageReceived(const QString &message);

private:
    void listen();
    void readConnection();

    QString m_id;
    QLockFile *m_lock = nullptr;
    QLocalServer *m_server = nullptr;
    bool m_running = false;
};

#endif // ISINGLEAPPLICATION_H
