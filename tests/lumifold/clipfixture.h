#ifndef CLIPFIXTURE_H
#define CLIPFIXTURE_H

// What the FFmpeg input tests share: clips made at test time with the ffmpeg program, and the
// program's log lines.

#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStringList>

namespace ClipFixture {

// Runs ffmpeg with the arguments (quiet, overwriting); true when it wrote its output.
inline bool ffmpeg(const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments);
    if (!process.waitForFinished(timeoutMs))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A video clip of lavfi's test pattern (or any lavfi source) coded as asked.
inline bool makeClip(const QString &path, const QString &source, int frames, const QStringList &codec)
{
    return ffmpeg(QStringList{"-f", "lavfi", "-i", source, "-frames:v", QString::number(frames)} + codec
                  + QStringList{path});
}

// Every log line of the program, from any thread.
class Log
{
public:
    static void install() { qInstallMessageHandler(&Log::handler); }
    static void clear()
    {
        QMutexLocker locker(&mutex());
        lines().clear();
    }
    static int count(const QString &text)
    {
        QMutexLocker locker(&mutex());
        int n = 0;
        for (const QString &line : qAsConst(lines()))
            n += line.contains(text) ? 1 : 0;
        return n;
    }
    static bool contains(const QString &text) { return count(text) > 0; }
    static QStringList matching(const QString &text)
    {
        QMutexLocker locker(&mutex());
        QStringList found;
        for (const QString &line : qAsConst(lines()))
            if (line.contains(text))
                found << line;
        return found;
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker locker(&mutex());
        lines().append(message);
    }
};

} // namespace ClipFixture

#endif // CLIPFIXTURE_H
