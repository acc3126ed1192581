// test-label: xvfb
// Renders the annotation panels as the user sees them: a panel holding the colour palette with the
// spectrum open beside it over the board, and the free selection zone over a page picture. The
// pictures stay in bin/screens/ for a look.
#include <QtTest>
#include <QScreen>
#include <QApplication>
#include <QBoxLayout>

#include "customui/ibasewidget.h"
#include "customui/icolorbutton.h"
#include "customui/icolorpalette.h"
#include "customui/icolorpanel.h"
#include "customui/ifreezonewidget.h"
#include "customui/itoolbutton.h"
#include "iapplication.h"
#include "iglobals.h"

namespace {
// mkpath also creates missing parents and succeeds when the folder already exists. Its result is
// ignored, so a folder that can't be made shows up as a failed save in the tests.
QString screensDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + "/screens";
    QDir().mkpath(dir);
    return dir;
}

// A printed page on a desk: light paper with lines of "text" on a darker ground.
QPixmap pagePicture(QSize size)
{
    // A new pixmap holds undefined pixels, so the fill has to come before any drawing.
    QPixmap pm(size);
    pm.fill(QColor(96, 84, 70));
    QPainter p(&pm);
    // Integer division: 1280x800 gives a paper rect at (213, 66) sized 853x666.
    const QRect paper(size.width() / 6, size.height() / 12, size.width() * 2 / 3, size.height() * 5 / 6);
    p.fillRect(paper, QColor(245, 242, 232));
    p.setPen(QPen(QColor(60, 60, 60), 3));
    // The y % 5 term varies the line ends: y = 106, 128, 150 are shortened by 25, 75 and 0.
    // Nothing is random, so two calls with one size give equal pictures, which the selection test
    // relies on.
    for (int y = paper.top() + 40; y < paper.bottom() - 30; y += 22)
        p.drawLine(paper.left() + 40, y, paper.right() - 40 - (y % 5) * 25, y);
    return pm;
}

