/*
 * Exercises two groups of free functions: ones that hand a local path to the desktop's opener
 * program, and ones that build styled Qt widgets. The opener tests put fake shell scripts on PATH
 * and read back what the child process received, so they depend on process-wide environment
 * variables, which a guard object restores when a test ends. The widget tests compare style sheets
 * and sizes as text and numbers, which depend on global scale rates that are reset before each
 * test function. Order matters in both groups: variables, rates and expected log messages have to
 * be in place before the call under test.
 */
#include <QtTest>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include "customui/iitoolbutton.h"
#include "iglobals.h"

namespace {
// Restores one environment variable when the scope ends. QVERIFY and QCOMPARE return from the test
// function on failure, so restoring in a destructor also covers a test that stops half way.
struct EnvGuard
{
    QByteArray name;
    QByteArray value;
    // Needed beside the value because qgetenv gives an empty array both for an unset variable and
    // for one set to nothing; the destructor must tell the two apart.
    bool wasSet;
    explicit EnvGuard(const char *n)
        : name(n)
        , value(qgetenv(n))
        , wasSet(qEnvironmentVariableIsSet(n))
    {
    }
    ~EnvGuard()
    {
        if (wasSet)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
};
} // namespace

class TestIWidgetFactory : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before each test function and each data row, so a rate changed by one test,
    // such as 1.5 in labelsAndLineEdit, does not reach the next.
    void init() { IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0; }

    void emptyPathIsRefused()
    {
        // The guards come before the first qputenv; created later they would save the test's own
        // values and leave them behind.
        EnvGuard lib("LD_LIBRARY_PATH");
        EnvGuard plugins("QT_PLUGIN_PATH");
        qputenv("LD_LIBRARY_PATH", "/opt/lib");
        qunsetenv("QT_PLUGIN_PATH");
        // Has to be announced before the call. The text must match exactly, and QtTest fails the
        // test if the message never arrives.
        QTest::ignoreMessage(QtDebugMsg, "openUrl is empty.");
        QVERIFY(!openUrl(QString()));
        // One variable was set and the other unset, so a refused call is checked both for losing a
        // value and for creating one.
        QCOMPARE(qgetenv("LD_LIBRARY_PATH"), QByteArray("/opt/lib"));
        QVERIFY(!qEnvironmentVariableIsSet("QT_PLUGIN_PATH"));
    }

    void commandIsOneUrlArgumentWithCleanEnvironment()
    {
        EnvGuard lib("LD_LIBRARY_PATH");
        EnvGuard plugins("QT_PLUGIN_PATH");
        qputenv("LD_LIBRARY_PATH", "/opt/lib");
        qputenv("QT_PLUGIN_PATH", "/opt/plugins");
        // Holds a space, a shell separator, two forms of command substitution, both quote
        // characters and something that looks like an option. No such file is created, as only the
        // command is built here.
        const QString path = "/tmp/scan; rm -rf ~ $(id) `x` 'q\" -h.jpg";
        const IOpenerCommand cmd = openerCommand(path);
        QVERIFY(!cmd.arguments.isEmpty());
        // Just the last argument is taken as the URL; arguments before it are left open, since
        // they may differ with the opener that is found.
        const QString url = cmd.arguments.last();
        QVERIFY(url.startsWith("file:///tmp/"));
        // Decoding the URL must give back the same path, character for character, which shows that
        // the special characters were encoded and not dropped or split.
        QCOMPARE(QUrl(url).toLocalFile(), path);
        QVERIFY(!cmd.environment.contains("LD_LIBRARY_PATH"));
        QVERIFY(!cmd.environment.contains("QT_PLUGIN_PATH"));
        // The child still needs PATH to find programs, so the environment must be trimmed of the
        // two library variables and not simply emptied.
        QVERIFY(cmd.environment.contains("PATH"));

        // A relative path and one starting with '-' still become absolute file URLs.
        QVERIFY(openerCommand("-r.png").arguments.last().startsWith("file:///"));
    }

    // The opener found on PATH gets the URL as its one argument, without our library paths,
    // and our own environment is the same afterwards.
    void opensThroughChildProcess()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString out = dir.filePath("out.txt");
        QFile script(dir.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes four lines: argument count, first argument and the two variables. The
        // form ${NAME-unset} prints "unset" for a missing variable but an empty line for an empty
        // one. Output goes to a .part file that is then renamed, so the waiting test never sees a
        // half-written result.
        script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"${LD_LIBRARY_PATH-unset}\" "
                             "\"${QT_PLUGIN_PATH-unset}\" > '%1.part' && mv '%1.part' '%1'\n")
                         .arg(out)
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

