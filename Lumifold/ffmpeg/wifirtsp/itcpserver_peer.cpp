#include "ffmpeg/wifirtsp/itcpserver.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QTcpSocket>

#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

// Who holds the other end of a connection: the kernel is asked for that one socket by its
// addresses and ports, and only the started program's processes are searched for it. Any local
// process can reach the port, so this runs for every stranger too and must stay cheap.

namespace {

// Processes of the program's tree looked at, at most: a recorder and its helpers are a handful.
constexpr int kMaxProgramProcesses = 64;

void diagAddress(const QHostAddress &address, int family, __be32 (&out)[4])
{
    if (family == AF_INET) {
        out[0] = htonl(address.toIPv4Address());
        return;
    }
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    std::memcpy(out, v6.c, sizeof out);
}

// The inode of the established TCP socket whose own end is `local`:`localPort` and whose other
// end is `remote`:`remotePort`, by one exact lookup (sock_diag); 0 when there is none.
quint64 establishedTcpInode(const QHostAddress &local, quint16 localPort, const QHostAddress &remote,
                            quint16 remotePort)
{
    const int family = local.protocol() == QAbstractSocket::IPv4Protocol ? AF_INET : AF_INET6;
    if ((remote.protocol() == QAbstractSocket::IPv4Protocol ? AF_INET : AF_INET6) != family)
        return 0;
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return 0;
    // The kernel answers at once; the time-out only bounds a kernel that never does.
    const timeval wait{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

    struct
    {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message;
    std::memset(&message, 0, sizeof message);
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = static_cast<__u8>(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = 1u << TCP_ESTABLISHED;
    message.request.id.idiag_sport = htons(localPort);
    message.request.id.idiag_dport = htons(remotePort);
    diagAddress(local, family, message.request.id.idiag_src);
    diagAddress(remote, family, message.request.id.idiag_dst);
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    sockaddr_nl kernel;
    std::memset(&kernel, 0, sizeof kernel);
    kernel.nl_family = AF_NETLINK;
    quint64 inode = 0;
    if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel)
        == static_cast<ssize_t>(sizeof message)) {
        alignas(nlmsghdr) char reply[4096];
        const int length = static_cast<int>(::recv(fd, reply, sizeof reply, 0));
        const auto *header = reinterpret_cast<const nlmsghdr *>(reply);
        if (length > 0 && NLMSG_OK(header, static_cast<unsigned>(length))
            && header->nlmsg_type == SOCK_DIAG_BY_FAMILY) {
            const auto *found = static_cast<const inet_diag_msg *>(NLMSG_DATA(header));
            // Failing an exact match the kernel may answer with a listener on that port.
            if (found->idiag_state == TCP_ESTABLISHED && found->id.idiag_sport == message.request.id.idiag_sport
                && found->id.idiag_dport == message.request.id.idiag_dport)
                inode = found->idiag_inode;
        }
    }
    ::close(fd);
    return inode;
}

// Whether the process holds the socket among its open files.
bool processHoldsSocket(qint64 pid, quint64 inode)
{
    const QByteArray wanted = "socket:[" + QByteArray::number(inode) + ']';
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64];
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        if (length > 0 && QByteArray(target, int(length)) == wanted)
            return true;
    }
    return false;
}

// The children of every thread of the process, as the kernel lists them.
QList<qint64> childProcesses(qint64 pid)
{
    QList<qint64> children;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks.filePath(task + QStringLiteral("/children")));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &field : list.readAll().split(' ')) {
            bool ok = false;
            const qint64 child = field.trimmed().toLongLong(&ok);
            if (ok && child > 0)
                children << child;
        }
    }
    return children;
}

} // namespace

bool ITcpServer::fromProgram(const QTcpSocket &socket) const
{
    if (!m_process || m_process->state() == QProcess::NotRunning || !socket.peerAddress().isLoopback())
        return false;
    // The socket at the other end: its own end is this connection's peer.
    const quint64 inode =
        establishedTcpInode(socket.peerAddress(), socket.peerPort(), socket.localAddress(), socket.localPort());
    if (inode == 0)
        return false;
    // The program may leave the talking to a process of its own (a launcher script's child).
    QList<qint64> tree{m_process->processId()};
    for (int i = 0; i < tree.size(); ++i) {
        if (processHoldsSocket(tree.at(i), inode))
            return true;
        for (const qint64 child : childProcesses(tree.at(i)))
            if (tree.size() < kMaxProgramProcesses && !tree.contains(child))
                tree << child;
    }
    return false;
}
