/*
 * Drives the colour palette, its spectrum panel and the spectrum picture as a user would, through
 * swatch clicks, pointer moves and mouse events, and checks state and signals afterwards. A click
 * on the last swatch opens the panel in a nested event loop, so those tests act from a timer that
 * fires inside that loop. Colours set by code are expected to stay silent, while thickness changes
 * are reported either way. Each test gets a fresh board widget as parent, with the global scale
 * rates set to 1.
 */
#include <QtTest>

#include <functional>

#include "customui/icolorbutton.h"
#include "customui/icolorimage.h"
#include "customui/icolorpalette.h"
#include "customui/icolorpanel.h"
#include "customui/icustomslider.h"
#include "iglobals.h"

namespace {
// Clicks a swatch; when the click opens the spectrum panel, `whileOpen` runs inside its modal
// loop and the panel is then closed. Returns whether the panel was open.
bool clickSwatch(IColorPalette &palette, int index, std::function<void()> whileOpen = {})
{
    bool opened = false;
    IColorPanel *panel = palette.colorPanel();
    // Starting the timer on the stack ties it to this call: if the click opens nothing, no event
    // loop runs, and the timer is destroyed unfired with the result still false.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, panel, [&] {
        // Some other event loop may have fired the timer; without an open panel there is nothing
        // to act on or close.
        if (!panel->isVisible())
            return;
        opened = true;
        if (whileOpen)
            whileOpen();
        panel->close();
    });
    // The timer must be started before the click, because click() does not return until the panel
    // has been closed.
    guard.start(0);
    palette.swatches().at(index)->click();
    return opened;
}

// Gives one flag per swatch in swatch order, so that one comparison with only() checks the
// selected swatch and that no other is selected.
QList<bool> selection(const IColorPalette &palette)
{
    QList<bool> states;
    for (IColorButton *b : palette.swatches())
        states << b->getSelectState();
    return states;
}

// The 8 must equal the number of swatches, which newPaletteShowsBlackSelected() checks; lists of
// different length never compare equal.
QList<bool> only(int index)
{
    QList<bool> states;
    for (int i = 0; i < 8; ++i)
        states << (i == index);
    return states;
}

// The values are indexes into swatches(), so their order must follow the order of the preset
// colours.
enum { Black, Red, Yellow, Green, Blue, Purple, Brown, Wheel };
} // namespace

class TestIColorPalette : public QObject
{
    Q_OBJECT
private:
    QWidget *m_board = nullptr;

private slots:
    void init()
    {
        // Sizes are multiplied by these globals, so a value left by other code would upset the
        // pixel checks.
        GSQUARERATE = GWIDTHRATE = GHEIGHTRATE = 1.0;
        m_board = new QWidget;
        m_board->resize(900, 700);
        m_board->show();
    }
    // Palettes and panels live on each test's stack and are gone by now, so the board does not
    // delete them a second time.
    void cleanup() { delete m_board; }

    void newPaletteShowsBlackSelected()
    {
        IColorPalette palette(m_board);
        // The eighth swatch, the wheel, carries transparent as its colour; later tests see that
        // value reported as the old colour.
        const QList<QColor> presets = {Qt::black,          Qt::red,           Qt::yellow,       QColor(0, 176, 78),
                                       QColor(0, 108, 185), QColor(112, 48, 160), QColor(102, 50, 0), Qt::transparent};
        QCOMPARE(palette.swatches().size(), 8);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(palette.swatches().at(i)->getButtonColor(), presets.at(i));
        QCOMPARE(palette.paletteColor(), QColor(Qt::black));
        QCOMPARE(selection(palette), only(Black));
        QCOMPARE(palette.colorPanel()->parentWidget(), m_board);
        QVERIFY(palette.colorPanel()->isHidden());
        // Two rows of four swatches under the slider.
        palette.show();
        QCOMPARE(palette.swatches().at(4)->x(), palette.swatches().at(0)->x());
        QVERIFY(palette.swatches().at(4)->y() > palette.swatches().at(0)->y());
        // A swatch may sit inside a container, so its position is mapped to the palette before it
        // is compared with the slider.
        QVERIFY(palette.swatches().at(0)->mapTo(&palette, QPoint()).y() > palette.slider()->y());
    }

