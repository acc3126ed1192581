// The preview board and its page item: pages and spreads fitted to the view, unreadable files,
// zoom limits and anchors (also with the view turned a quarter), panning, keys and resizing.
#include <QtTest>
#include <QGraphicsScene>
#include <QPainter>

#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentitem.h"
#include "iglobals.h"
#include "iimagetansformthread.h"

namespace {

// Returns an empty path on failure instead of asserting, because QVERIFY returns without a value
// and so cannot be used here. An existing file of the same name is overwritten, which the
// data-driven tests rely on.
QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    if (!image.save(path))
        return QString();
    return path;
}

// Paints without any offset, so canvas pixels equal item coordinates as long as the bounds start
// at (0, 0). The white fill makes every spot the item leaves unpainted read as white. The item
// gets neither style option nor widget, so its paint must do without them.
QImage painted(IDocumentItem &item)
{
    QImage canvas(item.boundingRect().size().toSize(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    item.paint(&painter, nullptr, nullptr);
    return canvas;
}

// Compares each axis on its own. The default of one pixel allows for mapFromScene rounding to
// whole view pixels.
bool near(QPointF a, QPointF b, double tolerance = 1.0)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

} // namespace

// Each test builds its own board or item, so zoom, turn and crop state never carry over. What they
// share is the picture folder, the square page and the global IGSQUARERATE set in initTestCase.
class TestIDocumentBoard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_square; // 300 x 300 red, Unicode name

    // Sends the event to the viewport, where a graphics view receives its mouse input. The local
    // and global positions describe the same point, so the board may use either. A delta of 120 is
    // one notch of an ordinary wheel.
    void wheel(IDocumentBoard &board, QPoint at, int delta)
    {
        QWheelEvent e(QPointF(at), QPointF(board.viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(board.viewport(), &e);
    }

    // As in Qt's own events, button is the one that changed and held is the state afterwards: a
    // press is Left/Left, a drag NoButton/Left, a release Left/NoButton.
    void mouse(IDocumentBoard &board, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(at), QPointF(board.viewport()->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(board.viewport(), &e);
    }

    // A board of 800 x 600 showing the square page, fitted to 600 x 600 in the middle.
    void showSquare(IDocumentBoard &board)
    {
        // The scale is the smaller of 800/300 and 600/300, so 2. The page then covers about x 100
        // to 700 of the view: (400, 300) is on it and (20, 300) beside it, which the tests below
        // build on.
        board.resize(800, 600);
        board.show();
        // Positions are mapped through the viewport, so its geometry must be settled before a test
        // takes any.
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        board.setImage(m_square, QString());
        QCOMPARE(board.documentItem()->boundingRect(), QRectF(0, 0, 600, 600));
    }

private slots:
    void initTestCase()
    {
        // The crop layout depends on this global, so it is fixed here; the slot sizes expected in
        // the crop test hold for 1.0 only.
        IGSQUARERATE = 1.0;
        m_square = writePicture(m_dir, QStringLiteral("页面 一.png"), QSize(300, 300), Qt::red);
        QVERIFY(!m_square.isEmpty());
    }

    // The large page is limited by width: 800/1600 is 0.5, giving 800 x 300. The narrow right page
    // expects the same bounds as an even pair, since a right page fills its half whatever its own
    // width.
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
        // An empty second path means a single page; the default QSize in the data is invalid and
        // selects that case.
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
            // Sampled two pixels from the right edge, to show that the page reaches the end of its
            // bounds.
            QCOMPARE(canvas.pixelColor(int(bounds.width()) - 2, y), QColor(Qt::red));
            return;
        }
        // Each page stretched to its half, with the gap between them left free.
        const int half = (800 - IDocumentItem::spreadGap()) / 2;
        // The samples lie close to both sides of the gap and in its middle, so a page that is too
        // wide or too narrow shows up. The gap reads white because nothing is painted there.
        QCOMPARE(canvas.pixelColor(half - 3, y), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(half + IDocumentItem::spreadGap() / 2, y), QColor(Qt::white));
        QCOMPARE(canvas.pixelColor(half + IDocumentItem::spreadGap() + 2, y), QColor(Qt::blue));
        // Near the outer edge: blue here in the narrow case shows that the 200 pixel wide page was
        // stretched over its whole half.
        QCOMPARE(canvas.pixelColor(797, y), QColor(Qt::blue));
    }

    // A page that cannot be read leaves its side empty; the other side is still shown.
    void unreadablePageLeavesItsSideEmpty()
    {
        const QString good = writePicture(m_dir, QStringLiteral("good-l.png"), QSize(400, 300), Qt::red);
        // The file exists but cannot be decoded, a different case from the missing file at the end
        // of this test.
        QFile broken(m_dir.filePath(QStringLiteral("broken-r.jpg")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();

        IDocumentItem item(nullptr, QSize(800, 600));
        item.setImage(good, broken.fileName());
        QVERIFY(item.image2().isNull());
        QImage canvas = painted(item);
        // x 100 lies in the left half and x 700 in the right half of the 800 wide spread.
        QCOMPARE(canvas.pixelColor(100, 150), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(700, 150), QColor(Qt::white));

        // The same with the sides swapped: the readable page stays on the right and does not move
        // into the empty left half.
        item.setImage(broken.fileName(), good);
        canvas = painted(item);
        QCOMPARE(canvas.pixelColor(100, 150), QColor(Qt::white));
        QCOMPARE(canvas.pixelColor(700, 150), QColor(Qt::red));

        // A single page that cannot be read leaves nothing to show, so the bounds are empty.
        item.setImage(m_dir.filePath("missing.png"), QString());
        QVERIFY(item.boundingRect().isEmpty());
        // painted() would make a canvas of no size from empty bounds, so a small one is used.
        // Nothing is compared: painting an item without a picture just has to return.
        QImage small(10, 10, QImage::Format_RGB32);
        QPainter painter(&small);
        item.paint(&painter, nullptr, nullptr);
    }

    void clearEmptiesTheBoard()
    {
        IDocumentBoard board(nullptr);
        showSquare(board);
        board.scalex(2.0);
        // Clearing drops the pictures only; the zoom set before is expected to stay.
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
        // One notch up multiplies by 1.1, which would give 10.45, so the zoom stops at 10. The
        // second notch starts from the limit and must not move it.
        board.setTransform(QTransform::fromScale(9.5, 9.5));
        wheel(board, overPage, 120);
        QCOMPARE(board.scaleValue(), 10.0);
        wheel(board, overPage, 120);
        QCOMPARE(board.scaleValue(), 10.0);

        // One notch down from 0.052 would pass below the lower limit, so the zoom stops at 0.05.
        board.setTransform(QTransform::fromScale(0.052, 0.052));
        wheel(board, overPage, -120);
        QCOMPARE(board.scaleValue(), 0.05);

        // Mirrors and quarter turns keep the zoom they carry.
        board.setTransform(QTransform::fromScale(-2, 2));
        // A mirror has a negative factor in the matrix; the zoom is its size without the sign.
        QCOMPARE(board.scaleValue(), 2.0);
        // After a quarter turn the diagonal of the matrix is 0 and the zoom sits in the other two
        // entries, so it cannot be read from m11 alone.
        board.setTransform(QTransform().rotate(90).scale(3, 3));
        QCOMPARE(board.scaleValue(), 3.0);

        board.setTransform(QTransform::fromScale(4, 4));
        // A double click on the page takes the zoom from 4 back to 1.
        mouse(board, QEvent::MouseButtonDblClick, overPage, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(board.scaleValue(), 1.0);
    }

    void zoomKeepsThePointUnderTheCursor()
    {
        IDocumentBoard board(nullptr);
        showSquare(board);
        // On the page but away from its middle, so that zooming about the centre instead of the
        // cursor would be noticed.
        const QPoint cursor(300, 200);
        const QPointF before = board.mapToScene(cursor);
        wheel(board, cursor, 120);
        QCOMPARE(board.scaleValue(), 1.1);
        // The scene point under the cursor is compared, not the view position, so the check holds
        // at any zoom.
        QVERIFY(near(board.mapToScene(cursor), before, 0.01));
        wheel(board, cursor, -120);
        QVERIFY(near(board.mapToScene(cursor), before, 0.01));
    }

    // The turned rows matter because the anchor has to be worked out through the rotation as well;
    // a shift that is right for an upright page would go the wrong way here.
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
        // Makes sure of the case under test: over the page, the cursor would be the anchor instead
        // of the page's centre. itemContains takes a global position.
        QVERIFY(!board.itemContains(board.viewport()->mapToGlobal(outside)));
        const QPointF centre = board.documentItem()->boundingRect().center();
        // Taken once before the loop and compared after each notch, so small shifts cannot add up
        // unnoticed over the zooms of 1.1, 1.21 and back to 1.1.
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
        // A page turned by a quarter has its width along the view's height, so the item is fitted
        // into 600 x 800 instead of 800 x 600.
        board.setRotatex(270);
        QCOMPARE(board.documentItem()->size(), QSize(600, 800));
        board.setRotatex(360); // counts as upright
        QCOMPARE(board.rotateValue(), 0.0);
        QCOMPARE(board.documentItem()->size(), QSize(800, 600));
        // Going back to upright must undo the turn fully, leaving no rotation or scale behind.
        QVERIFY(board.transform().isIdentity());
    }

    void leftDragPansOnlyFromThePage()
    {
        IDocumentBoard board(nullptr);
        showSquare(board);
        QSignalSpy clicks(&board, &IDocumentBoard::sgClickOnBoard);
        const QPoint from(400, 300);
        const QPoint to(450, 330);
        // The scene point under the cursor at the press; a correct pan brings it to where the
        // cursor ends up.
        const QPointF grabbed = board.mapToScene(from);
        mouse(board, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(board, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(board, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        // A drag still counts as one click on the board.
        QCOMPARE(clicks.count(), 1);
        QVERIFY(near(board.mapFromScene(grabbed), to));

        // Pressed beside the page nothing moves; moving without a button neither.
        const QTransform kept = board.transform();
        // This press is beside the page, so the drag that follows must not pan, yet it is still
        // reported as a click; hence the total of 2 below.
        mouse(board, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
        mouse(board, QEvent::MouseMove, QPoint(60, 60), Qt::NoButton, Qt::LeftButton);
        mouse(board, QEvent::MouseButtonRelease, QPoint(60, 60), Qt::LeftButton, Qt::NoButton);
        // No button is held here, so this also shows that the release ended any dragging.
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
            // A new event starts out accepted, so the board has to ignore it explicitly. Only then
            // does Qt offer the key to the parent widgets.
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&board, &e);
            QVERIFY(!e.isAccepted());
        }
        // A graphics view scrolls on arrow keys by default; the page's centre must stay at the
        // same view position.
        QCOMPARE(board.mapFromScene(board.documentItem()->boundingRect().center()), centre);
    }

    void resizeRefitsThePage()
    {
        IDocumentBoard board(nullptr);
        showSquare(board);
        // Zoomed first, so that the reset further down has something to undo.
        board.scalex(3.0);
        board.resize(1000, 500);
        // Waits, as the new size reaches the board through a resize event that may come later.
        QTRY_COMPARE(board.documentItem()->size(), QSize(1000, 500));
        QCOMPARE(board.scene()->sceneRect(), QRectF(0, 0, 1000, 500));
        board.resetTransformx(); // what the main window does on a resize
        QCOMPARE(board.scaleValue(), 1.0);
        // 300 x 300 is limited by the height of 500, so it is scaled by 5/3 to 500 x 500.
        QCOMPARE(board.documentItem()->boundingRect(), QRectF(0, 0, 500, 500));
        // The page's centre, (250, 250) in its own coordinates, belongs in the middle of the 1000
        // x 500 view.
        QVERIFY(near(board.mapFromScene(QPointF(250, 250)), QPointF(500, 250)));
    }

    // Crop mode: a 1000 x 500 page in one slot of an 800 x 600 item (IGSQUARERATE 1: margin 20,
    // slot 760 x 500), shown 760 x 380 from (20, 80).
    void cropLinesAndMargins()
    {
        const QString page = writePicture(m_dir, QStringLiteral("wide.png"), QSize(1000, 500), Qt::blue);
        IDocumentItem item(nullptr, QSize(800, 600));
        item.setImageCapture(page, QString());
        QVERIFY(item.isCaptureMode());
        // The slot is the room a page may take; the picture is then fitted and centred inside it.
        QCOMPARE(item.firstSlot(), QRect(20, 20, 760, 500));
        // The scale is the smaller of 760/1000 and 500/500, so 0.76. The height becomes 380, and
        // the spare 120 is split evenly: 20 + 60 = 80.
        QCOMPARE(item.firstPictureRect(), QRect(20, 80, 760, 380));
        // In crop mode the bounds are the whole item, not just the picture as in plain viewing.
        QCOMPARE(item.boundingRect(), QRectF(0, 0, 800, 600));
        // The QRect here is four margins, not a rectangle: x is left, y top, width right and
        // height bottom, all in pixels of the original picture.
        QCOMPARE(item.adjustRectImage1(), QRect(0, 0, 0, 0));
        // Typed margins are the pixels cut, whatever the board's scale (0.76 here).
        for (const QRect &typed : {QRect(10, 20, 30, 40), QRect(3, 5, 0, 6), QRect(1, 1, 1, 1)}) {
            // Margins must not be rebuilt from the drawn lines: 3 pixels are 2.28 on the display,
            // and going back from a rounded 2 would give about 2.6.
            item.syncCaptureValue({typed, QRect()});
            QCOMPARE(item.adjustRectImage1(), typed);
        }
        item.syncCaptureValue({QRect(10, 20, 30, 40), QRect()});
        const QRect back = item.adjustRectImage1();
        // With a single page, asking for the second page's margins gives those of the first.
        QCOMPARE(item.adjustRectImage2(), back);
        // Margins that add up to more than the page leave at least one pixel each way.
        item.syncCaptureValue({QRect(900, 400, 900, 400), QRect()});
        // 900 + 900 is more than the 1000 pixels of width, and 400 + 400 more than the 500 of
        // height, so both pairs have to be cut back.
        const QRect over = item.adjustRectImage1();
        QVERIFY(over.x() + over.width() < 1000);
        QVERIFY(over.y() + over.height() < 500);
        // The lines are drawn orange with the cut-away part darkened.
        item.syncCaptureValue({QRect(200, 0, 0, 0), QRect()});
        // Only the left margin is set now, so the picture from x 20 to 172 is cut away and the
        // rest is kept.
        const QImage shown = painted(item);
        QCOMPARE(shown.pixelColor(25, 40), QColor(Qt::gray)); // slot above the picture
        QVERIFY(shown.pixelColor(30, 300).blue() < 150);  // darkened left part
        QCOMPARE(shown.pixelColor(600, 300), QColor(Qt::blue));
        // y 50 lies above the picture's top edge at 80, so this also shows that the line runs on
        // through the slot beyond the picture.
        QCOMPARE(shown.pixelColor(172, 50), QColor(237, 132, 15)); // left line at 20 + 200 * 0.76
    }

    void cropLinesAreDraggedWithinLimits()
    {
        const QString left = writePicture(m_dir, QStringLiteral("l.png"), QSize(400, 600), Qt::green);
        const QString right = writePicture(m_dir, QStringLiteral("r.png"), QSize(400, 600), Qt::yellow);
        IDocumentBoard board(nullptr);
        board.resize(800, 600);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        board.setImageCapture({}, left, right);
        IDocumentItem *item = board.documentItem();
        QVERIFY(item->isCaptureMode());
        const QRect pic = item->firstPictureRect();
        // The view position of the scene's origin. Adding it turns item coordinates into view
        // positions, and at the end of the test it shows that the board did not pan.
        const QPoint toView = board.mapFromScene(QPointF(0, 0));
        // Hovering the top line sets the resize cursor before any press.
        const QPoint onTop = QPoint(pic.center().x(), pic.top()) + toView;
        mouse(board, QEvent::MouseMove, onTop, Qt::NoButton, Qt::NoButton);
        QCOMPARE(board.viewport()->cursor().shape(), Qt::SizeVerCursor);
        // Dragging it up stays on the picture; far down it stops 60 above the bottom line.
        mouse(board, QEvent::MouseButtonPress, onTop, Qt::LeftButton, Qt::LeftButton);
        // The line already lies on the picture's top edge, so dragging it up leaves the margin at
        // 0 and never makes it negative.
        mouse(board, QEvent::MouseMove, onTop - QPoint(0, 30), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(item->adjustRectImage1().y(), 0);
        mouse(board, QEvent::MouseMove, onTop + QPoint(0, 2000), Qt::NoButton, Qt::LeftButton);
        // Picture pixels per displayed pixel, used to turn the display limit of 60 into a margin.
        const double s = 400.0 / pic.width();
        // The lowest allowed place is 60 above the last displayed row, height - 1. The tolerance
        // of 2 takes up the rounding between display and picture pixels.
        QVERIFY(std::abs(item->adjustRectImage1().y() - int((pic.height() - 1 - 60) * s)) <= 2);
        mouse(board, QEvent::MouseButtonRelease, onTop + QPoint(0, 2000), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(board.viewport()->cursor().shape(), Qt::ArrowCursor);
        // The right page keeps its own margins; the board did not pan.
        QCOMPARE(item->adjustRectImage2(), QRect(0, 0, 0, 0));
        // A dragged line changes its own margin only: the typed ones stay as typed.
        item->syncCaptureValue({QRect(3, 5, 7, 6), QRect()});
        // cropLine(0, 2) is the x of the first page's left line, which typing a left margin of 3
        // has just moved a little way in from the edge.
        const QPoint onLeft = QPoint(item->cropLine(0, 2), pic.center().y()) + toView;
        mouse(board, QEvent::MouseMove, onLeft, Qt::NoButton, Qt::NoButton);
        mouse(board, QEvent::MouseButtonPress, onLeft, Qt::LeftButton, Qt::LeftButton);
        // 20 pixels on the display; the gain in picture pixels depends on the scale, so below it
        // is only checked to be more than before.
        mouse(board, QEvent::MouseMove, onLeft + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
        mouse(board, QEvent::MouseButtonRelease, onLeft + QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
        const QRect dragged = item->adjustRectImage1();
        QVERIFY(dragged.x() > 3);
        // The dragged left margin is replaced by its old 3, so the comparison covers just the
        // other three, which must not change even by rounding.
        QCOMPARE(QRect(3, dragged.y(), dragged.width(), dragged.height()), QRect(3, 5, 7, 6));
        QCOMPARE(board.mapFromScene(QPointF(0, 0)), toView);
        // Resizing lays the crop out again at 0.
        board.resize(900, 600);
        // Margins typed or dragged before a resize are not kept.
        QCOMPARE(item->adjustRectImage1(), QRect(0, 0, 0, 0));
    }

    // Paper of 210 x 297 mm at 300 dpi is 2480 x 3507; a picture is placed by the fitting and
    // the nine alignments as the format job places it.
    void formatPaperAndPlacing_data()
    {
        QTest::addColumn<int>("fit");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("horizontal");
        // Three fittings by three vertical by three horizontal alignments make 27 rows, each named
        // after its values.
        for (int fit : {0, 1, 2})
            for (int v : {0, 1, 2})
                for (int h : {0, 1, 2})
                    QTest::newRow(qPrintable(QStringLiteral("fit %1 v %2 h %3").arg(fit).arg(v).arg(h)))
                        << fit << v << h;
    }

    void formatPaperAndPlacing()
    {
        QFETCH(int, fit);
        QFETCH(int, vertical);
        QFETCH(int, horizontal);
        // Static, so the large picture is written once for all the rows; the folder lasts as long
        // as the test object.
        static const QString picture = writePicture(m_dir, QStringLiteral("land.png"), QSize(1600, 1000), Qt::red);
        // The order is fixed: paper width and height in mm, dpi, paper colour, vertical and
        // horizontal alignment, then the fitting.
        const QStringList data{"210", "297", "300", "#00ff00", QString::number(vertical), QString::number(horizontal),
                               QString::number(fit)};
        IDocumentItem item(nullptr, QSize(800, 600));
        item.setImageFormat(data, picture, QString());
        QVERIFY(item.isFormatMode());
        const QRect paper = item.leftPaper();
        // 600/3507 is about 0.171, so the width becomes 424, and centring it in 600 gives (600 -
        // 424) / 2 = 88.
        QCOMPARE(paper, QRect(88, 0, 424, 600)); // 2480 x 3507 into 600 x 600, centred
        const QImage shown = painted(item);
        // The job's page, scaled to the shown paper, matches the preview within display rounding.
        const QImage job = IImageTansformThread::formatPage(QImage(picture), data);
        QCOMPARE(job.size(), QSize(2480, 3507));
        // Brought to exactly 424 x 600, so that both images can be compared pixel by pixel.
        const QImage scaled = job.scaled(paper.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int off = 0;
        // Every seventh pixel is enough and keeps the 27 rows quick: 60 x 86 = 5160 samples. Two
        // pixels along the paper's border are left out, where smoothing differs.
        for (int y = 2; y < paper.height() - 2; y += 7)
            for (int x = 2; x < paper.width() - 2; x += 7) {
                const QColor a = shown.pixelColor(paper.x() + x, paper.y() + y), b = scaled.pixelColor(x, y);
                // Red and green are enough, as the picture is pure red, the paper pure green, and
                // neither has any blue.
                if (std::abs(a.red() - b.red()) > 60 || std::abs(a.green() - b.green()) > 60)
                    ++off;
            }
        QVERIFY2(off <= 12, qPrintable(QString::number(off))); // only along the picture's edges
    }

    // A pair on paper takes the room of both sheets, also when its right page cannot be read:
    // its left sheet stays where the pair puts it.
    void formatPairBoundsKeyedOnThePair()
    {
        const QString left = writePicture(m_dir, QStringLiteral("fmt-l.png"), QSize(400, 300), Qt::red);
        const QString right = writePicture(m_dir, QStringLiteral("fmt-r.png"), QSize(400, 300), Qt::blue);
        QFile broken(m_dir.filePath(QStringLiteral("fmt-broken-r.png")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        // The paper is green, so it can be told from both pictures and from the white canvas.
        const QStringList data{"210", "297", "300", "#00ff00", "1", "1", "1"};
        IDocumentItem item(nullptr, QSize(800, 600));
        item.setImageFormat(data, left, right);
        const QRectF pairBounds = item.boundingRect();
        const QRect leftPaper = item.leftPaper();
        // More than two sheets wide, because there is a gap between them as well.
        QVERIFY(pairBounds.width() > 2 * leftPaper.width());

        // The same item is used again, so anything left over from the readable pair would show in
        // the checks below.
        item.setImageFormat(data, left, broken.fileName());
        QVERIFY(item.image2().isNull());
        // The room depends on a right page having been given, not on its being readable. Otherwise
        // the left sheet would jump when turning to a damaged pair.
        QCOMPARE(item.boundingRect(), pairBounds);
        QCOMPARE(item.leftPaper(), leftPaper);
        const QImage shown = painted(item);
        QCOMPARE(shown.pixelColor(leftPaper.center()), QColor(Qt::red));
        // White is the untouched canvas: neither the green paper nor a picture is drawn on the
        // unreadable side.
        QCOMPARE(shown.pixelColor(item.rightPaper().center()), QColor(Qt::white));
    }
};

// The board and its item work without the main program, so a plain QApplication from Qt's macro is
// enough here.
QTEST_MAIN(TestIDocumentBoard)
#include "tst_idocumentboard.moc"
