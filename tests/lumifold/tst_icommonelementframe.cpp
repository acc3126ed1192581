// The common element frame: its images, the room it makes for them, what it draws and when it
// reports lock changes.
#include <QtTest>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/icommonelementframe.h"
#include "board/path/ipathelement.h"

namespace {
// The path starts at the origin and the place comes from setPos() alone, so the offset is not
// counted twice. Without a pen the bounds equal the rectangle, with no outline width added.
IPathElement *boxElement(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(0, 0), rect.size()));
    auto *element = new IPathElement(path);
    element->setPen(Qt::NoPen);
    element->setPos(rect.topLeft());
    return element;
}

// Refuses rotation and leaves the other permissions as they are, so any difference in what the
// frame draws comes from that one answer.
class StiffElement : public IPathElement
{
public:
    using IPathElement::IPathElement;
    bool canRotation() override { return false; }
};

// True as soon as one pixel is not fully transparent. Pixels outside the image are skipped, so an
// area beyond the frame counts as unpainted.
bool painted(const QImage &image, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.valid(x, y) && qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// Records which images the frame draws, by target rectangle.
class RecordingFrame : public ICommonElementFrame
{
public:
    using ICommonElementFrame::ICommonElementFrame;
    QList<QRect> drawn()
    {
        // Only the extension drawing goes onto a transparent image of the frame's size, so
        // whatever is opaque afterwards was drawn by it.
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawFrameExtension(&painter);
        painter.end();
        QList<QRect> rects;
        // Results keep this order: unlock, rotation, then the corners clockwise from top left. The
        // tests compare whole lists, so it matters. The two middle areas are included so that an
        // image drawn there by mistake shows up.
        const QList<QRectF> candidates = {getUnlockAread(), getRotationArea(), getTopLeftArea(),
                                          getTopRightArea(), getBottomRightArea(), getBottomLeftArea(),
                                          getTopMidArea(), getLeftMidArea()};
        // Each area is shrunk by a pixel on every side, so that a neighbour's soft edge does not
        // count as an image of its own.
        for (const QRectF &r : candidates)
            if (painted(image, r.toRect().adjusted(1, 1, -1, -1)))
                rects.append(r.toRect());
        return rects;
    }
};

struct Board
{
    Board() : board(IBOARD_ENUM::SCENE_DISPLAY_SCANNER)
    {
        board.resize(800, 600);
        frame = new RecordingFrame(&board);
        // The frame is hidden before the board gets it, so that a test sees it appear only through
        // its own actions.
        frame->showFrame(false);
        board.setElementFrame(frame);
        board.insert(new ISlide(&board), true);
        // With a fixed scene rectangle and no scaling, one scene unit is one pixel, and element
        // sizes can be compared with frame sizes.
        board.setSceneRect(0, 0, 800, 600);
        board.resetTransform();
    }
    IBoard board;
    RecordingFrame *frame = nullptr;
};
} // namespace

class TestICommonElementFrame : public QObject
{
    Q_OBJECT

private slots:
    void imagesAndRoom()
    {
        QCOMPARE(ICommonElementFrame::loadPixmapInHighRes(":/itemframe/lock.svg").size(), QSize(15, 17));
        QCOMPARE(ICommonElementFrame::loadPixmapInHighRes(":/itemframe/rotate.svg").size(), QSize(13, 13));
        QCOMPARE(ICommonElementFrame::loadPixmapInHighRes(":/itemframe/resize.svg").size(), QSize(13, 13));
        // A missing image gives a null pixmap, not one of some default size.
        QVERIFY(ICommonElementFrame::loadPixmapInHighRes(":/itemframe/none.svg").isNull());
        QVERIFY(!QPixmap(":/cursors/cursors/rotateCursor.png").isNull());
        QVERIFY(!QPixmap(":/cursors/cursors/move.png").isNull());

        ICommonElementFrame frame;
        QCOMPARE(frame.topExtension(), 26.0);
        QCOMPARE(frame.rightExtension(), 19.0);
        QCOMPARE(frame.leftExtension(), 0.0);
        QCOMPARE(frame.bottomExtension(), 17.0);
        frame.updateFrame(QPointF(200, 100), 100, 50);
        // The rotation handle sits a whole top extension above the top-middle handle.
        QCOMPARE(frame.getTopMidArea().y() - frame.getRotationArea().y(), 26.0);
        // The 100 x 50 content grows by 10 on each side to 120 x 70, then by 12 on each side,
        // which is the 24. With the extensions that makes 163 x 137.
        QCOMPARE(frame.size(), QSize(24 + 120 + 19, 24 + 70 + 26 + 17));
        // Only the left and top extensions move the corner. The left one is 0, so x is 200 - 22 =
        // 178, while y is 100 - 22 - 26 = 52.
        QCOMPARE(frame.pos(), QPoint(200 - 10 - 12, 100 - 10 - 12 - 26));
    }

