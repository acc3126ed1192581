/*
 * Starting a recording ends the previous program, launches a new one with the file and area as
 * arguments, and waits for that program to connect back. Bytes from the accepted socket are
 * gathered in one buffer, cut into payloads and turned into recordMessage signals, while stop and
 * pause requests travel the other way as short framed codes. The listening socket outlives each
 * program, whereas the client socket and the recording flag are reset when the program or its
 * connection ends. A connection is matched against the running process, so it is accepted only
 * after a start.
 */
#include "ffmpeg/wifirtsp/itcpserver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>

#include "ffmpeg/wifirtsp/itcpsocket.h"

namespace {
// Bytes kept for an unfinished frame; a frame is at most 9999 bytes long.
constexpr int kMaxBuffered = 4 * 10000;
} // namespace

ITcpServer::ITcpServer(QObject *parent, int port)
    : QTcpServer(parent), m_port(port), m_programPath(defaultProgramPath())
{
    // Nobody can be connected to error yet, so a failure here shows only through isListening().
    starSocketListen();
}

ITcpServer::~ITcpServer()
{
    if (m_client) {
        // Closing here is no lost connection to report: the listeners may be gone already.
        m_client->disconnect(this);
        m_client->abort();
    }
    // Deleting clears the QPointer too, so endProgram() below finds no client and emits nothing.
    delete m_client;
    endProgram();
}

QString ITcpServer::defaultProgramPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Vidorra/Vidorra");
}

// Binds the address and port set at that moment; changing either later has no effect until the
// server is stopped and started again.
bool ITcpServer::starSocketListen()
{
    if (!isListening() && listen(QHostAddress(m_address), quint16(m_port))) {
        qDebug() << "server listen success!";
        return true;
    }
    emit error(QStringLiteral("server listen error!"));
    qDebug() << "server listen error!" << errorString() << serverError();
    return false;
}

void ITcpServer::stopSocketListen()
{
    if (m_client) {
        m_client->disconnect(this);
        m_client->close();
        m_client->deleteLater();
        m_client = nullptr;
    }
    close();
    // Drops every receiver of this object's signals, so they must connect again before a later
    // start can reach them.
    disconnect();
}

bool ITcpServer::setSocketIP(const QString &address)
{
    const QHostAddress host(address);
    if (!host.isLoopback()) {
        qDebug() << "recorder server: refused a non-loopback address" << address;
        return false;
    }
    m_address = address;
    return true;
}

void ITcpServer::setSocketPort(const int &port)
{
    m_port = port;
}

QByteArray ITcpServer::Packet(const QByteArray &payload)
{
    return ITcpSocket::frame(payload);
}

QList<QByteArray> ITcpServer::Unpack(QByteArray &buffer)
{
    return ITcpSocket::cutFrames(buffer);
}

void ITcpServer::incomingConnection(qintptr socketDescriptor)
{
    // Has no parent and is never queued as a pending connection, so each path that lets go of it
    // must delete it.
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        emit error(socket->errorString());
        delete socket;
        return;
    }
    // One connection, and only from the program this server started: any local process can
    // reach the port.
    if (m_client || !fromProgram(*socket)) {
        qDebug() << "recorder server: closed an unexpected connection";
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_client = socket;
    // Half a frame from an earlier connection must not run into the first bytes of this one.
    m_buffer.clear();
    connect(socket, &QTcpSocket::readyRead, this, &ITcpServer::onReadMessageSlot);
    connect(socket, &QTcpSocket::disconnected, this, &ITcpServer::onDisconnectedSlot);
    qDebug() << "tcpsocket incomingConnection...";
}

void ITcpServer::onReadMessageSlot()
{
    if (!m_client)
        return;
    m_buffer += m_client->readAll();
    // Unpack copies the payloads out first, so a receiver that ends the connection while they are
    // handled does not disturb the loop. A payload "1" arrives as 12 bytes: magic 4, length field
    // 4 (holding 8), payload 1, end marker 3.
    const QList<QByteArray> payloads = Unpack(m_buffer);
    // What is left can only be the start of one frame.
    if (m_buffer.size() > kMaxBuffered)
        m_buffer.clear();
    for (const QByteArray &payload : payloads)
        handlePayload(payload);
}

