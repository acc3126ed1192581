/*
 * Settles in the constructor which role the process has: the one that wins the lock starts to
 * listen, while any other leaves m_server null and can only send. The primary creates and removes
 * the socket only while it holds the lock. A message travels as one QString in QDataStream form,
 * answered with "ack". Receiving needs the primary's event loop, whereas sendMessage() blocks on
 * its own socket and needs none.
 */
#include "isingleapplication.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

QString runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/runtime-%1").arg(::getuid());
    QDir().mkpath(dir);
    return dir;
}

} // namespace

ISingleApplication::ISingleApplication(const QString &appId, int &argc, char **argv)
    : QApplication(argc, argv)
    , m_id(appId)
{
    m_lock = new QLockFile(lockFilePath(appId));
    // Only a dead owner makes a lock stale; a live primary may hold it for days.
    m_lock->setStaleLockTime(0);
    // Waits up to 100 ms for the lock; the answer is kept in m_running and not asked again.
    m_running = !m_lock->tryLock(100);
    if (!m_running)
        listen();
}

ISingleApplication::~ISingleApplication()
{
    if (m_server)
        m_server->close();
    delete m_lock;
}

bool ISingleApplication::isRunning() const { return m_running; }

QString ISingleApplication::id() const { return m_id; }

void ISingleApplication::releaseInstance()
{
    // The server goes before the lock: closing it removes the socket file, which after an unlock
    // could already be the next primary's.
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock && !m_running)
        m_lock->unlock();
}

QString ISingleApplication::lockFilePath(const QString &appId)
{
    return runtimeFolder() + "/" + appId + ".lock";
}

QString ISingleApplication::serverName(const QString &appId)
{
    return runtimeFolder() + "/" + appId + ".socket";
}

void ISingleApplication::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left behind belongs to a dead primary.
    QLocalServer::removeServer(serverName(m_id));
    if (!m_server->listen(serverName(m_id))) {
        qCritical() << "single instance listen failed:" << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &ISingleApplication::readConnection);
}

void ISingleApplication::readConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            QDataStream in(socket);
            // The bytes may arrive in parts. "hi" takes 8 (a 4-byte length, two UTF-16 units);
            // with only 6 there, the commit fails, rewinds the stream, and the next readyRead
            // starts over.
            in.startTransaction();
            QString message;
            in >> message;
            if (!in.commitTransaction())
                return;
            // Answered before the signal, so that a slow slot does not keep the sender waiting.
            socket->write("ack", 3);
            socket->flush();
            emit messageReceived(message);
        });
    }
}

bool ISingleApplication::sendMessage(const QString &message, int timeout)
{
    if (!m_running)
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName(m_id));
    if (!socket.waitForConnected(timeout))
        return false;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << message;
    socket.write(data);
    if (!socket.waitForBytesWritten(timeout))
        return false;
    return socket.waitForReadyRead(timeout) && socket.readAll().startsWith("ack");
}
