// The camera base without a device: outlines found and drawn on frames, the page-turn
// detection on a pinned clock, and the A3-to-A4 crop.
#include <QtTest>

#include <atomic>

#include "camera/iabstractcamera.h"
#include "cardfixture.h"
#include "iglobals.h"

using namespace CardFixture;

namespace {

// Stands in for the time that the page-turn detection reads. The tests move it by hand, in whole
// seconds, so no test has to wait.
std::atomic<qint64> g_now{1000};

qint64 pinnedClock()
{
    return g_now.load();
}

// The base with the device left out; it runs the base's work as a frame handler does.
class StubCamera : public IAbstractCamera
{
public:
    void openCamera(QVariant const &, bool) override {}
    void closeCamera() override {}
    void stillCaptureImage() override {}
    QImage captureImage(bool const &) override { return QImage(); }
    void setPreviewFlag(bool const &) override {}
    bool setResolution(CameraResolution const &) override { return false; }

    // Holds the lock from detection to storing, so a reader cannot see a half-updated state. The
    // outlines are drawn into the caller's frame through the view, and the list returned is in
    // frame coordinates; the stored one may be mapped into the A4 crop.
    QList<AutoEdgeData> handle(QImage &frame)
    {
        QMutexLocker locker(&m_mutex);
        const QList<AutoEdgeData> found = findDOCBorder(view(frame));
        keepAutoEdgeData(found, frame.size(), a3A4Applies(frame.size()));
        return found;
    }

    // Feeds the page-turn detector an outline directly, without a picture or a detection.
    void step(const AutoEdgeData &outline)
    {
        QMutexLocker locker(&m_mutex);
        doAutoScanner(outline);
    }

    QImage crop(const QImage &image)
    {
        QMutexLocker locker(&m_mutex);
        return a3ConvertA4(image);
    }

    // The base's protected state copied under one lock, so the values belong to the same moment.
    struct State
    {
        bool autoScanner, autoEdge, several, turnSeen;
        int watch, settle;
        qint64 turnTime;
    };
    State state()
    {
        QMutexLocker locker(&m_mutex);
        // The sizes are cast because initialising with braces does not allow a narrowing
        // conversion to int.
        return {m_autoScanner, m_autoEdge, m_severalDocuments, m_turnSeen,
                int(m_watchWindow.size()), int(m_settleWindow.size()), m_turnTime};
    }
};

// An upright outline of this size: P1 top-left, P2 along the width, P3 along the height.
AutoEdgeData outline(double angle, double width = 400, double height = 300)
{
    AutoEdgeData data;
    // The angle is set apart from the points, which stay upright. This lets a test change the
    // angle alone or the area alone.
    data.angle = angle;
    data.points = {QPointF(10, 10), QPointF(10 + width, 10), QPointF(10, 10 + height),
                   QPointF(10 + width, 10 + height)};
    return data;
}

// Arms the detector and has it see a turn at the pinned time.
void turnPage(StubCamera &camera)
{
    // Arming clears the windows, so the count of outlines below starts from nothing.
    camera.setAutoScannerFlag(true);
    for (int i = 0; i < IAbstractCamera::WatchWindow; ++i)
        camera.step(outline(0));
    // Two turned outlines are needed: an outline is judged after the window before it, so the
    // first just joins the window and the second call finds it there and records the turn.
    camera.step(outline(10));
    camera.step(outline(10));
}

} // namespace


class TestIAbstractCamera : public QObject
{
    Q_OBJECT
private slots:
    // The clock is set for the class and not for one camera, so it is put back once the tests are
    // done.
    void initTestCase() { IAbstractCamera::setClock(&pinnedClock); }
    void cleanupTestCase() { IAbstractCamera::setClock(nullptr); }
    void init()
    {
        g_now = 1000;
        // Both globals decide what arming does to the several-documents flag. They are set back
        // here so that a test that changes them does not affect the next.
        g_scanner_mode = ISCANNER_MODE_DOCUMENT;
        g_scanner_certificates_merge = 0;
    }

