/*
 * Tests the program's start-up helpers: screen scaling, the command line, log lines, language
 * files and raising a window. Most tests call a helper directly with rows of data. For the damaged
 * translation files a small file is built byte by byte, spoiled in one field and given to the
 * loader. The last test runs the real program twice in directories of its own. QStandardPaths is
 * switched to test mode before the first test, so paths it supplies are not the user's.
 */
#include <QtTest>

#include <atomic>

#include "iapplication.h"
#include "iglobals.h"
#include "itranslationfile.h"
#include "service/iconfigureservice.h"

namespace {

// Most significant byte first, the order translation files use: 0x01020304 becomes the bytes 01 02
// 03 04.
QByteArray be32(quint32 value)
{
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
    return out;
}

// A section is a tag byte, the length of the body and the body. The length leaves out the five
// bytes before the body, so an 8-byte body makes a section of 13 bytes.
QByteArray section(uchar tag, const QByteArray &body)
{
    return QByteArray(1, char(tag)) + be32(quint32(body.size())) + body;
}

// The hash a translator files a source text under.
quint32 textHash(const QByteArray &text)
{
    // Must agree with QTranslator's own hash, or even the undamaged file would not find its
    // message. For "src" the value goes 0x73, 0x7a2, 0x7a83.
    quint32 h = 0;
    for (char c : text) {
        h = (h << 4) + uchar(c);
        // The top four bits are folded into bits 4 to 7 and then cleared, so the hash stays below
        // 28 bits and the next shift loses nothing.
        const quint32 g = h & 0xf0000000;
        if (g)
            h ^= g >> 24;
        h &= ~g;
    }
    // Zero is never returned; an empty text hashes to 1.
    return h ? h : 1;
}

// A translation file with one message, "src" translated as "ok", that a single field of
// `damage` spoils.
QByteArray translationFile(const QString &damage)
{
    const QByteArray magic("\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd", 16);
    // The length is given because the text is UTF-16 with the high byte first: read as a C string
    // it would end at its first byte.
    const QByteArray text("\0o\0k", 4);
    // Only the stated length is spoiled, the four bytes of text stay. 0x7ffffff0 is still positive
    // as a signed 32-bit number but far beyond the file; 0x80000000 turns negative.
    const quint32 textLength = damage == "translation_past_the_end" ? 0x7ffffff0u
                               : damage == "negative_translation"    ? 0x80000000u
                                                                      : quint32(text.size());
    // One record: the translation's tag, its length, its text and an end tag, 1 + 4 + 4 + 1 = 10
    // bytes. The spoiled offset is therefore 20, ten bytes past the end of the messages.
    const QByteArray messages = QByteArray(1, '\x03') + be32(textLength) + text + QByteArray(1, '\x01');
    const quint32 offset = damage == "offset_past_the_messages" ? quint32(messages.size()) + 10 : 0;
    QByteArray file = magic + section(0x42, be32(textHash("src")) + be32(offset)) + section(0x69, messages);
    // The two zero bytes state a table of zero buckets, and a lookup picks its bucket by a
    // remainder of that number.
    if (damage == "context_table_without_buckets")
        file += section(0x2f, QByteArray(2, '\0'));
    if (damage == "other_files_to_load")
        file += section(0x96, QByteArray(4, '\0'));
    // The sound file has 16 + 13 + 15 = 44 bytes. With three gone, the message section still
    // claims ten bytes but only seven follow.
    if (damage == "cut_short")
        file.chop(3);
    if (damage == "no_magic")
        file[0] = 'x';
    return file;
}

} // namespace

