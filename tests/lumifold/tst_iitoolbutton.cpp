/*
 * Compares a tool button's generated style sheet, size, font, tooltip and click signal with exact
 * expected values. The scale factors and the language are globals, so init resets them before each
 * test function and data row, and a test that needs other values sets them before it builds the
 * button or font. The style sheet rows therefore carry a factory instead of a finished button.
 * Since whole strings are compared, a change in the order of rules or in a separator fails a row.
 */
#include <QtTest>

#include <functional>

#include "customui/iitoolbutton.h"
#include "iglobals.h"

using MakeButton = std::function<IIToolButton *()>;
// Test data columns travel through QVariant, which needs the type declared as a metatype, and the
// macro has to stand at global scope.
Q_DECLARE_METATYPE(MakeButton)

class TestIIToolButton : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each data row as well, so a factor of 1.5 or another language set
    // by one row does not leak into the next.
    void init()
    {
        IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0;
        g_software_langid = QStringLiteral("1049");
    }

    void radiusFragment_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("qss");
        // The punctuation is part of the contract: forms with several corners end without a
        // semicolon and single corners end with one. The templates in styleSheets put their own
        // semicolon after the fragment.
        QTest::newRow("all") << 1
                             << "border-top-left-radius:8px;border-bottom-left-radius:8;"
                                "border-top-right-radius:8px;border-bottom-right-radius:8";
        QTest::newRow("left") << 2 << "border-top-left-radius:8px;border-bottom-left-radius:8";
        QTest::newRow("right") << 3 << "border-top-right-radius:8px;border-bottom-right-radius:8";
        QTest::newRow("top") << 4 << "border-top-left-radius:8px;border-top-right-radius:8";
        QTest::newRow("bottom") << 5 << "border-bottom-left-radius:8px;border-bottom-right-radius:8";
        QTest::newRow("top_left") << 6 << "border-top-left-radius:8px;";
        QTest::newRow("top_right") << 7 << "border-top-right-radius:8px;";
        QTest::newRow("bottom_left") << 8 << "border-bottom-left-radius:8px;";
        QTest::newRow("bottom_right") << 9 << "border-bottom-right-radius:8px;";
        // Values outside 1 to 9 give an empty fragment, so the button is left without corner
        // rules.
        QTest::newRow("zero") << 0 << "";
        QTest::newRow("ten") << 10 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void radiusFragment()
    {
        QFETCH(int, type);
        QFETCH(QString, qss);
        IIToolButton button(0);
        QCOMPARE(button.RadiusTypeQss(IIToolButton::RadiusType(type), 8), qss);
    }

    // Every styled form at a square factor of 1.5, so scaled lengths, truncation and the real
    // numbers printed into the templates all show.
    void styleSheets_data()
    {
        QTest::addColumn<MakeButton>("make");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<QString>("qss");
        // Images for the normal, hover and pressed states. The lambdas capture them by value
        // because they run in styleSheets, after this function has returned.
        const QString n = ":/utils/utils/point1.svg", h = ":/utils/utils/point3.svg", p = ":/utils/utils/point4.svg";
        // 21 × 1.5 is 31.5, cut to 31; rounding up would fail here. The disabled state reuses the
        // hover image and the checked state the pressed one.
        QTest::newRow("three_image_only_checkable")
            << MakeButton([=] { return new IIToolButton(1, "t", n, h, p, QSize(21, 21), true, true); })
            << QSize(31, 31) << true
            << "QToolButton{border:none;background-color:transparent;image: url(:/utils/utils/point1.svg);padding:0px;}"
               "QToolButton:hover{image: url(:/utils/utils/point3.svg);}QToolButton:pressed{image: url(:/utils/utils/point4.svg);}"
               "QToolButton:disabled{image: url(:/utils/utils/point3.svg);}QToolButton:checked{image: url(:/utils/utils/point4.svg);}";
        // Without checkable there is no checked rule, and the disabled rule comes before the
        // pressed one instead of after it.
        QTest::newRow("three_image_only_plain")
            << MakeButton([=] { return new IIToolButton(1, "t", n, h, p, QSize(34, 20), false, true); })
            << QSize(51, 30) << false
            << "QToolButton{border:none;background-color:transparent;image: url(:/utils/utils/point1.svg);padding:0px;}"
               "QToolButton:hover{image: url(:/utils/utils/point3.svg);}QToolButton:disabled{image: url(:/utils/utils/point3.svg);}"
               "QToolButton:pressed{image: url(:/utils/utils/point4.svg);}";
        // The padding 3 × 1.5 is printed as the real number 4.5, whereas the button size is cut to
        // whole pixels.
        QTest::newRow("gradient_checkable")
            << MakeButton([=] { return new IIToolButton(1, "t", n, true, QSize(40, 40), 3); }) << QSize(60, 60)
            << true
            << "QToolButton{border:none;background-color:transparent;image: url(:/utils/utils/point1.svg);border-radius:6px;"
               "padding:4.5px;}QToolButton:hover{background-color:"
                   + qss1 + ";border:1px solid black;}QToolButton:pressed{background-color:" + qss2
                   + ";border:1px solid black;}QToolButton:checked{background-color:" + qss2
                   + ";border:1px solid black;}";
        // The radius stays 6px while the padding drops to 0, so the two do not depend on each
        // other.
        QTest::newRow("gradient_plain")
            << MakeButton([=] { return new IIToolButton(1, "t", n, false, QSize(40, 40), 0); }) << QSize(60, 60)
            << false
            << "QToolButton{border:none;background-color:transparent;image: url(:/utils/utils/point1.svg);border-radius:6px;"
               "padding:0px;}QToolButton:hover{background-color:"
                   + qss1 + ";border:1px solid black;}QToolButton:pressed{background-color:" + qss2
                   + ";border:1px solid black;}";
        // qss1 is the background at rest and qss2 the one for hover, pressed and checked; the next
        // row, differing only in checkable, has them the other way round.
        QTest::newRow("two_image_checkable")
            << MakeButton([=] { return new IIToolButton(1, "t", n, p, true, QSize(30, 30), 2); }) << QSize(45, 45)
            << true
            << "QToolButton{border:none;background-color:" + qss1
                   + ";image: url(:/utils/utils/point1.svg);border-radius:3px;padding:3px;}QToolButton:hover{background-color:"
                   + qss2 + ";image: url(:/utils/utils/point1.svg);}QToolButton:pressed{background-color:" + qss2
                   + ";image: url(:/utils/utils/point4.svg);}QToolButton:checked{background-color:" + qss2
                   + ";image: url(:/utils/utils/point4.svg);}";
        QTest::newRow("two_image_plain_swaps_gradients")
            << MakeButton([=] { return new IIToolButton(1, "t", n, p, false, QSize(30, 30), 2); }) << QSize(45, 45)
            << false
            << "QToolButton{border:none;background-color:" + qss2
                   + ";image: url(:/utils/utils/point1.svg);border-radius:3px;padding:3px;}QToolButton:hover{background-color:"
                   + qss1 + ";image: url(:/utils/utils/point1.svg);}QToolButton:pressed{background-color:" + qss1
                   + ";image: url(:/utils/utils/point4.svg);}";
        // The background is the given colour in hex: 85 is 0x55, 99 is 0x63 and 119 is 0x77. The
        // text colours are fixed by the template.
        QTest::newRow("coloured_text")
            << MakeButton([] { return new IIToolButton(1, "t", QSize(80, 30), QColor(85, 99, 119)); })
            << QSize(120, 45) << false
            << "QToolButton{border:none;border-top-left-radius:12px;border-bottom-left-radius:12;"
               "border-top-right-radius:12px;border-bottom-right-radius:12; background-color:#556377;"
               "color:#dddddd;}QToolButton:hover{color:#7d8a99;}QToolButton:pressed{color:#ed840f;}";
        // Both sides are cut: 75 × 1.5 = 112.5 becomes 112, and 25 × 1.5 = 37.5 becomes 37.
        QTest::newRow("flat_left_pair")
            << MakeButton([] { return new IIToolButton(1, "t", QSize(75, 25), IIToolButton::RADIUS_LEFT, true); })
            << QSize(112, 37) << true
            << "QToolButton{border:none;border-top-left-radius:12px;border-bottom-left-radius:12;padding:0px;"
               "color:#ffffff;background-color:#435364;}QToolButton:hover{background-color:#556476;}"
               "QToolButton:pressed{background-color:#ed840f;}QToolButton:checked{background-color:#ed840f;}";
        // An empty radius fragment leaves two semicolons in a row. This form prints its checked
        // rule even when the button is not checkable.
        QTest::newRow("flat_no_corners")
            << MakeButton([] { return new IIToolButton(1, "t", QSize(10, 10), IIToolButton::RadiusType(0), false); })
            << QSize(15, 15) << false
            << "QToolButton{border:none;;padding:0px;color:#ffffff;background-color:#435364;}"
               "QToolButton:hover{background-color:#556476;}QToolButton:pressed{background-color:#ed840f;}"
               "QToolButton:checked{background-color:#ed840f;}";
    }
    void styleSheets()
    {
        QFETCH(MakeButton, make);
        QFETCH(QSize, size);
        QFETCH(bool, checkable);
        QFETCH(QString, qss);
        // Has to come before make(), since the constructor works out lengths and style sheet from
        // the factor.
        IGSQUARERATE = 1.5;
        // A failed QCOMPARE returns from the function at once; the scoped pointer still deletes
        // the button then.
        QScopedPointer<IIToolButton> button(make());
        QCOMPARE(button->styleSheet(), qss);
        // Equal minimum and maximum mean a fixed size, which a layout cannot stretch.
        QCOMPARE(button->minimumSize(), size);
        QCOMPARE(button->maximumSize(), size);
        QCOMPARE(button->isCheckable(), checkable);
    }

    void threeImageWithText()
    {
        // The last argument, false, selects text beside the icon. This form sets no style sheet,
        // and its icon is a square with the button's height as its side: 100 by 40 gives 40 by 40.
        IIToolButton button(1, "Scan", ":/utils/utils/point1.svg", ":/h", ":/p", QSize(100, 40), true, false);
        QVERIFY(button.styleSheet().isEmpty());
        QCOMPARE(button.text(), QString("Scan"));
        QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(button.iconSize(), QSize(40, 40));
        QVERIFY(!button.icon().isNull());
        QVERIFY(button.isCheckable());
        QVERIFY(button.toolTip().isEmpty());
    }

    void imageToolTip()
    {
        IIToolButton button(1, "Rotate <b>", ":/n", false, QSize(34, 34), 0);
        // The expected size is read from the same font helper, so the test holds whatever point
        // size this machine's screen yields.
        const QFont font = IIFont(20, QFont::Normal);
        QCOMPARE(button.toolTip(),
                 QString("<font style = 'font-family:Arial; font-size:%1px; color:#577676;'>Rotate <b></font>")
                     .arg(font.pointSize()));
        // In the image form the caption goes to the tooltip and the button itself shows no text.
        QVERIFY(button.text().isEmpty());
    }

    void fontPointSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("points");
        // The rows fit size × 96 / dpi × rate, cut to a whole number: 12 × 96 / 120 = 9.6 gives 9,
        // and 20 × 96 / 144 × 0.711111 is about 9.48 and gives 9.
        QTest::newRow("96dpi") << 12 << 96 << 1.0 << 12;
        QTest::newRow("120dpi_truncates") << 12 << 120 << 1.0 << 9;
        QTest::newRow("96dpi_rate_1_5") << 12 << 96 << 1.5 << 18;
        QTest::newRow("144dpi_rate_0_711") << 20 << 144 << 0.711111 << 9;
    }
    void fontPointSize()
    {
        QFETCH(int, size);
        QFETCH(int, dpi);
        QFETCH(double, rate);
        QFETCH(int, points);
        QCOMPARE(IIFontPointSize(size, dpi, rate), points);
    }

    void fontFamilyFollowsLanguage_data()
    {
        QTest::addColumn<QString>("langid");
        QTest::addColumn<QString>("family");
        QTest::newRow("english") << "1033" << "Arial";
        QTest::newRow("russian") << "1049" << "Arial";
        QTest::newRow("chinese") << "2052" << QString::fromUtf8("微软雅黑");
        // The language id is compared exactly, without trimming, so a trailing blank falls back to
        // Arial.
        QTest::newRow("chinese_with_blank") << "2052 " << "Arial";
    }
    void fontFamilyFollowsLanguage()
    {
        QFETCH(QString, langid);
        QFETCH(QString, family);
        g_software_langid = langid;
        const QFont font = IIFont(16, QFont::Bold);
        QCOMPARE(font.family(), family);
        // QCOMPARE needs the same type on both sides, and weight() returns an int here, hence the
        // cast of the enum.
        QCOMPARE(font.weight(), int(QFont::Bold));
        QVERIFY(!font.italic());
    }

    void clickReportsStateAndIdentifier()
    {
        // The identifier may be a number or a string; the signal hands it back as a QVariant of
        // the kind it was given.
        IIToolButton checkable(7, "t", QSize(10, 10), IIToolButton::RADIUS_ALL, true);
        IIToolButton plain(QString("Yes"), "t", QSize(10, 10), QColor(Qt::red));
        QSignalSpy checkableSpy(&checkable, &IIToolButton::sgButtonClick);
        QSignalSpy plainSpy(&plain, &IIToolButton::sgButtonClick);

        checkable.click();
        checkable.click();
        // setChecked emits toggled but not clicked, so a count of two also shows that the report
        // is tied to real clicks.
        checkable.setChecked(true); // from code: no report
        plain.click();

        QCOMPARE(checkableSpy.count(), 2);
        QCOMPARE(checkableSpy.at(0), (QList<QVariant>{true, 7}));
        QCOMPARE(checkableSpy.at(1), (QList<QVariant>{false, 7}));
        QCOMPARE(plainSpy.count(), 1);
        // A button that cannot be checked reports false as its state.
        QCOMPARE(plainSpy.at(0), (QList<QVariant>{false, QString("Yes")}));
    }
};

QTEST_MAIN(TestIIToolButton)
#include "tst_iitoolbutton.moc"