    void judgingAWindow_data()
    {
        QTest::addColumn<QList<AutoEdgeData>>("window");
        QTest::addColumn<bool>("changing");
        // Fourteen equal outlines at angle 5 with an area of 400 * 300 = 120000, followed by the
        // one that may differ. A single odd outline must be enough to decide.
        auto window = [](const AutoEdgeData &last) {
            QList<AutoEdgeData> w;
            for (int i = 0; i < 14; ++i)
                w << outline(5);
            return w << last;
        };
        QTest::newRow("empty") << QList<AutoEdgeData>() << false;
        QTest::newRow("still") << window(outline(5)) << false;
        // The limit on angles lies above 3: 5 against 8 is still, 5 against 8.5 is changing.
        QTest::newRow("angles_3_apart") << window(outline(8)) << false;
        QTest::newRow("angles_3.5_apart") << window(outline(8.5)) << true;
        // 440 * 300 = 132000 is 10 percent above 120000 and still counts as steady; 448 gives
        // 134400, 12 percent above, and does not.
        QTest::newRow("areas_10_percent_apart") << window(outline(5, 440, 300)) << false;
        QTest::newRow("areas_12_percent_apart") << window(outline(5, 448, 300)) << true;
        // Here the last outline is the smaller one, about 357.6 wide with an area near 107293. The
        // gap of 12707 is 11.8 percent of the smaller area but 10.6 percent of the larger.
        QTest::newRow("smaller_by_12_percent_of_the_smallest") << window(outline(5, 400 / 1.12 + 0.5, 300)) << true;
    }

    void judgingAWindow()
    {
        QFETCH(QList<AutoEdgeData>, window);
        QFETCH(bool, changing);
        QCOMPARE(IAbstractCamera::judgeAutoScannerFlag(window), changing);
    }

    void turnIsSeenOneOutlineAfterItBegins()
    {
        StubCamera camera;
        camera.setAutoScannerFlag(true);
        for (int i = 0; i < 15; ++i)
            camera.step(outline(0));
        // Moved on from the start value, so the recorded turn time shows which step it was taken
        // at.
        g_now = 1234;
        // Judged before it joins: the window of fifteen still ones is not changing.
        camera.step(outline(4));
        QVERIFY(!camera.state().turnSeen);
        // The window stays at fifteen: as the new outline joins, the oldest drops out.
        QCOMPARE(camera.state().watch, 15);
        // This outline is itself still, but the window now holds the 4 next to zeros, a spread
        // above 3, so the turn is recorded on this step.
        camera.step(outline(0));
        const StubCamera::State s = camera.state();
        QVERIFY(s.turnSeen);
        QCOMPARE(s.turnTime, qint64(1234));
        QCOMPARE(s.settle, 0); // the outline that showed the turn is not kept
    }

    void settlingFiresOnce_data()
    {
        QTest::addColumn<bool>("keepsMoving");
        QTest::addColumn<int>("firesAt");
        // A page that lies still fires in the third second after the turn. One that keeps moving
        // is let through in the eleventh, so that it does not hold up the scan for ever.
        QTest::newRow("settles_at_the_first_judgement") << false << 3;
        QTest::newRow("keeps_moving_until_the_limit") << true << 11;
    }

