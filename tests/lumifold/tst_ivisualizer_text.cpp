// test-label: xvfb
// test-link: fake_uvc
// Text on the visualizer page through the real window with only libuvc faked: the text tool
// places an element where the user clicks, keys type into it (and never reach the page's photo
// and zoom keys), the format toolbar changes it, the select tool moves, resizes, copies and
// deletes it, menu and toolbar sit below the frame however the board is turned, and a photo
// carries the text. Saves screens/itext_*.png beside the program for a look.
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QFontInfo>
#include <QPropertyAnimation>

#include "apptestmain.h"
#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/itextelement.h"
#include "board/item/itextelementtoolbar.h"
#include "board/item/itextframebutton.h"
#include "camera/icamera.h"
#include "camerafixture.h"
#include "customui/icolorpalette.h"
#include "customui/itimemsgbox.h"
#include "customui/itoolbutton.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "customui/visualizer/ivisualizer.h"
#include "fakeuvc.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "ilinuxusbdevice.h"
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

bool isRed(const QColor &c)
{
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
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
    ITextElement *m_text = nullptr; // the element the road works on, from typing to the photo

    MainFrame *frame() const { return m_app->mainFrame(); }
    IVisualizer *page() const { return frame()->visualizer(); }
    IBoard *board() const { return page()->board(); }
    IBoardToolBar *bar() const { return page()->toolBar(); }
    ICommonTextElementFrame *textFrame() const
    {
        return dynamic_cast<ICommonTextElementFrame *>(board()->sceneElementFrame());
    }
    ITextElementToolBar *toolbar() const { return textFrame()->toolBar(); }
    QWidget *menu() const { return textFrame()->menuWidget(); }
    QWidget *viewport() const { return board()->viewport(); }

    QList<ITextElement *> texts() const
    {
        QList<ITextElement *> list;
        for (IElement *e : board()->currentSlide()->elements())
            if (auto *t = dynamic_cast<ITextElement *>(e))
                list.append(t);
        return list;
    }

    // Keys as the window system delivers them: to the window, carrying their text.
    void typeText(const QString &text)
    {
                for (const QChar c : text) {
            int key = Qt::Key_unknown;
            if (c.unicode() < 128)
                key = c.toUpper().unicode(); // Qt's key codes for ASCII: Space, Plus, Minus, A...
            QTest::sendKeyEvent(QTest::Press, window(), Qt::Key(key), QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, window(), Qt::Key(key), QString(c), Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }

    void shoot(const QString &name)
    {
        QTest::qWait(150);
        QVERIFY(frame()->grab().toImage().save(shotPath(name)));
    }

    QPoint videoPoint(double fx, double fy) const
    {
        const QRectF video = board()->videoEleBoundingRect();
        return board()->mapFromScene(video.topLeft() + QPointF(fx * video.width(), fy * video.height()));
    }

    // The element as the user sees it on the board view.
    QRect shown(QGraphicsItem *item) const
    {
        return board()->mapFromScene(item->sceneBoundingRect()).boundingRect();
    }

    QPoint handleCentre(QGraphicsItem *handle) const
    {
        return board()->mapFromScene(handle->sceneBoundingRect().center());
    }

    // The pointer on the board view, as the window system hands it to the window: the moves
    // carry the held button and arrive at once (a widget-level move would warp the X pointer
    // and come later, without the button).
    QWindow *window() const { return frame()->windowHandle(); }
    QPoint inWindow(const QPoint &viewPoint) const { return viewport()->mapTo(frame(), viewPoint); }
    void click(const QPoint &viewPoint)
    {
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, inWindow(viewPoint));
    }
    void clickOn(QWidget *widget)
    {
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(frame(), widget->rect().center()));
    }
    void drag(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, inWindow(from));
        for (int i = 1; i <= 6; ++i)
            QTest::mouseMove(window(), inWindow(from + (to - from) * i / 6));
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, inWindow(to));
    }

    // A size chosen in the format toolbar with the pointer over the list, which then leaves it.
    void chooseSize(const QString &size)
    {
        QComboBox *sizes = toolbar()->fontSizeList();
        QTest::mouseMove(window(), sizes->mapTo(frame(), sizes->rect().center()));
        sizes->setCurrentText(size);
        QTest::mouseMove(window(), inWindow(videoPoint(0.9, 0.9)));
    }

    // The text selected with the select tool, not edited: frame and menu shown.
    void selectWithTheSelectTool(ITextElement *text)
    {
        if (board()->modeType() != IBOARD_ENUM::MODE_PATH_SELECTOR)
            bar()->button(0)->click();
        // The empty picture first: a click into a text being edited only moves its caret.
        click(videoPoint(0.97, 0.03));
        QVERIFY(!textFrame()->isVisible());
        const QPoint centre = board()->mapFromScene(text->sceneBoundingRect().center());
        click(centre);
        QTRY_VERIFY(menu()->isVisible());
        QCOMPARE(textFrame()->delegated(), static_cast<QGraphicsItem *>(text));
        QVERIFY(!text->isEditable());
    }

    // Menu and toolbar sit under the text as the turned view shows it, the menu centred on it,
    // the toolbar 10 pixels down at its left.
    void checkMenuBelow(ITextElement *text)
    {
        const QRect seen = shown(text);
        const QRect m = menu()->geometry();
        QVERIFY2(m.top() > seen.bottom(), qPrintable(QStringLiteral("menu %1,%2 text bottom %3")
                                                         .arg(m.left()).arg(m.top()).arg(seen.bottom())));
        QVERIFY2(m.top() < seen.bottom() + 60, qPrintable(QString::number(m.top() - seen.bottom())));
        QVERIFY2(qAbs(m.center().x() - seen.center().x()) <= 3,
                 qPrintable(QStringLiteral("menu centre %1 text centre %2").arg(m.center().x()).arg(seen.center().x())));
    }

