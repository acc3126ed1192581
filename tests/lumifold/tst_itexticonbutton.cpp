/*
 * Drives a button made of a state icon and a label through hover, press, release and changes from
 * code. The outcome is read from its two child widgets: the icon's picture tells the state, and
 * the label's style sheet tells the text colour. Events are sent straight to the button, so
 * neither the real pointer nor an active window matters. The global size rates are fixed before
 * each test, which lets widths be compared as plain pixels.
 */
#include <QtTest>

#include "customui/itexticonbutton.h"
#include "iglobals.h"

namespace {
const QString kP1 = ":/utils/utils/point1.svg";
const QString kP3 = ":/utils/utils/point3.svg";
const QString kP4 = ":/utils/utils/point4.svg";

QToolButton *stateIcon(ITextIconButton &b)
{
    // Looks at direct children only, so that a tool button nested deeper cannot be mistaken for
    // the state icon.
    return b.findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly).first();
}
QLabel *label(ITextIconButton &b) { return b.findChild<QLabel *>(); }

// The state icon shows the picture of this resource.
bool shows(ITextIconButton &b, const QString &path)
{
    QToolButton *icon = stateIcon(b);
    // Icons cannot be compared with each other, so both are drawn at the icon's own size and
    // compared as images.
    return icon->icon().pixmap(icon->iconSize()).toImage() == QIcon(path).pixmap(icon->iconSize()).toImage();
}

void sendMouse(QWidget *w, QEvent::Type type)
{
    // The middle of the widget, so that a release counts as being inside the button.
    const QPoint pos = w->rect().center();
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void sendPlain(QWidget *w, QEvent::Type type)
{
    QEvent e(type);
    QApplication::sendEvent(w, &e);
}
} // namespace

class TestITextIconButton : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test. These are globals, so they have to be set before a button is built.
    void init()
    {
        IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0;
        g_software_langid = "1049";
    }

    // Every option-form button shows the round indicator through its states.
    void optionStates()
    {
        // No state pictures are named here, yet the button is expected to show the three resources
        // above.
        ITextIconButton b(0, "Colour", QString(), QSize(80, 20), true, Qt::ToolButtonTextBesideIcon, 18, 16);
        b.show();
        QSignalSpy spy(&b, &IIToolButton::sgButtonClick);
        QVERIFY(shows(b, kP1));
        QCOMPARE(label(b)->styleSheet(), QString("color:#dddddd"));

        sendPlain(&b, QEvent::Enter);
        QVERIFY(shows(b, kP3));
        QCOMPARE(label(b)->styleSheet(), QString("color:#7d8a99"));

        sendMouse(&b, QEvent::MouseButtonPress);
        // The press already shows the checked picture, but the button becomes checked only with
        // the release.
        QVERIFY(shows(b, kP4));
        sendMouse(&b, QEvent::MouseButtonRelease);
        QVERIFY(b.isChecked());
        QVERIFY(shows(b, kP4));
        QCOMPARE(label(b)->styleSheet(), QString("color:#ed840f"));

        // Checked: hover and leave keep the checked look.
        sendPlain(&b, QEvent::Leave);
        sendPlain(&b, QEvent::Enter);
        QVERIFY(shows(b, kP4));

        sendMouse(&b, QEvent::MouseButtonPress);
        sendMouse(&b, QEvent::MouseButtonRelease);
        QVERIFY(!b.isChecked());
        QVERIFY(shows(b, kP1));
        QCOMPARE(label(b)->styleSheet(), QString("color:#dddddd"));
        // One signal for each full click, whether it checks or unchecks the button.
        QCOMPARE(spy.count(), 2);
    }

    // Setting the state from code changes the look but must not report a click.
    void checkedFromCodeWithoutClick()
    {
        ITextIconButton b(3, "Pen", kP1, kP3, kP4, QSize(130, 40), true, Qt::ToolButtonTextBesideIcon, 18, 16);
        QSignalSpy spy(&b, &IIToolButton::sgButtonClick);
        b.setChecked(true);
        QVERIFY(shows(b, kP4));
        QCOMPARE(label(b)->styleSheet(), QString("color:#ed840f"));
        b.setChecked(false);
        QVERIFY(shows(b, kP1));
        QCOMPARE(spy.count(), 0);
    }

    // A button that cannot be checked shows the pressed picture only while it is held.
    void plainButtonReturnsToNormalOnRelease()
    {
        ITextIconButton b(3, "Open", kP1, kP3, kP4, QSize(130, 40), false, Qt::ToolButtonTextUnderIcon, 4, 0);
        b.show();
        sendMouse(&b, QEvent::MouseButtonPress);
        QVERIFY(shows(b, kP4));
        sendMouse(&b, QEvent::MouseButtonRelease);
        QVERIFY(shows(b, kP1));
        QCOMPARE(label(b)->alignment(), Qt::AlignCenter);
    }

    // A row widens to its icon, spacing and text, never narrows.
    void rowWidth()
    {
        ITextIconButton narrow(0, "A", kP1, kP3, kP4, QSize(100, 40), true, Qt::ToolButtonTextBesideIcon, 10, 0);
        QCOMPARE(narrow.width(), 100);

        const QString text = QString("Wide label ").repeated(4);
        ITextIconButton wide(0, text, kP1, kP3, kP4, QSize(100, 40), true, Qt::ToolButtonTextBesideIcon, 10, 0);
        // The spacing of 10 is the value given to the constructor, and the text is measured with
        // the label's own font.
        const int needed = stateIcon(wide)->width() + 10 + label(wide)->fontMetrics().horizontalAdvance(text);
        // Guards the test itself: if the text fitted into 100, the next check would say nothing
        // about widening.
        QVERIFY(needed > 100);
        QCOMPARE(wide.width(), needed);
        QCOMPARE(stateIcon(wide)->iconSize(), QSize(10, 10)); // scaled height 40 minus 30

        wide.setTextx(text + text);
        // The width is worked out when the button is built; a longer text set later does not widen
        // it.
        QCOMPARE(wide.width(), needed);
        QCOMPARE(label(wide)->text(), text + text);
    }

    // The normal colour goes to the label at once, even on a checked button. The hover colour is
    // only stored, and shows at the next Enter while the button is unchecked.
    void normalColourAppliesAtOnce()
    {
        ITextIconButton b(0, "A", kP1, kP3, kP4, QSize(100, 40), true, Qt::ToolButtonTextBesideIcon, 10, 0);
        b.setChecked(true);
        b.setNormalColor(QColor(1, 2, 3));
        QCOMPARE(label(b)->styleSheet(), QString("color:#010203"));
        b.setHoverColor(QColor(4, 5, 6));
        QCOMPARE(label(b)->styleSheet(), QString("color:#010203"));
        b.setChecked(false);
        sendPlain(&b, QEvent::Enter);
        QCOMPARE(label(b)->styleSheet(), QString("color:#040506"));
    }

    // A style other than beside or under still gets its icon and label, just no layout to place
    // them. Both let mouse events through, so that a click on either one reaches the button
    // itself.
    void otherStyleBuildsNoLayout()
    {
        ITextIconButton b(0, "A", kP1, kP3, kP4, QSize(100, 40), true, Qt::ToolButtonIconOnly, 10, 0);
        QVERIFY(!b.layout());
        QVERIFY(label(b));
        QCOMPARE(b.styleSheet(), QString("border:none;"));
        QVERIFY(label(b)->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(stateIcon(b)->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
};

QTEST_MAIN(TestITextIconButton)
#include "tst_itexticonbutton.moc"
