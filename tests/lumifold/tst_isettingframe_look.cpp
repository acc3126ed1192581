// test-label: xvfb
// Renders each page of the settings dialog and the hot-key dialog as the user sees them
// (Chinese texts included) and keeps the pictures in bin/screens/ for a look.
#include <QtTest>
#include <QStackedWidget>
#include <QScreen>
#include <QDialog>

#include "customui/ihotkeysetting.h"
#include "customui/isettingframe.h"
#include "customui/watermarkpreview.h"
#include "iapplication.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

namespace {
// Creates the folder on demand, since QImage::save() does not make missing directories; mkpath()
// also succeeds when the folder is already there, so repeated calls do no harm.
QString screensDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + "/screens";
    QDir().mkpath(dir);
    return dir;
}
} // namespace

class TestISettingFrameLook : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_data;

private slots:
    void initTestCase()
    {
        // Comes before readConfigure(), so that data paths Qt resolves from this variable lead
        // into the temporary directory instead of the user's own data.
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        applyScaleRates(computeScaleRates(screen.width(), screen.height()));
        IConfigureService::instance()->readConfigure();
        // These globals are set after readConfigure(), which could otherwise overwrite them with
        // stored or default values.
        g_software_langid = "2052";
        g_watermark_enable = true;
        g_watermark_words_enable = true;
        g_watermark_date_enable = true;
        g_watermark_content = "Lumifold";
        g_watermark_font_point = 120;
        g_watermark_font_color = "#c00000";
        g_watermark_content_x = 10;
        g_watermark_content_y = 20;
        // Shows the dialog without entering a modal loop, so a dialog opened through this hook
        // cannot stall the test; 0 equals QDialog::Rejected.
        ISettingFrame::hooks().exec = [](QDialog *d) {
            d->show();
            return 0;
        };
    }

    void pages()
    {
        // Declared first so that it is destroyed last, after the dialogs built on top of it.
        QWidget main;
        main.resize(1200, 800);
        main.show();
        ISettingFrame frame(nullptr, &main);
        frame.setFrameVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The order has to match the navigation buttons and the stacked pages, because i indexes
        // all three.
        const QStringList names = {"about", "format", "storage", "watermark", "hotkey", "frequency"};
        for (int i = 0; i < names.size(); ++i) {
            frame.navigationButton(i)->click();
            QCOMPARE(frame.pages()->currentIndex(), i);
            // Lets the event loop run so that pending layout and paint work can finish before the
            // grab.
            QTest::qWait(50);
            const QImage shot = frame.grab().toImage();
            QVERIFY(shot.save(screensDir() + "/settings_" + names[i] + ".png"));
            // The dark navigation column and the light page are both there.
            QCOMPARE(QColor(shot.pixel(5, shot.height() - 5)).lightness() < 100, true);
            QCOMPARE(QColor(shot.pixel(shot.width() - 20, shot.height() - 20)).lightness() > 200, true);
        }

        // The hot-key dialog over the settings dialog.
        IHotkeySetting hotkey(&frame);
        hotkey.setHotkeyText("Ctrl+S");
        hotkey.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hotkey));
        QVERIFY(hotkey.grab().toImage().save(screensDir() + "/settings_hotkey_dialog.png"));
        hotkey.hide();
        frame.setFrameVisible(false);
    }
};

QTEST_MAIN(TestISettingFrameLook)
#include "tst_isettingframe_look.moc"