    void settlingFiresOnce()
    {
        QFETCH(bool, keepsMoving);
        QFETCH(int, firesAt);
        StubCamera camera;
        QSignalSpy fired(&camera, &IAbstractCamera::sgAutoScanner);
        turnPage(camera);
        QVERIFY(camera.state().turnSeen);

        int firedAt = -1;
        // Runs one second past the later limit, so a detector that does not fire ends the loop
        // with firedAt at -1 and fails the comparison.
        for (int second = 0; second <= 12 && firedAt < 0; ++second) {
            g_now = 1000 + second;
            for (int i = 0; i < 20; ++i) {
                // Alternating 0 and 10 keeps the spread at 10 degrees, so a window with two
                // neighbouring outlines counts as changing.
                camera.step(outline(keepsMoving && i % 2 ? 10 : 0));
                if (!fired.isEmpty()) {
                    firedAt = second;
                    break;
                }
            }
            // By now 60 outlines have been fed and the settle window is at its limit, yet nothing
            // may have fired: a full window alone is not enough, the time must have passed too.
            if (second == 2)
                QCOMPARE(camera.state().settle, IAbstractCamera::SettleWindow);
        }
        QCOMPARE(firedAt, firesAt);
        // The loop stops at the step that fired, so a count of 1 means this step emitted the
        // signal once.
        QCOMPARE(fired.count(), 1);
        const StubCamera::State s = camera.state();
        // Firing disarms the camera and also switches off outlining and the several-documents
        // flag.
        QVERIFY(!s.autoScanner && !s.autoEdge && !s.several);
        // Left as they are until the page arms again.
        QVERIFY(s.turnSeen);
        QCOMPARE(s.watch, 15);
        QCOMPARE(s.settle, IAbstractCamera::SettleWindow);
    }

    void armingResetsAndFollowsIdentityCards_data()
    {
        QTest::addColumn<IScannerMode>("mode");
        QTest::addColumn<int>("merge");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("severalBefore");
        QTest::addColumn<bool>("severalAfter");
        // With identity cards kept apart, the several-documents flag follows the arming switch in
        // both directions. Merged cards and documents leave it at its earlier value.
        QTest::newRow("cards_apart_switch_several_on") << ISCANNER_MODE_CERTIFICATE << 0 << true << false << true;
        QTest::newRow("cards_apart_switch_several_off") << ISCANNER_MODE_CERTIFICATE << 0 << false << true << false;
        QTest::newRow("cards_merged_leave_it") << ISCANNER_MODE_CERTIFICATE << 1 << true << false << false;
        QTest::newRow("documents_leave_it_on") << ISCANNER_MODE_DOCUMENT << 0 << true << true << true;
        QTest::newRow("documents_leave_it_on_when_disarming") << ISCANNER_MODE_DOCUMENT << 0 << false << true << true;
    }

    void armingResetsAndFollowsIdentityCards()
    {
        QFETCH(IScannerMode, mode);
        QFETCH(int, merge);
        QFETCH(bool, on);
        QFETCH(bool, severalBefore);
        QFETCH(bool, severalAfter);
        StubCamera camera;
        // Leaves a seen turn, a filled watch window and, with the next step, an outline in the
        // settle window, so a reset that missed one of them would show below.
        turnPage(camera);
        camera.step(outline(0));
        // Set after turnPage, because arming changes the outline flag itself; the globals follow
        // later so that turnPage still runs in document mode.
        camera.setAutoEdgeFlag(true, severalBefore);
        g_scanner_mode = mode;
        g_scanner_certificates_merge = merge;

        camera.setAutoScannerFlag(on);
        const StubCamera::State s = camera.state();
        QCOMPARE(s.autoScanner, on);
        // Outlining follows the arming switch in every row, whatever the scan mode.
        QCOMPARE(s.autoEdge, on);
        QCOMPARE(s.several, severalAfter);
        QVERIFY(!s.turnSeen);
        QCOMPARE(s.watch, 0);
        QCOMPARE(s.settle, 0);
        QCOMPARE(s.turnTime, qint64(0));
    }

