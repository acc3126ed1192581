/*
 * Starts a single running copy of the program: a second start sends a message to the first, which
 * raises its window, and exits with 1. The first copy installs its handlers, settles the TWAIN
 * flag and the language, then enters the event loop.
 */
#include <QDebug>
#include <QIcon>

#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"

int main(int argc, char *argv[])
{
    tuneHeapForPictures();
    IApplication app(QStringLiteral("Lumifold"), argc, argv);
    if (app.isRunning()) {
        app.sendMessage(QStringLiteral("raise_window_noop"), 5000);
        return 1;
    }

    app.setWindowIcon(QIcon(QStringLiteral(":/utils/utils/Lumifold.ico")));
    QObject::connect(&app, &ISingleApplication::messageReceived, &app,
                     [](const QString &message) {
                         if (message != QLatin1String("raise_window_noop"))
                             return;
                         auto *self = static_cast<IApplication *>(QCoreApplication::instance());
                         raiseWindow(self->mainFrame());
                     },
                     Qt::DirectConnection);
    qInstallMessageHandler(outputMessage);

    if (isTwainCommandLine(argc, argv)) {
        // Set before exec(): MainFrame::InitData() and closeEvent() choose their TWAIN branch by
        // it.
        g_twain_app = true;
        qDebug() << "Twain start app--->" << QString::fromLocal8Bit(argv[1]) << "true";
    }

    loadLanguage(&app);
    return app.exec();
}
