// test-label: xvfb
// Screenshots of a selected element with the common frame and its handles, and of a locked one.
// They are written to LUMIFOLD_SCREENS_DIR when set, else to "screens" beside the test program.
#include <QtTest>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/icommonelementframe.h"
#include "board/item/ipixmapitem.h"
#include "board/path/ipathelement.h"

class TestIElementFrameLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QByteArray dir = qgetenv("LUMIFOLD_SCREENS_DIR");
        m_dir = dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/screens")
                              : QString::fromLocal8Bit(dir);
        QVERIFY(QDir().mkpath(m_dir));
    }

    void frameOverElement_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("selected") << false;
        QTest::newRow("locked") << true;
    }

    void frameOverElement()
    {
        QFETCH(bool, locked);
        IBoard board(IBOARD_ENUM::SCENE_DISPLAY_VISUALIZER);
        board.resize(640, 480);
        auto *frame = new ICommonElementFrame(&board);
        frame->showFrame(false);
        board.setElementFrame(frame);
        board.insert(new ISlide(&board), true);
        auto *video = new IPixmapItem(board.size());
        video->setZValue(IBOARD_ENUM::Z_VIDEO);
        board.setVideoElement(video);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));

        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor(236, 233, 226));
        board.setVideoImage(picture);

        // A drawn arrow-like shape, tilted, as a user's annotation would be.
        QPainterPath path;
        path.moveTo(0, 40);
        path.lineTo(120, 40);
        path.lineTo(120, 10);
        path.lineTo(180, 60);
        path.lineTo(120, 110);
        path.lineTo(120, 80);
        path.lineTo(0, 80);
        path.closeSubpath();
        auto *element = new IPathElement(path);
        element->setPen(QPen(QColor(200, 40, 40), 3));
        element->setBrush(QColor(240, 120, 100));
        element->setTransform(QTransform().rotate(-15));
        element->setLocked(locked);
        board.currentSlide()->add(element);
        element->setPos(board.mapToScene(QPoint(220, 200)));
        board.setSelected(element, true);
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->isLocked(), locked);
        QApplication::processEvents();

        const QImage shot = board.grab().toImage();
        QVERIFY(shot.save(QDir(m_dir).filePath(QStringLiteral("element_frame_%1.png").arg(QTest::currentDataTag()))));

        // The frame line runs along the frame rectangle's left edge, in the frame's blue.
        bool blueEdge = false;
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = frame->mapTo(&board, QPoint(int(frame->frameMargin()) + dx,
                                                         int(frame->frameMargin() + frame->topExtension()) + 30));
            const QColor c = shot.pixelColor(p);
            blueEdge = blueEdge || c.blue() > c.red() + 60;
        }
        QVERIFY(blueEdge);
        // Handles or lock: something is drawn on the rotation handle only when unlocked.
        const QColor rotation = shot.pixelColor(frame->mapTo(&board, frame->getRotationArea().center().toPoint()));
        QCOMPARE(rotation.blue() > rotation.red() + 20, !locked);
    }

private:
    QString m_dir;
};

QTEST_MAIN(TestIElementFrameLook)
#include "tst_ielementframe_look.moc"