    void oneDocumentIsOutlinedInTheFrame()
    {
        StubCamera camera;
        camera.setAutoEdgeFlag(true, false);
        // Centre, size and angle in degrees, as OpenCV's RotatedRect takes them.
        const cv::RotatedRect card({400, 300}, {360, 240}, 20);
        QImage frame = cardFrame({800, 600}, {card});
        const QList<AutoEdgeData> found = camera.handle(frame);
        QCOMPARE(found.size(), 1);
        QVERIFY(matches(found.first(), corners(card), 8));
        QCOMPARE(camera.autoEdgeData().size(), 1);
        // The frame is below the A3 size, so the outlines are kept as found, without mapping.
        QCOMPARE(camera.autoEdgeData().first().points, found.first().points);

        // The four sides P1-P2, P2-P4, P4-P3, P3-P1; no diagonal.
        const QVector<QPointF> p = found.first().points;
        // The points are stored with P4 opposite P1, so walking round the sides means going from
        // index 1 to 3 and then to 2, not in index order.
        QVERIFY(outlineNear(frame, middle(p[0], p[1])));
        QVERIFY(outlineNear(frame, middle(p[1], p[3])));
        QVERIFY(outlineNear(frame, middle(p[3], p[2])));
        QVERIFY(outlineNear(frame, middle(p[2], p[0])));
        // Both diagonals of a rectangle cross at this point, so one check rules out a line along
        // either of them.
        QVERIFY(!outlineNear(frame, middle(p[0], p[3])));

        // Nothing to find still gives one outline.
        QImage desk = cardFrame({800, 600}, {});
        QCOMPARE(camera.handle(desk).size(), 1);
    }

    void severalDocumentsAlternateRedrawAndDetection()
    {
        StubCamera camera;
        // Three cards of one size at different angles, placed far enough apart to be told from one
        // another.
        const std::vector<cv::RotatedRect> cards = {
            {{200, 170}, {220, 140}, 10}, {{580, 180}, {220, 140}, 35}, {{400, 440}, {220, 140}, 70}};
        const QImage clean = cardFrame({800, 600}, cards);
        camera.setAutoScannerFlag(true);
        // Called after arming, and it makes the next frame a redraw. The sequence below counts
        // from here: redraw, detection, redraw, detection.
        camera.setAutoEdgeFlag(true, true);

        // First a redraw, with nothing kept yet.
        QImage first = clean.copy();
        QVERIFY(camera.handle(first).isEmpty());
        QCOMPARE(first, clean);

        QImage second = clean.copy();
        const QList<AutoEdgeData> detected = camera.handle(second);
        QCOMPARE(detected.size(), 3);
        for (const cv::RotatedRect &card : cards) {
            bool outlined = false;
            for (const AutoEdgeData &o : detected)
                outlined = outlined || matches(o, corners(card), 8);
            // Looks for each card among the outlines found, so the order in which detection lists
            // them does not matter.
            QVERIFY(outlined);
        }
        QVERIFY(outlinePixels(second) > 0);

        // The redraw draws the kept outlines exactly as detection drew them.
        QImage third = clean.copy();
        const QList<AutoEdgeData> redrawn = camera.handle(third);
        QCOMPARE(redrawn.size(), 3);
        QCOMPARE(third, second);

        QImage fourth = clean.copy();
        QCOMPARE(camera.handle(fourth).size(), 3);
        // Page-turn steps come from detection frames only, one per frame.
        QCOMPARE(camera.state().watch, 2);

        // Switching makes the next frame a redraw again.
        camera.setAutoEdgeFlag(true, true);
        QImage fifth = clean.copy();
        camera.handle(fifth);
        QCOMPARE(camera.state().watch, 2);
    }