// Each channel is compared on its own with an inclusive tolerance; alpha is ignored.
bool nearColor(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

class TestBoardPanelLook : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, so the rates are applied before any widget is
    // built.
    void initTestCase()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        applyScaleRates(computeScaleRates(screen.width(), screen.height()));
    }

    void paletteWithSpectrumOpen()
    {
        QLabel board;
        board.setPixmap(pagePicture(QSize(1200, 760)));
        board.resize(1200, 760);

        // Declared after its parent on purpose: the panel is destroyed first and detaches itself.
        // In the reverse order the board would try to delete a stack object.
        IBaseWidget panel(&board);
        auto *layout = new QVBoxLayout(&panel);
        const int margin = int(10 * GSQUARERATE);
        layout->setContentsMargins(margin, margin, margin, margin);
        auto *tools = new QHBoxLayout;
        for (const char *name : {"bold", "italic", "underline"})
            tools->addWidget(new IToolButton(name, ":/utils/utils/point1.svg", IToolButton::RADIUS_ALL, QSize(30, 30)));
        auto *selected = new IToolButton(QString(":/utils/utils/point3.svg"), QString(":/utils/utils/point4.svg"), "color",
                                         IToolButton::RADIUS_ALL, QSize(30, 30));
        selected->setSelectState(true);
        tools->addWidget(selected);
        layout->addLayout(tools);
        auto *palette = new IColorPalette(&board);
        palette->setParent(&panel);
        layout->addWidget(palette);
        panel.adjustSize();
        panel.move(40, 60);

        board.show();
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));

        // The wheel opens the spectrum modally; look at it while it is open, then pick and close.
        IColorPanel *spectrum = palette->colorPanel();
        QImage shot;
        QColor picked;
        // The spy must exist before the click, or the change signal would go unrecorded.
        QSignalSpy changes(palette, &IColorPalette::sgChangeColor);
        // Queued before the click because the click doesn't return while the spectrum is open; the
        // lambda runs in that nested event loop. The locals captured by reference stay alive
        // meanwhile.
        QTimer::singleShot(50, spectrum, [&] {
            spectrum->move(panel.geometry().right() + 30, 60);
            QTest::qWait(100);
            shot = board.grab().toImage();
            // In button coordinates, 150 pixels left of the centre. click() carries no position,
            // so the cursor is put there first, and colorAt reads the same point for the expected
            // colour.
            const QPoint inPicture = spectrum->spectrumButton()->rect().center() + QPoint(-150, 0);
            QCursor::setPos(spectrum->spectrumButton()->mapToGlobal(inPicture));
            picked = spectrum->colorAt(inPicture);
            spectrum->spectrumButton()->click();
            // Closing the spectrum lets the blocked swatch click return to the test body.
            spectrum->setFrameVisible(false);
        });
        palette->swatches().last()->click();
        // Still null if the click returned without the lambda having run.
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(screensDir() + "/board_palette_spectrum.png"));

        QVERIFY(picked.isValid());
        // Exactly one signal, so opening or closing the spectrum may not report a colour of its
        // own.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).value<QColor>(), picked);
        QCOMPARE(palette->paletteColor(), picked);

        // Panel background, the title strip of the spectrum panel, and the spectrum itself.
        const QPoint panelInside = panel.geometry().bottomLeft() + QPoint(panel.width() / 2, -3);
        QCOMPARE(shot.pixelColor(panelInside), QColor(250, 250, 250));
        const QRect sp = spectrum->geometry();
        QVERIFY(nearColor(shot.pixelColor(sp.left() + sp.width() / 2, sp.top() + int(spectrum->titleHeight()) - 4),
                          QColor(197, 228, 249), 2));
        const QPoint pictureTop = spectrum->spectrumButton()->mapTo(&board, spectrum->spectrumButton()->rect().center());
        // The page can't pass for the spectrum: its paper has a saturation near 13 and the desk
        // near 69.
        QVERIFY(shot.pixelColor(pictureTop).saturation() > 150);
    }

    void selectionZoneOverAPicture()
    {
        QLabel picture;
        picture.setPixmap(pagePicture(QSize(1280, 800)));
        picture.resize(1280, 800);
        IFreeZoneWidget zone(&picture);
        zone.setPainterState(true);
        picture.show();
        zone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picture));

        // Drag the bottom-right handle out, then move the whole selection.
        const QRect start = zone.getSelectRect();
        // The starting selection is centred: (1280 - 800) / 2 = 240 and (800 - 600) / 2 = 100.
        QCOMPARE(start, QRect(240, 100, 800, 600));
        // A move names no changed button, only the held ones; a release passes none as held.
        // sendEvent delivers synchronously, so the rectangle can be read right after the last
        // call.
        auto mouse = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
            QMouseEvent e(type, pos, zone.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
            QApplication::sendEvent(&zone, &e);
        };
        // QRect corners are inclusive, so the handle is grabbed at (1039, 699). Dragging by (60,
        // 40) grows 800x600 to 860x640 with the top left fixed.
        mouse(QEvent::MouseButtonPress, start.bottomRight(), Qt::LeftButton);
        mouse(QEvent::MouseMove, start.bottomRight() + QPoint(60, 40), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, start.bottomRight() + QPoint(60, 40), Qt::NoButton);
        // A press inside the selection, away from the handles, moves it: (-100, -20) takes the
        // origin from (240, 100) to (140, 80) and keeps the size.
        mouse(QEvent::MouseButtonPress, QPoint(600, 400), Qt::LeftButton);
        mouse(QEvent::MouseMove, QPoint(500, 380), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, QPoint(500, 380), Qt::NoButton);
        const QRect sel = zone.getSelectRect();
        QCOMPARE(sel, QRect(140, 80, 860, 640));

        QTest::qWait(50);
        const QImage shot = picture.grab().toImage();
        QVERIFY(shot.save(screensDir() + "/free_zone_over_picture.png"));
        const QImage plain = pagePicture(QSize(1280, 800)).toImage();

        // Outside dimmed, inside untouched, handles orange.
        const QColor out = shot.pixelColor(60, 400), outPlain = plain.pixelColor(60, 400);
        QVERIFY(out.red() < outPlain.red() * 3 / 4);
        // (600, 300) is bare paper between the lines at y = 282 and 304.
        QVERIFY(nearColor(shot.pixelColor(600, 300), plain.pixelColor(600, 300), 2));
        // For the bottom-right corner the sample is (1001, 721), just outside the selection, so
        // the handle must reach past the corner.
        for (const QPoint &h : {sel.topLeft(), sel.bottomRight(), QPoint(sel.right(), (sel.top() + sel.bottom()) / 2)})
            QVERIFY(nearColor(shot.pixelColor(h + QPoint(2, 2)), QColor(237, 132, 15), 6));
    }
};

// Supplies main() with a QApplication, which the widgets and pixmaps need.
QTEST_MAIN(TestBoardPanelLook)
#include "tst_board_panel_look.moc"
