#ifndef FAKETWAINDRIVER_H
#define FAKETWAINDRIVER_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// The peer of a framed client: listens on 127.0.0.1 (at a free port unless given one), takes one
// client, records the payloads of the frames it receives and sends frames or raw bytes back.
class FakeTwainDriver : public QObject
{
    Q_OBJECT
public:
    // Port 0 takes a free one.
    explicit FakeTwainDriver(quint16 port = 0);

    bool isListening() const { return m_server.isListening(); }

    quint16 port() const { return m_server.serverPort(); }
    bool waitForClient(int timeoutMs = 5000);
    bool waitForPayloads(int count, int timeoutMs = 5000);

    // Payloads of the well-formed frames received so far, in order.
    QList<QByteArray> payloads() const { return m_payloads; }
    // Received bytes that did not form a well-formed frame.
    QByteArray garbage() const { return m_garbage; }

    static QByteArray frame(const QByteArray &payload);
    void send(const QByteArray &payload) { sendRaw(frame(payload)); }
    void sendRaw(const QByteArray &bytes);
    void closeClient();

private:
    void onReadyRead();

    QTcpServer m_server;
    QTcpSocket *m_client = nullptr;
    QByteArray m_pending;
    QByteArray m_garbage;
    QList<QByteArray> m_payloads;
};

#endif // FAKETWAINDRIVER_H