        EnvGuard pathVar("PATH");
        EnvGuard lib("LD_LIBRARY_PATH");
        EnvGuard plugins("QT_PLUGIN_PATH");
        // The fake opener's directory goes first, so it wins over an installed xdg-open. The old
        // PATH stays behind it because the script itself needs mv.
        qputenv("PATH", (dir.path() + ":" + qgetenv("PATH")).toUtf8());
        qputenv("LD_LIBRARY_PATH", "/opt/lib");
        qunsetenv("QT_PLUGIN_PATH");

        const QString target = dir.filePath("a b;$(c).pdf");
        QVERIFY(openUrl(target));
        // The opener runs as a separate process, so its result can appear after openUrl has
        // returned.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 5000);
        QFile result(out);
        QVERIFY(result.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(result.readAll()).split('\n');
        // value() gives an empty string for a missing line, so short output ends in a failed
        // comparison and not in an index error.
        QCOMPARE(lines.value(0), QString("1"));
        QCOMPARE(QUrl(lines.value(1)).toLocalFile(), target);
        QCOMPARE(lines.value(2), QString("unset"));
        QCOMPARE(lines.value(3), QString("unset"));
        QCOMPARE(qgetenv("LD_LIBRARY_PATH"), QByteArray("/opt/lib"));
        QVERIFY(!qEnvironmentVariableIsSet("QT_PLUGIN_PATH"));
    }

    // The watched opener says when nothing could open the path: no opener at all, or one that
    // found no program for it (gio and xdg-open end non-zero then); a handler that opened it
    // says nothing.
    void watchedOpenerReportsFailure_data()
    {
        // An empty opener name means that no script is written, and then the exit code of that row
        // has no effect.
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("reported");
        QTest::newRow("no_opener_installed") << QString() << 0 << true;
        QTest::newRow("no_file_manager") << "gio" << 2 << true;
        QTest::newRow("no_method_available") << "xdg-open" << 3 << true;
        QTest::newRow("opened") << "xdg-open" << 0 << false;
    }

    void watchedOpenerReportsFailure()
    {
        QFETCH(QString, opener);
        QFETCH(int, exitCode);
        QFETCH(bool, reported);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Marker file that the script creates, proof that it ran. It uses the shell built-in ":"
        // because PATH holds no other programs in this test.
        const QString ran = dir.filePath("ran");
        if (!opener.isEmpty()) {
            QFile script(dir.filePath(opener));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QString("#!/bin/sh\n: > '%1'\nexit %2\n").arg(ran).arg(exitCode).toUtf8());
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        EnvGuard pathVar("PATH");
        // Replaces PATH entirely, unlike the test above, so that openers installed on the machine
        // cannot be picked up.
        qputenv("PATH", dir.path().toUtf8());
        int failures = 0;
        if (reported)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^openUrl: "));
        // The return value is true even in the failing rows: the failure is reported later through
        // the callback, which is why the counter is waited for below.
        QVERIFY(openUrl(dir.filePath("folder"), [&failures] { ++failures; }));
        if (reported) {
            QTRY_COMPARE(failures, 1);
        } else {
            // Zero failures would also hold before the script has started. So the marker is
            // awaited first, then 200 ms more in which a wrong report could still arrive.
            QTRY_VERIFY(QFile::exists(ran));
            QTest::qWait(200);
            QCOMPARE(failures, 0);
        }
    }

