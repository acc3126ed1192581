/*
 * Drives ICustomWidget, a dialog with a painted title strip and close mark, through hand-made
 * mouse events, and reads back its position, visibility, sgClose count and pixels. The press, drag
 * and release helpers go through sendMouse(), which delivers at once, so a test can compare right
 * after the call. Where the press lands decides whether a gesture closes, drags or does nothing.
 * The painting tests render into a transparent image, so unpainted pixels can be told apart. The
 * size rates are set once for the whole run.
 */
#include <QtTest>

#include "customui/icustomwidget.h"
#include "iglobals.h"

namespace {
// Builds the event as Qt would: a move has no button of its own, only held ones in buttons, and a
// release no longer lists the left button as held. The global position is worked out at sending
// time, so it shifts once a drag has moved the window.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void press(QWidget *w, QPoint pos) { sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton); }
void drag(QWidget *w, QPoint pos) { sendMouse(w, QEvent::MouseMove, pos, Qt::LeftButton); }
void release(QWidget *w, QPoint pos) { sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton); }

// Leftmost column of the title strip holding a light (text) pixel, or -1.
int leftmostTitlePixel(ICustomWidget &d, int right)
{
    QImage img(d.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    d.render(&img);
    // Columns form the outer loop so that the first hit is the leftmost, whatever its row; the
    // strip's own dark colour (43, 46, 51) stays far below the limit of 200.
    for (int x = 0; x < right; ++x)
        for (int y = 0; y < d.titleHeight(); ++y)
            if (qGray(img.pixel(x, y)) > 200)
                return x;
    return -1;
}
} // namespace

class TestICustomWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0; }

    void geometry()
    {
        ICustomWidget d("Title", true);
        d.resize(400, 200);
        QCOMPARE(d.titleHeight(), 40);
        // At width 400 the mark ends at 364 + 20 = 384, 16 short of the edge, and (40 - 20) / 2 =
        // 10 centres it in the strip.
        QCOMPARE(d.closeRect(), QRect(364, 10, 20, 20));
    }

    void closeMarkCloses()
    {
        ICustomWidget d("Title", true);
        d.resize(400, 200);
        d.show();
        QSignalSpy closed(&d, &ICustomWidget::sgClose);
        const QPoint mark = d.closeRect().center();

        // Released outside the mark: stays open.
        press(&d, mark);
        release(&d, QPoint(200, 100));
        QVERIFY(d.isVisible());
        QCOMPARE(closed.count(), 0);

        press(&d, mark);
        release(&d, mark);
        QVERIFY(!d.isVisible());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void noCloseMarkWithoutTheFlag()
    {
        ICustomWidget d("Title");
        d.resize(400, 200);
        d.show();
        // closeRect() still yields a place without the flag, but a click there must not close.
        press(&d, d.closeRect().center());
        release(&d, d.closeRect().center());
        QVERIFY(d.isVisible());
    }

    void dragByTitleStrip_data()
    {
        QTest::addColumn<bool>("movable");
        QTest::addColumn<int>("pressY");
        QTest::addColumn<bool>("moves");
        // The strip includes its lower edge: with a height of 40, y = 40 still drags and 41 does
        // not.
        QTest::newRow("strip_bottom_edge") << true << 40 << true;
        QTest::newRow("below_strip") << true << 41 << false;
        QTest::newRow("move_state_off") << false << 20 << false;
    }
    void dragByTitleStrip()
    {
        QFETCH(bool, movable);
        QFETCH(int, pressY);
        QFETCH(bool, moves);
        ICustomWidget d("Title", true);
        d.setMoveState(movable);
        d.resize(400, 200);
        d.move(100, 100);
        d.show();
        const QPoint start = d.pos();
        press(&d, QPoint(100, pressY));
        // Pressed at y = 40, the pointer moves to 60, outside the strip, and the window still
        // follows, because the press decides. The release is sent from the moved window and must
        // add nothing to the shift of (30, 20).
        drag(&d, QPoint(130, pressY + 20));
        release(&d, QPoint(130, pressY + 20));
        QCOMPARE(d.pos(), moves ? start + QPoint(30, 20) : start);
    }

    void pressOnCloseMarkDoesNotDrag()
    {
        ICustomWidget d("Title", true);
        d.setMoveState(true);
        d.resize(400, 200);
        d.move(100, 100);
        d.show();
        const QPoint start = d.pos();
        const QPoint mark = d.closeRect().center();
        press(&d, mark);
        drag(&d, mark + QPoint(-50, 30));
        QCOMPARE(d.pos(), start);
        release(&d, mark + QPoint(-50, 30));
        QVERIFY(d.isVisible());
    }

    void moveHintBlocksCloseMarkUntilDragged()
    {
        ICustomWidget d("Title", true);
        d.setMoveState(true);
        // While this flag is set, a full click on the mark is ignored; a drag by the strip clears
        // it.
        d.setMoveIcon(true);
        d.resize(400, 200);
        d.show();
        const QPoint mark = d.closeRect().center();
        press(&d, mark);
        release(&d, mark);
        QVERIFY(d.isVisible());
        press(&d, QPoint(50, 10));
        drag(&d, QPoint(60, 10));
        release(&d, QPoint(60, 10));
        QVERIFY(!d.isMoveIcon());
    }

    void emptyTitleIgnoresStripPresses()
    {
        ICustomWidget d(QString(), true);
        d.setMoveState(true);
        d.resize(400, 200);
        d.move(100, 100);
        d.show();
        const QPoint start = d.pos();
        press(&d, d.closeRect().center());
        // The pointer leaves the mark and the release returns to it; with no title, neither the
        // close flag nor the move state has any effect.
        drag(&d, d.closeRect().center() + QPoint(-40, 0));
        release(&d, d.closeRect().center());
        QVERIFY(d.isVisible());
        QCOMPARE(d.pos(), start);

        // Only the rounded translucent dark rectangle is painted.
        QImage img(d.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        d.render(&img);
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        QCOMPARE(img.pixelColor(200, 20), QColor(0, 0, 0, 200));
    }

    void escapeKeepsOpenAndAcceptEmitsNoClose()
    {
        ICustomWidget d("Title", true);
        d.show();
        QSignalSpy closed(&d, &ICustomWidget::sgClose);
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        d.accept();
        QVERIFY(!d.isVisible());
        QCOMPARE(closed.count(), 0);
    }

    void execEndsRejectedByCloseMark()
    {
        ICustomWidget d("Title", true);
        d.resize(400, 200);
        // exec() blocks, so the input is queued beforehand and runs once the dialog's event loop
        // starts.
        QTimer::singleShot(0, &d, [&d] {
            QTest::keyClick(&d, Qt::Key_Escape);
            press(&d, d.closeRect().center());
            release(&d, d.closeRect().center());
        });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
    }

    void titlePlacement_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<bool>("thenSetText");
        QTest::addColumn<int>("minX");
        QTest::addColumn<int>("maxX");
        QTest::newRow("left") << 0 << false << 16 << 30;
        QTest::newRow("centre") << 1 << false << 120 << 200;
        QTest::newRow("right") << 2 << false << 250 << 384;
        QTest::newRow("centre_then_new_text_goes_left") << 1 << true << 16 << 30;
        // Without text leftmostTitlePixel() returns -1, so the range -1 to -1 demands a strip with
        // no light pixel.
        QTest::newRow("outside_range_draws_no_text") << 7 << false << -1 << -1;
    }
    void titlePlacement()
    {
        QFETCH(int, pos);
        QFETCH(bool, thenSetText);
        QFETCH(int, minX);
        QFETCH(int, maxX);
        // Built without the close mark, whose white cross would otherwise count as text in the row
        // that expects none.
        ICustomWidget d("MMMM", false);
        d.resize(400, 120);
        d.setTitlePos(ICustomWidget::TitlePos(pos));
        if (thenSetText)
            d.setTitleTxt("WWWW");
        const int x = leftmostTitlePixel(d, 400);
        QVERIFY2(x >= minX && x <= maxX, qPrintable(QString::number(x)));
    }

    void stripAndCloseMarkPainted()
    {
        ICustomWidget d("T", true);
        // Position 7 draws no text, so the title cannot cover the strip pixel sampled at (200,
        // 20).
        d.setTitlePos(ICustomWidget::TitlePos(7));
        d.resize(400, 120);
        QImage img(d.size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        d.render(&img);
        QCOMPARE(img.pixelColor(200, 20), QColor(43, 46, 51));
        QCOMPARE(img.pixelColor(200, 80), QColor(243, 243, 245));
        // The white cross of the close mark crosses the centre of its rectangle.
        QVERIFY(qGray(img.pixel(d.closeRect().center())) > 200);
    }
};

QTEST_MAIN(TestICustomWidget)
#include "tst_icustomwidget.moc"
