#include "itwain.h"

#include "ffmpeg/wifirtsp/itcpsocket.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QTimer>

ITwain *ITwain::instance()
{
    // Lives until the process ends, so its client thread is never joined after the
    // application object is gone.
    static ITwain *bridge = new ITwain(kDriverPort);
    return bridge;
}

ITwain::ITwain(int port, QObject *parent)
    : QObject(parent)
    , m_socket(new ITcpSocket(QStringLiteral("127.0.0.1"), port))
{
    // The client's signals come from its own thread; the commands act on widgets here.
    connect(m_socket, &ITcpSocket::sgConnect, this, [this] {
        m_connected = true;
        doTwainCmd(CmdReady);
    }, Qt::QueuedConnection);
    // There is no reconnection: without the driver the user needs another way out.
    connect(m_socket, &ITcpSocket::sgDisconnect, this, [this] {
        m_connected = false;
        qDebug() << "twain: the driver closed the connection";
        emit sgError(tr("TWAIN驱动程序已断开连接"));
        emit sgDriverLost();
    }, Qt::QueuedConnection);
    connect(m_socket, &ITcpSocket::sgConnectFailed, this, [this](const QString &error) {
        m_connected = false;
        emit sgError(tr("无法连接TWAIN驱动程序：%1").arg(error));
        emit sgDriverLost();
    }, Qt::QueuedConnection);
    connect(m_socket, &ITcpSocket::sgReceivePacket, this, &ITwain::onPacket, Qt::QueuedConnection);
    connect(m_socket, &ITcpSocket::sgPacketSent, this, &ITwain::onPacketSent, Qt::QueuedConnection);
    m_socket->start();
}

ITwain::~ITwain()
{
    delete m_socket;
}

void ITwain::setScannerLink(const ITwainScannerLink &link)
{
    m_link = link;
}

QByteArray ITwain::filesPayload(const QList<QStringList> &entries)
{
    QStringList paths;
    for (const QStringList &entry : entries) {
        if (entry.isEmpty())
            continue;
        paths << entry.at(0);
        if (entry.size() > 1 && !entry.at(1).isEmpty())
            paths << entry.at(1);
    }
    return (QStringLiteral("3;") + paths.join(QLatin1Char(';'))).toLocal8Bit();
}

void ITwain::doTwainCmd(TwainCmd cmd)
{
    switch (cmd) {
    case CmdReady:
    case CmdExit:
        m_socket->sendMessageToServer(QString::number(int(cmd)).toLocal8Bit());
        if (cmd == CmdExit)
            quitApplication();
        break;
    case CmdEnableScan:
        if (m_link.enableScanButton)
            m_link.enableScanButton();
        else
            qDebug() << "twain: no scanner page to enable scanning on";
        break;
    case CmdSendFiles:
        sendFiles();
        break;
    }
}

void ITwain::sendFiles()
{
    if (!m_link.allPaths) {
        qDebug() << "twain: no scanner page to take the files from";
        return;
    }
    if (!m_pendingFiles.isEmpty()) {
        qDebug() << "twain: the file list is still on its way";
        return;
    }
    const QList<QStringList> entries = m_link.allPaths();
    // The driver splits the list at ";": such a path would reach it as two wrong ones.
    for (const QStringList &entry : entries) {
        if (entry.join(QString()).contains(QLatin1Char(';'))) {
            qDebug() << "twain: a path holds \";\", file list not sent";
            emit sgError(tr("文件未能提交给TWAIN驱动程序"));
            return;
        }
    }
    const QByteArray payload = filesPayload(entries);
    if (payload.size() > ITcpSocket::kMaxPayload) {
        qDebug() << "twain: file list of" << payload.size() << "bytes is too long to send";
        emit sgError(tr("文件太多，无法一次提交，请分批提交"));
        return;
    }
    if (!m_connected) {
        qDebug() << "twain: not connected, files not sent";
        emit sgError(tr("未连接TWAIN驱动程序，文件未提交"));
        return;
    }
    m_pendingFiles = payload;
    m_socket->sendMessageToServer(payload);
}

void ITwain::onPacketSent(const QByteArray &payload, bool ok)
{
    if (m_pendingFiles.isEmpty() || payload != m_pendingFiles)
        return;
    m_pendingFiles.clear();
    // The list goes only once the driver can have it; otherwise the user can submit again.
    if (ok) {
        if (m_link.clearList)
            m_link.clearList();
    } else {
        qDebug() << "twain: file list not sent";
        emit sgError(tr("文件未能提交给TWAIN驱动程序"));
    }
}

void ITwain::onPacket(const QByteArray &payload)
{
    const int cmd = commandOf(payload);
    if (cmd < CmdReady || cmd > CmdSendFiles) {
        qDebug() << "twain: ignored unknown command" << cmd;
        return;
    }
    qDebug() << "twain: command" << cmd;
    doTwainCmd(TwainCmd(cmd));
}

int ITwain::commandOf(const QByteArray &payload)
{
    const int nul = payload.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? payload : payload.left(nul));
    // A driver may add fields after the number; only the number is used, never the rest.
    bool ok = false;
    const int cmd = text.section(QLatin1Char(';'), 0, 0).toInt(&ok, 10);
    return ok ? cmd : 0;
}

void ITwain::quitApplication()
{
    // Long enough for the client's 50 ms send timer to write the last message.
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::quit();
}