    // Every "open" the user clicks says so where nothing opens the path, naming it as a file or
    // a folder.
    void openOrTellSaysWhatCouldNotBeOpened_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }

    void openOrTellSaysWhatCouldNotBeOpened()
    {
        QFETCH(bool, folder);
        QTemporaryDir dir;
        const QString target = folder ? dir.path() : dir.filePath("scan.pdf");
        if (!folder) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        EnvGuard pathVar("PATH");
        // Names a directory that does not exist, so no opener can be found whatever the machine
        // has installed.
        qputenv("PATH", dir.filePath("no-programs").toUtf8());
        QStringList told;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^openUrl: "));
        QVERIFY(openUrlOrTell(target, [&told](const QString &message) { told << message; }));
        QTRY_COMPARE(told.size(), 1);
        // The last line of the message is the path in native form. The check below wants the
        // Chinese word for folder in the folder row and its absence in the file row.
        QVERIFY(told.first().endsWith(QLatin1Char('\n') + QDir::toNativeSeparators(target)));
        QCOMPARE(told.first().contains(QStringLiteral("文件夹")), folder);
    }

    void labelsAndLineEdit()
    {
        // The factories are called without a parent widget, so the test takes ownership of the
        // result.
        QScopedPointer<QLabel> plain(IILabel("a"));
        QCOMPARE(plain->styleSheet(), QString("color:black;background-color:transparent;"));
        QScopedPointer<QLabel> coloured(IILabel("a", QColor(85, 99, 119)));
        // The colour is written as hex: 85, 99 and 119 are 0x55, 0x63 and 0x77.
        QCOMPARE(coloured->styleSheet(), QString("color:#556377;background-color:transparent;"));
        QScopedPointer<QLabel> withFont(IILabel("a", Qt::white, QFont("Arial", 20)));
        QCOMPARE(withFont->font().pointSize(), 20);
        IGSQUARERATE = 1.5;
        QScopedPointer<QLineEdit> edit(IILineEdit("x"));
        QCOMPARE(edit->styleSheet(), QString("border:none;border-radius:6px;"));
        QCOMPARE(edit->text(), QString("x"));
    }

    void comboArrows()
    {
        QScopedPointer<QComboBox> light(IIComboBox({"a", "b"}, 30, QFont(), 24, QFont()));
        QScopedPointer<QComboBox> dark(IIComboBoxBlack({"a", "b"}, 30, QFont(), 24, QFont()));
        QCOMPARE(light->count(), 2);
        // With the rates at 1.0 the arguments show up unscaled: 30 is the height of the box and 24
        // that of a list item. The dark variant carries its item height in the style sheet of its
        // view instead.
        QVERIFY(light->styleSheet().contains("height: 30px;min-width: 5em;"));
        QVERIFY(light->styleSheet().contains("QComboBox QAbstractItemView::item{height: 24px;}"));
        QVERIFY(light->styleSheet().contains("width: 20px;height: 20px;image: url(:/ui/ui/downArrow.svg);"));
        QVERIFY(dark->styleSheet().contains("height: 30px;}"));
        QVERIFY(dark->styleSheet().contains("width: 30px;height: 30px;image: url(:/utils/utils/drop1.svg);"));
        QVERIFY(dark->view()->styleSheet().contains("height:24px;"));
        // A percent sign left over would be a placeholder that QString::arg did not fill.
        QVERIFY(!dark->styleSheet().contains('%'));
        QVERIFY(!light->styleSheet().contains('%'));
    }

    void separatorLine_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<QString>("qss");
        // Height 1 at rate 0.8 is expected to become 0, so the product is cut down and not
        // rounded. In the second row the radius 2 is half of 5, also cut down.
        QTest::newRow("thin_on_small_screen") << 1 << 0.8 << 0 << "background-color:rgba(1,2,3,4);border-radius:0";
        QTest::newRow("five") << 5 << 1.0 << 5 << "background-color:rgba(1,2,3,4);border-radius:2";
    }
    void separatorLine()
    {
        QFETCH(int, height);
        QFETCH(double, rate);
        QFETCH(int, fixed);
        QFETCH(QString, qss);
        IGHEIGHTRATE = rate;
        QScopedPointer<QLabel> line(IIHLine(height, QColor(1, 2, 3, 4)));
        // Equal minimum and maximum heights are what pins the line to one height in a layout.
        QCOMPARE(line->maximumHeight(), fixed);
        QCOMPARE(line->minimumHeight(), fixed);
        QCOMPARE(line->styleSheet(), qss);
    }

    void buttonFactory()
    {
        QScopedPointer<IIToolButton> b(IIButton(4, "Apply", QSize(100, 28), QColor(85, 99, 119)));
        QCOMPARE(b->buttonFlag(), QVariant(4));
        QCOMPARE(b->text(), QString("Apply"));
        QCOMPARE(b->size(), QSize(100, 28));
        QVERIFY(b->styleSheet().contains("background-color:#556377"));
    }
};

QTEST_MAIN(TestIWidgetFactory)
#include "tst_iwidgetfactory.moc"