    void presetClickReportsNewAndOldColour()
    {
        IColorPalette palette(m_board);
        QSignalSpy spy(&palette, &IColorPalette::sgChangeColor);
        // Black is current at first, so the first signal carries red and black, the second yellow
        // and red: new colour first, then the one it replaces.
        clickSwatch(palette, Red);
        clickSwatch(palette, Yellow);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).value<QColor>(), QColor(Qt::yellow));
        QCOMPARE(spy.at(1).at(1).value<QColor>(), QColor(Qt::red));
        QCOMPARE(selection(palette), only(Yellow));
        QCOMPARE(palette.paletteColor(), QColor(Qt::yellow));

        QVERIFY(!clickSwatch(palette, Yellow)); // the current swatch again: nothing
        QCOMPARE(spy.count(), 2);
    }

    void wheelOpensTheSpectrumWithoutReporting()
    {
        IColorPalette palette(m_board);
        QSignalSpy spy(&palette, &IColorPalette::sgChangeColor);
        QVERIFY(clickSwatch(palette, Wheel));
        QCOMPARE(spy.count(), 0);
        // Opening the wheel does change the current colour to transparent, yet sends no signal,
        // since nothing has been picked so far.
        QCOMPARE(palette.paletteColor(), QColor(Qt::transparent));
        QCOMPARE(selection(palette), only(Wheel));
        // The wheel again, the colour still transparent: the panel opens again.
        QVERIFY(clickSwatch(palette, Wheel));
        QCOMPARE(spy.count(), 0);
    }

    void spectrumPicksThenPresetsReportAgainstThePick()
    {
        IColorPalette palette(m_board);
        QSignalSpy spy(&palette, &IColorPalette::sgChangeColor);
        const QColor picked(12, 200, 90);
        // Sends the panel's own signal from inside its modal loop, which stands for a pick without
        // needing a pointer position.
        QVERIFY(clickSwatch(palette, Wheel, [&] { emit palette.colorPanel()->sgChangeColor(true, picked); }));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QColor>(), picked);
        // The old colour is transparent, not black, because the click on the wheel had already
        // replaced black.
        QCOMPARE(spy.at(0).at(1).value<QColor>(), QColor(Qt::transparent));
        QCOMPARE(palette.paletteColor(), picked);
        QCOMPARE(selection(palette), only(Wheel));

        // The wheel while a picked colour is current keeps the wheel selected and opens the panel.
        QVERIFY(clickSwatch(palette, Wheel));
        QCOMPARE(selection(palette), only(Wheel));
        QCOMPARE(spy.count(), 1);

        clickSwatch(palette, Blue);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).value<QColor>(), QColor(0, 108, 185));
        // The old colour is still the pick, so opening the wheel a second time must not have put
        // it back to transparent.
        QCOMPARE(spy.at(1).at(1).value<QColor>(), picked);
        QCOMPARE(selection(palette), only(Blue));
    }

    void setPaletteSelectsTheMatchingSwatch()
    {
        IColorPalette palette(m_board);
        QSignalSpy thickness(&palette, &IColorPalette::sgChangeThickness);
        QSignalSpy colours(&palette, &IColorPalette::sgChangeColor);
        palette.setPalette(Qt::red, 12);
        QCOMPARE(selection(palette), only(Red));
        QCOMPARE(palette.paletteThickness(), 12);
        QCOMPARE(palette.slider()->value(), 12);
        // Setting the thickness by code moves the slider and is reported once; the colour set in
        // the same call is not reported.
        QCOMPARE(thickness.count(), 1);
        QCOMPARE(thickness.at(0).at(0).toInt(), 12);

        palette.setPaletteColor(QColor(1, 2, 3)); // no swatch has it: the wheel stands for it
        QCOMPARE(selection(palette), only(Wheel));
        QCOMPARE(palette.paletteColor(), QColor(1, 2, 3));
        QCOMPARE(palette.paletteThickness(), 12);
        QCOMPARE(colours.count(), 0);

        palette.setPaletteThickness(20);
        QCOMPARE(palette.paletteColor(), QColor(1, 2, 3));
        // The count goes from 1 to 2, so setPaletteColor() in between must not have reported a
        // thickness.
        QCOMPARE(thickness.count(), 2);
    }

    void slider()
    {
        IColorPalette palette(m_board);
        QSignalSpy thickness(&palette, &IColorPalette::sgChangeThickness);
        palette.setRangeValue(1, 50);
        // 80 lies above the range of 1 to 50, so the slider stops at 50, and the signal must carry
        // that value rather than the 80 asked for.
        palette.setValue(80);
        QCOMPARE(palette.slider()->value(), 50);
        QCOMPARE(thickness.last().at(0).toInt(), 50);

        palette.show();
        // The full height is taken while slider and swatches are both shown, as the measure for
        // the smaller palette below.
        const int full = palette.sizeHint().height();
        palette.setVisableSlider(false);
        QVERIFY(palette.slider()->isHidden());
        QVERIFY(palette.height() < full);
        palette.setVisableColorButton(false);
        // The palette itself is shown, so a swatch that is not visible was hidden directly or
        // along with its container; both count.
        QVERIFY(palette.swatches().first()->isHidden() || !palette.swatches().first()->isVisible());
    }

    void spectrumPictureFades()
    {
        const QImage img = IColorImage::instance()->getRGBImage(QSize(100, 50));
        QCOMPARE(img.size(), QSize(100, 50));
        const int x = 30;
        const QColor middle = img.pixelColor(x, 25);
        // The smallest channel above 220 means nearly white on the top row; the largest below 35
        // means nearly black on the bottom row.
        QVERIFY(qMin(qMin(img.pixelColor(x, 0).red(), img.pixelColor(x, 0).green()), img.pixelColor(x, 0).blue()) > 220);
        QVERIFY(qMax(qMax(img.pixelColor(x, 49).red(), img.pixelColor(x, 49).green()), img.pixelColor(x, 49).blue()) < 35);
        // The fades cover ten rows each and leave the middle rows alone.
        QVERIFY(img.pixelColor(x, 5).blue() > middle.blue() + 40);
        // Rows 0 to 9 and 40 to 49 fade, so 10 and 39 are the first and last rows with the plain
        // hue.
        QCOMPARE(img.pixelColor(x, 10), middle);
        QCOMPARE(img.pixelColor(x, 39), middle);
        QVERIFY(img.pixelColor(x, 44).red() < middle.red() - 40);
        // Hues run left to right: dark red, yellow, green, blue, magenta, red.
        const QColor yellow = img.pixelColor(20, 25), green = img.pixelColor(40, 25), blue = img.pixelColor(60, 25);
        QVERIFY(yellow.red() > 230 && yellow.green() > 230 && yellow.blue() < 20);
        QVERIFY(green.green() > 230 && green.red() < 30 && green.blue() < 30);
        QVERIFY(blue.blue() > 230 && blue.red() < 30 && blue.green() < 30);
        QVERIFY(img.pixelColor(0, 25).red() < 140 && img.pixelColor(0, 25).green() < 20); // dark red
    }

    void pickMapsThePointerIntoThePicture()
    {
        IColorPanel panel(m_board);
        panel.show();
        QToolButton *button = panel.spectrumButton();
        const QImage picture = panel.picture();
        QCOMPARE(picture.size(), QSize(500, 300));
        QCOMPARE(button->iconSize(), picture.size());

        // The picture is centred in a larger button. Half the spare space, rounded down, is the
        // offset that the mapping has to subtract.
        const QSize free = button->size() - picture.size();
        const QPoint offset(free.width() / 2, free.height() / 2);
        QCOMPARE(panel.colorAt(offset + QPoint(250, 0)), picture.pixelColor(250, 0));
        QVERIFY(panel.colorAt(offset + QPoint(250, 0)).lightness() > 230);
        QVERIFY(panel.colorAt(offset + QPoint(250, 299)).lightness() < 25);

        // The rendered button shows the picture where the mapping looks for it.
        QImage shown(button->size(), QImage::Format_ARGB32);
        button->render(&shown);
        for (const QPoint p : {QPoint(10, 150), QPoint(250, 30), QPoint(480, 280)})
            QCOMPARE(shown.pixelColor(offset + p), picture.pixelColor(p));

        // A click outside the picture picks nothing.
        QVERIFY(!panel.colorAt(offset + QPoint(-1, 10)).isValid());
        QVERIFY(!panel.colorAt(offset + QPoint(500, 10)).isValid());
        QVERIFY(!panel.colorAt(offset + QPoint(10, 300)).isValid());
        QSignalSpy spy(&panel, &IColorPanel::sgChangeColor);
        // click() carries no position, so the pointer itself is moved first, here to a spot
        // outside the button.
        QCursor::setPos(button->mapToGlobal(QPoint(-30, -30)));
        button->click();
        QCOMPARE(spy.count(), 0);
        QCursor::setPos(button->mapToGlobal(offset + QPoint(100, 150)));
        button->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(spy.at(0).at(1).value<QColor>(), picture.pixelColor(100, 150));
        QVERIFY(panel.isVisible()); // picking leaves the panel open
    }

    void frameVisibleFalseHidesWithoutBlocking()
    {
        IColorPanel panel(m_board);
        panel.show();
        bool blocked = false;
        // If the call below entered an event loop, this would run inside it, set the flag and hide
        // the panel so that the test could go on.
        QTimer::singleShot(0, &panel, [&] {
            blocked = true;
            panel.hide();
        });
        panel.setFrameVisible(false);
        QVERIFY(!blocked);
        QVERIFY(panel.isHidden());
        // The timer goes off here when the call above ran no loop; hiding the hidden panel once
        // more changes nothing.
        QCoreApplication::processEvents();
    }

    void titledPanelLooks()
    {
        IColorPanel panel(m_board);
        QCOMPARE(panel.title(), QString("Color Panel"));
        QVERIFY(!panel.isWindow());
        panel.move(50, 40);
        panel.show();
        // With moving switched on, a press on the mark must still close the panel and not begin a
        // drag.
        panel.setMoveState(true);
        // It is movable by the strip and closes by its mark.
        QSignalSpy closed(&panel, &IBaseWidget::sgClose);
        const QPoint mark = panel.closeRect().center();
        QMouseEvent press(QEvent::MouseButtonPress, mark, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // Qt gives the buttons still held after the event, so the release names the left button
        // but lists none as down.
        QMouseEvent release(QEvent::MouseButtonRelease, mark, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&panel, &press);
        QApplication::sendEvent(&panel, &release);
        QCOMPARE(closed.count(), 1);
        QVERIFY(panel.isHidden());
    }
};

// Widgets need a full QApplication, unlike the recorder tests.
QTEST_MAIN(TestIColorPalette)
#include "tst_icolorpalette.moc"
