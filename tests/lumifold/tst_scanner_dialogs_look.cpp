// test-label: xvfb
// The scanner page's dialogs and its automatic preview as the user sees them, kept in
// bin/screens/ for a look: every part inside its dialog, the preview's buttons over the scan.
#include <QtTest>
#include <QScreen>

#include "customui/scanner/iautopreviewframe.h"
#include "customui/scanner/iautoscannerframe.h"
#include "customui/scanner/iscannersettingframe.h"
#include "customui/scanner/itimerscannerframe.h"
#include "iapplication.h"
#include "iglobals.h"

namespace {

// Needs the application object, since applicationDirPath() has no answer before it exists.
// mkpath() also succeeds when the folder is already there, so every save can call this.
QString screensDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + "/screens";
    QDir().mkpath(dir);
    return dir;
}

// Every visible child widget lies wholly inside the dialog's area below the title strip.
void verifyInside(QWidget *dialog)
{
    // The strip is 40 pixels times the height rate. The same truncated value is the top and is
    // taken off the height, so the area ends at the dialog's bottom edge: at rate 1 a 600 pixel
    // high dialog leaves y 40 and height 560.
    const QRect area(0, int(40 * IGHEIGHTRATE), dialog->width(), dialog->height() - int(40 * IGHEIGHTRATE));
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        // findChildren() also returns nested widgets, whose geometry is relative to their own
        // parent; only direct children can be compared with the area. Nothing counts as visible
        // until the dialog is shown, so call this while it is open.
        if (!w->isVisible() || w->parentWidget() != dialog)
            continue;
        // A failure returns from this helper only; the calling lambda goes on and still closes its
        // dialog.
        QVERIFY2(area.contains(w->geometry()), qPrintable(w->metaObject()->className() + QString(" ") +
                                                          w->objectName()));
    }
}

QImage save(QWidget *w, const QString &name)
{
    const QImage image = w->grab().toImage();
    image.save(screensDir() + "/" + name);
    return image;
}

} // namespace

// initTestCase() sets the scale rates and language the later slots depend on. The dialog tests set
// the globals first, queue their checks, then show the dialog; the checks close it again.
class TestScannerDialogsLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        applyScaleRates(computeScaleRates(screen.width(), screen.height()));
        g_software_langid = "2052";
        // Static because installTranslator() takes no ownership: the translator must outlive this
        // function.
        static QTranslator chinese;
        if (chinese.load(QString(LUMIFOLD_BIN_DIR) + "/lang/2052.qm"))
            QCoreApplication::installTranslator(&chinese);
    }

    void settingsDialog()
    {
        g_camera_info.resolutions = {{1280, 960, 15}, {1600, 1200, 15}, {1920, 1080, 30}, {2592, 1944, 10}};
        g_scanner_capture_size = QSize(2592, 1944);
        g_scanner_certificates_merge = 1;
        g_scanner_trim = true;
        g_ui_style = 1;
        IScannerSettingFrame frame(nullptr, QString::fromUtf8("扫描设置"));
        // Queued before the dialog is shown, so it runs once an event loop turns. With the frame
        // as context, the call is dropped if the frame is destroyed first.
        QTimer::singleShot(0, &frame, [&] {
            QTest::qWait(100);
            verifyInside(&frame);
            const QImage image = save(&frame, "scan_settings.png");
            // grab() yields device pixels while size() is logical: 600 x 400 at ratio 2 gives a
            // 1200 x 800 image.
            QCOMPARE(image.size(), frame.size() * frame.devicePixelRatioF());
            frame.close();
        });
        frame.setFrameVisible(true);
    }

    void repeatedScanningDialogs()
    {
        g_scanner_timer_time = 5;
        ITimerScannerFrame timer(nullptr, QString::fromUtf8("定时扫描"));
        QTimer::singleShot(0, &timer, [&] {
            timer.button(0)->click();
            // Ticks are called directly, so the test need not wait for them.
            timer.onTick();
            timer.onTick();
            QTest::qWait(100);
            verifyInside(&timer);
            save(&timer, "timer_scanning.png");
            timer.close();
        });
        timer.setFrameVisible(true);

        IAutoScannerFrame automatic(nullptr, QString::fromUtf8("自动扫描"));
        QTimer::singleShot(0, &automatic, [&] {
            QTest::qWait(100);
            verifyInside(&automatic);
            save(&automatic, "automatic_scanning.png");
            automatic.close();
        });
        automatic.setFrameVisible(true);
    }

    void previewOverTheCameraPicture()
    {
        QWidget host;
        host.resize(1400, 900);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, QColor(51, 55, 62));
        host.setPalette(palette);
        host.setAutoFillBackground(true);
        QWidget page(&host);
        page.hide();
        auto *camera = new QLabel(&host);
        const QRect video(100, 20, 1200, 860);
        camera->setGeometry(video);
        QImage desk(video.size(), QImage::Format_RGB32);
        desk.fill(QColor(70, 60, 50));
        camera->setPixmap(QPixmap::fromImage(desk));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        // A processed document page, fitted as the worker fits previews.
        QImage scan(QSize(1000, 750).scaled(QSize(int(1000 * IGSQUARERATE), int(750 * IGSQUARERATE)),
                                           Qt::KeepAspectRatio),
                    QImage::Format_RGB32);
        // A QImage made from a size starts with undefined pixels.
        scan.fill(Qt::white);
        {
            QPainter p(&scan);
            p.setPen(QPen(Qt::darkGray, 4));
            // Line ends vary in a cycle of three like ragged text: y 60, 90 and 120 shorten the
            // line by 60, 0 and 30.
            for (int y = 60; y < scan.height() - 200; y += 30)
                p.drawLine(60, y, scan.width() - 60 - (y % 90), y);
        }
        IAutoPreviewFrame preview(nullptr, video, &host);
        preview.setScannerPage(&page, nullptr);
        preview.setPreviewImage(scan, QStringLiteral("/nonexistent/IMG-1.jpg"), QImage(), QString());
        // Inset by 50 on each side: 1100 x 760 at (150, 70).
        QTRY_COMPARE(preview.geometry(), video.adjusted(50, 50, -50, -50));
        QTest::qWait(50);
        save(&host, "automatic_preview.png");

        // Both buttons over the lower part of the scan.
        for (IIToolButton *b : preview.findChildren<IIToolButton *>()) {
            // mapTo() gives preview coordinates even for a button nested in another child.
            const QRect r(b->mapTo(&preview, QPoint(0, 0)), b->size());
            QVERIFY(preview.rect().contains(r));
            QVERIFY(r.center().y() > preview.height() / 2);
        }
        // Keeps the timer from firing once the checks are done.
        preview.autoSaveTimer()->stop();
    }
};

QTEST_MAIN(TestScannerDialogsLook)
#include "tst_scanner_dialogs_look.moc"
