// The visualizer's tool panels on their own: colour and thickness swatches, the transparency and
// eraser sliders with their clamping, the figure buttons, and what reaches the settings file.
#include <QtTest>
#include <QColorDialog>
#include <QLabel>
#include <QLayout>
#include <QTextDocumentFragment>

#include "customui/icustomslider.h"
#include "customui/iicolorbutton.h"
#include "customui/visualizer/icolorframe.h"
#include "customui/visualizer/ieraseframe.h"
#include "customui/visualizer/ifigureframe.h"
#include "customui/visualizer/ithicknessframe.h"
#include "customui/visualizer/itransparentframe.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

namespace {

// Reads through a new QSettings object, so the tests compare the stored key itself, not a panel or
// a g_ global. A key that is missing gives an invalid QVariant, whose toInt() is 0.
QVariant stored(const QString &key)
{
    return QSettings(IConfigureService::settingsFilePath(), QSettings::IniFormat).value(key);
}

// The swatches that show as selected, by identifier.
QVariantList selected(IBaseFrame *panel)
{
    // Comparing the result with a one-element list also proves that no second swatch is still
    // selected.
    QVariantList ids;
    for (IIColorButton *b : panel->findChildren<IIColorButton *>())
        if (b->getSelectState())
            ids << b->getButtonFlag();
    return ids;
}

} // namespace

