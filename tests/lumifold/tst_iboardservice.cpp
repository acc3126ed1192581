/*
 * Checks that the board service turns tool calls into mode switches and tool state, and that its
 * clearing calls empty the right part of a page. Most tests use a subclass that supplies its own
 * state and page and merely records mode switches, so a call can be judged without a real board.
 * The first test makes the calls with no board bound, and the last follows some of them through to
 * a real one. Table tests carry the call itself as a function in a data column.
 */
#include <QtTest>

#include "board/iboard.h"
#include "board/iboardstate.h"
#include "board/islide.h"
#include "board/item/ielementframe.h"
#include "board/item/isceneelementframe.h"
#include "board/path/ifigureelement.h"
#include "board/item/itextelement.h"
#include "iglobals.h"
#include "service/iboardservice.h"

using namespace IBOARD_ENUM;

namespace {

class Figure : public IFigureElement
{
public:
    explicit Figure(bool *freed = nullptr) : m_freed(freed) {}
    ~Figure() override
    {
        if (m_freed)
            *m_freed = true;
    }
    // The copy gets no flag, so destroying it cannot be mistaken for the original being freed.
    IElement *deepCopy() const override { return new Figure; }

private:
    bool *m_freed;
};

// The service with a bound board made of a real tool state and page.
class BoundBoardService : public IBoardService
{
public:
    IBoardState state;
    ISlide slide;
    // Mode numbers in the order requested; no tool is really switched.
    QList<int> modes;
    int elementFrameHides = 0;

protected:
    bool hasBoard() const override { return true; }
    // The const override has to hand out a mutable pointer. The cast is valid because the tests
    // create the service as a non-const object.
    IBoardState *boardState() const override { return const_cast<IBoardState *>(&state); }
    ISlide *currentSlide() const override { return const_cast<ISlide *>(&slide); }
    void hideElementFrame() override { ++elementFrameHides; }
    void setBoardMode(ModeType mode) override { modes << int(mode); }
};

// The service bound to a real board, as the main window binds the visualizer's.
class RealBoardService : public IBoardService
{
public:
    // Sets the inherited pointer directly. The test declares the board before the service, so the
    // board outlives it.
    explicit RealBoardService(IBoard *bound) { m_board = bound; }
};

using Switch = std::function<void(IBoardService &)>;

} // namespace

// Makes the function type usable as a test data column. It stands outside the unnamed namespace
// because the macro specialises a template at global scope.
Q_DECLARE_METATYPE(Switch)

class TestIBoardService : public QObject
{
    Q_OBJECT
private slots:
    // Passes if no call crashes and none of them brings a board into being. The service is a
    // shared instance, so both lookups must give the same pointer.
    void everythingIsANoOpWithoutABoard()
    {
        IBoardService *service = IBoardService::instance();
        QCOMPARE(service, IBoardService::instance());
        QVERIFY(!service->board());
        service->init();
        service->clearCurrentSlideAllItems();
        service->clearCurrentSlideInkItems();
        service->clearCurrentSlidePathItems();
        service->modifyPencilColor(Qt::blue);
        service->modifyPencilThickness(3);
        service->modifyPencilOpacity(50);
        service->modifyPencil(Qt::blue, 3, 40);
        service->modifyEraseSize(30);
        service->switchSelect();
        service->switchEraserPoint(100);
        service->switchPencil(Qt::green, 4.0, 80.0);
        service->switchFigureRegularTriangle();
        QVERIFY(!service->board());

        // Flash mode is a global the pen reads; it needs no board.
        service->setPencilFlashMode(true);
        QVERIFY(g_pencil_flash_mode);
        // Switched off again because the global would otherwise carry over into later tests.
        service->setPencilFlashMode(false);
        QVERIFY(!g_pencil_flash_mode);
    }

