/*
 * Checks tool buttons, whose look is a generated style sheet, and colour swatches, which paint
 * themselves. The global GSQUARERATE scales sizes and corner radii, so a test sets it before it
 * constructs a button, and init() puts it back to 1.0 ahead of each test. Style sheets are
 * compared as whole strings, while swatches are rendered to an image and sampled at chosen angles
 * and distances from the centre. Clicks are followed through sgButtonClick, which carries the
 * selection state and the button's identifier.
 */
#include <QtTest>

#include <functional>

#include "customui/icolorbutton.h"
#include "customui/itoolbutton.h"
#include "iglobals.h"

using MakeButton = std::function<IToolButton *()>;
// Lets QVariant hold the factory, which a test data column needs. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(MakeButton)

namespace {
// Having static storage, these can be used in the factory lambdas without a capture.
const QString kIcon = ":/utils/utils/point1.svg";
const QString kSelected = ":/utils/utils/point3.svg";

// The image starts out transparent, so an alpha of 0 later means that nothing was painted at that
// pixel.
QImage renderOf(QWidget &w)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    w.render(&img);
    return img;
}

// The pixel at an angle (degrees counter-clockwise from three o'clock) and distance from the centre.
QColor pixelAt(const QImage &img, double degrees, double distance)
{
    // Image rows count downwards, hence the minus for the sine. On an 80 x 80 image, 45 degrees at
    // distance 38 gives 40 + 26.87 and 40 - 26.87, cut to the pixel (66, 13).
    const double a = qDegreesToRadians(degrees);
    return img.pixelColor(int(img.width() / 2 + distance * qCos(a)), int(img.height() / 2 - distance * qSin(a)));
}
} // namespace

class TestIToolButton : public QObject
{
    Q_OBJECT
private slots:
    void init() { GSQUARERATE = GWIDTHRATE = GHEIGHTRATE = 1.0; }
    // init() resets the rate ahead of a test but not after the last one, which leaves it at 2.0.
    void cleanupTestCase() { GSQUARERATE = 1.0; }

