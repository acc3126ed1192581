// The preview board and its page item: pages and spreads fitted to the view, unreadable files,
// zoom limits and anchors (also with the view turned a quarter), panning, keys and resizing.
#include <QtTest>
#include <QGraphicsScene>
#include <QPainter>

#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentitem.h"
#include "iglobals.h"

namespace {

QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    if (!image.save(path))
        return QString();
    return path;
}

QImage painted(IDocumentItem &item)
{
    QImage canvas(item.boundingRect().size().toSize(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    item.paint(&painter, nullptr, nullptr);
    return canvas;
}

bool near(QPointF a, QPointF b, double tolerance = 1.0)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

} // namespace

class TestIDocumentBoard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_square; // 300 x 300 red, Unicode name

    void wheel(IDocumentBoard &board, QPoint at, int delta)
    {
        QWheelEvent e(QPointF(at), QPointF(board.viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(board.viewport(), &e);
    }

    void mouse(IDocumentBoard &board, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(at), QPointF(board.viewport()->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(board.viewport(), &e);
    }

    // A board of 800 x 600 showing the square page, fitted to 600 x 600 in the middle.
    void showSquare(IDocumentBoard &board)
    {
        board.resize(800, 600);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        board.setImage(m_square, QString());
        QCOMPARE(board.documentItem()->boundingRect(), QRectF(0, 0, 600, 600));
    }

private slots:
    void initTestCase()
    {
        IGSQUARERATE = 1.0;
        m_square = writePicture(m_dir, QStringLiteral("页面 一.png"), QSize(300, 300), Qt::red);
        QVERIFY(!m_square.isEmpty());
    }

    void pagesFittedToTheItem_data()
    {
        QTest::addColumn<QSize>("left");
        QTest::addColumn<QSize>("right"); // invalid: a single page
        QTest::addColumn<QRectF>("bounds");
        QTest::newRow("single_small_scaled_up") << QSize(300, 300) << QSize() << QRectF(0, 0, 600, 600);
        QTest::newRow("single_large_scaled_down") << QSize(1600, 600) << QSize() << QRectF(0, 0, 800, 300);
        QTest::newRow("spread") << QSize(400, 300) << QSize(400, 300) << QRectF(0, 0, 800, 300);
        QTest::newRow("spread_narrow_right") << QSize(400, 300) << QSize(200, 300) << QRectF(0, 0, 800, 300);
    }

    void pagesFittedToTheItem()
    {
        QFETCH(QSize, left);
        QFETCH(QSize, right);
        QFETCH(QRectF, bounds);
        const QString l = writePicture(m_dir, QStringLiteral("左-l.png"), left, Qt::red);
        const QString r = right.isValid() ? writePicture(m_dir, QStringLiteral("左-r.png"), right, Qt::blue) : QString();
        IDocumentItem item(nullptr, QSize(800, 600));
        item.setImage(l, r);
        QCOMPARE(item.boundingRect(), bounds);
        QCOMPARE(item.isSpread(), right.isValid());
        // Display copies only: never more than the item's size.
        QVERIFY(item.image().width() <= 800 && item.image().height() <= 600);

        const QImage canvas = painted(item);
        const int y = int(bounds.height() / 2);
        if (!right.isValid()) {
            QCOMPARE(canvas.pixelColor(int(bounds.width()) - 2, y), QColor(Qt::red));
            return;
        }
        // Each page stretched to its half, with the gap between them left free.
        const int half = (800 - IDocumentItem::spreadGap()) / 2;
        QCOMPARE(canvas.pixelColor(half - 3, y), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(half + IDocumentItem::spreadGap() / 2, y), QColor(Qt::white));
        QCOMPARE(canvas.pixelColor(half + IDocumentItem::spreadGap() + 2, y), QColor(Qt::blue));
        QCOMPARE(canvas.pixelColor(797, y), QColor(Qt::blue));
    }

    // A page that cannot be read leaves its side empty; the other side is still shown.
    void unreadablePageLeavesItsSideEmpty()
    {
        const QString good = writePicture(m_dir, QStringLiteral("good-l.png"), QSize(400, 300), Qt::red);
        QFile broken(m_dir.filePath(QStringLiteral("broken-r.jpg")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();

        IDocumentItem item(nullptr, QSize(800, 600));
        item.setImage(good, broken.fileName());
        QVERIFY(item.image2().isNull());
        QImage canvas = painted(item);
        QCOMPARE(canvas.pixelColor(100, 150), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(700, 150), QColor(Qt::white));

        item.setImage(broken.fileName(), good);
        canvas = painted(item);
        QCOMPARE(canvas.pixelColor(100, 150), QColor(Qt::white));
        QCOMPARE(canvas.pixelColor(700, 150), QColor(Qt::red));

        item.setImage(m_dir.filePath("missing.png"), QString());
        QVERIFY(item.boundingRect().isEmpty());
        QImage small(10, 10, QImage::Format_RGB32);
        QPainter painter(&small);
        item.paint(&painter, nullptr, nullptr);
    }

    void clearEmptiesTheBoard()
    {
        IDocumentBoard board(nullptr);
        showSquare(board);
        board.scalex(2.0);
        const QTransform zoomed = board.transform();
        board.clear();
        QVERIFY(board.documentItem()->boundingRect().isEmpty());
        QVERIFY(board.image().isNull());
        QCOMPARE(board.transform(), zoomed);
    }

    void zoomHeldToItsRange()
    {
        IDocumentBoard board(nullptr);
        showSquare(board);
        const QPoint overPage(400, 300);
        board.setTransform(QTransform::fromScale(9.5, 9.5));
        wheel(board, overPage, 120);
        QCOMPARE(board.scaleValue(), 10.0);
        wheel(board, overPage, 120);
        QCOMPARE(board.scaleValue(), 10.0);

        board.setTransform(QTransform::fromScale(0.052, 0.052));
        wheel(board, overPage, -120);
        QCOMPARE(board.scaleValue(), 0.05);

        // Mirrors and quarter turns keep the zoom they carry.
        board.setTransform(QTransform::fromScale(-2, 2));
        QCOMPARE(board.scaleValue(), 2.0);
        board.setTransform(QTransform().rotate(90).scale(3, 3));
        QCOMPARE(board.scaleValue(), 3.0);

        board.setTransform(QTransform::fromScale(4, 4));
        mouse(board, QEvent::MouseButtonDblClick, overPage, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(board.scaleValue(), 1.0);
    }

    void zoomKeepsThePointUnderTheCursor()
    {
        IDocumentBoard board(nullptr);
        showSquare(board);
        const QPoint cursor(300, 200);
        const QPointF before = board.mapToScene(cursor);
        wheel(board, cursor, 120);
        QCOMPARE(board.scaleValue(), 1.1);
        QVERIFY(near(board.mapToScene(cursor), before, 0.01));
        wheel(board, cursor, -120);
        QVERIFY(near(board.mapToScene(cursor), before, 0.01));
    }

    void zoomOutsideThePageKeepsItsCentre_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::newRow("upright") << 0.0;
        QTest::newRow("quarter") << 90.0;
        QTest::newRow("three_quarters") << 270.0;
        QTest::newRow("half") << 180.0;
    }

    void zoomOutsideThePageKeepsItsCentre()
    {
        QFETCH(double, rotation);
        IDocumentBoard board(nullptr);
        showSquare(board);
        board.setRotatex(rotation);
        QCOMPARE(board.rotateValue(), rotation);
        const QPoint outside(20, 300);
        QVERIFY(!board.itemContains(board.viewport()->mapToGlobal(outside)));
        const QPointF centre = board.documentItem()->boundingRect().center();
        const QPointF before = board.mapFromScene(centre);
        for (int delta : {120, 120, -120}) {
            wheel(board, outside, delta);
            QVERIFY2(near(board.mapFromScene(centre), before),
                     qPrintable(QStringLiteral("centre moved to %1,%2 from %3,%4")
                                    .arg(board.mapFromScene(centre).x())
                                    .arg(board.mapFromScene(centre).y())
                                    .arg(before.x())
                                    .arg(before.y())));
        }
    }

    void quarterTurnSwapsTheItemSize()
    {
        IDocumentBoard board(nullptr);
        showSquare(board);
        board.setRotatex(270);
        QCOMPARE(board.documentItem()->size(), QSize(600, 800));
        board.setRotatex(360); // counts as upright
        QCOMPARE(board.rotateValue(), 0.0);
        QCOMPARE(board.documentItem()->size(), QSize(800, 600));
        QVERIFY(board.transform().isIdentity());
    }

    void leftDragPansOnlyFromThePage()
    {
        IDocumentBoard board(nullptr);
        showSquare(board);
        QSignalSpy clicks(&board, &IDocumentBoard::sgClickOnBoard);
        const QPoint from(400, 300);
        const QPoint to(450, 330);
        const QPointF grabbed = board.mapToScene(from);
        mouse(board, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(board, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(board, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(clicks.count(), 1);
        QVERIFY(near(board.mapFromScene(grabbed), to));

        // Pressed beside the page nothing moves; moving without a button neither.
        const QTransform kept = board.transform();
        mouse(board, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
        mouse(board, QEvent::MouseMove, QPoint(60, 60), Qt::NoButton, Qt::LeftButton);
        mouse(board, QEvent::MouseButtonRelease, QPoint(60, 60), Qt::LeftButton, Qt::NoButton);
        mouse(board, QEvent::MouseMove, QPoint(300, 300), Qt::NoButton, Qt::NoButton);
        QCOMPARE(board.transform(), kept);
        QCOMPARE(clicks.count(), 2);
    }

    void arrowKeysNeitherScrollNorMove()
    {
        IDocumentBoard board(nullptr);
        showSquare(board);
        const QPointF centre = board.mapFromScene(board.documentItem()->boundingRect().center());
        for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&board, &e);
            QVERIFY(!e.isAccepted());
        }
        QCOMPARE(board.mapFromScene(board.documentItem()->boundingRect().center()), centre);
    }

    void resizeRefitsThePage()
    {
        IDocumentBoard board(nullptr);
        showSquare(board);
        board.scalex(3.0);
        board.resize(1000, 500);
        QTRY_COMPARE(board.documentItem()->size(), QSize(1000, 500));
        QCOMPARE(board.scene()->sceneRect(), QRectF(0, 0, 1000, 500));
        board.resetTransformx(); // what the main window does on a resize
        QCOMPARE(board.scaleValue(), 1.0);
        QCOMPARE(board.documentItem()->boundingRect(), QRectF(0, 0, 500, 500));
        QVERIFY(near(board.mapFromScene(QPointF(250, 250)), QPointF(500, 250)));
    }
};

QTEST_MAIN(TestIDocumentBoard)
#include "tst_idocumentboard.moc"
