/*
 * Plays the listening end of a framed byte protocol for tests. Received bytes gather in m_pending
 * until onReadyRead can cut whole frames from them; payloads go to one list and bytes that do not
 * parse to m_garbage. The wait methods process events while they poll, which lets the socket
 * signals arrive during the wait.
 */
#include "faketwaindriver.h"

#include <QTcpSocket>
#include <QTest>

FakeTwainDriver::FakeTwainDriver(quint16 port)
{
    m_server.listen(QHostAddress::LocalHost, port);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        m_client = m_server.nextPendingConnection();
        connect(m_client, &QTcpSocket::readyRead, this, &FakeTwainDriver::onReadyRead);
    });
}

bool FakeTwainDriver::waitForClient(int timeoutMs)
{
    return QTest::qWaitFor([this] { return m_client != nullptr; }, timeoutMs);
}

bool FakeTwainDriver::waitForPayloads(int count, int timeoutMs)
{
    return QTest::qWaitFor([this, count] { return m_payloads.size() >= count; }, timeoutMs);
}

// Written out by hand, apart from the client's own framing, so the two check each other.
QByteArray FakeTwainDriver::frame(const QByteArray &payload)
{
    // The length counts itself (4) and the end mark (3) but not the tag: a 3-byte payload gives
    // 10, sent as two digits and two zero bytes.
    QByteArray length = QByteArray::number(payload.size() + 7);
    while (length.size() < 4)
        length.append('\0');
    return "KLVO" + length + payload + "END";
}

void FakeTwainDriver::sendRaw(const QByteArray &bytes)
{
    if (!m_client)
        return;
    m_client->write(bytes);
    m_client->flush();
}

void FakeTwainDriver::closeClient()
{
    if (m_client)
        m_client->disconnectFromHost();
}

void FakeTwainDriver::onReadyRead()
{
    m_pending += m_client->readAll();
    while (m_pending.size() >= 8) {
        if (!m_pending.startsWith("KLVO")) {
            m_garbage += m_pending;
            m_pending.clear();
            return;
        }
        const int length = m_pending.mid(4, 4).split('\0').first().toInt();
        if (m_pending.size() < length + 4)
            return;
        // For length 10 the end mark sits at bytes 11 to 13 of a 14-byte frame.
        if (length < 7 || m_pending.mid(length + 1, 3) != "END") {
            m_garbage += m_pending;
            m_pending.clear();
            return;
        }
        m_payloads.append(m_pending.mid(8, length - 7));
        m_pending.remove(0, length + 4);
    }
}
