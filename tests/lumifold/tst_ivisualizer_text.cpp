// test-label: xvfb
// test-link: fake_uvc
// Text on the visualizer page through the real window with only libuvc faked: the text tool
// places an element where the user clicks, keys type into it (and never reach the page's photo
// and zoom keys), the format toolbar changes it, the select tool moves, resizes, copies and
// deletes it, and a photo carries it. Saves screens/itext_*.png beside the program for a look.
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>

#include "apptestmain.h"
#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/itextelement.h"
#include "board/item/itextelementtoolbar.h"
#include "board/item/itextframebutton.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "customui/icolorpalette.h"
#include "customui/itoolbutton.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/ivisualizer.h"
#include "fakeuvc.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "mainframe.h"
#include "service/iconfigureservice.h"

using namespace CameraFixture;

namespace {

QImage sheetFrame(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(70, 70, 75));
    QPainter painter(&image);
    painter.fillRect(QRect(size.width() / 8, size.height() / 8, size.width() * 3 / 4, size.height() * 3 / 4),
                     QColor(245, 245, 240));
    return image;
}

QString shotPath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + "/screens";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

} // namespace

class TestIVisualizerText : public QObject
{
    Q_OBJECT
public:
    explicit TestIVisualizerText(IApplication *app) : m_app(app) {}

private:
    IApplication *m_app;
    QTemporaryDir m_photos;

    MainFrame *frame() const { return m_app->mainFrame(); }
    IVisualizer *page() const { return frame()->visualizer(); }
    IBoard *board() const { return page()->board(); }
    IBoardToolBar *bar() const { return page()->toolBar(); }
    ICommonTextElementFrame *textFrame() const
    {
        return dynamic_cast<ICommonTextElementFrame *>(board()->sceneElementFrame());
    }
    QWidget *viewport() const { return board()->viewport(); }

    QList<ITextElement *> texts() const
    {
        QList<ITextElement *> list;
        for (IElement *e : board()->currentSlide()->elements())
            if (auto *t = dynamic_cast<ITextElement *>(e))
                list.append(t);
        return list;
    }

    // A key as the window system delivers it, carrying its text.
    void typeText(const QString &text)
    {
        for (const QChar c : text) {
            const int key = c == ' ' ? Qt::Key_Space : c.isLetter() && c.unicode() < 128 ? int(c.toUpper().unicode())
                                                                                          : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, viewport()->window()->windowHandle(), Qt::Key(key), QString(c),
                                Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, viewport()->window()->windowHandle(), Qt::Key(key), QString(c),
                                Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }

    void shoot(const QString &name)
    {
        QTest::qWait(100);
        QVERIFY(frame()->grab().toImage().save(shotPath(name)));
    }

    QPoint videoPoint(double fx, double fy) const
    {
        const QRectF video = board()->videoEleBoundingRect();
        return board()->mapFromScene(video.topLeft() + QPointF(fx * video.width(), fy * video.height()));
    }

    void drag(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(viewport(), from + (to - from) * i / 5);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, to);
    }

private slots:
    void initTestCase()
    {
        Log::install();
        QVERIFY(m_photos.isValid());
        IConfigureService::instance()->setPhotoPath(m_photos.path() + "/");
        g_photo_format = QStringLiteral("png");
        g_create_folder_byDate = false;
        g_file_rule = 0;
        g_file_name1 = QStringLiteral("Photo");
        g_watermark_enable = false;
        g_take_photo_hotkey = QStringLiteral("Space");
        QTRY_COMPARE(frame()->size(), QSize(1920, 1080));
        FakeUvc::reset();
        FakeUvc::setFrameIntervalMs(30);
        FakeUvc::addDevice(tableDevice(0, {{1920, 1080, {30}}}));
        FakeUvc::setFrames(0, 0, {toJpeg(sheetFrame(QSize(1920, 1080)), 90)});
        frame()->switchPage(IBaseFrame::IVISUALIZER_TOKEN, true);
        QTRY_VERIFY_WITH_TIMEOUT(!ICamera::instance()->captureImage(false).isNull(), 15000);
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
    }

    void typeFormatMoveCopyDeleteAndPhoto()
    {
        bar()->button(5)->click();
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_TEXT);
        QCOMPARE(board()->cursor().shape(), Qt::IBeamCursor);
        const QPoint at = videoPoint(0.3, 0.3);
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_COMPARE(texts().size(), 1);
        ITextElement *text = texts().first();
        QCOMPARE(text->pos(), board()->mapToScene(at));
        QVERIFY(text->hasFocus());

