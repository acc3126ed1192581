#include <QtTest>

#include "customui/iicolorbutton.h"
#include "iglobals.h"

namespace {
QImage render(IIColorButton &b)
{
    QImage img(b.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    b.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Colour at a distance from the centre along an angle (degrees, counter-clockwise from three o'clock).
QColor at(const QImage &img, double radius, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return img.pixelColor(int(img.width() / 2 + radius * qCos(a)), int(img.height() / 2 - radius * qSin(a)));
}
} // namespace

class TestIIColorButton : public QObject
{
    Q_OBJECT
private slots:
    void init() { IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0; }

    void ringWidth_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("width");
        QTest::newRow("one") << 1.0 << 2;
        QTest::newRow("one_and_half") << 1.5 << 3;
        QTest::newRow("below_one") << 0.8 << 2;
    }
    void ringWidth()
    {
        QFETCH(double, rate);
        QFETCH(int, width);
        QCOMPARE(IIColorButton::ringWidth(rate), width);
    }

    void checkableDiscAndSelectionRing()
    {
        IIColorButton b(0, Qt::red, true, QSize(30, 30));
        QCOMPARE(b.size(), QSize(30, 30));
        QImage img = render(b);
        QCOMPARE(img.pixelColor(15, 15), QColor(Qt::red));
        QCOMPARE(img.pixelColor(6, 15), QColor(Qt::red)); // disc from 4 to 26
        QCOMPARE(qAlpha(img.pixel(2, 15)), 0);
        QCOMPARE(qAlpha(img.pixel(0, 15)), 0);

        QSignalSpy own(&b, &IIColorButton::sgButtonClick);
        b.click();
        QVERIFY(b.getSelectState());
        QCOMPARE(own.count(), 1);
        QCOMPARE(own.at(0), (QList<QVariant>{true, 0}));
        img = render(b);
        QCOMPARE(img.pixelColor(1, 15), QColor(Qt::red)); // ring of width 2 at the rim
        QVERIFY(qAlpha(img.pixel(2, 15)) < 40); // gap of width 2
        QCOMPARE(img.pixelColor(15, 15), QColor(Qt::red));

        b.setSelectState(false);
        QVERIFY(!b.isChecked());
        QCOMPARE(qAlpha(render(b).pixel(1, 15)), 0);
    }

    void plainSwatchHasBlackRim()
    {
        IIColorButton b(0, Qt::blue, false, QSize(30, 30));
        const QImage before = render(b);
        QCOMPARE(before.pixelColor(1, 15), QColor(Qt::black));
        QCOMPARE(before.pixelColor(15, 15), QColor(Qt::blue));

        b.setSelectState(true);
        QVERIFY(b.getSelectState());
        QVERIFY(!b.isChecked());
        QCOMPARE(render(b), before);
    }

    void transparentShowsWheel()
    {
        IIColorButton plain(0, Qt::transparent, false, QSize(40, 40));
        QImage img = render(plain);
        QCOMPARE(at(img, 10, 36), QColor(Qt::red));
        QCOMPARE(at(img, 10, 108), QColor(Qt::blue));
        QCOMPARE(at(img, 10, 180), QColor(Qt::yellow));
        QCOMPARE(at(img, 10, 252), QColor(Qt::magenta));
        QCOMPARE(at(img, 10, 324), QColor(Qt::green));
        QCOMPARE(at(img, 19, 36), QColor(Qt::black)); // rim

        IIColorButton selectable(0, Qt::transparent, true, QSize(40, 40));
        selectable.setSelectState(true);
        img = render(selectable);
        QCOMPARE(at(img, 19, 108), QColor(Qt::blue)); // outer ring in the wheel's colours
        QCOMPARE(at(img, 17, 108).alpha(), 0);
        QCOMPARE(at(img, 10, 324), QColor(Qt::green));
    }

    void sizeAndGetters()
    {
        IGSQUARERATE = 1.5;
        IIColorButton b(QString("c"), QColor(1, 2, 3), true, QSize(30, 30));
        QCOMPARE(b.getButtonSize(), QSize(45, 45));
        QCOMPARE(b.getButtonFlag(), QVariant("c"));
        b.setButtonSize(QSize(40, 40));
        QCOMPARE(b.size(), QSize(40, 40));
        QCOMPARE(b.getButtonSize(), QSize(40, 40));
        b.setButtonColor(Qt::green);
        QCOMPARE(b.getButtonColor(), QColor(Qt::green));
    }
};

QTEST_MAIN(TestIIColorButton)
#include "tst_iicolorbutton.moc"