class TestIApplication : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void scaleRates_data()
    {
        // The rates are taken against 1920x1080: 1280 / 1920 = 0.666667 and 1024 / 1080 =
        // 0.948148. The square rate is the smaller of the two. Below a width of 1200 there is an
        // override, shown by the rows that say so.
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("square");
        QTest::newRow("1920x1080_all_one") << 1920 << 1080 << 1.0 << 1.0 << 1.0;
        QTest::newRow("1280x1024_square_from_width") << 1280 << 1024 << 0.666667 << 0.948148 << 0.666667;
        // Width / 1200 replaces all three rates here: 1024 / 1200 = 0.853333. The height of 768
        // plays no part.
        QTest::newRow("1024x768_narrow_override") << 1024 << 768 << 0.853333 << 0.853333 << 0.853333;
        QTest::newRow("2560x1080_wide_square_from_height") << 2560 << 1080 << 1.333333 << 1.0 << 1.0;
        QTest::newRow("1366x768_square_from_height") << 1366 << 768 << 0.711458 << 0.711111 << 0.711111;
        // This row and the next pin the limit: 1199 still takes the override, 1200 is back to 1200
        // / 1920 = 0.625.
        QTest::newRow("1199_wide_override") << 1199 << 1000 << 1199 / 1200.0 << 1199 / 1200.0 << 1199 / 1200.0;
        QTest::newRow("1200_wide_no_override") << 1200 << 1000 << 0.625 << 1000 / 1080.0 << 0.625;
    }
    void scaleRates()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, square);
        const IScaleRates r = computeScaleRates(w, h);
        // The rows are rounded to six decimals, which is at most 0.0000005 off, so a tolerance of
        // 1e-6 suffices.
        QVERIFY2(qAbs(r.width - width) < 1e-6, qPrintable(QString::number(r.width)));
        QVERIFY2(qAbs(r.height - height) < 1e-6, qPrintable(QString::number(r.height)));
        QVERIFY2(qAbs(r.square - square) < 1e-6, qPrintable(QString::number(r.square)));
    }

    void twainArgument_data()
    {
        // Only the exact word as the sole argument counts; case, a trailing blank or a further
        // argument each turn the answer to false.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("twain");
        QTest::newRow("exact") << QStringList{"Lumifold", "Twain"} << true;
        QTest::newRow("lower_case") << QStringList{"Lumifold", "twain"} << false;
        QTest::newRow("followed_by_another") << QStringList{"Lumifold", "Twain", "x"} << false;
        QTest::newRow("none") << QStringList{"Lumifold"} << false;
        QTest::newRow("with_blank") << QStringList{"Lumifold", "Twain "} << false;
    }
    void twainArgument()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, twain);
        QList<QByteArray> bytes;
        QVector<char *> argv;
        for (const QString &a : args)
            bytes << a.toLocal8Bit();
        // Takes the pointers by reference from the finished list, so they point into arrays that
        // live until the call is over.
        for (QByteArray &b : bytes)
            argv << b.data();
        QCOMPARE(isTwainCommandLine(argv.size(), argv.data()), twain);
    }

    void logLineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        const QString t = "(2026-03-04 05:06:07 089)";
        const QString src = "File:(scan.cpp) Line:(42) Function(void f())";
        QTest::newRow("debug") << int(QtDebugMsg) << t + " Debug: hello    " + src;
        QTest::newRow("critical") << int(QtCriticalMsg) << t + " Critical: hello    " + src;
        QTest::newRow("fatal") << int(QtFatalMsg) << t + " Fatal: hello    " + src;
        // An informational message has no level name, which leaves two blanks in a row after the
        // time. A warning yields an empty line text instead.
        QTest::newRow("info_has_empty_level") << int(QtInfoMsg) << t + "  hello    " + src;
        QTest::newRow("warning_dropped") << int(QtWarningMsg) << QString();
    }
    void logLineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, expected);
        const QMessageLogContext context("scan.cpp", 42, "void f()", "default");
        // A fixed time makes the whole line predictable; 89 milliseconds must be padded to 089.
        const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
        QCOMPARE(formatLogLine(QtMsgType(type), context, "hello", at), expected);
    }

    void logFileHoldsWholeLinesFromSeveralThreads()
    {
        // Lines of an earlier run on the same day would spoil the count at the end.
        QFile::remove(logFilePath(QDate::currentDate()));
        qInstallMessageHandler(outputMessage);
        const int perThread = 300;
        QVector<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([t]() {
                for (int i = 0; i < perThread; ++i)
                    qDebug().noquote() << QString("thread%1-line%2").arg(t).arg(i);
            });
        }
        // Logged before the threads start: one message that must not reach the file and one whose
        // level is empty.
        qWarning("this warning is dropped");
        qInfo("an informational line");
        for (QThread *th : threads)
            th->start();
        for (QThread *th : threads) {
            // A QThread must have finished before it is deleted; destroying a running one aborts
            // the program.
            th->wait();
            delete th;
        }
        // The handler is taken out before the file is read, so messages of the checks themselves
        // do not go into it.
        qInstallMessageHandler(nullptr);

        QFile file(logFilePath(QDate::currentDate()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray all = file.readAll();
        QVERIFY(all.endsWith("\r\n"));
        const QList<QByteArray> lines = all.split('\n');
        int debugLines = 0;
        // The file ends in a line break, so the last piece of the split is empty and is left out.
        // Lines torn or mixed between threads would lack the opening bracket or the carriage
        // return, or upset the count of 4 * 300 = 1200.
        for (int i = 0; i < lines.size() - 1; ++i) {
            const QByteArray &line = lines.at(i);
            QVERIFY2(line.endsWith('\r'), line.constData());
            QVERIFY2(line.startsWith('('), line.constData());
            QVERIFY(line.contains("    File:("));
            QVERIFY(!line.contains("warning is dropped"));
            if (line.contains(" Debug: thread"))
                ++debugLines;
            if (line.contains("an informational line"))
                QVERIFY(line.contains(")  an informational line"));
        }
        QCOMPARE(debugLines, 4 * perThread);
    }

    void languageFilesByLanguageId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("qt");
        QTest::newRow("chinese") << "2052" << "/lang/2052.qm" << "/lang/qt_2052.qm";
        QTest::newRow("russian") << "1049" << "/lang/1049.qm" << "/lang/qt_1049.qm";
        // An id that is no number falls back to 0 and still yields two names, the program's file
        // first and Qt's second.
        QTest::newRow("not_a_number") << "abc" << "/lang/0.qm" << "/lang/qt_0.qm";
    }
    void languageFilesByLanguageId()
    {
        QFETCH(QString, id);
        QFETCH(QString, app);
        QFETCH(QString, qt);
        const QStringList files = languageFiles(id);
        QCOMPARE(files.at(0), QCoreApplication::applicationDirPath() + app);
        QCOMPARE(files.at(1), QCoreApplication::applicationDirPath() + qt);
    }

    void storedPrefixedLanguageIdIsStoredBackPlain()
    {
        // The id is stored with its prefix. Loading the language must strip it, keep the plain id
        // in the global and write it back, so the next read finds "2052".
        IConfigureService::instance()->writeValue("lang/langid", "LG_2052");
        QVERIFY(loadLanguage(nullptr));
        QCOMPARE(g_software_langid, QString("2052"));
        QCOMPARE(IConfigureService::readLangId(), QString("2052"));
        // The build places the translation files beside the program.
        QVERIFY(QFile::exists(languageFiles("2052").at(0)));
        QVERIFY(QFile::exists(languageFiles("1049").at(1)));
    }

    // Qt's translator trusts the file's lengths and offsets when it looks a text up: a
    // damaged file must not get that far, and the texts then stay as the sources have them.
    void damagedTranslationFilesAreNotLoaded_data()
    {
        QTest::addColumn<QString>("damage");
        // An empty damage leaves the file as built. This row shows that the builder makes a
        // loadable file, without which the refusals below would prove nothing.
        QTest::newRow("sound") << "";
        for (const char *damage : {"translation_past_the_end", "negative_translation", "offset_past_the_messages",
                                   "context_table_without_buckets", "other_files_to_load", "cut_short", "no_magic"})
            QTest::newRow(damage) << damage;
    }
    void damagedTranslationFilesAreNotLoaded()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        QFile file(dir.filePath("1049.qm"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(translationFile(damage));
        file.close();
        QTranslator translator;
        // Stays in scope until after the lookup, since a QTranslator loaded from memory does not
        // copy the bytes.
        QByteArray data;
        const bool loaded = ITranslationFile::load(translator, data, file.fileName());
        QCOMPARE(loaded, damage.isEmpty());
        // The file names no context, so "ctx" matches through the text's hash alone. After a
        // refused load the translator must be empty and give a null string.
        QCOMPARE(translator.translate("ctx", "src"), loaded ? QString("ok") : QString());
    }

    void builtTranslationFilesLoad_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("english") << "1033" << "The device could not be opened. Check the device...";
        QTest::newRow("russian") << "1049" << "Не удалось открыть устройство. Проверьте устройство...";
    }
    void builtTranslationFilesLoad()
    {
        QFETCH(QString, id);
        QFETCH(QString, text);
        QTranslator app;
        QTranslator qt;
        QByteArray appData;
        QByteArray qtData;
        QVERIFY(ITranslationFile::load(app, appData, languageFiles(id).at(0)));
        QVERIFY(ITranslationFile::load(qt, qtData, languageFiles(id).at(1)));
        // The source texts are Chinese and serve as keys, so the literal must match the source
        // exactly to find its translation.
        QCOMPARE(app.translate("IScanner", "打开设备失败，请检查设备..."), text);
    }

    void raiseRestoresMinimisedWindow()
    {
        QWidget window;
        window.showMinimized();
        QVERIFY(window.isMinimized());
        raiseWindow(&window);
        QVERIFY(!window.isMinimized());
        raiseWindow(&window); // visible: activate and raise, stays shown
        QVERIFY(window.isVisible());
        // A null window must be accepted and ignored.
        raiseWindow(nullptr);
    }

    // A second start of the real program: it asks the first to come forward and ends with 1.
    void secondStartOfProgramExitsWithOne()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir().mkpath(dir.path() + "/run");
        // A runtime directory has to belong to its user alone; Qt complains about wider
        // permissions.
        QFile::setPermissions(dir.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Own data and runtime directories keep the test apart from a copy of the program that the
        // user may have running, which would otherwise answer as the first one.
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const QString program = QString(LUMIFOLD_BIN_DIR) + "/Lumifold";

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(program, {"Twain"});
        QVERIFY(first.waitForStarted());
        // The primary is ready once it listens.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.path() + "/run/Lumifold.socket"), 10000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, QStringList());
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        // The first must outlive the request; an exit code of 1 alone would not show that.
        QCOMPARE(first.state(), QProcess::Running);

        // The log is read only after the first process has ended. Should a check above fail, the
        // QProcess destructors kill what still runs.
        first.terminate();
        QVERIFY(first.waitForFinished(10000));

        // The first start logged TWAIN mode, with file and line.
        QFile log(dir.path() + "/data/Lumifold/other/log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.contains("Debug: Twain start app---> \"Twain\" true    File:("));
        QVERIFY(text.contains("main.cpp"));
    }
};

// Needs a full application object rather than a guiless one, because a QWidget cannot be created
// without it.
QTEST_MAIN(TestIApplication)
#include "tst_iapplication.moc"
