/*
 * Drives the button registry that IBaseFrame and ICustomWidget share through the IObject
 * interface. A test builds a panel or dialog, lets the CreateButton overloads make buttons under
 * QVariant identifiers, then asks for them back through button(), isEnable(), isChecked() and
 * buttonGlobslPos(). Clicks are followed from the button to the owner's sgButtonClick signal,
 * which carries the checked state and the identifier. The data-driven test wraps each overload in
 * one common function type, so a single body runs them against both kinds of owner.
 */
#include <QtTest>

#include <functional>

#include "customui/ibaseframe.h"
#include "customui/icustomwidget.h"
#include "customui/iicolorbutton.h"
#include "customui/itexticonbutton.h"
#include "iglobals.h"

namespace {
// Exposes the registry size, to see that lookups add nothing.
class Panel : public IBaseFrame
{
public:
    using IBaseFrame::IBaseFrame;
    // QCOMPARE wants both sides of one type, so the size is cast to match the int literals in the
    // tests.
    int entries() const { return int(m_buttonMap.size()); }
};
} // namespace

using Create = std::function<IIToolButton *(IObject *, QVariant, QWidget *)>;
// A type of our own needs this before QTest::addColumn and QFETCH can carry it inside a QVariant.
Q_DECLARE_METATYPE(Create)

