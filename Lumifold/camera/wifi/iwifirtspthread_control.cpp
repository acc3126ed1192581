// The Wi-Fi camera's control protocol: binding, settings, lamp and pictures over the framed
// TCP client. Every reply byte comes from the camera and is checked before it is used.

#include "iwifirtspthread.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

#include "ffmpeg/wifirtsp/itcpsocket.h"
#include "iglobals.h"
#include "opencv/iopencvapi.h"

namespace {

// Bytes 2-7 of each request: command, length field, sub-command and the two check bytes.
const unsigned char kHeads[10][6] = {
    {0x01, 0x00, 0x02, 0xf3, 0xfd, 0x0c}, {0x02, 0x00, 0x02, 0xf9, 0xfd, 0x06},
    {0x03, 0x00, 0x02, 0xfa, 0xfd, 0x05}, {0x04, 0x00, 0x0a, 0xf0, 0xf5, 0x0f},
    {0x05, 0x00, 0x0b, 0xf0, 0xf4, 0x0f}, {0x06, 0x00, 0x0b, 0xf1, 0xf4, 0x0e},
    {0x07, 0x00, 0x0b, 0xf2, 0xf4, 0x0d}, {0x08, 0x00, 0x0b, 0xf3, 0xf4, 0x0c},
    {0x08, 0x00, 0x0b, 0xf4, 0xf4, 0x0b}, {0x09, 0x00, 0x0b, 0xf5, 0xf4, 0x0a}};

constexpr int kReplyHead = 5;      // client id, code, state
constexpr int kSettingsReply = 13; // head and eight data bytes
constexpr int kPictureReply = 9;   // head and the four-byte count
// Stands where the client id would be in a packet that another client caused; Unpacket acts on
// just one reply code under it.
const QByteArray kOtherApp("\x0f\x0f", 2);

// Built byte by byte because the codes compared here end in a zero byte, at which a QByteArray
// made from a plain string literal would stop.
QByteArray code(unsigned char high, unsigned char low)
{
    return QByteArray(1, char(high)) + QByteArray(1, char(low));
}

QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex(' ');
}

// Goes through unsigned char because plain char may be signed: 0xff must read as 255, not -1. The
// caller must have checked the length, as at() does no checking in release builds.
int byteValue(const QByteArray &payload, int at)
{
    return int(static_cast<unsigned char>(payload.at(at)));
}

} // namespace

// Builds client id, six head bytes, then data. With client id 00 07, LAMP_LEVEL and data 02 this
// gives 00 07 03 00 02 fa fd 05 02. It takes the mutex for the id, so no caller may hold it.
QByteArray IWifiRtspThread::Packet(IWifiRtspThread::TCPCMD cmd, QVariant data)
{
    const QByteArray bytes = data.toByteArray();
    // A value outside the enum has no row in kHeads, so its data comes back without id or head.
    if (cmd < AUTO_FOCUS || cmd > TAKE_PICTURE)
        return bytes;
    QByteArray payload;
    {
        QMutexLocker locker(&m_mutex);
        payload = m_clientId;
    }
    // The length is given explicitly because the heads contain zero bytes.
    payload.append(reinterpret_cast<const char *>(kHeads[cmd - 1]), 6);
    payload.append(bytes);
    return payload;
}

void IWifiRtspThread::sendRequest(TCPCMD cmd, const QByteArray &data)
{
    // Built before the lock below, since Packet takes the same non-recursive mutex; the other
    // order would deadlock.
    const QByteArray payload = Packet(cmd, data);
    // The client's queue lock may be taken under the link's mutex, never the other way round.
    QMutexLocker locker(&m_mutex);
    // Holding the mutex here keeps initSocket from detaching and deleting the client in the middle
    // of the call. Between the old client and the new one the request is silently dropped.
    if (m_client)
        m_client->sendMessageToServer(payload);
}

// The camera names a frame size by its index in m_resolutions: the third entry becomes byte 02. A
// size not in the list becomes 00, the first entry. It must not lock m_mutex, because
// setResolution and handleEncodeReply call it with the mutex held.
QByteArray IWifiRtspThread::resolutionToCmd(QVariant size)
{
    const QSizeF wanted = size.toSizeF();
    for (int i = 0; i < m_resolutions.size(); ++i) {
        if (qFuzzyCompare(wanted.width(), m_resolutions.at(i).width())
            && qFuzzyCompare(wanted.height(), m_resolutions.at(i).height()))
            return QByteArray(1, char(i));
    }
    return QByteArray(1, '\0');
}

