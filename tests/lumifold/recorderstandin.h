#ifndef RECORDERSTANDIN_H
#define RECORDERSTANDIN_H

// A stand-in for the external recording program: a script that writes its arguments, one a
// line, to a file, and then either waits or connects to the recorder server and relays that
// connection to a loopback port of the test. The test so speaks for the program over a
// connection that the program itself holds, as the server demands.

#include <QFile>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

class RecorderStandIn
{
public:
    // Whether the program connects itself or leaves that to a child process, as a launcher
    // script would; the launcher leaves its child be when it is ended.
    enum class Talker { Program, Child };

    // With serverPort 0 the program never connects.
    RecorderStandIn(const QTemporaryDir &dir, const QString &argsFile, quint16 serverPort = 0,
                    Talker talker = Talker::Program)
        : m_path(dir.filePath(QStringLiteral("Vidorra")))
    {
        m_relay.listen(QHostAddress::LocalHost, 0);
        QString script = QStringLiteral("#!/bin/bash\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(argsFile);
        if (serverPort == 0) {
            script += QStringLiteral("exec sleep 30\n");
        } else {
            // Either side closing, or the server ending the program, closes both.
            const QString relay = QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1 4<>/dev/tcp/127.0.0.1/%2 || exit 1\n"
                                                 "cat <&3 >&4 & up=$!\n"
                                                 "cat <&4 >&3 & down=$!\n"
                                                 "trap 'kill $up $down 2>/dev/null; exit' TERM\n"
                                                 "wait -n\n"
                                                 "kill $up $down 2>/dev/null\n")
                                      .arg(serverPort)
                                      .arg(m_relay.serverPort());
            if (talker == Talker::Program)
                script += relay;
            else
                script += QStringLiteral("(\n%1) &\nwait\n").arg(relay);
        }
        QFile file(m_path);
        file.open(QIODevice::WriteOnly);
        file.write(script.toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path() const { return m_path; }

    // The program's connection as the test speaks through it; null when the program did not
    // connect in time. Owned by the stand-in.
    QTcpSocket *waitForProgram(int timeoutMs = 5000)
    {
        if (!QTest::qWaitFor([this] { return m_relay.hasPendingConnections(); }, timeoutMs))
            return nullptr;
        return m_relay.nextPendingConnection();
    }

private:
    QString m_path;
    QTcpServer m_relay;
};

#endif // RECORDERSTANDIN_H
