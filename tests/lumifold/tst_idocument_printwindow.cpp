// test-label: xvfb
// Batch printing on a desktop, with a window manager (openbox) on the test's X server: the
// print frame opens over the maximised main window as its modal dialog, active and on top, no
// other window of the preview shows, and the preview's own page setup dialog stands over the
// frame. What the window manager sees is read from the X properties.
#include <QtTest>
#include <QAction>
#include <QProcess>
#include <QRadioButton>

#include "apptestmain.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/iprintpreviewdialog.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"

namespace {

// xprop's answer for one property of a window (0: the root window).
QString xProperty(WId window, const QString &name)
{
    QProcess p;
    QStringList args = window ? QStringList{"-id", QString::number(window)} : QStringList{"-root"};
    p.start(QStringLiteral("xprop"), args << name);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The window ids a WINDOW property lists, in order.
QList<WId> windowsIn(const QString &answer)
{
    QList<WId> ids;
    const int hash = answer.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return ids;
    for (const QString &id : answer.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const WId w = id.trimmed().toULong(nullptr, 16))
            ids << w;
    return ids;
}

// The client window on top: the last of the stacking order.
WId topWindow()
{
    const QList<WId> stacking = windowsIn(xProperty(0, "_NET_CLIENT_LIST_STACKING"));
    return stacking.isEmpty() ? 0 : stacking.last();
}

// A client window is transient for another, is a modal dialog, is the active window and lies
// above it.
void standsOver(WId window, WId owner)
{
    QCOMPARE(windowsIn(xProperty(window, "WM_TRANSIENT_FOR")), QList<WId>{owner});
    QVERIFY(xProperty(window, "_NET_WM_WINDOW_TYPE").contains("= _NET_WM_WINDOW_TYPE_DIALOG"));
    QVERIFY(xProperty(window, "_NET_WM_STATE").contains("_NET_WM_STATE_MODAL"));
    QTRY_COMPARE(windowsIn(xProperty(0, "_NET_ACTIVE_WINDOW")).value(0), window);
    QVERIFY(windowsIn(xProperty(0, "_NET_CLIENT_LIST_STACKING")).contains(owner));
    QTRY_COMPARE(topWindow(), window);
}

} // namespace

class TestIDocumentPrintWindow : public QObject
{
    Q_OBJECT
public:
    explicit TestIDocumentPrintWindow(IApplication *app) : m_app(app) {}

private:
    IApplication *m_app;
    QProcess m_windowManager;

    MainFrame *frame() const { return m_app->mainFrame(); }
    IDocument *page() const { return frame()->document(); }

    void checkPageSetup(QWidget *printFrame)
    {
        QWidget *setup = nullptr;
        QTRY_VERIFY((setup = QApplication::activeModalWidget()) && setup != printFrame);
        QTRY_VERIFY(setup->isActiveWindow());
        standsOver(setup->winId(), printFrame->winId());
    }

    void checkFrame(QDialog *printFrame)
    {
        QVERIFY(QTest::qWaitForWindowActive(printFrame));
        QCOMPARE(QApplication::activeModalWidget(), printFrame);
        standsOver(printFrame->winId(), frame()->winId());
        // Named for window lists and task bars as its painted title names it.
        QVERIFY(xProperty(printFrame->winId(), "_NET_WM_NAME").endsWith(QStringLiteral("= \"批量打印\"")));
        // The main window and the frame are all the window manager has: the preview shows inside.
        QCOMPARE(windowsIn(xProperty(0, "_NET_CLIENT_LIST_STACKING")),
                 (QList<WId>{frame()->winId(), printFrame->winId()}));

        QAction *pageSetup = nullptr;
        for (QAction *action : printFrame->findChildren<QAction *>())
            if (action->text().contains(QStringLiteral("Page setup"), Qt::CaseInsensitive))
                pageSetup = action;
        QVERIFY(pageSetup);
        QTimer::singleShot(0, printFrame, [this, printFrame] {
            checkPageSetup(printFrame);
            if (QWidget *setup = QApplication::activeModalWidget(); setup && setup != printFrame)
                setup->close();
        });
        pageSetup->trigger();
        QTRY_VERIFY(printFrame->isActiveWindow());
    }

private slots:
    void initTestCase()
    {
        QTRY_VERIFY(frame() && frame()->isVisible());
        m_windowManager.start(QStringLiteral("openbox"), QStringList{});
        QVERIFY2(m_windowManager.waitForStarted(5000), "openbox is not installed (scripts/install-deps.sh)");
        QTRY_VERIFY_WITH_TIMEOUT(xProperty(0, "_NET_SUPPORTING_WM_CHECK").contains('#'), 10000);
        frame()->showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(windowsIn(xProperty(0, "_NET_CLIENT_LIST_STACKING")).contains(frame()->winId()),
                                 10000);
        QTRY_VERIFY(xProperty(frame()->winId(), "_NET_WM_STATE").contains("MAXIMIZED"));
        // Windows already there when a window manager starts are not given the focus, and a focus
        // asked while the manager still reparents the window is refused (BadMatch): ask again.
        bool active = false;
        for (int attempt = 0; attempt < 10 && !active; ++attempt) {
            raiseWindow(frame());
            active = QTest::qWaitForWindowActive(frame(), 1000);
        }
        QVERIFY(active);
        const QString day = IDataPath(QStringLiteral("photo/")) + "print/";
        QVERIFY(QDir().mkpath(day));
        for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png")}) {
            QImage sheet(600, 800, QImage::Format_RGB888);
            sheet.fill(Qt::darkGreen);
            QVERIFY(sheet.save(day + name));
        }
        page()->addImages({day + "a.png", day + "b.png"});
        QTRY_COMPARE(page()->listWidget()->count(), 2);
        for (int row = 0; row < 2; ++row)
            page()->listWidget()->listItem(row)->indicator()->click();
        QVERIFY(page()->topBar()->isEnabled());
    }

    void cleanupTestCase()
    {
        IDocument::resetHooks();
        m_windowManager.terminate();
        m_windowManager.waitForFinished(5000);
    }

    void previewOpensOverTheMainWindow()
    {
        bool ran = false;
        IDocument::hooks().runPrintFrame = [this, &ran](QDialog *printFrame) {
            QTimer::singleShot(0, printFrame, [this, printFrame, &ran] {
                checkFrame(printFrame);
                ran = true;
                if (auto *preview = printFrame->findChild<IPrintPreviewDialog *>())
                    preview->done(QDialog::Rejected);
                printFrame->reject();
            });
            printFrame->exec();
        };
        page()->topBar()->button(9)->click();
        QVERIFY(ran);
        QTRY_VERIFY(frame()->isActiveWindow());
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv,
                            [](IApplication *app) { return std::make_unique<TestIDocumentPrintWindow>(app); });
}

#include "tst_idocument_printwindow.moc"