// The inverse of resolutionToCmd, with an unknown code giving the first entry. first() needs a
// non-empty list; the two reply handlers ensure that by comparing the byte with the list's size
// beforehand.
QVariant IWifiRtspThread::cmdToResolution(QByteArray code)
{
    for (int i = 0; i < m_resolutions.size(); ++i) {
        if (code == QByteArray(1, char(i)))
            return QVariant(m_resolutions.at(i));
    }
    return QVariant(m_resolutions.first());
}

void IWifiRtspThread::reopentcp()
{
    initSocket();
}

// Replaces the control client and starts the binding afresh. The old client is detached under the
// mutex, deleted outside it, and the new one is connected and published before it starts. A
// disconnect leads back here, so the link keeps renewing itself.
void IWifiRtspThread::initSocket()
{
    ITcpSocket *old = nullptr;
    QString host;
    int port = 0;
    {
        QMutexLocker locker(&m_mutex);
        // From here until the new client is published m_client is null, so requests are dropped
        // and the setters refuse.
        std::swap(old, m_client);
        // The id belonged to the old connection. Clearing it makes Unpacket reject replies until
        // the new binding is in.
        m_clientId.clear();
        m_bindPending = true;
        host = m_controlHost;
        port = m_controlPort;
    }
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        // This connection is made again below on each call; left in place, one signal would run
        // slTcpDisconnect several times after a few reconnects.
        disconnect(this, &IWifiRtspThread::sgTcpDisconnect, this, &IWifiRtspThread::slTcpDisconnect);
        // Not under the mutex: the old client's thread may be waiting for it in a reply.
        delete old;
    }
    auto *client = new ITcpSocket(host, port);
    connect(client, &ITcpSocket::sgError, this, &IWifiRtspThread::slTcpError);
    connect(client, &ITcpSocket::sgDisconnect, this, &IWifiRtspThread::slTcpDisconnect);
    // Direct, so the reply is handled on the thread that emits it. handlePictureReply depends on
    // that: it reads the picture only when it runs on the client's own thread.
    connect(client, &ITcpSocket::sgReceivePacket, this, &IWifiRtspThread::slTcpReceivePacket,
            Qt::DirectConnection);
    // Queued, so initSocket, which deletes the client, runs from the event loop and not inside the
    // emit.
    connect(this, &IWifiRtspThread::sgTcpDisconnect, this, &IWifiRtspThread::slTcpDisconnect,
            Qt::QueuedConnection);
    {
        QMutexLocker locker(&m_mutex);
        // Must come before start(): handleBinding runs as soon as the first packet is in, and its
        // requests would be lost if m_client were still null.
        m_client = client;
    }
    client->start(QThread::InheritPriority);
}

void IWifiRtspThread::slTcpError(QString text)
{
    qDebug() << "wifi tcp socket error: " << text;
}

void IWifiRtspThread::slTcpDisconnect()
{
    // m_capturePending is left as it is, so a capture caught by the disconnect is requested again
    // by handleBinding.
    initSocket();
}

void IWifiRtspThread::slTcpReceivePacket(QByteArray payload)
{
    Unpacket(payload);
}

