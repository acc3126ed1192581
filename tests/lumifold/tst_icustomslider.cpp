/*
 * Checks the slider that pairs an ISlider with a number box and, on request, a check box, along
 * with the style sheet ISlider gives itself. Typing moves the slider, moving the slider rewrites
 * the box, and a signal spy tells loud changes from silent ones. Each test builds its own widgets;
 * what they share is the global size rates, which init() resets.
 */
#include <QtTest>
#include <QLineEdit>
#include <QCheckBox>
#include <QSlider>

#include "customui/icustomslider.h"
#include "customui/islider.h"
#include "iglobals.h"

class TestICustomSlider : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each test; at rate 1.0 the expected lengths, such as the 6px groove
    // and 16px handle, hold as written.
    void init() { GSQUARERATE = GWIDTHRATE = GHEIGHTRATE = 1.0; }

    void sliderStyleLengths()
    {
        ISlider slider(Qt::Horizontal);
        const QString qss = slider.styleSheet();
        QVERIFY(qss.startsWith("QSlider{background-color: transparent;}"));
        QVERIFY(qss.contains("QSlider::groove:horizontal{border: none;height: 6px;margin: 0px 0;left: 10px; right: 10px;}"));
        QVERIFY(qss.contains("QSlider::sub-page:horizontal{border: none;border-radius: 3px;background-color:#ed840f;}"));
        QVERIFY(qss.contains("width: 16px;height: 16px;margin: -5px -5px -5px -5px;"
                             "background-color:rgb(237,132,15);border-radius: 7px;"));
    }

    void setValueToTheCurrentValueFillsTheBoxSilently()
    {
        ICustomSlider slider(Qt::Horizontal, 1);
        QSignalSpy spy(&slider, &ICustomSlider::sgValueChanged);
        QCOMPARE(slider.numberBox()->text(), QString());
        // The value is already 0, so no change can fill the box; setValue() has to write the text
        // itself.
        slider.setValue(0, true, true);
        QCOMPARE(slider.numberBox()->text(), QString("0"));
        QCOMPARE(spy.count(), 0);
        slider.setValue(30, true, false); // a silent change, and only that one
        slider.setValue(31, true, true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 31);
    }

    void numberBoxAndSliderFollowEachOther()
    {
        ICustomSlider slider(Qt::Horizontal, 1);
        QSignalSpy spy(&slider, &ICustomSlider::sgValueChanged);
        slider.show();
        slider.numberBox()->setFocus();
        QTest::keyClick(slider.numberBox(), Qt::Key_7);
        QCOMPARE(slider.value(), 7);
        // The key is appended to the 7 already typed, giving 75, and each key emits once.
        QTest::keyClick(slider.numberBox(), Qt::Key_5);
        QCOMPARE(slider.value(), 75);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), 75);

        slider.slider()->setValue(40);
        QCOMPARE(slider.numberBox()->text(), QString("40"));
        QCOMPARE(spy.count(), 3);

        // The current 40 lies within 10 to 60, so the 10 expected below comes from clearing the
        // box.
        slider.setRange(10, 60);
        slider.numberBox()->clear(); // reads as 0, clamped to the minimum
        QCOMPARE(slider.value(), 10);
    }

    void checkBoxSwitchesTheSliderOff()
    {
        ICustomSlider hidden(Qt::Horizontal, 1);
        QVERIFY(hidden.slider()->isEnabled());

        ICustomSlider shown(true, Qt::Horizontal, 1);
        QSignalSpy spy(&shown, &ICustomSlider::sgStateChanged);
        QVERIFY(!shown.slider()->isEnabled());
        QVERIFY(!shown.numberBox()->isEnabled());
        // The check box starts checked, which means off; unchecking it reports state 0,
        // Qt::Unchecked.
        shown.checkBox()->setChecked(false);
        QVERIFY(shown.slider()->isEnabled());
        QVERIFY(shown.numberBox()->isEnabled());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 0);
    }
};

QTEST_MAIN(TestICustomSlider)
#include "tst_icustomslider.moc"