    void a3FramesAreCroppedToA4_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("cropped");
        // A frame of exactly 3264 x 2448 is left alone; cropping starts above that size.
        QTest::newRow("at_the_threshold") << QSize(3264, 2448) << true << false;
        QTest::newRow("switched_off") << QSize(3280, 2464) << false << false;
        QTest::newRow("above_the_threshold") << QSize(3280, 2464) << true << true;
    }

    void a3FramesAreCroppedToA4()
    {
        QFETCH(QSize, size);
        QFETCH(bool, on);
        QFETCH(bool, cropped);
        StubCamera camera;
        camera.synDeviceA3A4Info(on);

        // The A4 part white on black, a blue marker inside it.
        const QRect a4 = IAbstractCamera::a4Rect(size);
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(Qt::black);
        // Lies inside the A4 part, away from its edges, so the crop keeps the marker whole.
        const QRect marker(1000, 800, 40, 40);
        {
            QPainter painter(&frame);
            painter.fillRect(a4, Qt::white);
            painter.fillRect(marker, Qt::blue);
        }

        const QImage result = camera.crop(frame);
        if (!cropped) {
            // An equal cache key means that the same image data came back, neither copied nor
            // scaled.
            QCOMPARE(result.cacheKey(), frame.cacheKey());
            return;
        }
        // Both sides are about 0.707 of the frame, 2319 of 3280 and 1742 of 2464, which is the
        // ratio of an A4 side to the matching A3 side.
        QCOMPARE(a4, QRect(480, 360, 2319, 1742));
        QCOMPARE(result.size(), size);
        // Two opposite corners of the enlarged crop must be white. Black there would mean that
        // some of the frame outside the A4 part had come along.
        for (const QPoint &p : {QPoint(2, 2), QPoint(size.width() - 3, size.height() - 3)})
            QCOMPARE(result.pixelColor(p), QColor(Qt::white));

        // Outlines moved into the crop land where the crop puts the frame's pixels.
        QPointF centroid;
        int n = 0;
        // Every second pixel is enough for a centroid. The limits on blue and red leave out the
        // white paper and the edge pixels blended by scaling.
        for (int y = 0; y < size.height(); y += 2)
            for (int x = 0; x < size.width(); x += 2)
                if (qBlue(result.pixel(x, y)) > 200 && qRed(result.pixel(x, y)) < 50) {
                    centroid += QPointF(x, y);
                    ++n;
                }
        QVERIFY(n > 0);
        centroid /= n;
        AutoEdgeData corner;
        // The marker covers pixels 1000 to 1039, whose mean is 1019.5, while QRect::center rounds
        // down to 1019; the half pixel makes up for it.
        corner.points = {QPointF(marker.center()) + QPointF(0.5, 0.5)};
        const QPointF mapped = IAbstractCamera::mapIntoA4({corner}, size).first().points.first();
        // The marker should land near (1019.5 - 480) * 3280 / 2319 = 763 across and 650 down. The
        // allowance covers the sampling step and the smoothing of the crop.
        QVERIFY2(QLineF(mapped, centroid).length() < 2.5,
                 qPrintable(QString("%1,%2 vs %3,%4").arg(mapped.x()).arg(mapped.y()).arg(centroid.x()).arg(centroid.y())));
    }

    // Outlines of a frame that is cropped are given in the crop's field of view; redraws use
    // them as found.
    void outlinesFollowTheCrop()
    {
        StubCamera camera;
        camera.synDeviceA3A4Info(true);
        // With a single document the first frame is already a detection, so one call is enough
        // here.
        camera.setAutoEdgeFlag(true, false);
        const QSize size(3280, 2464);
        const cv::RotatedRect card({1640, 1232}, {1200, 800}, 15);
        QImage frame = cardFrame(size, {card});
        const QList<AutoEdgeData> found = camera.handle(frame);
        // What handle returns is still in the frame's own coordinates, where the drawing was done.
        QVERIFY(matches(found.first(), corners(card), 8));
        const QList<AutoEdgeData> given = camera.autoEdgeData();
        QCOMPARE(given.first().points, IAbstractCamera::mapIntoA4(found, size).first().points);
        // Without this, a mapping that did nothing would pass the comparison above.
        QVERIFY(given.first().points != found.first().points);
    }
};

QTEST_MAIN(TestIAbstractCamera)
#include "tst_iabstractcamera.moc"