    // Rows hold factories instead of finished buttons, because a button has to be built after its
    // row's rate is set.
    void styleSheets_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<MakeButton>("make");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<QString>("qss");
        QTest::newRow("icon_no_corner") << 1.0 << MakeButton([] {
            return new IToolButton("color", kIcon, IToolButton::RadiusType(0), QSize(30, 30));
        }) << false << "QToolButton{border:none;background-color:transparent;}";
        // The radius follows the rate without rounding: 10 * 1.25 = 12.5.
        QTest::newRow("icon_left_corners_unscaled_real")
            << 1.25 << MakeButton([] { return new IToolButton("bold", kIcon, IToolButton::RADIUS_LEFT, QSize(30, 30)); })
            << false
            << "QToolButton{border:none;background-color:transparent;"
               "border-top-left-radius:12.5px;border-bottom-left-radius:12.5}";
        // A second icon makes the button checkable and adds a rule for the checked state.
        QTest::newRow("icon_with_selected_icon")
            << 1.0 << MakeButton([] {
                   return new IToolButton(kIcon, kSelected, 3, IToolButton::RADIUS_TOP_LEFT, QSize(30, 30));
               })
            << true
            << "QToolButton{border:none;background-color:transparent;border-top-left-radius:10px;}"
               "QToolButton:checked{border:none;background-color:#c5e4f9;}";
        QTest::newRow("text_under_icon")
            << 1.0 << MakeButton([] { return new IToolButton("Lock", "Lock", kIcon, IToolButton::RADIUS_RIGHT, QSize(40, 50)); })
            << false
            << "QToolButton{border:none;color:#000000;background-color:rgb(250,250,250);"
               "border-top-right-radius:10px;border-bottom-right-radius:10}";
        // This constructor is given no corner type, so no radius appears in the sheet.
        QTest::newRow("text_under_icon_selectable")
            << 1.0 << MakeButton([] { return new IToolButton(1, "Pen", kIcon, kSelected, QSize(40, 50)); }) << true
            << "QToolButton{border:none;color:#000000;background-color:rgb(250,250,250);}"
               "QToolButton:checked{border:none;color:#000000;background-color:#c5e4f9;}";
        // All corners are written as the left pair followed by the right pair. Of the rows here,
        // this is the one with a hover rule.
        QTest::newRow("text_only")
            << 1.0 << MakeButton([] { return new IToolButton("Copy", IToolButton::RADIUS_ALL, QSize(40, 20)); })
            << false
            << "QToolButton{border:none;color:#000000;background-color:#fafafa;"
               "border-top-left-radius:10px;border-bottom-left-radius:10;"
               "border-top-right-radius:10px;border-bottom-right-radius:10}"
               "QToolButton::hover{background-color:#c5e4f9;}";
    }
    void styleSheets()
    {
        QFETCH(double, rate);
        QFETCH(MakeButton, make);
        QFETCH(bool, checkable);
        QFETCH(QString, qss);
        GSQUARERATE = rate;
        // Deletes the button even when a failing comparison returns early.
        QScopedPointer<IToolButton> button(make());
        QCOMPARE(button->styleSheet(), qss);
        QCOMPARE(button->isCheckable(), checkable);
    }

    void iconOnlyButtonIsScaledAndResizable()
    {
        GSQUARERATE = 1.5;
        IToolButton button("color", kIcon, IToolButton::RadiusType(0), QSize(30, 30));
        // The constructor scales: 30 * 1.5 = 45, for the button and for its icon.
        QCOMPARE(button.size(), QSize(45, 45));
        QCOMPARE(button.iconSize(), QSize(45, 45));
        QCOMPARE(button.getButtonSize(), QSize(45, 45));
        // The setter takes the size as it is and doesn't apply the rate again, so 30 stays 30.
        button.setButtonSize(QSize(30, 30));
        QCOMPARE(button.size(), QSize(30, 30));
        QCOMPARE(button.iconSize(), QSize(30, 15));
    }

    void textAndIconLayout()
    {
        IToolButton button("Lock", "Lock", kIcon, IToolButton::RADIUS_LEFT, QSize(40, 50));
        QCOMPARE(button.size(), QSize(40, 50));
        // The icon gets the full width and 30 of the 50 in height, which leaves 20 for the text
        // below.
        QCOMPARE(button.iconSize(), QSize(40, 30));
        QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(button.getButtonTextVisible());
        button.setTextVisible(false);
        QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonIconOnly);

        IToolButton iconOnly("color", kIcon, IToolButton::RADIUS_NONE, QSize(30, 30));
        // Remembered so the check can show that asking an icon-only button for text changes
        // nothing.
        const Qt::ToolButtonStyle before = iconOnly.toolButtonStyle();
        iconOnly.setTextVisible(true);
        QCOMPARE(iconOnly.toolButtonStyle(), before);
        QVERIFY(!iconOnly.getButtonTextVisible());
    }

    // A zero in one direction leaves that direction free to expand, while a positive value fixes
    // it.
    void textOnlySizePolicies_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::newRow("both_fixed") << QSize(40, 20) << int(QSizePolicy::Fixed) << int(QSizePolicy::Fixed);
        QTest::newRow("width_only") << QSize(40, 0) << int(QSizePolicy::Fixed) << int(QSizePolicy::Expanding);
        QTest::newRow("height_only") << QSize(0, 20) << int(QSizePolicy::Expanding) << int(QSizePolicy::Fixed);
    }
    void textOnlySizePolicies()
    {
        QFETCH(QSize, size);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        IToolButton button("Copy", IToolButton::RADIUS_NONE, size);
        QCOMPARE(int(button.sizePolicy().horizontalPolicy()), horizontal);
        QCOMPARE(int(button.sizePolicy().verticalPolicy()), vertical);
    }

    void clicksReportSelectionAndIdentifier()
    {
        IToolButton selectable(kIcon, kSelected, "pen", IToolButton::RADIUS_NONE, QSize(30, 30));
        QSignalSpy spy(&selectable, &IToolButton::sgButtonClick);
        selectable.click();
        selectable.click(); // a second click does not unselect it
        QCOMPARE(spy.count(), 2);
        // qAsConst keeps the range loop from detaching the spy's list.
        for (const QList<QVariant> &args : qAsConst(spy)) {
            QCOMPARE(args.at(0).toBool(), true);
            QCOMPARE(args.at(1).toString(), QString("pen"));
        }
        QVERIFY(selectable.isChecked());
        QVERIFY(selectable.getSelectState());

        IToolButton plain("bold", kIcon, IToolButton::RADIUS_NONE, QSize(30, 30));
        QSignalSpy plainSpy(&plain, &IToolButton::sgButtonClick);
        plain.click();
        QCOMPARE(plainSpy.count(), 1);
        // A button without a selected icon is not checkable and reports false.
        QCOMPARE(plainSpy.at(0).at(0).toBool(), false);
        QCOMPARE(plainSpy.at(0).at(1).toString(), QString("bold"));

        IToolButton noFlag("Copy", IToolButton::RADIUS_NONE, QSize(40, 20));
        QSignalSpy noFlagSpy(&noFlag, &IToolButton::sgButtonClick);
        noFlag.click();
        // No identifier was given to this constructor, so the signal carries an invalid QVariant.
        QVERIFY(!noFlagSpy.at(0).at(1).isValid());
    }

    void selectStateSwapsTheIcon()
    {
        IToolButton button(kIcon, kSelected, 1, IToolButton::RADIUS_NONE, QSize(30, 30));
        // The cache key identifies the icon's content, so a different key afterwards shows that
        // the icon was replaced.
        const qint64 normal = button.icon().cacheKey();
        button.setSelectState(true);
        QVERIFY(button.isChecked());
        QVERIFY(button.icon().cacheKey() != normal);
        QCOMPARE(button.getButtonSelcSvg(), kSelected);
        button.setSelectState(false);
        QVERIFY(!button.isChecked());
        QVERIFY(!button.getSelectState());
    }

    void colorSwatchStaysSelected()
    {
        IColorButton swatch(QColor(Qt::red), Qt::red, true, QSize(40, 40));
        QSignalSpy spy(&swatch, &IColorButton::sgButtonClick);
        swatch.click();
        swatch.click();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        // The second click reports true again: a click selects the swatch but never clears it.
        QCOMPARE(spy.at(1).at(0).toBool(), true);
        QCOMPARE(spy.at(1).at(1).value<QColor>(), QColor(Qt::red));
        QVERIFY(swatch.getSelectState());
        QVERIFY(swatch.isChecked());

        IColorButton plain(1, Qt::red, false, QSize(40, 40));
        QSignalSpy plainSpy(&plain, &IColorButton::sgButtonClick);
        plain.click();
        // A swatch built with false as its third argument can't be selected, so its click reports
        // false.
        QCOMPARE(plainSpy.at(0).at(0).toBool(), false);
    }

    void colorSwatchPainting()
    {
        // Must precede the constructor, which scales 40 to 80. The centre is then (40, 40), and
        // distance 38 lies in the middle of the 4 px ring.
        GSQUARERATE = 2.0; // 80 x 80, ring 4 px
        IColorButton swatch(1, QColor(0, 108, 185), true, QSize(40, 40));
        QCOMPARE(swatch.size(), QSize(80, 80));
        QImage img = renderOf(swatch);
        QCOMPARE(img.pixelColor(40, 40), QColor(0, 108, 185));
        QCOMPARE(qAlpha(pixelAt(img, 45, 38).rgba()), 0); // no ring while unselected
        swatch.setSelectState(true);
        // Rendered again, because the earlier image doesn't follow the new selection state.
        img = renderOf(swatch);
        QCOMPARE(pixelAt(img, 45, 38), QColor(0, 108, 185));
        QCOMPARE(qAlpha(pixelAt(img, 45, 34).rgba()), 0); // gap between disc and ring

        // A swatch that can't be selected has its rim at once, in black and not in its own colour.
        IColorButton plain(1, QColor(Qt::red), false, QSize(40, 40));
        img = renderOf(plain);
        QCOMPARE(img.pixelColor(40, 40), QColor(Qt::red));
        QCOMPARE(pixelAt(img, 45, 38), QColor(Qt::black)); // black rim
    }

    void wheelSwatchPainting()
    {
        GSQUARERATE = 2.0; // radius 40, ring 4: sectors to 32, ring from 36 to 40
        // A transparent colour makes the swatch paint a wheel of five colours instead of a plain
        // disc.
        IColorButton wheel(QColor(Qt::transparent), Qt::transparent, true, QSize(40, 40));
        // Listed counter-clockwise from three o'clock, the direction in which pixelAt() counts its
        // angles.
        const QList<QColor> colours = {Qt::red, Qt::blue, Qt::yellow, Qt::magenta, Qt::green};
        QImage img = renderOf(wheel);
        // Five sectors of 72 degrees each. Adding 36 samples the middle of a sector, at 36, 108,
        // 180, 252 and 324 degrees, away from the blended borders.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(pixelAt(img, i * 72 + 36, 20), colours.at(i));
            // While unselected, the place of the ring stays unpainted in all five directions.
            QCOMPARE(qAlpha(pixelAt(img, i * 72 + 36, 38).rgba()), 0);
        }
        wheel.setSelectState(true);
        img = renderOf(wheel);
        // Once selected, the ring repeats the colour of the sector it borders.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(pixelAt(img, i * 72 + 36, 38), colours.at(i));

        // A wheel that can't be selected keeps its sectors but gets the black rim of a plain
        // swatch.
        IColorButton plainWheel(1, Qt::transparent, false, QSize(40, 40));
        img = renderOf(plainWheel);
        QCOMPARE(pixelAt(img, 36, 20), QColor(Qt::red));
        QCOMPARE(pixelAt(img, 36, 38), QColor(Qt::black));
    }
};

QTEST_MAIN(TestIToolButton)
#include "tst_itoolbutton.moc"