// The colour, thickness, transparency and eraser panels take their start value from a g_ global
// while being built, so a test assigns the global first and creates the panel afterwards. Colour
// and thickness are written back at once, the two slider panels write back on hide.
class TestIToolPanels : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before each test function and again before each data row, so no row sees
    // what the one before it stored.
    void init()
    {
        IGSQUARERATE = 1.0;
        // The file goes before the read, or readConfigure() would load what an earlier test left
        // there.
        QFile::remove(IConfigureService::settingsFilePath());
        IConfigureService::instance()->readConfigure();
    }

    void colourSwatchesAndTheCustomColour()
    {
        g_pencil_color = QColor(0, 0, 255);
        // Declared before the panel, so it is destroyed after it; the colour dialog is expected to
        // have this widget as its parent.
        QWidget page;
        IColorFrame panel(nullptr, &page);
        QCOMPARE(panel.width(), 60);
        // The start value goes through a click: selected, stored and written back.
        QCOMPARE(panel.color(), QColor(0, 0, 255));
        QCOMPARE(selected(&panel), QVariantList{QColor(0, 0, 255)});
        QCOMPARE(stored("pencil/color").value<QColor>(), QColor(0, 0, 255));

        const QList<IIColorButton *> swatches = panel.findChildren<IIColorButton *>();
        QCOMPARE(swatches.size(), 8);
        QStringList tips;
        for (IIColorButton *b : swatches)
            tips << b->toolTip();
        // findChildren() lists the swatches in the order they were added, and these names pin that
        // order down: index 3, clicked next, is Yellow, 255,255,0.
        QCOMPARE(tips, (QStringList{"Red", "Green", "Blue", "Yellow", "Pink", "Cyan", "Black", "White"}));
        QTest::mouseClick(swatches.at(3), Qt::LeftButton);
        QCOMPARE(panel.color(), QColor(255, 255, 0));
        QCOMPARE(g_pencil_color, QColor(255, 255, 0));
        QCOMPARE(selected(&panel), QVariantList{QColor(255, 255, 0)});
        QCOMPARE(stored("pencil/color").value<QColor>(), QColor(255, 255, 0));

        // "..." opens the dialog over the page: a colour equal to a swatch selects it, any
        // other selects none, a cancel changes nothing.
        auto answer = [&](const QColor &pick, bool accept) {
            // The timer's lambda captures by value and a QWidget cannot be copied, so it gets a
            // pointer.
            QWidget *parent = &page;
            // Queued before the click, because click() does not come back until the dialog is
            // closed. The zero timeout fires inside the dialog's own event loop, when the dialog
            // is the active modal widget.
            QTimer::singleShot(0, [=] {
                auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QCOMPARE(dialog->parentWidget(), parent);
                dialog->setCurrentColor(pick);
                // The colour is set in both cases, so a rejected dialog has a pending choice that
                // must not reach the panel.
                accept ? dialog->accept() : dialog->reject();
            });
            QAbstractButton *other = nullptr;
            for (QAbstractButton *b : panel.findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("..."))
                    other = b;
            QVERIFY(other && !panel.button(9));
            other->click();
        };
        answer(QColor(255, 0, 255), true);
        QCOMPARE(panel.color(), QColor(255, 0, 255));
        QCOMPARE(selected(&panel), QVariantList{QColor(255, 0, 255)});
        answer(QColor(12, 34, 56), true);
        QCOMPARE(panel.color(), QColor(12, 34, 56));
        // The panel's colour is thus kept apart from the selection: 12,34,56 is current while no
        // swatch is selected.
        QVERIFY(selected(&panel).isEmpty());
        // Red has a swatch, so a cancel that leaked through would change the colour and select
        // that swatch.
        answer(QColor(255, 0, 0), false);
        QCOMPARE(panel.color(), QColor(12, 34, 56));
        QCOMPARE(g_pencil_color, QColor(12, 34, 56));
    }

    void thicknessSwatches()
    {
        // 4 lies between the swatches for 3 and 5, so rounding to the nearest one would show up
        // here.
        g_pencil_thickness = 4;
        IThicknessFrame panel(nullptr);
        // A thickness without a swatch: the pen's, none selected.
        QCOMPARE(panel.thickness(), 4);
        QVERIFY(selected(&panel).isEmpty());
        QCOMPARE(stored("pencil/thickness").toInt(), 4);
        const QList<IIColorButton *> swatches = panel.findChildren<IIColorButton *>();
        QCOMPARE(swatches.size(), 7);
        QList<int> ids;
        for (IIColorButton *b : swatches)
            ids << b->getButtonFlag().toInt();
        // The identifiers are the thicknesses themselves, in rising order; index 5, clicked below,
        // is 20.
        QCOMPARE(ids, (QList<int>{1, 3, 5, 7, 10, 20, 30}));
        QCOMPARE(swatches.first()->toolTip(), QStringLiteral("1 thickness"));
        QCOMPARE(swatches.last()->toolTip(), QStringLiteral("30 thickness"));
        QTest::mouseClick(swatches.at(5), Qt::LeftButton);
        QCOMPARE(panel.thickness(), 20);
        QCOMPARE(g_pencil_thickness, 20);
        QCOMPARE(selected(&panel), QVariantList{20});
        QCOMPARE(stored("pencil/thickness").toInt(), 20);
        // Thinnest on top.
        panel.layout()->activate();
        // The panel is never shown, so its layout had to be activated by hand before the y
        // positions mean anything.
        QVERIFY(swatches.first()->y() < swatches.last()->y());
    }

    void outOfRangeTransparencyIsKeptAsShown()
    {
        // Below the slider's range: both the slider and transparent() give 0 instead of -5. The
        // upper end, 200 to 100, has its own test.
        g_pencil_transparent = -5;
        ITransparentFrame panel(nullptr);
        QCOMPARE(panel.slider()->value(), 0);
        QCOMPARE(panel.transparent(), 0);
    }

    void transparencySliderAndSample_data()
    {
        QTest::addColumn<int>("value");
        // The percentage expected in the sample's style sheet, which differs from the value in one
        // row.
        QTest::addColumn<int>("alpha");
        QTest::newRow("zero") << 0 << 0;
        // Only the sample's text turns 1 into 0; transparent(), the global and the settings file
        // all keep 1.
        QTest::newRow("one_written_as_zero") << 1 << 0;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("half") << 50 << 50;
        QTest::newRow("opaque") << 100 << 100;
    }

    void transparencySliderAndSample()
    {
        QFETCH(int, value);
        QFETCH(int, alpha);
        g_pencil_color = QColor(10, 20, 30);
        // 70 is in none of the rows, so neither the new value nor the write on hide can match by
        // chance.
        g_pencil_transparent = 70;
        ITransparentFrame panel(nullptr);
        QCOMPARE(panel.transparent(), 70);
        QCOMPARE(panel.slider()->value(), 70);
        QCOMPARE(panel.slider()->minimum(), 0);
        QCOMPARE(panel.slider()->maximum(), 100);
        panel.setTransparent(value);
        QCOMPARE(panel.transparent(), value);
        // Only %1 is replaced and the percent sign after it stays: 50 gives rgba(10,20,30,50%).
        QCOMPARE(panel.sample()->styleSheet(),
                 QStringLiteral("border:none;background-color:rgba(10,20,30,%1%);border-radius:10px;").arg(alpha));
        // Stored when the panel hides.
        QCOMPARE(g_pencil_transparent, 70);
        panel.setFrameVisible(false);
        QCOMPARE(g_pencil_transparent, value);
        QCOMPARE(stored("pencil/transparent").toInt(), value);
        // The sample follows the pen colour when shown again.
        g_pencil_color = QColor(200, 0, 0);
        panel.setFrameVisible(true);
        QVERIFY(panel.sample()->styleSheet().contains(QStringLiteral("rgba(200,0,0,")));
    }

    void storedTransparency200ShowsAndWrites100()
    {
        // Clamping counts as a change: the panel shows 100 while the global still holds 200, so
        // the hide writes 100 to the global and the file.
        g_pencil_transparent = 200;
        ITransparentFrame panel(nullptr);
        QCOMPARE(panel.slider()->value(), 100);
        QCOMPARE(panel.transparent(), 100);
        panel.setFrameVisible(false);
        QCOMPARE(g_pencil_transparent, 100);
        QCOMPARE(stored("pencil/transparent").toInt(), 100);
    }

    void eraserSizeClampedAndStoredOnHide_data()
    {
        QTest::addColumn<int>("start");
        // The start value clamped to 20..200: 5 becomes 20 and 500 becomes 200.
        QTest::addColumn<int>("shown");
        QTest::newRow("minimum") << 20 << 20;
        QTest::newRow("inside") << 120 << 120;
        QTest::newRow("below") << 5 << 20;
        QTest::newRow("above") << 500 << 200;
    }

    void eraserSizeClampedAndStoredOnHide()
    {
        QFETCH(int, start);
        QFETCH(int, shown);
        g_erase_size = start;
        IEraseFrame panel(nullptr);
        QCOMPARE(panel.width(), 50);
        QVERIFY(panel.minimumHeight() >= 200);
        QCOMPARE(panel.slider()->value(), shown);
        QCOMPARE(panel.eraseSize(), shown);
        panel.setFrameVisible(false);
        QCOMPARE(g_erase_size, shown);
        // An unclamped start such as 120 leaves nothing to write on hide, so the file need not
        // hold the key. With 5 the shown 20 differs from the global and must be stored.
        if (shown != start)
            QCOMPARE(stored("erase/size").toInt(), shown);
        // 77 equals none of the shown values, so the second hide has a change to store in every
        // row.
        panel.slider()->setValue(77, true, true);
        QCOMPARE(panel.slider()->toolTip(), QStringLiteral("77"));
        panel.setFrameVisible(false);
        QCOMPARE(stored("erase/size").toInt(), 77);
    }

    void hidingUnchangedValuesLeavesTheFileAlone()
    {
        g_erase_size = 60;
        g_pencil_transparent = 40;
        IEraseFrame eraser(nullptr);
        ITransparentFrame transparency(nullptr);
        // These first hides settle both panels at the values of the globals, before the file is
        // edited behind them.
        eraser.setFrameVisible(false);
        transparency.setFrameVisible(false);
        // Someone else's edit of the file survives hides that change nothing.
        {
            // The inner scope matters: the QSettings destructor writes the edit out before the
            // panels hide again.
            QSettings file(IConfigureService::settingsFilePath(), QSettings::IniFormat);
            file.setValue(QStringLiteral("erase/size"), 61);
            file.setValue(QStringLiteral("pencil/transparent"), 41);
        }
        eraser.setFrameVisible(false);
        transparency.setFrameVisible(false);
        // 61 and 41 are one off the panels' 60 and 40, so a needless write would put the panels'
        // numbers back and be seen here.
        QCOMPARE(stored("erase/size").toInt(), 61);
        QCOMPARE(stored("pencil/transparent").toInt(), 41);
        QCOMPARE(g_erase_size, 60);
        QCOMPARE(g_pencil_transparent, 40);
    }

    void figureButtons()
    {
        IFigureFrame panel(nullptr);
        QList<int> order;
        QStringList tips;
        for (QAbstractButton *b : panel.findChildren<QAbstractButton *>()) {
            // The cast is unchecked and relies on every button in this panel being an
            // IIToolButton.
            order << static_cast<IIToolButton *>(b)->buttonFlag().toInt();
            // Tool tips can hold HTML; only their visible text is compared.
            tips << QTextDocumentFragment::fromHtml(b->toolTip()).toPlainText();
        }
        // Identifiers are not positions: the arrow line is second in the panel but has identifier
        // 5.
        QCOMPARE(order, (QList<int>{0, 5, 1, 2, 3, 4}));
        QCOMPARE(tips, (QStringList{"Straight line", "Arrow line", "Circle", "Oval", "Triangle", "Rectangle"}));
        QCOMPARE(panel.figure().toInt(), 0);
        QVERIFY(panel.isChecked(0));
        // The repeated 3 clicks a button that is already checked, which must leave it checked.
        for (int id : {3, 3, 5}) {
            panel.button(id)->click();
            QCOMPARE(panel.figure().toInt(), id);
            for (int other = 0; other <= 5; ++other)
                QCOMPARE(panel.isChecked(other), other == id);
        }
        // An identifier without a button unchecks all and becomes current.
        panel.setButtonSelectState(9, true);
        // figure() follows the identifier last set, not a checked button.
        QCOMPARE(panel.figure().toInt(), 9);
        for (int other = 0; other <= 5; ++other)
            QVERIFY(!panel.isChecked(other));
    }
};

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestIToolPanels)
#include "tst_itoolpanels.moc"
