#ifndef FAKEWIFICAMERA_H
#define FAKEWIFICAMERA_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// The camera's control service on loopback: it records the framed requests it receives and
// answers with scripted framed replies or raw bytes. Lives in the test's thread.
class FakeWifiCamera : public QObject
{
    Q_OBJECT
public:
    FakeWifiCamera();

    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    QList<QByteArray> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // Waits (running the event loop) until so many connections or requests have come.
    bool waitForConnections(int count, int timeoutMs = 5000);
    bool waitForRequests(int count, int timeoutMs = 5000);

    void reply(const QByteArray &payload);
    void sendRaw(const QByteArray &bytes);
    // Closes the current connection from the camera's side.
    void closeConnection();

    // The client's framing: "KLVO", payload size + 7 in decimal digits NUL-padded to four
    // bytes, the payload, "END".
    static QByteArray frame(const QByteArray &payload);

private:
    void read();

    QTcpServer m_server;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_buffer;
    QList<QByteArray> m_requests;
    int m_connections = 0;
};

#endif // FAKEWIFICAMERA_H
