// The visualizer's tool bar: its sixteen buttons, the exclusive tool group, the photo button's
// Space shortcut and the font of the text buttons by language.
#include <QtTest>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

#include "customui/itexticonbutton.h"
#include "customui/visualizer/iboardtoolbar.h"
#include "iglobals.h"

class TestIBoardToolBar : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        IGSQUARERATE = 1.0;
        IGHEIGHTRATE = 1.0;
        g_software_langid = QStringLiteral("2052");
    }

    void buttons_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("textIcon");
        QTest::newRow("select") << 0 << "选择" << QSize(45, 45) << true << false;
        QTest::newRow("pen") << 1 << "画笔" << QSize(45, 45) << true << false;
        QTest::newRow("thickness") << 2 << "粗细" << QSize(45, 45) << false << false;
        QTest::newRow("colour") << 3 << "颜色" << QSize(45, 45) << false << false;
        QTest::newRow("transparency") << 4 << "透明度" << QSize(45, 45) << false << false;
        QTest::newRow("text") << 5 << "文字" << QSize(45, 45) << true << false;
        QTest::newRow("figure") << 6 << "图形" << QSize(45, 45) << true << false;
        QTest::newRow("eraser") << 7 << "橡皮擦" << QSize(45, 45) << true << false;
        QTest::newRow("clear") << 8 << "清空" << QSize(45, 45) << false << false;
        QTest::newRow("screenshot") << 9 << "截图" << QSize(45, 45) << false << false;
        QTest::newRow("spotlight") << 14 << "聚光灯" << QSize(45, 45) << false << false;
        QTest::newRow("flash") << 10 << "闪现模式" << QSize(110, 20) << true << true;
        QTest::newRow("read_assist") << 11 << "阅读辅助" << QSize(110, 20) << true << true;
        QTest::newRow("area_preview") << 15 << "框选预览" << QSize(110, 20) << true << true;
        QTest::newRow("photo") << 12 << "拍照" << QSize(110, 100) << false << true;
        QTest::newRow("photo_mode") << 13 << "模式切换" << QSize(30, 30) << false << false;
    }

    void buttons()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(QSize, size);
        QFETCH(bool, checkable);
        QFETCH(bool, textIcon);
        for (double r : {1.0, 1.5}) {
            IGSQUARERATE = r;
            IBoardToolBar bar(nullptr);
            QCOMPARE(bar.width(), int(150 * r));
            IIToolButton *b = bar.button(id);
            QVERIFY(b);
            QCOMPARE(b->isCheckable(), checkable);
            QCOMPARE(b->isChecked(), id == 0);
            auto *t = qobject_cast<ITextIconButton *>(b);
            QCOMPARE(t != nullptr, textIcon);
            const QSize scaledSize(int(size.width() * r), int(size.height() * r));
            if (textIcon) {
                // The label may widen the button, never shrink it.
                QCOMPARE(b->height(), scaledSize.height());
                QVERIFY(b->width() >= scaledSize.width());
                QCOMPARE(t->findChild<QLabel *>()->text(), text);
            } else {
                QCOMPARE(b->size(), scaledSize);
                QVERIFY2(b->toolTip().contains(text), qPrintable(b->toolTip()));
            }
            QCOMPARE(bar.buttonGlobslPos(id), b->mapToGlobal(QPoint(0, 0)));
        }
    }

    void groupKeepsOneToolAndEveryClickArrives()
    {
        IBoardToolBar bar(nullptr);
        QSignalSpy clicks(&bar, &IBaseFrame::sgButtonClick);
        QCOMPARE(bar.toolGroup()->buttons().size(), 5);
        QVERIFY(bar.toolGroup()->exclusive());
        for (int id : {1, 5, 6, 7, 0}) {
            bar.button(id)->click();
            for (int other : {0, 1, 5, 6, 7})
                QCOMPARE(bar.isChecked(other), other == id);
        }
        // The checked one clicked again stays checked and still reaches the page.
        bar.button(0)->click();
        QVERIFY(bar.isChecked(0));
        QCOMPARE(clicks.count(), 6);
        QCOMPARE(clicks.last().at(0).toBool(), true);
        QCOMPARE(clicks.last().at(1).toInt(), 0);
        // Toggles go on and off outside the group; the others report false.
        bar.button(10)->click();
        QCOMPARE(clicks.last().at(0).toBool(), true);
        bar.button(10)->click();
        QCOMPARE(clicks.last().at(0).toBool(), false);
        QVERIFY(bar.isChecked(0));
        bar.button(8)->click();
        QCOMPARE(clicks.last().at(0).toBool(), false);
        QCOMPARE(clicks.last().at(1).toInt(), 8);
    }

    void photoShortcutAndAreaPreviewName()
    {
        IBoardToolBar bar(nullptr);
        QCOMPARE(bar.button(12)->shortcut(), QKeySequence(Qt::Key_Space));
        QCOMPARE(bar.button(15)->objectName(), QStringLiteral("SelectPreview"));
        QCOMPARE(bar.findChildren<QAbstractButton *>(QStringLiteral("SelectPreview")).size(), 1);
    }

    void textButtonFontFollowsLanguage_data()
    {
        QTest::addColumn<QString>("langId");
        QTest::addColumn<QString>("family");
        QTest::newRow("chinese") << "2052" << "微软雅黑";
        QTest::newRow("english") << "1033" << "Arial";
        QTest::newRow("russian") << "1049" << "Arial";
    }

    void textButtonFontFollowsLanguage()
    {
        QFETCH(QString, langId);
        QFETCH(QString, family);
        g_software_langid = langId;
        IBoardToolBar bar(nullptr);
        for (int id : {10, 11, 12, 15}) {
            const QFont font = bar.button(id)->findChild<QLabel *>()->font();
            QCOMPARE(font.family(), family);
            QCOMPARE(font.pointSize(), IIFont(10, QFont::Normal).pointSize());
        }
    }

    void layoutTopToBottom()
    {
        IBoardToolBar bar(nullptr);
        bar.resize(bar.width(), 1000);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        int previous = -1;
        for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 10, 11, 15}) {
            const QRect g = bar.button(id)->geometry();
            QVERIFY2(g.top() > previous, qPrintable(QString::number(id)));
            // The text buttons can be wider than the bar's inside: they start at its margin then.
            if (g.width() <= bar.width() - 20)
                QVERIFY2(qAbs(g.center().x() - bar.width() / 2) <= 1, qPrintable(QString::number(id)));
            else
                QCOMPARE(g.left(), 10);
            previous = g.bottom();
        }
        // The photo button and its drop-down at the foot, side by side on the right.
        const QRect photo = bar.button(12)->geometry();
        const QRect mode = bar.button(13)->geometry();
        QVERIFY(photo.top() > previous);
        // Together wider than the bar's inside, the two share its full width.
        QVERIFY(mode.left() > photo.center().x());
        QVERIFY(mode.right() < bar.width());
        QCOMPARE(qMin(photo.left(), mode.left()), 10);
        QCOMPARE(photo.bottom() + 1, bar.height() - 20);
    }
};

QTEST_MAIN(TestIBoardToolBar)
#include "tst_iboardtoolbar.moc"
