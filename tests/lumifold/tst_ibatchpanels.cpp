// The batch panels that report every change: the unified-format panel's emissions, the crop
// panel's margins and the colour-balance panel's steps.
#include <QtTest>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

#include "customui/document/icapturewidget.h"
#include "customui/document/iparameterwidget.h"
#include "customui/document/iunifiedformatwidget.h"
#include "customui/iitoolbutton.h"

// Lets a table column and QFETCH carry a list of reports inside a QVariant. The macro belongs at
// global scope, before the first use of the type.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// Builds a report in the panel's order: width, height, resolution, paper colour, vertical
// position, horizontal position, fitting. The last four are the defaults.
QStringList format(const QString &w, const QString &h, const QString &dpi = QStringLiteral("300"))
{
    return {w, h, dpi, QStringLiteral("#ffffff"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")};
}

// Takes the first argument of each recorded signal, so that one comparison covers the number, the
// order and the content of the reports.
QList<QStringList> emitted(const QSignalSpy &spy)
{
    QList<QStringList> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toStringList();
    return out;
}

} // namespace

class TestIBatchPanels : public QObject
{
    Q_OBJECT

private slots:
    void openingReportsTheDefaultsOnce()
    {
        IUnifiedFormatWidget w(nullptr);
        // Connected before show(), because showing the panel is what sends the defaults.
        QSignalSpy spy(&w, &IUnifiedFormatWidget::sgFormatDataChange);
        w.show();
        QCOMPARE(emitted(spy), QList<QStringList>{format("210", "297")});
        QCOMPARE(w.formatData(), format("210", "297"));
        // The width is locked while a fixed paper size is chosen.
        QVERIFY(!w.widthEdit()->isEnabled());
    }

    // Each step is a paper choice, a resolution choice or a text typed into a field, taken after
    // the defaults.
    void emissions_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QStringList>>("expected");
        // The height is 297 for both the default A4 portrait and A3 landscape, so just the width
        // changes.
        QTest::newRow("A3 landscape") << QStringList{"paper 0"} << QList<QStringList>{format("420", "297")};
        // The step back to A4 portrait reports twice: first the new width with the old height, 210
        // × 420, then 210 × 297. A receiver sees the mixed size in between.
        QTest::newRow("A4 portrait after A3 portrait")
            << QStringList{"paper 1", "paper 3"}
            << QList<QStringList>{format("297", "420"), format("210", "420"), format("210", "297")};
        QTest::newRow("A4 landscape") << QStringList{"paper 2"} << QList<QStringList>{format("297", "210")};
        // Neither the switch to custom nor the clearing is reported. An empty width counts as 100
        // in the next report, which the resolution triggers.
        QTest::newRow("custom, width cleared, then a resolution")
            << QStringList{"paper 4", "width ", "dpi 2"} << QList<QStringList>{format("100", "297", "150")};
        // Every keystroke is a change; "12" is accepted as typed.
        QTest::newRow("custom, 12 as typed") << QStringList{"paper 4", "width 12"}
                                              << QList<QStringList>{format("1", "297"), format("12", "297")};
        // Earlier choices stay in force, so each row of the expected list differs from the one
        // before in a single value.
        QTest::newRow("alignment and fitting")
            << QStringList{"vertical 0", "horizontal 2", "adjust 2"}
            << QList<QStringList>{{"210", "297", "300", "#ffffff", "0", "1", "0"},
                                  {"210", "297", "300", "#ffffff", "0", "2", "0"},
                                  {"210", "297", "300", "#ffffff", "0", "2", "2"}};
    }

    void emissions()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<QStringList>, expected);
        IUnifiedFormatWidget w(nullptr);
        w.show();
        // Created after show(), so the report of the defaults is not counted.
        QSignalSpy spy(&w, &IUnifiedFormatWidget::sgFormatDataChange);
        for (const QString &step : steps) {
            const QString what = step.section(' ', 0, 0);
            // Takes everything after the first space; for "width " that is an empty text, which
            // means clear the field and type nothing.
            const QString value = step.section(' ', 1);
            if (what == "paper")
                w.paperBox()->setCurrentIndex(value.toInt());
            else if (what == "dpi")
                w.dpiBox()->setCurrentIndex(value.toInt());
            else if (what == "vertical")
                w.verticalBox()->setCurrentIndex(value.toInt());
            else if (what == "horizontal")
                w.horizontalBox()->setCurrentIndex(value.toInt());
            else if (what == "adjust")
                w.adjustBox()->setCurrentIndex(value.toInt());
            else if (what == "width" || what == "height") {
                QLineEdit *edit = what == "width" ? w.widthEdit() : w.heightEdit();
                // keyClicks() adds to the text already there, so without this "12" would be
                // appended to the old width.
                edit->clear();
                QTest::keyClicks(edit, value);
            }
        }
        // Clearing a field alone is never reported; the table's rows list what is.
        QCOMPARE(emitted(spy), expected);
    }

    void applyAndColour()
    {
        IUnifiedFormatWidget w(nullptr);
        w.show();
        QSignalSpy spy(&w, &IUnifiedFormatWidget::sgFormatDataChange);
        w.button(0)->click();
        // Apply sends an empty list as its mark instead of the format values.
        QCOMPARE(emitted(spy), QList<QStringList>{QStringList()});
        spy.clear();
        w.setPaperColour(QColor(Qt::yellow));
        QCOMPARE(w.formatData().at(3), QStringLiteral("#ffff00"));
        // A cancelled dialog (an invalid colour) keeps the paper colour.
        w.setPaperColour(QColor());
        QCOMPARE(w.formatData().at(3), QStringLiteral("#ffff00"));
        // Both calls reported, so an invalid colour still sends a report, carrying the colour that
        // was kept.
        QCOMPARE(spy.size(), 2);
        // Showing again resets to the defaults.
        w.hide();
        spy.clear();
        w.paperBox()->setCurrentIndex(0);
        // Drops the report of the paper change above, which is there to give the next show()
        // something to reset.
        spy.clear();
        w.show();
        QCOMPARE(emitted(spy), QList<QStringList>{format("210", "297")});
    }

    void cropPanel()
    {
        ICaptureWidget w(nullptr);
        QSignalSpy spy(&w, &ICaptureWidget::sgCaptureChange);
        w.show();
        QCOMPARE(spy.size(), 1);
        // The two rectangles belong to the left and the right page. takeFirst() also empties the
        // spy, so the next count starts from 0.
        QCOMPARE(spy.takeFirst().at(0).value<QList<QRect>>(), (QList<QRect>{QRect(0, 0, 0, 0), QRect(0, 0, 0, 0)}));
        // Typed margins go to both pages.
        w.leftBox()->setValue(100);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.takeFirst().at(0).value<QList<QRect>>(),
                 (QList<QRect>{QRect(100, 0, 0, 0), QRect(100, 0, 0, 0)}));
        // The board's drag on the right page shows and keeps its margins, silently.
        w.setCaptureSize(QRect(10, 20, 30, 40), false);
        QCOMPARE(spy.size(), 0);
        QCOMPARE(w.captureSize(), (QList<QRect>{QRect(100, 0, 0, 0), QRect(10, 20, 30, 40)}));
        QCOMPARE(w.topBox()->value(), 20);
        QCOMPARE(w.bottomBox()->value(), 40);
        QCOMPARE(w.leftBox()->value(), 10);
        QCOMPARE(w.rightBox()->value(), 30);
        // Apply sends the mark, never the margins.
        w.button(0)->click();
        QCOMPARE(spy.takeFirst().at(0).value<QList<QRect>>(), QList<QRect>{QRect(-1, -1, -1, -1)});
    }

    void balancePanel()
    {
        IParameterWidget w(nullptr);
        QSignalSpy spy(&w, &IParameterWidget::sgParameterChange);
        w.show();
        // Unlike the other two panels, this one reports nothing when it is shown.
        QCOMPARE(spy.size(), 0);
        w.box(0)->setValue(3);
        w.box(4)->setValue(-2);
        QCOMPARE(spy.size(), 2);
        // A report holds all five values, including those that did not change.
        QCOMPARE(spy.at(1).at(0).value<QList<int>>(), (QList<int>{3, 0, 0, 0, -2}));
        QCOMPARE(w.box(1)->minimum(), -10);
        QCOMPARE(w.box(1)->maximum(), 10);
        spy.clear();
        w.hide();
        w.show();
        // Showing again sets the changed boxes back to 0, and that reset must stay silent.
        QCOMPARE(spy.size(), 0);
        QCOMPARE(w.parameter(), (QList<int>{0, 0, 0, 0, 0}));
        w.button(0)->click();
        QCOMPARE(spy.size(), 1);
        // An empty list is the mark for Apply here.
        QVERIFY(spy.at(0).at(0).value<QList<int>>().isEmpty());
    }
};

QTEST_MAIN(TestIBatchPanels)
#include "tst_ibatchpanels.moc"
