#ifndef ITCPSERVER_H
#define ITCPSERVER_H

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTcpServer>

class QProcess;
class QTcpSocket;

// The recorder's external route: starts the external recording program with the file and the
// area, listens on loopback for its one connection, takes it only from that program (by the
// process holding the connection's other end: the program or one of its descendants) and
// exchanges framed messages with it
// (see ITcpSocket). Replies become recordMessage: 0 connected, 1 finished (with the file),
// 2 started, 3 start failed, 4 connection lost. Everything runs on the GUI thread.
class ITcpServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr int kDefaultPort = 23102;
    static constexpr int kStartWaitMs = 30000;
    static constexpr int kEndWaitMs = 3000;

    explicit ITcpServer(QObject *parent = nullptr, int port = kDefaultPort);
    ~ITcpServer() override;

    // The program the route starts: a fixed path under the program folder.
    static QString defaultProgramPath();

    virtual bool startRecordVideo(const QString &file, const QRect &area);
    virtual bool stopRecordVideo();
    virtual bool pauseRecordVideo(const bool &pause);
    virtual bool isRecord() const;
    virtual bool destoryRecord();

    bool starSocketListen();
    void stopSocketListen();
    // Only loopback addresses are taken: the program runs on this machine.
    bool setSocketIP(const QString &address);
    void setSocketPort(const int &port);
    // Tests put a stand-in program here; it must be an executable regular file.
    void setProgramPath(const QString &path) { m_programPath = path; }
    // Finished files are accepted only inside this folder.
    void setVideoFolder(const QString &folder) { m_videoFolder = folder; }
    bool SendMessageToClient(const QByteArray &data);

    static QByteArray Packet(const QByteArray &payload);
    static QList<QByteArray> Unpack(QByteArray &buffer);

signals:
    void error(QString text);
    void recordMessage(int code, QString text = QString());

public slots:
    void onDisconnectedSlot();
    void onReadMessageSlot();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void handlePayload(const QByteArray &payload);
    // The connection's other end is a socket held by the program this server started or by a
    // process it started in turn.
    bool fromProgram(const QTcpSocket &socket) const;
    bool acceptedRecording(const QString &path) const;
    void endProgram();

    QString m_address = QStringLiteral("127.0.0.1");
    int m_port = kDefaultPort;
    QByteArray m_buffer;
    QPointer<QTcpSocket> m_client;
    bool m_recording = false;
    bool m_firstStart = true;
    QProcess *m_process = nullptr;
    QString m_programPath;
    QString m_videoFolder;
};

#endif // ITCPSERVER_H