// Sorts one packet: first the binding, then by sender, length and reply code. The payload is
// returned unchanged on each path; the results show only in members, signals and the log. The
// handlers take m_mutex themselves, so it is held here just for the first few reads.
QByteArray IWifiRtspThread::Unpacket(QByteArray payload)
{
    bool binding = false;
    QByteArray clientId;
    {
        QMutexLocker locker(&m_mutex);
        binding = m_bindPending;
        // Cleared in the same lock that reads it, so one packet alone is taken as the binding. If
        // that packet is malformed the id stays empty, and later ones are dropped until initSocket
        // runs again.
        m_bindPending = false;
        clientId = m_clientId;
    }
    if (binding) {
        handleBinding(payload);
        return payload;
    }
    if (payload.size() < kReplyHead) {
        qDebug() << "short tcp packet dropped: " << hex(payload);
        return payload;
    }
    // For 00 07 04 00 01 01 the sender is 00 07, the reply code 04 00, the state 01, and the sixth
    // byte is the top lamp's.
    const QByteArray from = payload.left(2);
    const QByteArray reply = payload.mid(2, 2);
    const QByteArray state = payload.mid(4, 1).toHex();

    // Until a client id is bound nothing from the camera is acted on.
    if (clientId.isEmpty() || (from != clientId && from != kOtherApp)) {
        qDebug() << "invalid tcp packet. clientid: " << hex(from) << hex(payload);
        return payload;
    }
    // Packets under the shared id never reach the dispatch below, so they cannot pass for answers
    // to this client's requests.
    if (from != clientId) {
        if (reply == code(0x10, 0x00)) {
            if (payload.size() < kPictureReply)
                qDebug() << "short tcp packet dropped: " << hex(payload);
            else
                handleOtherAppResolution(payload);
        }
        return payload;
    }

    // The one length check for the handlers, which then index without checking. Lamp state reads
    // byte 5 and needs 6 bytes, settings read bytes 5 to 12 and need 13, and a picture count sits
    // in bytes 5 to 8 and needs 9. A new reply that reads data needs its own entry here.
    const int needed = reply == code(0x04, 0x00)   ? kReplyHead + 1
                       : reply == code(0x06, 0x00) ? kSettingsReply
                       : reply == code(0x08, 0x00) ? kSettingsReply
                       : reply == code(0x09, 0x00) ? kPictureReply
                                                   : kReplyHead;
    if (payload.size() < needed) {
        qDebug() << "short tcp packet dropped: " << hex(payload);
        return payload;
    }
    if (reply == code(0x01, 0x00)) {
        qDebug() << "autofocus state: " << state;
    } else if (reply == code(0x02, 0x00)) {
        qDebug() << "top lamp state: " << state;
    } else if (reply == code(0x03, 0x00)) {
        qDebug() << "wall lamp state: " << state;
    } else if (reply == code(0x04, 0x00)) {
        qDebug() << "lamp state: " << state << "top lamp: " << payload.mid(5, 1).toHex();
    } else if (reply == code(0x05, 0x00)) {
        qDebug() << "image encod state: " << state;
    } else if (reply == code(0x06, 0x00)) {
        handleEncodeReply(payload);
    } else if (reply == code(0x07, 0x00)) {
        qDebug() << "image quality state: " << state;
    } else if (reply == code(0x08, 0x00)) {
        handleQualityReply(payload);
    } else if (reply == code(0x09, 0x00)) {
        handlePictureReply(payload);
    } else {
        qDebug() << "invalid tcp packet. cmdindex: " << hex(reply) << hex(payload);
    }
    return payload;
}

// Takes the whole packet as the client id, which must be exactly two bytes since Unpacket compares
// that many.
void IWifiRtspThread::handleBinding(const QByteArray &payload)
{
    if (payload.size() != 2) {
        qDebug() << "bind port error.";
        return;
    }
    bool pending = false;
    {
        QMutexLocker locker(&m_mutex);
        m_clientId = payload;
        pending = m_capturePending;
    }
    qDebug() << "bind port success: " << hex(payload);
    // A capture that outlived a reconnect goes first, and the settings are not asked for on this
    // connection. Otherwise the default-quality reply leads on to GET_QUALITY.
    if (pending) {
        qDebug() << "拍照超时：重连成功，发送拍照命令!";
        sendRequest(TAKE_PICTURE);
    } else {
        sendRequest(GET_ENCODE);
        sendRequest(GET_DEFAULT_QUALITY);
    }
}

