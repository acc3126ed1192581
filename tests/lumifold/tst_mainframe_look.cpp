// test-label: xvfb
#include <QtTest>

#include "apptestmain.h"
#include "customui/iedittitle.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"

// Screenshots of the launched window on a 1920 x 1080 screen at 96 dpi (scale factors 1), saved
// beside the program for a look: "mainframe.png", "mainframe_twain_title.png".
class TestMainFrameLook : public QObject
{
    Q_OBJECT
public:
    explicit TestMainFrameLook(IApplication *app) : m_app(app) {}

private:
    IApplication *m_app;
    MainFrame *frame() const { return m_app->mainFrame(); }
    IEditTitle *title() const { return frame()->editTitle(); }
    QRect inFrame(int id) const
    {
        QWidget *button = title()->button(id);
        return QRect(button->mapTo(frame(), QPoint(0, 0)), button->size());
    }
    static QString shotPath(const char *name) { return QStringLiteral(LUMIFOLD_BIN_DIR "/../%1").arg(name); }

private slots:
    void launchedWindow()
    {
        QTRY_VERIFY(frame()->isVisible());
        QTRY_COMPARE(frame()->size(), QSize(1920, 1080));
        QCOMPARE(IGSQUARERATE, 1.0);
        QTest::qWait(300);
        const QImage shot = frame()->grab().toImage();
        QVERIFY(shot.save(shotPath("mainframe.png")));

        // Title strip over the document page, whose preview board fills the middle.
        QCOMPARE(title()->geometry(), QRect(0, 0, 1920, 70));
        QCOMPARE(shot.pixelColor(400, 2), QColor(43, 46, 50));
        QCOMPARE(shot.pixelColor(400, 500), QColor(241, 241, 243));

        // Page buttons in the middle, window buttons at the right in order, 20 pixels from the edge.
        const QRect scanner = inFrame(IEditTitle::BUTTON_SCANNER);
        const QRect document = inFrame(IEditTitle::BUTTON_DOCUMENT);
        const QRect visualizer = inFrame(IEditTitle::BUTTON_VISUALIZER);
        QCOMPARE(scanner.size(), QSize(200, 34));
        QCOMPARE(document.right() + 16, visualizer.left());
        QVERIFY(qAbs(scanner.center().y() - 35) <= 1);
        QVERIFY(scanner.left() > 200 && visualizer.right() < 1700);
        QCOMPARE(inFrame(IEditTitle::BUTTON_CLOSE).right(), 1920 - 20 - 1);
        int previous = visualizer.right();
        for (int id : {IEditTitle::BUTTON_SETTING, IEditTitle::BUTTON_MINIMIZE, IEditTitle::BUTTON_FULLSCREEN,
                       IEditTitle::BUTTON_CLOSE}) {
            const QRect r = inFrame(id);
            QCOMPARE(r.size(), QSize(21, 21));
            QVERIFY(r.left() > previous);
            previous = r.right();
        }
        // The checked page button stands out from the two others.
        QVERIFY(shot.pixelColor(document.center() + QPoint(-80, 0))
                != shot.pixelColor(scanner.center() + QPoint(-80, 0)));
        // The close mark is drawn.
        const QRect close = inFrame(IEditTitle::BUTTON_CLOSE);
        QVERIFY(shot.pixelColor(close.center()) != QColor(43, 46, 50));
    }

    void twainTitle()
    {
        title()->switchTwainMode(true);
        QTest::qWait(100);
        QVERIFY(title()->grab().save(shotPath("mainframe_twain_title.png")));
        QVERIFY(title()->button(IEditTitle::BUTTON_MINIMIZE)->isVisible());
        QCOMPARE(inFrame(IEditTitle::BUTTON_FULLSCREEN).right(), 1920 - 20 - 1);
        title()->switchTwainMode(false);
    }

    void cleanupTestCase() { frame()->close(); }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestMainFrameLook>(app); });
}

#include "tst_mainframe_look.moc"
