/*
 * Accepts loopback connections, cuts the received bytes into framed requests and writes scripted
 * replies to the newest connection. Sockets are served by the event loop, so a test waits for a
 * connection before it replies.
 */
#include "fakewificamera.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

FakeWifiCamera::FakeWifiCamera()
{
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            if (m_socket)
                m_socket->deleteLater();
            m_socket = socket;
            // A partial request from the previous connection must not run into the new one's
            // bytes.
            m_buffer.clear();
            ++m_connections;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // A replaced socket may still signal before its deferred deletion.
                if (socket == m_socket)
                    read();
            });
        }
    });
}

QByteArray FakeWifiCamera::frame(const QByteArray &payload)
{
    // The 7 counts the length field and "END": five payload bytes give "12" and two NULs.
    QByteArray length = QByteArray::number(payload.size() + 7);
    length.append(4 - length.size(), '\0');
    return "KLVO" + length + payload + "END";
}

void FakeWifiCamera::read()
{
    m_buffer.append(m_socket->readAll());
    for (;;) {
        const int start = m_buffer.indexOf("KLVO");
        if (start < 0 || m_buffer.size() - start < 8)
            return;
        const int length = QByteArray(m_buffer.constData() + start + 4, 4).replace('\0', "").toInt();
        // TCP may split a frame, so the partial one stays buffered until more bytes arrive.
        if (m_buffer.size() - start < 4 + length)
            return;
        m_requests.append(m_buffer.mid(start + 8, length - 7));
        m_buffer.remove(0, start + 4 + length);
    }
}

bool FakeWifiCamera::waitForConnections(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_connections >= count; }, timeoutMs);
}

bool FakeWifiCamera::waitForRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

void FakeWifiCamera::reply(const QByteArray &payload)
{
    sendRaw(frame(payload));
}

void FakeWifiCamera::sendRaw(const QByteArray &bytes)
{
    if (!m_socket)
        return;
    m_socket->write(bytes);
    m_socket->flush();
}

void FakeWifiCamera::closeConnection()
{
    if (m_socket)
        m_socket->disconnectFromHost();
}