// Data bytes: 5 rate control, 6 IDR, 7 frame rate, 8 size index, 9 to 12 bit rate. The first reply
// fills m_encode, and any reply may report a changed frame size.
void IWifiRtspThread::handleEncodeReply(const QByteArray &payload)
{
    qDebug() << "image encod state: " << payload.mid(4, 1).toHex();
    const QByteArray resIndex = payload.mid(8, 1);
    {
        // Held before anyone hears of the reply, so a caller's next request carries them.
        QMutexLocker locker(&m_mutex);
        // An empty bit rate marks m_encode as not yet filled, so later replies cannot overwrite
        // what setResolution has put there.
        if (m_encode.bitRate.isEmpty()) {
            m_encode.rateCtrl = payload.mid(5, 1);
            m_encode.idr = payload.mid(6, 1);
            // Frame rate (0x1e is 30) and bit rate are fixed here and not taken from the reply;
            // the size index comes from the size the caller asked for, not from byte 8.
            m_encode.frameRate = QByteArray(1, '\x1e');
            m_encode.resIndex = resolutionToCmd(m_resolution);
            m_encode.bitRate = QByteArray(4, '\xff');
        }
    }
    // With three sizes in the list, byte 03 is refused. Without the check cmdToResolution would
    // answer with the first size and announce a change that never happened.
    if (byteValue(payload, 8) < m_resolutions.size()) {
        const QSize size = cmdToResolution(resIndex).toSizeF().toSize();
        if (size.width() != g_camera_info.resolution.width || size.height() != g_camera_info.resolution.height) {
            g_camera_info.resolution.width = size.width();
            g_camera_info.resolution.height = size.height();
            qDebug() << "start app sync resolution: " << size;
            emit sgChangeResolutionFromOtherApp(size);
        }
    } else {
        qDebug() << "unknown resolution code: " << hex(resIndex);
    }
    qDebug() << "RateCtrl: " << hex(payload.mid(5, 1)) << "IDR: " << hex(payload.mid(6, 1))
             << "FrameRate: " << hex(payload.mid(7, 1)) << "ResIndex: " << hex(resIndex)
             << "BitRate: " << hex(payload.mid(9, 4));
}

// The size index is at byte 8 as in an encode reply, and Unpacket has made sure of nine bytes.
void IWifiRtspThread::handleOtherAppResolution(const QByteArray &payload)
{
    if (byteValue(payload, 8) >= m_resolutions.size()) {
        qDebug() << "unknown resolution code: " << hex(payload.mid(8, 1));
        return;
    }
    const QSize size = cmdToResolution(payload.mid(8, 1)).toSizeF().toSize();
    const QSize old(g_camera_info.resolution.width, g_camera_info.resolution.height);
    // An unchanged size is not announced again.
    if (size == old)
        return;
    qDebug() << "other app chaneg resolution: " << old << size;
    g_camera_info.resolution.width = size.width();
    g_camera_info.resolution.height = size.height();
    emit sgChangeResolutionFromOtherApp(size);
}

// Serves two requests in turn. The first reply is stored as the defaults and triggers GET_QUALITY;
// the next one supplies the current values.
void IWifiRtspThread::handleQualityReply(const QByteArray &payload)
{
    static const char *const labels[8] = {"brightness: ", "saturation: ", "contrast: ", "definition: ",
                                          "antiflash: ",  "exposure: ",   "focus: ",    "reserve: "};
    qDebug() << "image quality state: " << payload.mid(4, 1).toHex();
    for (int i = 0; i < 8; ++i)
        qDebug() << labels[i] << hex(payload.mid(5 + i, 1));

    const int brightness = byteValue(payload, 5);
    const int saturation = byteValue(payload, 6);
    const int contrast = byteValue(payload, 7);
    const int exposure = byteValue(payload, 10);
    const int focus = byteValue(payload, 11);
    bool defaults = false;
    bool current = false;
    {
        QMutexLocker locker(&m_mutex);
        // antiflash works as the marker because no setter writes it: a brightness set before the
        // first reply does not make the defaults look as if they had arrived.
        if (m_quality.antiflash.isEmpty()) {
            // The answer to the default-settings request.
            defaults = true;
            QByteArray ImageQuality::*fields[8] = {&ImageQuality::brightness, &ImageQuality::saturation,
                                                   &ImageQuality::contrast,   &ImageQuality::definition,
                                                   &ImageQuality::antiflash,  &ImageQuality::exposure,
                                                   &ImageQuality::focus,      &ImageQuality::reserve};
            // Data starts at byte 5, so brightness is byte 5, focus byte 11 and reserve byte 12.
            // The order of the field table must match the packet.
            for (int i = 0; i < 8; ++i)
                m_quality.*fields[i] = payload.mid(5 + i, 1);
            m_parameters.brightness.defaultValue = brightness;
            m_parameters.saturation.defaultValue = saturation;
            m_parameters.contrast.defaultValue = contrast;
            m_parameters.exposure.defaultValue = exposure;
            m_parameters.focus.defaultValue = focus;
        } else {
            // The current settings are taken once, and never over a value a setter gave.
            const QVariant zero(0);
            // One non-zero value is enough to skip the reply: after a contrast of 40 has been set,
            // the other four values are not taken either.
            current = m_parameters.brightness.currentValue == zero && m_parameters.contrast.currentValue == zero
                      && m_parameters.saturation.currentValue == zero && m_parameters.exposure.currentValue == zero
                      && m_parameters.focus.currentValue == zero;
            if (current) {
                m_parameters.brightness.currentValue = brightness;
                m_parameters.contrast.currentValue = contrast;
                m_parameters.saturation.currentValue = saturation;
                m_parameters.exposure.currentValue = exposure;
                m_parameters.focus.currentValue = focus;
            }
        }
    }
    // Sent only now that the lock is released, because sendRequest takes it again.
    if (defaults) {
        qDebug() << "获取摄像头默认参数: " << hex(payload) << brightness << saturation << contrast << exposure << focus;
        sendRequest(GET_QUALITY);
    } else if (current) {
        qDebug() << "获取摄像头当前参数: " << hex(payload) << brightness << contrast << saturation << exposure << focus;
    }
}

