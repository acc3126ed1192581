#ifndef ITWAIN_H
#define ITWAIN_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ITcpSocket;

// What the bridge needs of the scanner page. The main window fills it in once the page exists;
// until then the commands that need the page do nothing.
struct ITwainScannerLink
{
    // The page's thumbnail list, IImgList::getAllPath(false): one [path, second path or ""] per entry.
    std::function<QList<QStringList>()> allPaths;
    // Empties the page's thumbnail list and keeps the files (IImgList::deleteAll(true)).
    std::function<void()> clearList;
    // Enables the scan button, identifier 10, of the page's right bar.
    std::function<void()> enableScanButton;
};

// TWAIN mode: one framed connection to the TWAIN driver on the loopback address, answering its
// commands and handing it the scanned files.
class ITwain : public QObject
{
    Q_OBJECT
public:
    enum TwainCmd { CmdReady = 0, CmdExit = 1, CmdEnableScan = 2, CmdSendFiles = 3 };

    // The driver listens on the low 16 bits of this: 23102.
    static constexpr int kDriverPort = 350782;

    static ITwain *instance();

    // Connects to the driver on 127.0.0.1 at the low 16 bits of `port`.
    explicit ITwain(int port = kDriverPort, QObject *parent = nullptr);
    ~ITwain() override;

    void setScannerLink(const ITwainScannerLink &link);
    void doTwainCmd(TwainCmd cmd);
    // Keeps handling events for 1000 ms, so the last message goes out, then quits the application.
    void quitApplication();

    // The payload of CmdSendFiles for these list entries, in the local 8-bit encoding.
    static QByteArray filesPayload(const QList<QStringList> &entries);
    // The command number of a received payload: UTF-8 up to the first NUL, the part before the
    // first ";" as a decimal number, 0 when it is not one.
    static int commandOf(const QByteArray &payload);

signals:
    // A text for the user: the driver cannot be reached or the files did not reach it.
    void sgError(QString text);
    // The driver cannot be reached or has closed the connection; it will not come back.
    void sgDriverLost();

private:
    void onPacket(const QByteArray &payload);
    void onPacketSent(const QByteArray &payload, bool ok);
    void sendFiles();

    ITcpSocket *m_socket;
    ITwainScannerLink m_link;
    bool m_connected = false;
    QByteArray m_pendingFiles; // the file list on its way, until the client reports it written
};

#endif // ITWAIN_H
