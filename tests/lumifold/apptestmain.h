#ifndef APPTESTMAIN_H
#define APPTESTMAIN_H

// Runs a test object inside the program's own application, with settings, photo folder and
// single-instance lock all in a folder of this run.

#include <QtTest>

#include <memory>

#include "iapplication.h"

// makeTest(IApplication *) answers the test object; it runs once the event loop is up.
template <typename MakeTest>
int runInApplication(int argc, char **argv, MakeTest makeTest)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    IApplication app(QStringLiteral("Lumifold"), argc, argv);
    std::unique_ptr<QObject> test = makeTest(&app);
    int result = 1;
    QTimer::singleShot(0, &app, [&] {
        result = QTest::qExec(test.get(), argc, argv);
        app.exit(result);
    });
    app.exec();
    return result;
}

#endif // APPTESTMAIN_H