    // The result is percent * 255 / 100, cut to a whole number and held to 0..255: 50 gives 127.5
    // and so 127, 1 gives 2.55 and so 2, and 200 would give 510 but stops at 255.
    void opacityFromPercent_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("opacity");
        QTest::newRow("full") << 100.0 << 255;
        QTest::newRow("half_truncated") << 50.0 << 127;
        QTest::newRow("one") << 1.0 << 2;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("stored_default_200_held") << 200.0 << 255;
        QTest::newRow("negative_held") << -5.0 << 0;
    }
    void opacityFromPercent()
    {
        QFETCH(double, percent);
        QFETCH(int, opacity);
        QCOMPARE(IBoardService::opacityFromPercent(percent), opacity);

        BoundBoardService service;
        // 77 is none of the expected results, so a call that failed to write the opacity could not
        // pass unnoticed.
        service.state.setInkOpacity(77);
        // The rows hold whole percentages, so the cast to int loses nothing.
        service.modifyPencilOpacity(int(percent));
        QCOMPARE(service.state.inkOpacity(), opacity);
    }

    // The modes are literal numbers rather than enumerators, so a renumbered mode shows up here.
    void toolSwitchesSelectTheirModes_data()
    {
        QTest::addColumn<Switch>("operation");
        QTest::addColumn<int>("mode");
        QTest::newRow("select") << Switch([](IBoardService &s) { s.switchSelect(); }) << 1;
        QTest::newRow("text") << Switch([](IBoardService &s) { s.switchTextEdit(); }) << 2;
        QTest::newRow("eraser") << Switch([](IBoardService &s) { s.switchEraserPoint(10); }) << 3;
        QTest::newRow("pen") << Switch([](IBoardService &s) { s.switchPencil(Qt::red, 5, 100); }) << 5;
        QTest::newRow("line") << Switch([](IBoardService &s) { s.switchFigureLine(); }) << 10;
        QTest::newRow("end_arrow") << Switch([](IBoardService &s) { s.switchFigureEndArrow(); }) << 14;
        QTest::newRow("circle") << Switch([](IBoardService &s) { s.switchFigureCircle(); }) << 20;
        QTest::newRow("ellipse") << Switch([](IBoardService &s) { s.switchFigureEllipse(); }) << 21;
        QTest::newRow("rectangle") << Switch([](IBoardService &s) { s.switchFigureRectangle(); }) << 22;
        QTest::newRow("triangle") << Switch([](IBoardService &s) { s.switchFigureTriangle(); }) << 25;
        QTest::newRow("regular_triangle") << Switch([](IBoardService &s) { s.switchFigureRegularTriangle(); })
                                          << 26;
    }
    void toolSwitchesSelectTheirModes()
    {
        QFETCH(Switch, operation);
        QFETCH(int, mode);
        BoundBoardService service;
        operation(service);
        // Comparing the whole list catches a second, unwanted switch as well as a missing or wrong
        // one.
        QCOMPARE(service.modes, QList<int>{mode});
    }

    void inkPropertiesReachTheToolState()
    {
        BoundBoardService service;
        QSignalSpy notices(&service.state, &IBoardState::notifyStateChanged);

        service.modifyPencilColor(QColor("#00ff00"));
        service.modifyPencilThickness(7);
        service.modifyEraseSize(30);
        QCOMPARE(service.state.inkColor(), QColor("#00ff00"));
        QCOMPARE(service.state.inkThickness(), 7.0);
        QCOMPARE(service.state.pointEraserSize(), QSizeF(30, 30));
        // One notice for each of the three properties written.
        QCOMPARE(notices.count(), 3);
        // Changing ink or eraser properties must not change the current tool.
        QVERIFY(service.modes.isEmpty());

        // Writes its opacity unscaled.
        service.modifyPencil(Qt::blue, 2, 40);
        QCOMPARE(service.state.inkColor(), QColor(Qt::blue));
        QCOMPARE(service.state.inkThickness(), 2.0);
        // 40 is stored as it is; taken as a percentage it would have become 102.
        QCOMPARE(service.state.inkOpacity(), 40);

        service.switchEraserPoint(100);
        QCOMPARE(service.state.pointEraserSize(), QSizeF(100, 100));

        // The pen's thickness is truncated, its opacity scaled from per cent.
        service.switchPencil(Qt::red, 3.9, 50.0);
        QCOMPARE(service.state.inkColor(), QColor(Qt::red));
        QCOMPARE(service.state.inkThickness(), 3.0);
        QCOMPARE(service.state.inkOpacity(), 127);
        // 3 comes from the eraser switch and 5 from the pen switch; the modify calls before them
        // added nothing.
        QCOMPARE(service.modes, (QList<int>{3, 5}));
    }

    // The path and ink rows mirror each other, each leaving the other kind on the page, so
    // clearing too much fails just as clearing too little does.
    void clearingTakesItsKindOffThePage_data()
    {
        QTest::addColumn<Switch>("operation");
        QTest::addColumn<bool>("textLeft");
        QTest::addColumn<bool>("figureLeft");
        QTest::newRow("path") << Switch([](IBoardService &s) { s.clearCurrentSlidePathItems(); }) << false << true;
        QTest::newRow("ink") << Switch([](IBoardService &s) { s.clearCurrentSlideInkItems(); }) << true << false;
        QTest::newRow("all") << Switch([](IBoardService &s) { s.clearCurrentSlideAllItems(); }) << false << false;
    }
    void clearingTakesItsKindOffThePage()
    {
        QFETCH(Switch, operation);
        QFETCH(bool, textLeft);
        QFETCH(bool, figureLeft);
        BoundBoardService service;
        QGraphicsView view(&service.slide); // the page's text frame needs a view
        // The QPointer turns null when the text is deleted, which is how its release is seen; the
        // figure reports through its flag instead.
        QPointer<ITextElement> text = new ITextElement; // a path-layer item
        bool figureFreed = false;
        auto *figure = new Figure(&figureFreed); // an ink item
        service.slide.add(QList<IElement *>{text.data(), figure});
        ISceneElementFrame *frame = service.slide.sceneElementFrame();
        QVERIFY(frame);
        // Shown first, so that the hiding done by the clearing call can be observed.
        frame->showFrame(true);
        QVERIFY(frame->isVisible());

        operation(service);
        // Two frames are involved: the board's, whose hiding is only counted here, and the page's
        // own, which must really disappear.
        QCOMPARE(service.elementFrameHides, 1);
        QVERIFY(!frame->isVisible());
        QCOMPARE(service.slide.contains(text), textLeft);
        QCOMPARE(service.slide.contains(figure), figureLeft);
        // Nothing brings a cleared element back: it is freed, the rest stays.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(!text.isNull(), textLeft);
        QCOMPARE(!figureFreed, figureLeft);
        // Survivors are taken off the page before they are deleted, so the page keeps no pointer
        // to a dead element.
        service.slide.remove(service.slide.elements(), true);
        // Does nothing if the text was already freed, as the QPointer is then null. The figure is
        // a raw pointer that would dangle, so its flag decides whether to delete it.
        delete text.data();
        if (!figureFreed)
            delete figure;
    }

    void drivesTheBoundBoard()
    {
        IBoard board(SCENE_DISPLAY_VISUALIZER);
        board.insert(new ISlide(&board), true);
        RealBoardService service(&board);
        QCOMPARE(service.board(), &board);
        // Attached before the first switch so that every mode change below is counted.
        QSignalSpy modeChanges(&board, &IBoard::sgAfterModeChanged);

        service.switchPencil(Qt::green, 4.0, 100.0);
        QCOMPARE(board.modeType(), MODE_PATH_PEN);
        QCOMPARE(board.state()->inkColor(), QColor(Qt::green));
        QCOMPARE(board.state()->inkThickness(), 4.0);
        QCOMPARE(board.state()->inkOpacity(), 255);
        service.switchTextEdit();
        QCOMPARE(board.modeType(), MODE_TEXT);
        service.switchEraserPoint(40);
        QCOMPARE(board.modeType(), MODE_PATH_ERASER);
        QCOMPARE(board.state()->pointEraserSize(), QSizeF(40, 40));
        service.switchSelect();
        QCOMPARE(board.modeType(), MODE_PATH_SELECTOR);
        // Pen, text, eraser and selector: each switch moves to a different mode and signals once.
        QCOMPARE(modeChanges.count(), 4);

        // Clearing hides the board's selection frame and empties its page's path layer.
        IElementFrame *frame = board.elementFrame();
        // The frame and its item group are both turned on, since clearing has to hide both.
        frame->showFrame(true);
        frame->setItemGroupVisible(true);
        QPointer<ITextElement> text = new ITextElement;
        board.currentSlide()->add(text);
        service.clearCurrentSlidePathItems();
        // The board is never shown in this test, so isVisible on a child widget would be false in
        // any case; isHidden tells an explicit hide apart.
        QVERIFY(frame->isHidden());
        QVERIFY(!frame->isItemGroupVisible());
        QVERIFY(!board.currentSlide()->contains(text));
        // No event loop is running, so deferred deletions are carried out by hand; until then the
        // pointer could still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(text.isNull());
    }
};

// The tests build views and widgets, which need a full QApplication.
QTEST_MAIN(TestIBoardService)
#include "tst_iboardservice.moc"