    void showsOnlyThroughSelection()
    {
        Board b;
        IPathElement *box = boxElement(QRectF(100, 100, 50, 50));
        b.board.currentSlide()->add(box);
        b.frame->showFrame(true);
        // Asking for the frame with nothing selected must leave it hidden; the selection below is
        // what brings it up.
        QVERIFY(b.frame->isHidden());
        b.board.setSelected(box, true);
        QVERIFY(!b.frame->isHidden());
        b.frame->showFrame(false);
        QVERIFY(b.frame->isHidden());
    }

    void reportsOnlyUserLockChanges()
    {
        Board b;
        IPathElement *one = boxElement(QRectF(0, 0, 10, 10));
        IPathElement *two = boxElement(QRectF(20, 0, 10, 10));
        b.board.currentSlide()->add({one, two});
        // The two elements start with different lock states. Taking them as the source locks both,
        // yet sends no signal.
        one->setLocked(true);
        QSignalSpy spy(b.frame, &ICommonElementFrame::sgItemPropertyChanged);
        b.frame->setEventSource({one, two});
        QCOMPARE(spy.count(), 0);
        QVERIFY(two->isLocked());
        b.frame->unlock(true);
        // One signal comes for each element, in source order, so two elements and two changes give
        // four in the end.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).value<IElement *>(), static_cast<IElement *>(one));
        QCOMPARE(spy.at(1).at(0).value<IElement *>(), static_cast<IElement *>(two));
        b.frame->lock(true);
        QCOMPARE(spy.count(), 4);

        // Without a parent nobody is told.
        ICommonElementFrame loose;
        QSignalSpy looseSpy(&loose, &ICommonElementFrame::sgItemPropertyChanged);
        loose.setEventSource({one});
        loose.lock(true);
        QCOMPARE(looseSpy.count(), 0);
    }

    void drawsImagesByPermission()
    {
        Board b;
        IPathElement *box = boxElement(QRectF(100, 100, 80, 60));
        QPainterPath path;
        path.addRect(0, 0, 80, 60);
        // It has the same size as the box, so the corner areas measured for the box, which are
        // relative to the frame, hold for this element too.
        auto *stiff = new StiffElement(path);
        stiff->setPen(Qt::NoPen);
        b.board.currentSlide()->add({box, stiff});
        b.board.setSelected(box, true);
        const QRect rotation = b.frame->getRotationArea().toRect();
        const QList<QRect> corners = {b.frame->getTopLeftArea().toRect(), b.frame->getTopRightArea().toRect(),
                                      b.frame->getBottomRightArea().toRect(),
                                      b.frame->getBottomLeftArea().toRect()};
        QCOMPARE(b.frame->drawn(), QList<QRect>{rotation} + corners);

        b.board.setSelected(stiff, true);
        // The corners remain and only the rotation image is gone, since canRotation() is false
        // here.
        QCOMPARE(b.frame->drawn(), corners);

        b.frame->lock(false);
        // Once locked, the frame offers nothing but the unlock image; the resize corners disappear
        // as well.
        QCOMPARE(b.frame->drawn(), QList<QRect>{b.frame->getUnlockAread().toRect()});
    }
};

QTEST_MAIN(TestICommonElementFrame)
#include "tst_icommonelementframe.moc"
