#include "itcpsocket.h"

#include <QBuffer>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QImageReader>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include "ipicturefile.h"

namespace {

const QByteArray kMagic("KLVO");
const QByteArray kEnd("END");
constexpr int kHeaderSize = 8;    // magic + length field
constexpr int kMinLength = 7;     // length field + end marker around an empty payload
constexpr int kMaxLength = 9999;  // what four decimal digits hold
constexpr int kConnectWaitMs = 30000;
// How often a blocking wait looks whether the client is being deleted.
constexpr int kInterruptCheckMs = 50;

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

// The size of the frame whose magic is at `pos`, by its length field; -1 when the field is not
// valid. The header must be in `buffer`.
int frameSize(const QByteArray &buffer, int pos)
{
    const int length = parseLength(buffer.constData() + pos + kMagic.size());
    if (length < kMinLength || length > kMaxLength)
        return -1;
    return kMagic.size() + length;
}

bool endsFrame(const QByteArray &buffer, int pos, int total)
{
    return std::equal(kEnd.begin(), kEnd.end(), buffer.constData() + pos + total - kEnd.size());
}

// The position of the first whole, valid frame at or after `from`; -1 when there is none.
int nextWholeFrame(const QByteArray &buffer, int from)
{
    for (int at = buffer.indexOf(kMagic, from); at >= 0; at = buffer.indexOf(kMagic, at + 1)) {
        if (buffer.size() - at < kHeaderSize)
            return -1;
        const int total = frameSize(buffer, at);
        if (total > 0 && total <= buffer.size() - at && endsFrame(buffer, at, total))
            return at;
    }
    return -1;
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

QList<QByteArray> ITcpSocket::cutFrames(QByteArray &buffer, int maxFrames)
{
    QList<QByteArray> payloads;
    int pos = 0;       // the bytes before it are used up
    int dropped = 0;   // counted and logged once, however many bytes are skipped
    for (;;) {
        const int start = buffer.indexOf(kMagic, pos);
        if (start < 0) {
            // Keep a tail that may be the beginning of the next magic.
            int keep = qMin(buffer.size() - pos, kMagic.size() - 1);
            while (keep > 0 && !buffer.endsWith(kMagic.left(keep)))
                --keep;
            dropped += buffer.size() - keep - pos;
            pos = buffer.size() - keep;
            break;
        }
        dropped += start - pos;
        pos = start;
        if (buffer.size() - pos < kHeaderSize)
            break;

        const int total = frameSize(buffer, pos);
        if (total < 0 || (total <= buffer.size() - pos && !endsFrame(buffer, pos, total))) {
            pos += 1; // not a frame: look for the next magic
            dropped += 1;
            continue;
        }
        if (total > buffer.size() - pos) {
            // A stray header must not hold back the frames already behind it.
            const int next = nextWholeFrame(buffer, pos + 1);
            if (next < 0)
                break; // the rest of this frame comes with a later read
            dropped += next - pos;
            pos = next;
            continue;
        }
        payloads.append(buffer.mid(pos + kHeaderSize, total - kHeaderSize - kEnd.size()));
        pos += total;
        if (maxFrames > 0 && payloads.size() >= maxFrames)
            break;
    }
    if (dropped > 0)
        qDebug() << "tcp frame: dropped" << dropped << "bytes that were not a whole frame";
    buffer.remove(0, pos);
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
    if (!waitForConnection()) {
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

// Not waitForConnected: deleting the client must not wait out the time-out of an unreachable
// peer.
bool ITcpSocket::waitForConnection()
{
    QEventLoop loop;
    connect(m_socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(m_socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer timeOut;
    timeOut.setSingleShot(true);
    connect(&timeOut, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer interruption;
    connect(&interruption, &QTimer::timeout, &loop, [this, &loop] {
        if (isInterruptionRequested())
            loop.quit();
    });
    if (m_socket->state() != QAbstractSocket::ConnectedState && !isInterruptionRequested()) {
        timeOut.start(kConnectWaitMs);
        interruption.start(kInterruptCheckMs);
        loop.exec();
    }
    return m_socket->state() == QAbstractSocket::ConnectedState && !isInterruptionRequested();
}

void ITcpSocket::slReadMessageSlot()
{
    if (!m_socket)
        return;
    m_leftover.append(m_socket->readAll());
    // One frame at a time: a reply may be followed in the same read by the raw bytes it
    // announces, which a handler takes through captureImage before the next frame is cut.
    for (;;) {
        const QList<QByteArray> payloads = cutFrames(m_leftover, 1);
        if (payloads.isEmpty())
            break;
        emit sgReceivePacket(payloads.first());
    }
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
    QByteArray data = m_leftover.left(size);
    m_leftover.remove(0, data.size());
    data.reserve(size);
    // Keep the frame reader off these bytes: they are raw picture data, not frames.
    const bool wasBlocked = m_socket->blockSignals(true);
    const qint64 deadline = m_captureDeadlineMs;
    QElapsedTimer clock;
    clock.start();
    qint64 lastData = 0;
    while (data.size() < size && !isInterruptionRequested()) {
        const qint64 now = clock.elapsed();
        const qint64 left = qMin(deadline - now, kCaptureIdleMs - (now - lastData));
        if (left <= 0)
            break;
        const int step = int(qMin<qint64>(left, kInterruptCheckMs));
        if (m_socket->bytesAvailable() <= 0 && !m_socket->waitForReadyRead(step)) {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                break;
            continue;
        }
        const QByteArray got = m_socket->read(size - data.size());
        if (!got.isEmpty())
            lastData = clock.elapsed();
        data.append(got);
    }
    m_socket->blockSignals(wasBlocked);
    if (isInterruptionRequested() || data.isEmpty())
        return QImage();
    if (data.size() < size)
        qDebug() << "picture bytes: " << data.size() << "of" << size << "arrived within" << clock.elapsed() << "ms";

    QBuffer buffer(&data);
    QImageReader reader(&buffer, "MJPG");
    const QSize stated = reader.size();
    if (!stated.isValid() || qint64(stated.width()) * stated.height() > IPictureFile::kMaxPixels) {
        qDebug() << "picture of" << stated << "not decoded: unknown size or past" << IPictureFile::kMaxPixels
                 << "pixels";
        return QImage();
    }
    return reader.read();
}