private slots:
    void initTestCase()
    {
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
        // The page slides in; clicks go where it comes to rest.
        QTRY_VERIFY(page()->findChild<QPropertyAnimation *>()->state() == QAbstractAnimation::Stopped);
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
    }

    void cleanupTestCase()
    {
        // Closing the window closes the camera in the program; here leaving the page does it,
        // before the fake library goes with the process.
        frame()->switchPage(IBaseFrame::IDOCUMENT_TOKEN, true);
        QTRY_VERIFY(!ICamera::instance()->isRuning());
        ILinuxUsbDevice::instance()->stop();
    }

    void typingStaysInTheText()
    {
        bar()->button(5)->click();
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_TEXT);
        QCOMPARE(board()->cursor().shape(), Qt::IBeamCursor);
        const QPoint at = videoPoint(0.3, 0.3);
        click(at);
        QTRY_COMPARE(texts().size(), 1);
        m_text = texts().first();
        QCOMPARE(m_text->pos(), board()->mapToScene(at));
        QVERIFY(m_text->hasFocus());
        QVERIFY(toolbar()->isVisible());
        QVERIFY(!menu()->isVisible());

        QSignalSpy photos(frame()->imageThread(), &IImageTansformThread::sgVisualizerImage);
        const double zoom = board()->scaleValue();
        typeText(QStringLiteral("Hello + - world "));
        typeText(QStringLiteral("你好"));
        QCOMPARE(m_text->toPlainText(), QStringLiteral("Hello + - world 你好"));
        QTest::qWait(300);
        QCOMPARE(photos.count(), 0); // Space typed a space and took no photo
        QCOMPARE(board()->scaleValue(), zoom); // "+" and "-" did not zoom
        QVERIFY(m_text->isEditable());

        // The toolbar hangs 10 pixels under the frame's bottom-left handle.
        const QPointF corner = textFrame()->pos() + textFrame()->getBottomLeftArea().bottomLeft();
        QCOMPARE(toolbar()->pos(), board()->mapFromScene(corner) + QPoint(0, 10));
        QVERIFY(toolbar()->geometry().top() > shown(m_text).bottom());
        // The toolbar names the family the text is drawn in.
        QCOMPARE(toolbar()->fontFamilyList()->currentText(), m_text->font().family());
        QCOMPARE(QFontInfo(m_text->font()).family(), m_text->font().family());
        qInfo("text family: %s", qPrintable(m_text->font().family()));
    }

    void formatWithTheToolbar()
    {
        QVERIFY(m_text);
        chooseSize(QStringLiteral("48"));
        QCOMPARE(m_text->font().pointSize(), 48);
        QVERIFY(m_text->isEditable());
        clickOn(toolbar()->button("bold"));
        QVERIFY(m_text->font().bold());
        QVERIFY(m_text->isEditable());
        shoot("itext_typing.png");

        clickOn(toolbar()->button("color"));
        QVERIFY(toolbar()->colorPalette()->isVisible());
        QVERIFY(m_text->isEditable());
        shoot("itext_palette.png");
        m_text->setSelected(true);
        emit toolbar()->colorPalette()->sgChangeColor(QColor(220, 30, 30), QColor(Qt::black));
        QVERIFY(!toolbar()->colorPalette()->isVisible());
        QCOMPARE(m_text->defaultTextColor(), QColor(220, 30, 30));
        QVERIFY(m_text->isEditable());
        // Typing goes on after formatting.
        typeText(QStringLiteral("!"));
        QCOMPARE(m_text->toPlainText(), QStringLiteral("Hello + - world 你好!"));
    }

    void selectMoveAndResize()
    {
        QVERIFY(m_text);
        bar()->button(0)->click();
        QCOMPARE(board()->modeType(), IBOARD_ENUM::MODE_PATH_SELECTOR);
        QVERIFY(!m_text->isEditable());
        QVERIFY(!toolbar()->isVisible());
        QCOMPARE(texts().size(), 1);

        // A drag on the text moves it; the release shows frame and menu.
        const QPoint centre = board()->mapFromScene(m_text->sceneBoundingRect().center());
        const QPointF before = m_text->pos();
        drag(centre, centre + QPoint(60, 40));
        const QPointF moved = board()->mapToScene(centre + QPoint(60, 40)) - board()->mapToScene(centre);
        QCOMPARE(m_text->pos(), before + moved);
        QVERIFY(textFrame()->isVisible());
        QVERIFY(menu()->isVisible());
        checkMenuBelow(m_text);
        shoot("itext_selected.png");

        // The right-middle handle widens the text box; its left edge stays.
        QGraphicsItem *handle = nullptr;
        for (QGraphicsItem *h : textFrame()->handles())
            if (h->isVisible() && h->sceneBoundingRect().contains(
                    textFrame()->mapToScene(textFrame()->getRightMidArea().center())))
                handle = h;
        QVERIFY(handle);
        const QRectF box = m_text->sceneBoundingRect();
        const QPoint grip = handleCentre(handle);
        drag(grip, grip + QPoint(80, 0));
        const double wider = board()->mapToScene(grip + QPoint(80, 0)).x() - board()->mapToScene(grip).x();
        QVERIFY2(qAbs(m_text->sceneBoundingRect().width() - (box.width() + wider)) <= 1.0,
                 qPrintable(QStringLiteral("%1 -> %2, dragged %3")
                                .arg(box.width()).arg(m_text->sceneBoundingRect().width()).arg(wider)));
        QVERIFY(qAbs(m_text->sceneBoundingRect().left() - box.left()) <= 0.5);
        // After a handle drag the text is edited: toolbar up, menu down, typing lands in it.
        QVERIFY(m_text->isEditable());
        QTRY_VERIFY(toolbar()->isVisible());
        QVERIFY(!menu()->isVisible());
        typeText(QStringLiteral("?"));
        QVERIFY(m_text->toPlainText().endsWith(QStringLiteral("!?")));
    }

    void copyAndDelete()
    {
        QVERIFY(m_text);
        selectWithTheSelectTool(m_text);
        const QPoint menuBefore = menu()->pos();
        clickOn(textFrame()->copyButton());
        QCOMPARE(texts().size(), 2);
        ITextElement *copy = texts().last();
        QCOMPARE(copy->toPlainText(), m_text->toPlainText());
        QCOMPARE(copy->pos(), m_text->pos() + QPointF(15, 15));
        QCOMPARE(textFrame()->delegated(), static_cast<QGraphicsItem *>(copy));
        QVERIFY(menu()->isVisible());
        QCOMPARE(menu()->pos(), menuBefore + board()->mapFromScene(QPointF(15, 15)) - board()->mapFromScene(QPointF(0, 0)));
        clickOn(textFrame()->deleteButton());
        QCOMPARE(texts().size(), 1);
        QCOMPARE(texts().first(), m_text);
        QVERIFY(!textFrame()->isVisible());
        QVERIFY(!menu()->isVisible());
    }

    void menuBelowTheFrameOnATurnedBoard_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::newRow("0") << 0;
        QTest::newRow("90") << 90;
        QTest::newRow("180") << 180;
        QTest::newRow("270") << 270;
    }

    void menuBelowTheFrameOnATurnedBoard()
    {
        QFETCH(int, rotation);
        QVERIFY(m_text);
        board()->resetTransformx();
        board()->rotatex(rotation);
        QCOMPARE(board()->rotateValue(), rotation);
        selectWithTheSelectTool(m_text);
        checkMenuBelow(m_text);
        if (rotation == 90) {
            QTRY_VERIFY_WITH_TIMEOUT(!board()->zoomNotice()->isVisible(), 5000);
            shoot("itext_selected_90.png");
        }

        // Editing: the toolbar under the turned frame, at its left.
        const QPoint centre = board()->mapFromScene(m_text->sceneBoundingRect().center());
        click(centre);
        QTRY_VERIFY(toolbar()->isVisible());
        QVERIFY(m_text->isEditable());
        QVERIFY(!menu()->isVisible());
        const QRect seen = shown(m_text);
        const QRect t = toolbar()->geometry();
        QVERIFY2(t.top() > seen.bottom() && t.top() < seen.bottom() + 40,
                 qPrintable(QStringLiteral("toolbar top %1 text bottom %2").arg(t.top()).arg(seen.bottom())));
        QVERIFY2(qAbs(t.left() - seen.left()) < 30,
                 qPrintable(QStringLiteral("toolbar left %1 text left %2").arg(t.left()).arg(seen.left())));
        if (rotation == 90)
            shoot("itext_typing_90.png");
        bar()->button(5)->click(); // ends the edit
        QVERIFY(!m_text->isEditable());
        board()->resetTransformx();
    }

    // The frame lets go of a text left empty when it moves on to another item; a text left
    // empty otherwise (its tool switched off) stays on the page.
    void emptiedTexts()
    {
        QVERIFY(m_text);
        bar()->button(5)->click();
        click(videoPoint(0.2, 0.7));
        QTRY_COMPARE(texts().size(), 2);
        QPointer<ITextElement> first = texts().last();
        click(videoPoint(0.6, 0.7));
        QTRY_COMPARE(textFrame()->delegated() == first, false);
        QList<ITextElement *> now = texts();
        QCOMPARE(now.size(), 2);
        QVERIFY(!now.contains(first.data()));
        ITextElement *second = now.last();
        QVERIFY(second->isEditable());

        bar()->button(0)->click();
        QCOMPARE(texts().size(), 2);
        QVERIFY(texts().contains(second));
        QVERIFY(!second->isEditable());

        // Selecting the written text moves the frame on: the empty one goes.
        selectWithTheSelectTool(m_text);
        QCOMPARE(texts(), QList<ITextElement *>{m_text});
    }

    void photoCarriesTheText()
    {
        QVERIFY(m_text);
        click(videoPoint(0.97, 0.03)); // frame and menu away: the photo shows the text alone
        QSignalSpy photos(frame()->imageThread(), &IImageTansformThread::sgVisualizerImage);
        bar()->button(12)->click();
        QVERIFY(photos.wait(15000));
        const QImage photo(page()->photoPaths().last());
        QVERIFY(!photo.isNull());
        const QRectF video = board()->videoEleBoundingRect();
        const QRectF textRect = m_text->sceneBoundingRect().intersected(video).translated(-video.topLeft());
        const double sx = photo.width() / video.width();
        const double sy = photo.height() / video.height();
        int red = 0;
        for (int y = int(textRect.top() * sy); y < int(textRect.bottom() * sy); y += 2)
            for (int x = int(textRect.left() * sx); x < int(textRect.right() * sx); x += 2)
                red += isRed(photo.pixelColor(x, y));
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
        // Nowhere else: the sheet below the text is clean.
        int stray = 0;
        for (int y = int((textRect.bottom() + 40) * sy); y < photo.height() * 7 / 8; y += 4)
            for (int x = photo.width() / 8; x < photo.width() * 7 / 8; x += 4)
                stray += isRed(photo.pixelColor(x, y));
        QCOMPARE(stray, 0);
    }

    // Each edit hands the format toolbar a text of another size: the first click into it edits,
    // with the toolbar up and the keys landing in it.
    void firstClickEditsAfterATextOfAnotherSize()
    {
        bar()->button(5)->click();
        QList<ITextElement *> sized;
        const QList<QPair<QPointF, QString>> places{{{0.15, 0.6}, "24"}, {{0.55, 0.6}, "48"}};
        for (const auto &place : places) {
            click(videoPoint(place.first.x(), place.first.y()));
            QTRY_VERIFY(textFrame()->isTextItemEditing());
            auto *text = dynamic_cast<ITextElement *>(textFrame()->delegated());
            QVERIFY(text);
            chooseSize(place.second);
            QCOMPARE(text->font().pointSize(), place.second.toInt());
            typeText(QStringLiteral("size ") + place.second);
            QCOMPARE(text->toPlainText(), QStringLiteral("size ") + place.second);
            sized.append(text);
        }
        bar()->button(0)->click();
        for (ITextElement *text : {sized[0], sized[1], sized[0], sized[1]}) {
            selectWithTheSelectTool(text);
            click(board()->mapFromScene(text->sceneBoundingRect().center()));
            QTest::qWait(200);
            QVERIFY(text->isEditable());
            QVERIFY(text->hasFocus());
            QVERIFY(toolbar()->isVisible());
            QCOMPARE(toolbar()->fontSizeList()->currentText(), QString::number(text->font().pointSize()));
            const QString before = text->toPlainText();
            typeText(QStringLiteral("."));
            QCOMPARE(text->toPlainText().size(), before.size() + 1);
        }
        shoot("itext_two_sizes_editing.png");
        click(videoPoint(0.97, 0.03));
        for (ITextElement *text : sized)
            board()->currentSlide()->remove(text, false);
        qDeleteAll(sized);
    }

    // A text near the board's bottom edge: the format toolbar, its palette and the menu open
    // where the user can reach them, inside the window and clear of the text.
    void nearTheBottomEdgeAllStaysInReach()
    {
        const QRect window = frame()->rect();
        const auto inWindow = [this](QWidget *w) { return QRect(w->mapTo(frame(), QPoint(0, 0)), w->size()); };
        bar()->button(5)->click();
        click(videoPoint(0.3, 0.92));
        QTRY_VERIFY(textFrame()->isTextItemEditing());
        auto *text = dynamic_cast<ITextElement *>(textFrame()->delegated());
        QVERIFY(text);
        typeText(QStringLiteral("low"));
        QVERIFY2(shown(text).bottom() + 10 + toolbar()->height() > board()->height(), "no room below the text");
        QTRY_VERIFY(toolbar()->isVisible());
        QVERIFY2(window.contains(inWindow(toolbar())), qPrintable(QStringLiteral("toolbar at %1,%2")
                                                                  .arg(toolbar()->y()).arg(toolbar()->height())));
        QVERIFY(!toolbar()->geometry().intersects(shown(text)));

        clickOn(toolbar()->button("color"));
        QVERIFY(toolbar()->colorPalette()->isVisible());
        QVERIFY(window.contains(inWindow(toolbar()->colorPalette())));
        QVERIFY(!toolbar()->colorPalette()->geometry().intersects(shown(text)));
        shoot("itext_bottom_palette.png");
        clickOn(toolbar()->button("color"));
        QVERIFY(!toolbar()->colorPalette()->isVisible());

        bar()->button(0)->click();
        selectWithTheSelectTool(text);
        QVERIFY(window.contains(inWindow(menu())));
        QVERIFY(!menu()->geometry().intersects(shown(text)));
        shoot("itext_bottom_menu.png");
        clickOn(textFrame()->deleteButton());
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIVisualizerText>(app); });
}

#include "tst_ivisualizer_text.moc"