// Payloads are fields split at semicolons: "1;/videos/a.mp4" gives code 1 and the path in the
// second field. An empty payload still yields one empty field, so first() is valid.
void ITcpServer::handlePayload(const QByteArray &payload)
{
    const QStringList fields = QString::fromLocal8Bit(payload).split(QLatin1Char(';'));
    // A first field that is not a number reads as 0.
    const int code = fields.first().trimmed().toInt();
    switch (code) {
    case 0:
        // Stays set through codes 1 to 3; only the end of the connection clears it.
        m_recording = true;
        qDebug() << "连接成功：";
        emit recordMessage(0, QString());
        break;
    case 1: {
        const QString path = fields.size() > 1 ? fields.at(1) : QString();
        if (!acceptedRecording(path)) {
            qDebug() << "recorder server: refused a finished file" << path;
            break;
        }
        qDebug() << "录屏成功：" << path;
        emit recordMessage(1, QFileInfo(path).canonicalFilePath());
        break;
    }
    case 2:
        qDebug() << "开始录屏";
        emit recordMessage(2, QString());
        break;
    case 3:
        qDebug() << "开始录屏失败";
        emit recordMessage(3, QString());
        break;
    default:
        qDebug() << "recorder server: unknown code" << code;
        break;
    }
}

bool ITcpServer::acceptedRecording(const QString &path) const
{
    static const QStringList extensions{QStringLiteral("mp4"), QStringLiteral("flv"), QStringLiteral("avi"),
                                        QStringLiteral("mov")};
    if (path.isEmpty() || m_videoFolder.isEmpty())
        return false;
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile() || !extensions.contains(file.suffix().toLower()))
        return false;
    // Inside the video folder, links resolved.
    const QString folder = QFileInfo(m_videoFolder).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    // The added slash keeps a sibling out: with folder /videos, /videos2/a.mp4 does not match. A
    // folder that doesn't exist resolves to an empty path and refuses everything.
    return !folder.isEmpty() && canonical.startsWith(folder + QLatin1Char('/'));
}

void ITcpServer::onDisconnectedSlot()
{
    // The socket is still emitting the signal, hence deleteLater() and not delete. The sender
    // check ignores a socket that is no longer the current client.
    if (m_client && sender() == m_client) {
        m_recording = false;
        m_client->deleteLater();
        m_client = nullptr;
        emit recordMessage(4, QString());
    }
    qDebug() << "Vidorra disconnect.";
}

// True means the socket took the bytes, not that the program read them. A payload too long to
// frame becomes an empty packet, writes 0 bytes and returns false.
bool ITcpServer::SendMessageToClient(const QByteArray &data)
{
    if (!m_client)
        return false;
    const qint64 written = m_client->write(Packet(data));
    qDebug() << data << QStringLiteral("socket send data len:%1").arg(written);
    return written > 0;
}

// Only asks: the program keeps running, and its answer comes later as a recordMessage. The result
// is true even when nothing was sent.
bool ITcpServer::stopRecordVideo()
{
    if (m_recording)
        SendMessageToClient("1");
    return true;
}

bool ITcpServer::pauseRecordVideo(const bool &pause)
{
    if (m_recording)
        SendMessageToClient(pause ? "2" : "3");
    return true;
}

bool ITcpServer::isRecord() const
{
    return m_recording;
}

bool ITcpServer::destoryRecord()
{
    endProgram();
    return true;
}

// Blocks the caller for up to two waits of kEndWaitMs, 6 seconds in all, when the program ignores
// terminate().
void ITcpServer::endProgram()
{
    if (!m_process)
        return;
    // Only the process this server started; a bounded wait, then killed.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(kEndWaitMs)) {
            m_process->kill();
            m_process->waitForFinished(kEndWaitMs);
        }
    }
    delete m_process;
    m_process = nullptr;
    // Its connection may be held by a process of its own that outlives it: it ends with the
    // program, and a later program's connection is taken.
    if (m_client) {
        // abort() can emit disconnected at once, and onDisconnectedSlot() then clears m_client and
        // reports code 4. The second check covers the case where it did not.
        m_client->abort();
        if (m_client) {
            m_recording = false;
            m_client->deleteLater();
            m_client = nullptr;
        }
    }
}

bool ITcpServer::startRecordVideo(const QString &file, const QRect &area)
{
    // For a first call with area 640x480 at (10, 20) the arguments are the file, 10, 20, 640, 480,
    // 1; later calls end in 0, even if the first start failed.
    const QStringList arguments{file,
                                QString::number(area.x()),
                                QString::number(area.y()),
                                QString::number(area.width()),
                                QString::number(area.height()),
                                QStringLiteral("%1").arg(m_firstStart ? 1 : 0)};
    m_firstStart = false;
    // Must come before the new process is stored, as it deletes whatever m_process holds and drops
    // the old client, leaving room for the new one.
    endProgram();
    const QFileInfo program(m_programPath);
    bool started = false;
    if (program.isFile() && program.isExecutable()) {
        m_process = new QProcess;
        // An argument list and no shell: the file name cannot change the command.
        m_process->start(program.absoluteFilePath(), arguments, QIODevice::ReadWrite);
        started = m_process->waitForStarted(kStartWaitMs);
    } else {
        qDebug() << "recorder server: no executable program at" << m_programPath;
    }
    qDebug() << (started ? "true" : "false") << arguments;
    if (!started) {
        endProgram();
        emit recordMessage(3, QString());
    }
    return started;
}
