// test-link: fake_twaindriver
#include <QtTest>
#include <QStackedLayout>

#include "apptestmain.h"
#include "customui/iedittitle.h"
#include "customui/itimemsgbox.h"
#include "customui/scanner/iscanner.h"
#include "customui/scanner/iscannerrightbar.h"
#include "faketwaindriver.h"
#include "iapplication.h"
#include "iglobals.h"
#include "itwain.h"
#include "mainframe.h"
#include "service/iconfigureservice.h"

// The window started in TWAIN mode, against a driver on the bridge's own loopback port.
class TestMainFrameTwain : public QObject
{
    Q_OBJECT
public:
    TestMainFrameTwain(IApplication *app, FakeTwainDriver *driver) : m_app(app), m_driver(driver) {}

private:
    IApplication *m_app;
    FakeTwainDriver *m_driver;
    MainFrame *frame() const { return m_app->mainFrame(); }
    bool shown(int id) const { return frame()->editTitle()->button(id)->isVisibleTo(frame()->editTitle()); }

private slots:
    void initTestCase()
    {
        if (!m_driver->isListening())
            QSKIP("the driver's port is taken");
    }

    void startsOnTheScannerPageWithoutPageButtons()
    {
        QCOMPARE(g_page_token, 1);
        QCOMPARE(frame()->stackedLayout()->currentIndex(), 1);
        for (int id : {IEditTitle::BUTTON_SCANNER, IEditTitle::BUTTON_DOCUMENT, IEditTitle::BUTTON_VISUALIZER,
                       IEditTitle::BUTTON_SETTING, IEditTitle::BUTTON_CLOSE})
            QVERIFY2(!shown(id), qPrintable(QString::number(id)));
        QVERIFY(shown(IEditTitle::BUTTON_MINIMIZE));
        QVERIFY(shown(IEditTitle::BUTTON_FULLSCREEN));
    }

    void theDriverReachesTheScannerPage()
    {
        QVERIFY(m_driver->waitForPayloads(1));
        QCOMPARE(m_driver->payloads().at(0), QByteArray("0"));

        QAbstractButton *scan = frame()->scanner()->rightBar()->button(10);
        QVERIFY(scan);
        scan->setEnabled(false);
        m_driver->send("2");
        // Without a camera the page keeps its whole bar off; the button itself is what the driver sets.
        QTRY_VERIFY(scan->isEnabledTo(frame()->scanner()->rightBar()));

        // The page's (empty) list goes to the driver.
        m_driver->send("3");
        QVERIFY(m_driver->waitForPayloads(2));
        QCOMPARE(m_driver->payloads().at(1), QByteArray("3;"));
    }

    void bridgeErrorsShowAsToast()
    {
        emit ITwain::instance()->sgError(QStringLiteral("driver gone"));
        QTRY_VERIFY(ITimeMsgBox::instance()->isVisible());
        QCOMPARE(ITimeMsgBox::instance()->label()->text(), QStringLiteral("driver gone"));
    }

    // Without the driver (never reached, or gone) the title bar's close button is the way out.
    void losingTheDriverBringsTheCloseButtonBack()
    {
        QVERIFY(!shown(IEditTitle::BUTTON_CLOSE));
        emit ITwain::instance()->sgDriverLost();
        QVERIFY(shown(IEditTitle::BUTTON_CLOSE));
        QVERIFY(!shown(IEditTitle::BUTTON_SCANNER));
    }

    // Last: closing tells the driver and quits the application.
    void closingWritesTheSettingsThenTellsTheDriver()
    {
        QFile::remove(IConfigureService::settingsFilePath());
        ITimeMsgBox::instance()->showMessageBox(QStringLiteral("saved"), 1000, ITimeMsgBox::kCentre);
        QVERIFY(ITimeMsgBox::instance()->isVisible());
        frame()->close();
        QVERIFY(QFile::exists(IConfigureService::settingsFilePath()));
        QVERIFY(m_driver->waitForPayloads(3));
        QCOMPARE(m_driver->payloads().at(2), QByteArray("1"));
        QVERIFY(!ITimeMsgBox::instance()->isVisible());
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) {
        g_twain_app = true;
        // Owned by the application, so it goes before the application does.
        auto *driver = new FakeTwainDriver(quint16(ITwain::kDriverPort & 0xffff));
        driver->setParent(app);
        return std::make_unique<TestMainFrameTwain>(app, driver);
    });
}

#include "tst_mainframe_twain.moc"
