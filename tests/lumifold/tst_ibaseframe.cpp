/*
 * Checks IBaseFrame from outside: its background through pixels of a rendered image, its slide-in
 * through the QPropertyAnimation found among its children, and its visibility switch. Page stands
 * in for a real page by setting the token that runAnimation() goes by. The global scale factors
 * are set to 1.0 before the first test, so sizes and positions are plain pixels.
 */
#include <QtTest>

#include "customui/ibaseframe.h"
#include "iglobals.h"

namespace {
class Page : public IBaseFrame
{
public:
    // The token has to be in place before runAnimation(), since the side the page enters from
    // depends on it.
    explicit Page(ITOKEN token, QWidget *parent = nullptr)
        : IBaseFrame(parent)
    {
        m_token = token;
    }
};

// Renders the frame over white, so unpainted corners stay white.
QImage render(QWidget &w)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    // Leaving out DrawWindowBackground keeps the widget's own window background from covering the
    // white fill.
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}
} // namespace

class TestIBaseFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0; }

    void background()
    {
        IBaseFrame frame;
        frame.resize(100, 60);
        QImage img = render(frame);
        QCOMPARE(img.pixelColor(0, 0), QColor(51, 55, 62));
        QCOMPARE(img.pixelColor(50, 30), QColor(51, 55, 62));

        frame.setBackgroundColor(QColor(43, 46, 50));
        QCOMPARE(render(frame).pixelColor(99, 59), QColor(43, 46, 50));

        // A second colour replaces the fill by a rounded rectangle of radius 10.
        frame.setBackgroundColor2(QColor(0, 0, 0, 200));
        img = render(frame);
        QCOMPARE(img.pixelColor(0, 0), QColor(Qt::white));
        // Black at alpha 200 over white gives 255 - 200 = 55 per channel, so the first colour is
        // no longer underneath.
        QCOMPARE(img.pixelColor(50, 30), QColor(55, 55, 55));
        QCOMPARE(img.pixelColor(10, 1), QColor(55, 55, 55));

        frame.setBackgroundColor2(Qt::transparent);
        // A transparent second colour brings back the square fill with the first colour, which was
        // kept meanwhile.
        QCOMPARE(render(frame).pixelColor(0, 0), QColor(43, 46, 50));
    }

    void entryAnimation_data()
    {
        QTest::addColumn<int>("token");
        QTest::addColumn<int>("startX");
        // For a page 1000 wide at x 0, 2000 is two widths to the right and -1000 one width to the
        // left.
        QTest::newRow("scanner_from_right") << 1 << 2000;
        QTest::newRow("visualizer_from_left") << 2 << -1000;
        QTest::newRow("document_from_left") << 0 << -1000;
    }
    void entryAnimation()
    {
        QFETCH(int, token);
        QFETCH(int, startX);
        QWidget stack;
        Page page(IBaseFrame::ITOKEN(token), &stack);
        page.setGeometry(0, 20, 1000, 500);
        page.runAnimation();
        const auto animations = page.findChildren<QPropertyAnimation *>();
        QCOMPARE(animations.size(), 1);
        QPropertyAnimation *a = animations.first();
        QCOMPARE(a->propertyName(), QByteArray("geometry"));
        QCOMPARE(a->duration(), 800);
        QCOMPARE(a->startValue().toRect(), QRect(startX, 20, 1000, 500));
        QCOMPARE(a->endValue().toRect(), QRect(0, 20, 1000, 500));
        QCOMPARE(a->state(), QAbstractAnimation::Running);

        // Switching again mid-slide reuses the animation and still aims at the page's place.
        QTest::qWait(50);
        page.runAnimation();
        QCOMPARE(page.findChildren<QPropertyAnimation *>().size(), 1);
        // The page is between its start and its place here, so an end value read from its current
        // geometry would stop it short.
        QCOMPARE(a->endValue().toRect(), QRect(0, 20, 1000, 500));
        QTRY_COMPARE_WITH_TIMEOUT(a->state(), QAbstractAnimation::Stopped, 3000);
        QCOMPARE(page.geometry(), QRect(0, 20, 1000, 500));
    }

    void frameVisibleIsVisible()
    {
        QWidget parent;
        IBaseFrame panel(&parent);
        // A child counts as visible just while its parent is shown too, so the parent is shown
        // first.
        parent.show();
        QVERIFY(panel.isVisible());
        panel.setFrameVisible(false);
        QVERIFY(panel.isHidden());
        panel.setFrameVisible(true);
        QVERIFY(panel.isVisible());
    }
};

QTEST_MAIN(TestIBaseFrame)
#include "tst_ibaseframe.moc"
