#include "itcpsocket.h"

#include <QDebug>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>

namespace {

const QByteArray kMagic("KLVO");
const QByteArray kEnd("END");
constexpr int kHeaderSize = 8;    // magic + length field
constexpr int kMinLength = 7;     // length field + end marker around an empty payload
constexpr int kMaxLength = 9999;  // what four decimal digits hold

// The length field: one to four decimal digits, then NUL bytes only. -1 when it is anything else.
int parseLength(const char *field)
{
    int value = 0;
    int digits = 0;
    while (digits < 4 && field[digits] >= '0' && field[digits] <= '9')
        value = value * 10 + (field[digits++] - '0');
    if (digits == 0)
        return -1;
    for (int i = digits; i < 4; ++i) {
        if (field[i] != '\0')
            return -1;
    }
    return value;
}

} // namespace

ITcpSocket::ITcpSocket(const QString &host, const int &port)
    : m_port(port)
    , m_host(host)
{
}

ITcpSocket::~ITcpSocket()
{
    requestInterruption();
    quit();
    wait();
}

void ITcpSocket::sendMessageToServer(const QByteArray &payload)
{
    QMutexLocker locker(&m_mutex);
    m_sendQueue.append(payload);
}

QByteArray ITcpSocket::frame(const QByteArray &payload)
{
    if (payload.size() > kMaxPayload)
        return QByteArray();
    QByteArray length = QByteArray::number(payload.size() + kMinLength);
    length.append(4 - length.size(), '\0');

    QByteArray out;
    out.reserve(kHeaderSize + payload.size() + kEnd.size());
    out.append(kMagic).append(length).append(payload).append(kEnd);
    return out;
}

QList<QByteArray> ITcpSocket::cutFrames(QByteArray &buffer)
{
    QList<QByteArray> payloads;
    for (;;) {
        const int start = buffer.indexOf(kMagic);
        if (start < 0) {
            // Keep a tail that may be the beginning of the next magic.
            int keep = qMin(buffer.size(), kMagic.size() - 1);
            while (keep > 0 && !buffer.endsWith(kMagic.left(keep)))
                --keep;
            if (buffer.size() > keep)
                qDebug() << "tcp frame: dropped" << buffer.size() - keep << "bytes without a frame start";
            buffer.remove(0, buffer.size() - keep);
            break;
        }
        if (start > 0) {
            qDebug() << "tcp frame: dropped" << start << "bytes before a frame start";
            buffer.remove(0, start);
        }
        if (buffer.size() < kHeaderSize)
            break;

        const int length = parseLength(buffer.constData() + kMagic.size());
        if (length < kMinLength || length > kMaxLength) {
            qDebug() << "tcp frame: bad length field" << buffer.mid(kMagic.size(), 4).toHex();
            buffer.remove(0, 1); // look for the next magic
            continue;
        }
        const int total = kMagic.size() + length;
        if (buffer.size() < total)
            break; // the rest of this frame comes with a later read
        if (buffer.mid(total - kEnd.size(), kEnd.size()) != kEnd) {
            qDebug() << "tcp frame: missing end marker";
            buffer.remove(0, 1);
            continue;
        }
        payloads.append(buffer.mid(kHeaderSize, length - kMinLength));
        buffer.remove(0, total);
    }
    return payloads;
}

void ITcpSocket::run()
{
    qDebug() << "ip: " << m_host << " port: " << m_port;

    m_socket = new QTcpSocket;
    connect(m_socket, &QTcpSocket::connected, this, &ITcpSocket::slConnectedSlot, Qt::DirectConnection);
    connect(m_socket, &QTcpSocket::disconnected, this, &ITcpSocket::slDisconnectedSlot, Qt::DirectConnection);
    connect(m_socket, &QTcpSocket::readyRead, this, &ITcpSocket::slReadMessageSlot, Qt::DirectConnection);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &ITcpSocket::slErrorSlot, Qt::DirectConnection);

    m_socket->connectToHost(QHostAddress(m_host), quint16(m_port & 0xffff), QIODevice::ReadWrite);
    if (!m_socket->waitForConnected(30000)) {
        const QString error = m_socket->errorString();
        qDebug() << "tcp connect server error: " << error;
        delete m_socket;
        m_socket = nullptr;
        emit sgConnectFailed(error);
        return;
    }

    m_sendTimer = new QTimer;
    m_sendTimer->setInterval(50);
    connect(m_sendTimer, &QTimer::timeout, this, &ITcpSocket::slSendMessageToServerSlot, Qt::DirectConnection);
    qDebug() << "connect tcp server successful!";
    m_sendTimer->start();

    exec();

    m_sendTimer->stop();
    delete m_sendTimer;
    m_sendTimer = nullptr;
    m_socket->disconnectFromHost();
    delete m_socket;
    m_socket = nullptr;
    qDebug() << "socket thread exit.";
}

void ITcpSocket::slReadMessageSlot()
{
    if (!m_socket)
        return;
    m_leftover.append(m_socket->readAll());
    const QList<QByteArray> payloads = cutFrames(m_leftover);
    for (const QByteArray &payload : payloads)
        emit sgReceivePacket(payload);
}

void ITcpSocket::slConnectedSlot()
{
    qDebug() << "connect to server.";
    emit sgConnect();
}

void ITcpSocket::slDisconnectedSlot()
{
    qDebug() << "disconnect from server.";
    emit sgDisconnect();
}

void ITcpSocket::slSendMessageToServerSlot()
{
    QList<QByteArray> batch;
    {
        QMutexLocker locker(&m_mutex);
        if (m_sendQueue.isEmpty())
            return;
        batch.swap(m_sendQueue);
    }
    for (const QByteArray &payload : qAsConst(batch)) {
        const QByteArray bytes = frame(payload);
        if (bytes.isEmpty()) {
            qDebug() << "socket send refused: payload of" << payload.size() << "bytes is too long to frame";
            emit sgPacketSent(payload, false);
            continue;
        }
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
            qDebug() << "socket send failed: not connected";
            emit sgPacketSent(payload, false);
            continue;
        }
        const qint64 written = m_socket->write(bytes);
        const bool flushed = m_socket->flush();
        qDebug() << (flushed ? "true" : "false") << QString("socket send data len:%1").arg(written);
        emit sgPacketSent(payload, written == bytes.size());
    }
}

void ITcpSocket::slErrorSlot(QAbstractSocket::SocketError)
{
    const QString error = m_socket ? m_socket->errorString() : QString();
    emit sgError(error);
    qDebug() << error;
}

QImage ITcpSocket::captureImage(const int &size)
{
    if (!m_socket || size <= 0)
        return QImage();
    QByteArray data;
    data.reserve(size);
    // Keep the frame reader off these bytes: they are raw picture data, not frames.
    const bool wasBlocked = m_socket->blockSignals(true);
    while (data.size() < size) {
        if (m_socket->bytesAvailable() <= 0 && !m_socket->waitForReadyRead(4000))
            break;
        data.append(m_socket->read(size - data.size()));
    }
    m_socket->blockSignals(wasBlocked);
    return QImage::fromData(data, "MJPG");
}
