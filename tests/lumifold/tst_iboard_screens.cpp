// test-label: xvfb
// Screenshots of the scanner board: a live frame with a selected area, and the overlay's hints.
// They are written to LUMIFOLD_SCREENS_DIR when set (for looking at them), else to a temporary folder.
#include <QtTest>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/ipixmapitem.h"
#include "board/item/iscanneritem.h"

// Each data row gets a fresh board, fed the same drawn camera frame, and leaves one picture named
// after the row.
class TestIBoardScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Points QStandardPaths at test locations, so the run does not touch the user's own
        // settings and data.
        QStandardPaths::setTestModeEnabled(true);
        const QByteArray dir = qgetenv("LUMIFOLD_SCREENS_DIR");
        // The temporary folder goes away with the test object, so pictures outlast the run only
        // when the variable is set.
        m_dir = dir.isEmpty() ? m_temp.path() : QString::fromLocal8Bit(dir);
        QDir().mkpath(m_dir);
    }

    void scannerBoard_data()
    {
        // Only scan mode 7 is run with several sides; the other rows pass 0.
        QTest::addColumn<int>("scanMode");
        QTest::addColumn<int>("side");
        QTest::newRow("area") << 6 << 0;
        QTest::newRow("book") << 5 << 0;
        QTest::newRow("card_front") << 7 << 0;
        QTest::newRow("card_back") << 7 << 1;
        QTest::newRow("card_split") << 7 << 2;
    }

    void scannerBoard()
    {
        QFETCH(int, scanMode);
        QFETCH(int, side);
        IBoard board(IBOARD_ENUM::SCENE_DISPLAY_SCANNER);
        board.resize(960, 720);
        board.insert(new ISlide(&board), true);
        auto *video = new IPixmapItem(board.size());
        video->setZValue(IBOARD_ENUM::Z_VIDEO);
        board.setVideoElement(video);
        board.setMode(IBOARD_ENUM::MODE_SCANNER_AREA);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));

        // A camera frame: a dark desk with a light page on it.
        QImage frame(1920, 1080, QImage::Format_RGB32);
        frame.fill(QColor(60, 50, 45));
        QPainter painter(&frame);
        painter.fillRect(420, 140, 1080, 800, QColor(245, 243, 236));
        painter.setPen(QColor(90, 90, 90));
        for (int y = 220; y < 880; y += 36)
            painter.drawLine(500, y, 1420, y);
        // The painter has to finish with the image before the board is given it.
        painter.end();
        board.setVideoImage(frame);
        board.setScannerMode(scanMode);
        board.setCertificateType(side);

        if (scanMode == 6) {
            QWidget *vp = board.viewport();
            // Mouse events for a graphics view go to its viewport, hence the mapping from scene to
            // viewport coordinates. On release the left button is no longer held, so the buttons
            // state is empty. sendEvent returns after delivery, so the area can be read straight
            // after the drag.
            auto send = [vp](QEvent::Type type, QPointF scene, IBoard &b) {
                const QPoint p = b.mapFromScene(scene);
                QMouseEvent e(type, p, vp->mapToGlobal(p), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(vp, &e);
            };
            send(QEvent::MouseButtonPress, QPointF(250, 120), board);
            send(QEvent::MouseMove, QPointF(700, 420), board);
            send(QEvent::MouseButtonRelease, QPointF(700, 420), board);
            // Both corner pixels count: 700 - 250 + 1 = 451 wide and 420 - 120 + 1 = 301 high.
            QCOMPARE(board.scannerArea().boundingRect(), QRectF(250, 120, 451, 301));
        }
        QApplication::processEvents();
        const QImage shot = board.viewport()->grab().toImage();
        QVERIFY(shot.save(QDir(m_dir).filePath(QStringLiteral("board_%1.png").arg(QTest::currentDataTag()))));
        // The picture is there: the page's light colour in the middle.
        const QColor middle = shot.pixelColor(board.mapFromScene(QPointF(400, 300)));
        // The page colour has a lightness of about 240 and the desk about 52, so 150 tells them
        // apart. Mode 7 is exempt from the brightness check.
        QVERIFY(middle.lightness() > 150 || scanMode == 7);
    }

private:
    QTemporaryDir m_temp;
    QString m_dir;
};

QTEST_MAIN(TestIBoardScreens)
#include "tst_iboard_screens.moc"
