/*
 * Checks the IImageUtils helpers on tiny pictures whose result can be worked out by hand. The hue
 * and range tests are table-driven: Qt Test runs the test slot once for each row its _data partner
 * adds, and QFETCH reads that row's values by column name. Single-colour cases go through a
 * one-pixel image and read back pixel (0, 0). The cursor, ninepatch and alpha tests work on whole
 * pictures or fixed samples, and no state passes from one slot to the next.
 */
#include <QtTest>

#include "board/iimageutils.h"

namespace {

// ARGB32 stores the colour channels without multiplying them by alpha, so a translucent input such
// as (255, 0, 0, 100) goes in exactly as given.
QImage onePixel(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, color);
    return image;
}

// Each colour channel may differ by one step, which leaves room for rounding between RGB and HSV
// or HSL. Alpha takes no part in that conversion, so it must match exactly.
bool closeColours(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1 && qAbs(a.blue() - b.blue()) <= 1
            && a.alpha() == b.alpha();
}

} // namespace

class TestIImageUtils : public QObject
{
    Q_OBJECT
private slots:
    void adjustHueRecolours_data()
    {
        QTest::addColumn<QColor>("source");
        QTest::addColumn<QColor>("target");
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<QColor>("pixel");
        QTest::addColumn<QColor>("expected");
        const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);
        QTest::newRow("red_to_blue") << red << blue << 40 << red << blue;
        QTest::newRow("alpha_kept") << red << blue << 40 << QColor(255, 0, 0, 100) << QColor(0, 0, 255, 100);
        // Around red, hue 0, a tolerance of 40 reaches from 320 to 40; green has hue 120 and stays
        // as it is.
        QTest::newRow("green_outside_window") << red << blue << 40 << green << green;
        QTest::newRow("transparent_stays") << red << blue << 40 << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 0);
        // This colour has a hue of about 11, inside the window, but the shift from red to red is
        // zero.
        QTest::newRow("same_target_same_picture") << red << red << 40 << QColor(230, 60, 20) << QColor(230, 60, 20);
        // Source hue 40: the window is 0..80 and does not wrap.
        QTest::newRow("hue_80_in") << QColor::fromHsv(40, 255, 255) << QColor::fromHsv(60, 255, 255) << 40
                                   << QColor::fromHsv(80, 255, 255) << QColor::fromHsv(100, 255, 255);
        // Hue 85 is 45 away from 40, just past the tolerance, while the row above shows that the
        // edge at 40 away still counts.
        QTest::newRow("hue_85_out") << QColor::fromHsv(40, 255, 255) << blue << 40
                                    << QColor::fromHsv(85, 255, 255) << QColor::fromHsv(85, 255, 255);
        // Source hue 340: the window 300..20 wraps past 360, so hue 10 is recoloured too.
        QTest::newRow("wraps_past_360") << QColor::fromHsv(340, 255, 255) << QColor::fromHsv(350, 255, 255) << 40
                                        << QColor::fromHsv(10, 255, 255) << QColor::fromHsv(20, 255, 255);
        QTest::newRow("outside_wrapped_window") << QColor::fromHsv(340, 255, 255) << blue << 40
                                                << QColor::fromHsv(200, 255, 255) << QColor::fromHsv(200, 255, 255);
    }

    void adjustHueRecolours()
    {
        QFETCH(QColor, source);
        QFETCH(QColor, target);
        QFETCH(int, tolerance);
        QFETCH(QColor, pixel);
        QFETCH(QColor, expected);
        const QImage out = IImageUtils::adjustHue(onePixel(pixel), source, target, unsigned(tolerance));
        QCOMPARE(out.format(), QImage::Format_ARGB32);
        const QColor got = out.pixelColor(0, 0);
        QVERIFY2(closeColours(got, expected), qPrintable(got.name(QColor::HexArgb) + " vs " + expected.name(QColor::HexArgb)));
    }

    // The cursor comes from the Qt resources, so they must be built into this test or the null
    // check stops it.
    void cursorPictureTintsOnlyItsRedParts()
    {
        QImage cursor(":/cursors/cursors/pencil_red.png");
        QVERIFY(!cursor.isNull());
        const QImage tinted = IImageUtils::adjustHue(cursor, Qt::red, Qt::blue, 40);
        QCOMPARE(tinted.size(), cursor.size());
        int red = 0, blue = 0;
        for (int y = 0; y < tinted.height(); ++y)
            for (int x = 0; x < tinted.width(); ++x) {
                const QColor c = tinted.pixelColor(x, y);
                QCOMPARE(c.alpha(), cursor.pixelColor(x, y).alpha());
                // Only fully opaque, strongly coloured pixels are counted, so blended edge pixels
                // can't upset the totals.
                if (c.alpha() == 255 && c.red() > 200 && c.blue() < 50)
                    ++red;
                if (c.alpha() == 255 && c.blue() > 200 && c.red() < 50)
                    ++blue;
            }
        QCOMPARE(red, 0);
        // Having no red left would also be true of a washed-out picture; the blue count shows that
        // the red was really recoloured.
        QVERIFY(blue > 50);
    }

    void wrapIntoRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("inside") << 0.25 << 0.25;
        QTest::newRow("above_twice") << 2.5 << 0.5;
        // A value below the range becomes the minimum and is not wrapped: -0.3 gives 0.0, not 0.7.
        // Above the range whole spans are taken off, so 2.5 gives 0.5.
        QTest::newRow("below_is_min") << -0.3 << 0.0;
        QTest::newRow("upper_edge") << 1.0 << 1.0;
    }

    void wrapIntoRange()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(IImageUtils::wrapInto(value, 0.0, 1.0), expected);
    }

    void ninepatchKeepsCornersAndStretchesCentre()
    {
        // 6x6 picture: 2-pixel red border, blue centre.
        QImage picture(6, 6, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        for (int y = 2; y < 4; ++y)
            for (int x = 2; x < 4; ++x)
                picture.setPixelColor(x, y, Qt::blue);
        QImage canvas(40, 30, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. Starting transparent means a spot the drawing
        // missed can match neither red nor blue.
        canvas.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the canvas is read.
            QPainter painter(&canvas);
            IImageUtils::drawBkgImage(painter, QRect(0, 0, 40, 30), 2, 2, picture);
        }
        QCOMPARE(canvas.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(20, 1), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(20, 15), QColor(Qt::blue));
        // Column 3 and row 27 lie just inside a 2-pixel border. Had the whole picture been
        // stretched, the border would be about 13 by 10 pixels and this spot would be red.
        QCOMPARE(canvas.pixelColor(3, 27), QColor(Qt::blue));
        QCOMPARE(canvas.pixelColor(39, 29), QColor(Qt::red));
    }

    void alphaAndBrightness()
    {
        // Half of 201 is 100.5, and the expected 100 shows that the fraction is dropped.
        const QImage half = IImageUtils::adjustAlpha(onePixel(QColor(10, 20, 30, 201)), 0.5);
        QCOMPARE(half.pixelColor(0, 0), QColor(10, 20, 30, 100));
        // Lightness 0.5 doubled: limited to white, or kept when unclamped.
        const QColor grey(128, 128, 128);
        QVERIFY(closeColours(IImageUtils::adjustBrightness(onePixel(QColor(255, 0, 0)), false, 2.0).pixelColor(0, 0),
                             Qt::white));
        // Grey 128 has a lightness of about 0.5, so 2.5 times that is about 1.25, beyond the
        // range; with the flag set the pixel comes back unchanged.
        QVERIFY(closeColours(IImageUtils::adjustBrightness(onePixel(grey), true, 2.5).pixelColor(0, 0), grey));
    }
};

QTEST_MAIN(TestIImageUtils)
#include "tst_iimageutils.moc"