// The reply gives just a byte count; the picture follows on the same connection and is read here,
// blocking no other thread's access to m_mutex meanwhile.
void IWifiRtspThread::handlePictureReply(const QByteArray &payload)
{
    // Little-endian count; 2^31 and above read as 0.
    quint32 raw = 0;
    // Starts at the highest byte, 8, and ends at byte 5: 00 00 01 00 gives 1, then 256, then
    // 65536.
    for (int i = 3; i >= 0; --i)
        raw = (raw << 8) | quint32(byteValue(payload, 5 + i));
    const int count = raw > 0x7fffffffu ? 0 : int(raw);
    // The capture stays pending after a refused count, so captureTimeOut still reports its
    // failure.
    if (count <= 0 || count > kMaxPictureBytes) {
        qDebug() << "picture size out of range, dropped: " << count;
        return;
    }

    ITcpSocket *client = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        client = m_client;
    }
    // The picture's bytes can only be read on the connection's own thread.
    QImage picture;
    if (client && QThread::currentThread() == client) {
        qDebug() << "picture reply, reading bytes: " << count;
        picture = client->captureImage(count);
    }

    if (picture.isNull()) {
        bool pending = false;
        {
            QMutexLocker locker(&m_mutex);
            pending = m_capturePending;
        }
        // Asks again only while someone is waiting. The capture timer is not restarted, so it
        // still bounds the whole series of attempts.
        if (pending) {
            sendRequest(TAKE_PICTURE);
            qDebug() << "拍照超时：TCP接收数据包不全，重新发送拍照命令!";
        }
        return;
    }
    ImageType filter = IMAGE_TYPE_NONE;
    {
        QMutexLocker locker(&m_mutex);
        // Cleared before the emit, so a receiver may start the next capture straight away.
        m_capturePending = false;
        filter = m_captureFilter;
    }
    qDebug() << "picture state: " << payload.mid(4, 1).toHex() << "data size: " << count;
    emit sgCaptureImage(filterImage(filter, IOpencvApi::cvImage2Mat(picture)));
}

// True means the request was handed on, not that a picture exists: the result comes later through
// sgCaptureImage. False means a capture is still running or no client is bound.
bool IWifiRtspThread::setCaptureFalg(ImageType type)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_capturePending) {
            qDebug() << "上次拍照还未结束，不处理。。。";
            return false;
        }
        m_captureFilter = type;
        if (!m_client || m_bindPending)
            return false;
        // Pending before the request goes, so the reply always finds it.
        m_capturePending = true;
    }
    qDebug() << "tcp socket take image request.";
    sendRequest(TAKE_PICTURE);
    restartCaptureTimer();
    return true;
}

// A QTimer may be started and stopped only on its own thread. With the timer as context,
// invokeMethod runs the lambda there, directly or queued, whichever thread the capture was
// requested from.
void IWifiRtspThread::restartCaptureTimer()
{
    QTimer *timer = m_captureTimer;
    QMetaObject::invokeMethod(timer, [timer] {
        timer->stop();
        timer->start();
    });
}

void IWifiRtspThread::captureTimeOut()
{
    bool pending = false;
    {
        QMutexLocker locker(&m_mutex);
        pending = m_capturePending;
        // Read and cleared under one lock, so a capture whose picture has already been taken is
        // not reported as failed as well.
        m_capturePending = false;
    }
    qDebug() << "10秒定时器---------------->" << (pending ? "true" : "false");
    if (pending) {
        qDebug() << "一次拍照失败，提示!" << "false";
        emit sgCaptureImage(QImage());
    }
    m_captureTimer->stop();
}
