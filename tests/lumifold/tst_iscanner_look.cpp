// test-label: xvfb
// test-link: fake_uvc
// The scanner page streaming a drawn document from the libuvc stand-in, its outline on the
// live picture; saved beside the program as screens/iscanner.png for a look.
#include <QtTest>

#include "board/iboard.h"
#include "board/item/ipixmapitem.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "cardfixture.h"
#include "customui/iiineedit.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "customui/scanner/iscanner.h"
#include "customui/scanner/iscannerrightbar.h"
#include "fakeuvc.h"
#include "iglobals.h"
#include "ilinuxusbdevice.h"

using namespace CameraFixture;
using namespace CardFixture;

// Renders the whole scanner page once from a synthetic camera frame and checks the grabbed
// picture. A sheet is drawn, encoded as JPEG and served by the fake device; the test then waits
// until the outline appears in the video item's image before it grabs the window. From that one
// grab and the live widgets it checks the layout, the outline's colour on the board and the names
// in the image strip.
class TestIScannerLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void streamingDocumentWithOutline()
    {
        IGSQUARERATE = 1.0;
        IGHEIGHTRATE = 1.0;
        g_page_token = IBaseFrame::ISCANNER_TOKEN;
        g_scanner_mode = ISCANNER_MODE_DOCUMENT;
        g_scanner_color_mode = ICOLOR_MODE_COLOR;
        g_scanner_capture_size = QSize(1600, 1200);

        // A printed sheet turned on a dark desk.
        const QSize size(1600, 1200);
        QImage frame = cardFrame(size, {cv::RotatedRect({820, 610}, {880, 640}, 14)});
        {
            // The painter takes the sheet's centre and angle, so the lines run parallel to its
            // edges. They stay within 380 by 250 of the centre, inside the sheet's half size of
            // 440 by 320. The enclosing braces end the painter before the frame is encoded.
            QPainter painter(&frame);
            painter.translate(820, 610);
            painter.rotate(14);
            painter.setPen(QPen(QColor(70, 70, 80), 6));
            for (int y = -250; y <= 250; y += 40)
                painter.drawLine(-380, y, y % 120 == 0 ? 220 : 380, y);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "JPEG", 90);
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(40);
        // The only mode offered equals g_scanner_capture_size and the size of the drawn frame.
        FakeUvc::addDevice(tableDevice(0, {{1600, 1200, {15}}}));
        FakeUvc::setFrames(0, 0, {std::vector<unsigned char>(bytes.begin(), bytes.end())});

        IScanner page(IBaseFrame::ISCANNER_TOKEN, nullptr);
        page.resize(1600, 1000);
        QImage thumbnail(180, 135, QImage::Format_RGB32);
        thumbnail.fill(QColor(235, 235, 230));
        page.imgList()->insertItemx(thumbnail, QStringLiteral("/scans/Scan-1.jpg"));
        // Spreads as the worker hands them over: each page's thumbnail in half the width.
        const QImage half = thumbnail.scaled(69, 90, Qt::KeepAspectRatio);
        // Width is the limit when 180x135 is fitted into 69x90, which gives 69x51. The single
        // picture above took row 0, so the two spreads become rows 1 and 2.
        page.imgList()->insertItemx(half, QStringLiteral("/scans/IMG-2607-l.jpeg"), half,
                                    QStringLiteral("/scans/IMG-2607-r.jpeg"));
        page.imgList()->insertItemx(half, QStringLiteral("/scans/IMG-2604-i0-l.jpeg"), half,
                                    QStringLiteral("/scans/IMG-2604-i0-r.jpeg"));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The cast is unchecked: it relies on the board's video element being an IPixmapItem.
        auto *video = static_cast<IPixmapItem *>(page.board()->videoElement());
        // The outline comes some time after the first frame, so the test polls for more than 500
        // outline-coloured pixels, for up to 10 seconds. The short wait that follows lets the
        // event loop paint that picture before the grab.
        QTRY_VERIFY_WITH_TIMEOUT(outlinePixels(video->image().convertToFormat(QImage::Format_RGB32)) > 500, 10000);
        QTest::qWait(100);

        const QImage shot = page.grab().toImage();
        const QString dir = QCoreApplication::applicationDirPath() + "/screens";
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + "/iscanner.png"));

        // The board shows the picture with its outline between the list and the bar.
        const QRect board = page.board()->geometry();
        QVERIFY(board.left() >= page.imgList()->geometry().right());
        QVERIFY(board.right() <= page.rightBar()->geometry().left());
        int outline = 0;
        const QImage onBoard = shot.copy(board).convertToFormat(QImage::Format_RGB32);
        // Looks at every second pixel both ways, a quarter of the board, so the 50 hits required
        // below stand for roughly 200 pixels on screen.
        for (int y = 0; y < onBoard.height(); y += 2)
            for (int x = 0; x < onBoard.width(); x += 2) {
                const QColor c = onBoard.pixelColor(x, y);
                // OutlineColor is in OpenCV's blue, green, red order, so o[0] is compared with
                // blue and o[2] with red. A channel may differ by up to 39, which lets slightly
                // blended pixels count.
                const cv::Scalar o = IAbstractCamera::OutlineColor;
                outline += (qAbs(c.blue() - int(o[0])) < 40 && qAbs(c.green() - int(o[1])) < 40
                            && qAbs(c.red() - int(o[2])) < 40) ? 1 : 0;
            }
        QVERIFY2(outline > 50, qPrintable(QString::number(outline)));

        // The strip's spreads read number and page mark whole on both sides, in one size.
        const QList<QStringList> names = {{"2607-l", "2607-r"}, {"2604-i0-l", "2604-i0-r"}};
        // Row 0 is the single picture, so names is read at row - 1. The strip drops the "IMG-"
        // prefix and the extension: IMG-2607-l.jpeg reads 2607-l.
        for (int row = 1; row <= 2; ++row) {
            IImgListItem *spread = page.imgList()->listItem(row);
            QCOMPARE(spread->nameEdit()->text(), names.at(row - 1).at(0));
            QCOMPARE(spread->nameEdit2()->text(), names.at(row - 1).at(1));
            QCOMPARE(spread->nameEdit()->font(), spread->nameEdit2()->font());
            // A line edit's text() is complete even when its end is cut off on screen, so the
            // drawn width is measured against the room inside the edit.
            for (IIineEdit *edit : {spread->nameEdit(), spread->nameEdit2()})
                QVERIFY(QFontMetrics(edit->font()).horizontalAdvance(edit->text()) <= edit->contentsRect().width());
        }

        // The camera is closed while the page, a local of this test, is still alive.
        ICamera::instance()->closeCamera();
        ILinuxUsbDevice::instance()->stop();
    }
};

QTEST_MAIN(TestIScannerLook)
#include "tst_iscanner_look.moc"