        QSignalSpy photos(frame()->imageThread(), &IImageTansformThread::sgVisualizerImage);
        const double zoom = board()->scaleValue();
        typeText(QStringLiteral("Hello + - world "));
        typeText(QStringLiteral("你好"));
        QCOMPARE(text->toPlainText(), QStringLiteral("Hello + - world 你好"));
        QTest::qWait(300);
        QCOMPARE(photos.count(), 0); // Space typed a space and took no photo
        QCOMPARE(board()->scaleValue(), zoom); // "+" and "-" did not zoom

        ITextElementToolBar *toolbar = textFrame()->toolBar();
        QVERIFY(toolbar->isVisible());
        QVERIFY(!textFrame()->menuWidget()->isVisible());
        toolbar->fontSizeList()->setCurrentText(QStringLiteral("48"));
        QCOMPARE(text->font().pointSize(), 48);
        toolbar->button("bold")->click();
        QVERIFY(text->font().bold());
        QVERIFY(text->isEditable());
        shoot("itext_typing.png");
        toolbar->button("color")->click();
        QVERIFY(toolbar->colorPalette()->isVisible());
        shoot("itext_palette.png");
        text->setSelected(true);
        emit toolbar->colorPalette()->sgChangeColor(QColor(220, 30, 30), QColor(Qt::black));
        QVERIFY(!toolbar->colorPalette()->isVisible());
        QCOMPARE(text->defaultTextColor(), QColor(220, 30, 30));

        // The select tool: a click selects, a drag moves.
        bar()->button(0)->click();
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_PATH_SELECTOR);
        QVERIFY(!text->isEditable());
        QVERIFY(!toolbar->isVisible());
        const QPoint centre = board()->mapFromScene(text->sceneBoundingRect().center());
        const QPointF before = text->pos();
        drag(centre, centre + QPoint(60, 40));
        QCOMPARE(text->pos(), before + QPointF(60, 40));
        QVERIFY(textFrame()->isVisible());
        QVERIFY(textFrame()->menuWidget()->isVisible());
        shoot("itext_selected.png");

        // Resize by the right-middle handle.
        ITextFrameButton *right = nullptr;
        for (ITextFrameButton *h : textFrame()->handles())
            if (h->isVisible() && h->cursor().shape() == Qt::SizeHorCursor
                && h->sceneBoundingRect().center().x() > text->sceneBoundingRect().center().x())
                right = h;
        QVERIFY(right);
        const double width = text->sceneBoundingRect().width();
        const QPoint handle = board()->mapFromScene(right->sceneBoundingRect().center());
        drag(handle, handle + QPoint(-150, 0));
        QVERIFY(text->sceneBoundingRect().width() < width - 100);

        textFrame()->copyButton()->click();
        QCOMPARE(texts().size(), 2);
        ITextElement *copy = texts().last();
        QCOMPARE(copy->pos(), text->pos() + QPointF(15, 15));
        QCOMPARE(textFrame()->delegated(), static_cast<QGraphicsItem *>(copy));
        textFrame()->deleteButton()->click();
        QCOMPARE(texts().size(), 1);
        delete copy;

        // The photo carries the text.
        bar()->button(12)->click();
        QVERIFY(photos.wait(15000));
        const QString saved = page()->photoPaths().last();
        const QImage photo(saved);
        QVERIFY(!photo.isNull());
        const QRectF video = board()->videoEleBoundingRect();
        const QRectF textRect = text->sceneBoundingRect().intersected(video).translated(-video.topLeft());
        const double sx = photo.width() / video.width();
        const double sy = photo.height() / video.height();
        int red = 0;
        for (int y = int(textRect.top() * sy); y < int(textRect.bottom() * sy); y += 2)
            for (int x = int(textRect.left() * sx); x < int(textRect.right() * sx); x += 2) {
                const QColor c = photo.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                    ++red;
            }
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
    }

    void turnedBoardShowsMenuBelow()
    {
        board()->rotatex(90);
        bar()->button(0)->click();
        ITextElement *text = texts().first();
        const QPoint centre = board()->mapFromScene(text->sceneBoundingRect().center());
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(textFrame()->menuWidget()->isVisible());
        const QRect shown = board()->mapFromScene(textFrame()->sceneBoundingRect()).boundingRect();
        QVERIFY(textFrame()->menuWidget()->y() >= shown.center().y());
        shoot("itext_turned90.png");
        board()->resetTransformx();
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIVisualizerText>(app); });
}

#include "tst_ivisualizer_text.moc"
