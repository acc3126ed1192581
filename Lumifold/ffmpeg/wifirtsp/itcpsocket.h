#ifndef ITCPSOCKET_H
#define ITCPSOCKET_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

class QTcpSocket;
class QTimer;

// A TCP client on a thread of its own that exchanges framed messages with one server.
// Frame: "KLVO", a 4-byte length field (decimal digits of payload size + 7, left-aligned,
// NUL-filled), the payload, "END". Any thread may queue payloads; the client's own event
// loop writes them every 50 ms.
class ITcpSocket : public QThread
{
    Q_OBJECT
public:
    // The length field holds at most 9999 = payload + 7.
    static constexpr int kMaxPayload = 9992;

    ITcpSocket(const QString &host, const int &port);
    ~ITcpSocket() override;

    // Queues a payload; returns at once. A payload over kMaxPayload is refused when its turn
    // comes (logged, reported as not sent).
    virtual void sendMessageToServer(const QByteArray &payload);

    // A picture's bytes take at most this long however they trickle in: the thread sends
    // nothing while it reads them, and the camera's own request gives up after as long.
    static constexpr int kCaptureDeadlineMs = 10000;
    static constexpr int kCaptureIdleMs = 4000;

    // Reads raw, unframed bytes until exactly `size` arrived, kCaptureIdleMs pass without
    // data, the capture deadline passes or the client is being deleted, and decodes them as a
    // picture; a picture past IPictureFile::kMaxPixels is not decoded. Bytes that came in the
    // same read as the frame being handled are taken first. Call only in the client's thread.
    virtual QImage captureImage(const int &size);
    void setCaptureDeadline(int ms) { m_captureDeadlineMs = ms; }

    // The frame of a payload; empty when the payload is too long for the length field.
    static QByteArray frame(const QByteArray &payload);
    // Cuts the complete frames off the front of `buffer` and returns their payloads in order,
    // at most `maxFrames` of them when it is positive. An incomplete frame stays in `buffer` for
    // the next read; bytes that do not start a valid frame are skipped up to the next "KLVO".
    static QList<QByteArray> cutFrames(QByteArray &buffer, int maxFrames = -1);

signals:
    void sgError(QString text);
    void sgConnect();
    void sgDisconnect();
    void sgReceivePacket(QByteArray payload);
    // The connection could not be made; the thread has ended and nothing will be sent.
    void sgConnectFailed(QString text);
    // One queued payload was handed to the connection (ok) or could not be (not ok).
    void sgPacketSent(QByteArray payload, bool ok);

public slots:
    void slReadMessageSlot();
    void slConnectedSlot();
    void slDisconnectedSlot();
    void slSendMessageToServerSlot();
    void slErrorSlot(QAbstractSocket::SocketError error);

protected:
    void run() override;

private:
    bool waitForConnection();

    QTcpSocket *m_socket = nullptr;
    QTimer *m_sendTimer = nullptr;
    QMutex m_mutex;
    QList<QByteArray> m_sendQueue;
    QByteArray m_leftover;
    int m_port;
    QString m_host;
    std::atomic<int> m_captureDeadlineMs{kCaptureDeadlineMs};
};

#endif // ITCPSOCKET_H