class TestIObject : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, so the widgets below are all built with the
    // three rates at 1.0.
    void initTestCase() { IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0; }

    // One button exists under 1 and every question is put to 2, so an answer can't come from a
    // real button.
    void unknownIdentifiersAnswerNeutral()
    {
        Panel panel;
        panel.CreateButton(1, "one", QSize(10, 10), QColor(Qt::red), &panel);
        QCOMPARE(panel.button(2), nullptr);
        QCOMPARE(panel.isEnable(2), false);
        QCOMPARE(panel.isChecked(2), false);
        QCOMPARE(panel.buttonGlobslPos(2), QPoint(0, 0));
        panel.setButtonEnable(2, false);
        panel.setButtonChecked(2, true);
        // A lookup that inserts on a miss, as operator[] on a map does, would make this 2.
        QCOMPARE(panel.entries(), 1);
        // Disabling the unknown 2 must not have fallen through to the button that does exist.
        QVERIFY(panel.isEnable(1));
    }

    // Every factory files its button and chains the click to the owner's signal.
    void everyFactoryRegistersAndChains_data()
    {
        QTest::addColumn<Create>("create");
        QTest::addColumn<bool>("checkable");
        // The overloads take different parameter lists; each lambda fixes the other arguments and
        // leaves only owner, identifier and parent open.
        QTest::newRow("colour_swatch") << Create([](IObject *o, QVariant id, QWidget *p) {
            return o->CreateButton(id, "red", QColor(Qt::red), QSize(30, 30), true, p);
        }) << true;
        QTest::newRow("flat_text") << Create([](IObject *o, QVariant id, QWidget *p) {
            return o->CreateButton(id, "t", QSize(60, 30), IIToolButton::RADIUS_ALL, true, p);
        }) << true;
        QTest::newRow("gradient_image") << Create([](IObject *o, QVariant id, QWidget *p) {
            return o->CreateButton(id, "t", ":/n", false, QSize(30, 30), 2, p);
        }) << false;
        QTest::newRow("coloured_text") << Create([](IObject *o, QVariant id, QWidget *p) {
            return o->CreateButton(id, "t", QSize(100, 28), QColor(85, 99, 119), p);
        }) << false;
        QTest::newRow("three_image") << Create([](IObject *o, QVariant id, QWidget *p) {
            return o->CreateButton(id, "t", ":/n", ":/h", ":/p", QSize(34, 34), true, true, p);
        }) << true;
        QTest::newRow("icon_and_label") << Create([](IObject *o, QVariant id, QWidget *p) {
            return o->CreateButton(id, "t", ":/utils/utils/point1.svg", ":/utils/utils/point3.svg",
                                   ":/utils/utils/point4.svg", QSize(130, 26), true, Qt::ToolButtonTextBesideIcon,
                                   18, 16, p);
        }) << true;
        QTest::newRow("option") << Create([](IObject *o, QVariant id, QWidget *p) {
            return o->CreateButton(id, "t", QString(), QSize(80, 20), false, Qt::ToolButtonTextBesideIcon, 18, 16,
                                   p);
        }) << false;
    }
    void everyFactoryRegistersAndChains()
    {
        QFETCH(Create, create);
        QFETCH(bool, checkable);
        // Round 0 uses the IBaseFrame panel and round 1 the ICustomWidget dialog; both must behave
        // alike.
        for (int owner = 0; owner < 2; ++owner) {
            Panel panel;
            ICustomWidget dialog;
            // The next two pointers are two base-class views of the same object: one to call the
            // factories on, one to serve as parent and signal source. The cast on one branch gives
            // the conditional operator its common type.
            IObject *registry = owner == 0 ? static_cast<IObject *>(&panel) : &dialog;
            QWidget *widget = owner == 0 ? static_cast<QWidget *>(&panel) : &dialog;
            // QWidget does not declare this signal, so the spy has to find it by name at run time
            // instead of by member pointer.
            QSignalSpy spy(widget, SIGNAL(sgButtonClick(bool, QVariant)));

            IIToolButton *b = create(registry, 5, widget);
            QCOMPARE(registry->button(5), b);
            QCOMPARE(b->parentWidget(), widget);
            b->click();
            b->click();
            QCOMPARE(spy.count(), 2);
            // A checkable button toggles on the first click and back on the second, giving {true,
            // 5} then {false, 5}; a plain one reports false both times.
            QCOMPARE(spy.at(0), (QList<QVariant>{checkable, 5}));
            QCOMPARE(spy.at(1), (QList<QVariant>{false, 5}));
        }
    }

    void swatchTextBecomesToolTip()
    {
        Panel panel;
        IIColorButton *b = panel.CreateButton(0, "Red", QColor(Qt::red), QSize(30, 30), true, &panel);
        QCOMPARE(b->toolTip(), QString("Red"));
    }

    // Registering 3 again replaces the entry, so button(3) gives the later one and the size stays
    // 1. The earlier button lives on under its parent and still reports its clicks with 3.
    void secondButtonUnderOneIdentifierWins()
    {
        Panel panel;
        IIToolButton *first = panel.CreateButton(3, "a", QSize(10, 10), QColor(Qt::red), &panel);
        IIToolButton *second = panel.CreateButton(3, "b", QSize(10, 10), QColor(Qt::red), &panel);
        QSignalSpy spy(&panel, &IBaseFrame::sgButtonClick);
        QCOMPARE(panel.button(3), second);
        QCOMPARE(panel.entries(), 1);
        first->click();
        second->click();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(1), QVariant(3));
        QCOMPARE(spy.at(1).at(1), QVariant(3));
    }

    // The key is a QVariant, so an unsigned or 64-bit 3 must find the button filed under int 3,
    // while a string key lives beside it as an entry of its own.
    void identifiersCompareByValue()
    {
        Panel panel;
        IIToolButton *number = panel.CreateButton(3, "a", QSize(10, 10), QColor(Qt::red), &panel);
        IIToolButton *word = panel.CreateButton(QString("Yes"), "b", QSize(10, 10), QColor(Qt::red), &panel);
        QCOMPARE(panel.button(3u), number);
        QCOMPARE(panel.button(qlonglong(3)), number);
        QCOMPARE(panel.button(QString("Yes")), word);
        QCOMPARE(panel.button(QString("No")), nullptr);
        QCOMPARE(panel.entries(), 2);
    }

    // Setting state through the registry must not look like a user's click: the spy is attached
    // before both changes and has to stay empty.
    void enableAndCheckByIdentifier()
    {
        Panel panel;
        panel.CreateButton(0, "t", QSize(60, 30), IIToolButton::RADIUS_ALL, true, &panel);
        QSignalSpy spy(&panel, &IBaseFrame::sgButtonClick);
        panel.setButtonChecked(0, true);
        QVERIFY(panel.isChecked(0));
        panel.setButtonEnable(0, false);
        QVERIFY(!panel.isEnable(0));
        QCOMPARE(spy.count(), 0);
    }

    void globalPositionOfButton()
    {
        Panel panel;
        panel.resize(200, 100);
        IIToolButton *b = panel.CreateButton(0, "t", QSize(20, 20), QColor(Qt::red), &panel);
        b->move(30, 40);
        panel.move(100, 100);
        panel.show();
        // The position is checked twice: from the button's own origin and from its place (30, 40)
        // in the panel. Both go through mapToGlobal, so a window frame or a window manager that
        // shifts the panel does not matter.
        QCOMPARE(panel.buttonGlobslPos(0), b->mapToGlobal(QPoint(0, 0)));
        QCOMPARE(panel.buttonGlobslPos(0), panel.mapToGlobal(QPoint(30, 40)));
    }

    // IObject is reached from a bare QObject pointer, which works only if the class announces the
    // interface to Qt's meta-object system. The static_casts give the expected address of the
    // IObject part, which may differ from that of the object itself. A widget without the
    // interface must give null.
    void castByNameReachesRegistry()
    {
        Panel panel;
        ICustomWidget dialog;
        QCOMPARE(qobject_cast<IObject *>(static_cast<QObject *>(&panel)), static_cast<IObject *>(&panel));
        QCOMPARE(qobject_cast<IObject *>(static_cast<QObject *>(&dialog)), static_cast<IObject *>(&dialog));
        QCOMPARE(panel.qt_metacast("IBaseFrame"), static_cast<void *>(&panel));
        QCOMPARE(dialog.qt_metacast("ICustomWidget"), static_cast<void *>(&dialog));
        QWidget plain;
        QCOMPARE(qobject_cast<IObject *>(&plain), nullptr);
    }
};

QTEST_MAIN(TestIObject)
#include "tst_iobject.moc"
