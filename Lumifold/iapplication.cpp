/*
 * Builds the main window and the services on the first exec() call, then enters Qt's event loop.
 * The scale rates go into the globals first, the main frame follows, and the services and InitData
 * come last, when mainFrame() has something to return. While the loop runs, notify() sees events
 * before their receivers do and repeats the main window's mouse events as signals. The free
 * functions load translations, append messages to a daily log file, set heap limits and bring a
 * window forward.
 */
#include "iapplication.h"

#include <malloc.h>

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMutex>
#include <QScreen>
#include <QTextStream>
#include <QTranslator>
#include <QX11Info>

#include "iglobals.h"
#include "itranslationfile.h"
#include "mainframe.h"
#include "service/iboardservice.h"
#include "service/iconfigureservice.h"

IApplication::IApplication(const QString &appId, int &argc, char **argv)
    : ISingleApplication(appId, argc, argv)
{
}

IApplication::~IApplication()
{
    // This body runs before the base class destructors, so the main frame goes while the
    // application object still exists, as Qt requires of widgets.
    delete m_mainFrame;
    m_mainFrame = nullptr;
}

IScaleRates computeScaleRates(int w, int h)
{
    IScaleRates rates;
    rates.height = h / 1080.0;
    rates.width = w / 1920.0;
    // The square rate ends up as the smaller of the two: 2560 x 1080 gives width 1.333 and height
    // 1.0, so square becomes 1.0, and 1920 x 1200 gives 1.0 and 1.111, so it stays 1.0.
    rates.square = rates.width;
    const float aspect = float(w) / float(h);
    if (float(aspect - 1.7777777777777777) >= 0.0f)
        rates.square = rates.height;
    if (rates.width < 0.625) {
        // The limit 0.625 is 1200 / 1920, so this takes screens narrower than 1200 pixels. Height
        // no longer counts: 1024 x 768 gives 0.853 for all three instead of 0.533, 0.711 and
        // 0.533.
        rates.width = rates.height = rates.square = w / 1200.0;
    }
    return rates;
}

void applyScaleRates(const IScaleRates &rates)
{
    IGWIDTHRATE = GWIDTHRATE = rates.width;
    IGSQUARERATE = GSQUARERATE = rates.square;
    IGHEIGHTRATE = GHEIGHTRATE = rates.height;
}

int IApplication::exec()
{
    if (!m_mainFrame) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const IScaleRates rates = computeScaleRates(screen.width(), screen.height());
        applyScaleRates(rates);
        qDebug() << "auto adjsize: " << rates.width << rates.height << rates.square << screen.width()
                 << screen.height();

        // m_mainFrame is set only when the constructor has returned, so scanner(), document() and
        // visualizer() must not be called from inside it.
        m_mainFrame = new MainFrame(this, nullptr);
        IBoardService::instance()->initWithApp(this);
        IBoardService::instance()->init();
        IConfigureService::instance()->initWithApp(this);
        m_mainFrame->InitData();
    }
    return QApplication::exec();
}

MainFrame *IApplication::mainFrame() const { return m_mainFrame; }

IScanner *IApplication::scanner() const { return m_mainFrame->scanner(); }

IDocument *IApplication::document() const { return m_mainFrame->document(); }

IVisualizer *IApplication::visualizer() const { return m_mainFrame->visualizer(); }

bool IApplication::notify(QObject *receiver, QEvent *event)
{
    if (receiver && receiver->objectName() == QLatin1String("mainframeWindow")) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The signal goes out before the receiver gets the event. The pointer is good only
            // during this call, so slots must be connected directly, not queued.
            emit sgGMousePressEvent(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseButtonRelease:
            emit sgGMouseReleaseEvent(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseMove:
            emit sgGMouseMoveEvent(static_cast<QMouseEvent *>(event));
            break;
        default:
            break;
        }
    }
    return QApplication::notify(receiver, event);
}

