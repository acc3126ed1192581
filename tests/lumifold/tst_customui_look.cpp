// test-label: xvfb
// Renders the dialog base, the message box and the toast as the user sees them (Chinese texts
// included) and keeps the pictures in bin/screens/ for a look.
#include <QtTest>
#include <QScreen>
#include <QBoxLayout>

#include "customui/icustomwidget.h"
#include "customui/imsgbox.h"
#include "customui/itexticonbutton.h"
#include "customui/itimemsgbox.h"
#include "iapplication.h"
#include "iglobals.h"

namespace {
QString screensDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + "/screens";
    QDir().mkpath(dir);
    return dir;
}

// Counts pixels with a grey value above 180. Both edges of the area are inclusive, an empty
// rectangle gives 0, and the area must lie within the image. Coordinates are image pixels, so
// widget rectangles fit only at a device pixel ratio of 1.
int countLight(const QImage &img, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(img.pixel(x, y)) > 180 ? 1 : 0;
    return n;
}
} // namespace

class TestCustomUiLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        applyScaleRates(computeScaleRates(screen.width(), screen.height()));
        g_software_langid = "2052";
        // Static because installTranslator keeps only the pointer; a local would be gone before
        // the tests use it.
        static QTranslator chinese;
        // load returns false when the file is absent, and the tests then run with the untranslated
        // source texts.
        if (chinese.load(QString(LUMIFOLD_BIN_DIR) + "/lang/2052.qm"))
            QCoreApplication::installTranslator(&chinese);
    }

    void dialog()
    {
        ICustomWidget d(QString::fromUtf8("扫描设置"), true);
        d.setTitlePos(ICustomWidget::TITLE_CENTER);
        d.resize(int(480 * IGWIDTHRATE), int(260 * IGHEIGHTRATE));
        auto *layout = new QVBoxLayout(&d);
        layout->setContentsMargins(20, 60, 20, 20);
        layout->addWidget(d.CreateButton(0, QString::fromUtf8("彩色模式"), ":/utils/utils/point1.svg",
                                         ":/utils/utils/point3.svg", ":/utils/utils/point4.svg", QSize(130, 26),
                                         true, Qt::ToolButtonTextBesideIcon, 18, 16, &d));
        layout->addWidget(d.CreateButton(1, QString::fromUtf8("灰度模式"), ":/utils/utils/point1.svg",
                                         ":/utils/utils/point3.svg", ":/utils/utils/point4.svg", QSize(130, 26),
                                         true, Qt::ToolButtonTextBesideIcon, 18, 16, &d));
        // Refers to the id given to CreateButton, so it has to follow the creation of button 0.
        d.setButtonChecked(0, true);
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(d.CreateButton(2, QString::fromUtf8("扫描"), QSize(100, 30), IIToolButton::RADIUS_ALL, true, &d));
        row->addWidget(d.CreateButton(3, QString::fromUtf8("确定"), QSize(100, 28), QColor(85, 99, 119), &d));
        // Takes up the spare height and keeps the button row at the bottom; the stretch in the row
        // does the same sideways.
        layout->addStretch();
        layout->addLayout(row);
        d.setBackgroundColor(QColor(51, 55, 62));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QImage img = d.grab().toImage();
        QVERIFY(img.save(screensDir() + "/dialog.png"));
        // The strip colour differs from the (51, 55, 62) background set above, so this pixel shows
        // that the title strip is painted separately.
        QCOMPARE(img.pixelColor(5, 5), QColor(43, 46, 51));
        // Only the middle third is counted. The strip itself has a grey value of about 45, far
        // under the threshold of 180, so it adds nothing to the count.
        QVERIFY(countLight(img, QRect(d.width() / 3, 0, d.width() / 3, d.titleHeight())) > 40); // centred title
        QVERIFY(countLight(img, d.closeRect()) > 10);
    }

    void messageBox()
    {
        IMsgBox box(QString::fromUtf8("确定要删除选中的 12 个文件吗？删除后无法恢复。"), IMsgBox::YES_NO_CANCEL,
                    QObject::tr("Lumifold"));
        // Shown without a blocking loop, so the test can go on to grab it.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QImage img = box.grab().toImage();
        QVERIFY(img.save(screensDir() + "/msgbox.png"));
        QCOMPARE(img.pixelColor(box.width() / 2, 5), QColor(43, 46, 51));
        // Five rows below the strip, where the light body begins.
        QCOMPARE(img.pixelColor(box.width() / 2, box.titleHeight() + 5), QColor(243, 243, 245));
        QList<IIToolButton *> buttons = box.findChildren<IIToolButton *>();
        // findChildren doesn't promise screen order; sorting by x makes index 0 the leftmost
        // button and 2 the rightmost.
        std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        // A mismatch leaves the test here, so the indexing below can't run past the list.
        QCOMPARE(buttons.size(), 3);
        // The offset steps past the button's corner. geometry() is relative to the parent, so it
        // fits the image only while the buttons are direct children of the box.
        QCOMPARE(img.pixelColor(buttons[0]->geometry().topLeft() + QPoint(12, 3)), QColor(85, 99, 119));
        QCOMPARE(img.pixelColor(buttons[2]->geometry().topLeft() + QPoint(12, 3)), QColor(51, 56, 62));
        // Message text drawn in the body: dark pixels between the strip and the buttons.
        int dark = 0;
        // The insets keep the strip, side edges and buttons out of the count. The body's grey
        // value is 243, so pixels under 100 come from the text.
        for (int y = box.titleHeight() + 10; y < buttons[0]->y() - 5; ++y)
            for (int x = 10; x < box.width() - 10; ++x)
                dark += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
        // Prints the actual count on failure.
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    }

    void toast()
    {
        QWidget window;
        // #33373e is (51, 55, 62), the colour expected at the toast's corner below.
        window.setStyleSheet("background-color:#33373e;");
        window.resize(900, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Created after its parent window so that it is destroyed first.
        ITimeMsgBox toast(&window);
        toast.showMessageBox(QString::fromUtf8("未检测到设备，请检查 USB 连接"), 1000, QPoint(-1000, -1000));
        QTest::qWait(50);
        const QImage img = window.grab().toImage();
        QVERIFY(img.save(screensDir() + "/toast.png"));
        const QRect r = toast.geometry();
        // Despite the (-1000, -1000) passed in, the toast must end up centred in the window.
        QCOMPARE(r.topLeft(), ITimeMsgBox::centredIn(window.rect(), r.size()));
        // Rounded corner: the window shows through at the very corner, the box darkens inside.
        QCOMPARE(img.pixelColor(r.topLeft()), QColor(51, 55, 62));
        // Four pixels in at mid-height is clear of the rounded corners. The bare window has red 51
        // and blue 62, so an undrawn toast fails both limits.
        const QColor inside = img.pixelColor(r.left() + 4, r.center().y());
        QVERIFY(inside.red() < 40 && inside.blue() < 45);
        QVERIFY(countLight(img, r) > 150); // white bold text
    }
};

QTEST_MAIN(TestCustomUiLook)
#include "tst_customui_look.moc"