QStringList languageFiles(const QString &langId)
{
    const int id = langId.toInt(); // 0 when not a number
    const QString dir = QCoreApplication::applicationDirPath();
    return {dir + QStringLiteral("/lang/%1.qm").arg(id), dir + QStringLiteral("/lang/qt_%1.qm").arg(id)};
}

bool loadLanguage(IApplication *app)
{
    Q_UNUSED(app);
    // Kept for the whole run because the application holds installed translators by pointer; a
    // later call loads into the same objects.
    static QTranslator *appTranslator = new QTranslator;
    static QTranslator *qtTranslator = new QTranslator;
    // What the translators read from, as long as they live.
    static QByteArray *appData = new QByteArray;
    static QByteArray *qtData = new QByteArray;

    QString langId = IConfigureService::readLangId();
    langId.remove(QStringLiteral("LG_"));
    IConfigureService::instance()->setLang(langId);

    const QStringList files = languageFiles(g_software_langid);
    // A damaged file is left out: the texts then show as written in the sources.
    const bool appLoaded = ITranslationFile::load(*appTranslator, *appData, files.at(0));
    if (appLoaded) {
        const bool installed = QCoreApplication::installTranslator(appTranslator);
        qDebug() << "install translator:" << (installed ? "true" : "false");
    }
    const bool qtLoaded = ITranslationFile::load(*qtTranslator, *qtData, files.at(1));
    // Qt asks the translator installed last first, so this one is searched ahead of the
    // application's own.
    if (qtLoaded)
        QCoreApplication::installTranslator(qtTranslator);
    qDebug() << "language:" << g_software_langid << files.at(0) << appLoaded << qtLoaded;
    return true;
}

QString formatLogLine(QtMsgType type, const QMessageLogContext &context, const QString &msg,
                      const QDateTime &now)
{
    QString level;
    switch (type) {
    case QtDebugMsg:
        level = QStringLiteral("Debug:");
        break;
    case QtCriticalMsg:
        level = QStringLiteral("Critical:");
        break;
    case QtFatalMsg:
        level = QStringLiteral("Fatal:");
        break;
    case QtInfoMsg:
        break;
    case QtWarningMsg:
        return QString();
    }
    // Qt leaves file and function null when the build records no message context.
    const QString source = QStringLiteral("File:(%1) Line:(%2) Function(%3)")
                               .arg(QString::fromUtf8(context.file ? context.file : ""))
                               .arg(context.line)
                               .arg(QString::fromUtf8(context.function ? context.function : ""));
    const QString time = QStringLiteral("(%1)").arg(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss zzz")));
    // This form of arg() fills all four places in one pass, so a "%1" inside the message text
    // stays as it is.
    return QStringLiteral("%1 %2 %3    %4").arg(time, level, msg, source);
}

QString logFilePath(const QDate &day)
{
    return IDataPath(QStringLiteral("other/")) + QStringLiteral("/log_%1.txt").arg(day.toString("yyyyMMdd"));
}

void tuneHeapForPictures()
{
    // Blocks under 256 MB come from the heap; up to 512 MB of freed top stays for the next picture.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

void outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (type == QtWarningMsg)
        return;
    // Shared by all callers, so messages logged by several threads at once are written one whole
    // line after another.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    // One clock reading serves both the line and the file name, so a message logged around
    // midnight lands in the file of its own date.
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = formatLogLine(type, context, msg, now);
    QFile file(logFilePath(now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << line << "\r\n";
    stream.flush();
    file.close();
}

void raiseWindow(QWidget *window)
{
    if (!window)
        return;
    // The window manager weighs an activation by its time stamp, which Qt takes from the last
    // event this program saw: hours old for a window left in the background, so the request was
    // refused and nothing came forward. It is stamped now, the moment the second start asked.
    if (QX11Info::isPlatformX11())
        QX11Info::setAppTime(QX11Info::getTimestamp());
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->activateWindow();
        window->raise();
    }
}

bool isTwainCommandLine(int argc, char **argv)
{
    // argc counts the program name too, and it is tested first, so argv[1] is read only when it
    // exists.
    return argc == 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("Twain");
}
