#include <QtTest>

#include "board/iboardstate.h"

using Notice = QPair<int, QVariant>;

class TestIBoardState : public QObject
{
    Q_OBJECT

    static QList<Notice> notices(const QSignalSpy &spy)
    {
        QList<Notice> out;
        for (const QList<QVariant> &args : spy)
            out.append({args.at(0).value<IBoardState::NotifyStatePropertyType>(), args.at(1)});
        return out;
    }

private slots:
    void constructionDefaults()
    {
        IBoardState state;
        QCOMPARE(state.inkOpacity(), 255);
        QCOMPARE(state.inkThickness(), 10.0);
        QCOMPARE(state.inkColor(), QColor(Qt::black));
        QVERIFY(!state.figureForeground().isValid() && !state.figureBackground().isValid());
        QCOMPARE(state.pointEraserSize(), QSizeF(-1, -1));
        QVERIFY(state.inkImage().isNull() && state.inkImagePath().isEmpty());
        QVERIFY(!state.isTouchingBoard() && !state.textElement());
        QVERIFY(!state.deviceEventArgs().event);
        QVERIFY(QMetaType::type("IBoardState::NotifyStatePropertyType") != QMetaType::UnknownType);
    }

    void inkSettersNotifyOnlyRealChanges()
    {
        IBoardState state;
        QSignalSpy spy(&state, &IBoardState::notifyStateChanged);
        state.setInkOpacity(255);
        state.setInkThickness(5);
        state.setInkThickness(5);
        state.setInkColor(Qt::red);
        state.setInkColor(QColor(255, 0, 0));
        state.setInkOpacity(127);
        state.setPointEraserSize(QSizeF(100, 100));
        state.setPointEraserSize(QSizeF(100, 100.0000000000001));
        const QList<Notice> expected{{IBoardState::InkThickness, 5.0},
                                     {IBoardState::InkColor, QColor(Qt::red)},
                                     {IBoardState::InkOpacity, 127},
                                     {IBoardState::PointEraserSize, QSizeF(100, 100)}};
        QCOMPARE(notices(spy), expected);
        QCOMPARE(spy.at(0).at(1).userType(), int(QMetaType::Double));
        QCOMPARE(state.inkThickness(), 5.0);
        QCOMPARE(state.pointEraserSize(), QSizeF(100, 100));
    }

    void figureSettersAlwaysNotify()
    {
        IBoardState state;
        QSignalSpy spy(&state, &IBoardState::notifyStateChanged);
        state.setFigureThickness(5);
        state.setFigureThickness(5);
        state.setFigureForegroundColor(Qt::black);
        state.setFigureForegroundColor(Qt::black);
        state.setFigureBackgroundColor(Qt::blue);
        const QList<Notice> expected{{IBoardState::FigureThickness, 5},
                                     {IBoardState::FigureThickness, 5},
                                     {IBoardState::FigureForeground, QColor(Qt::black)},
                                     {IBoardState::FigureForeground, QColor(Qt::black)},
                                     {IBoardState::FigureBackground, QColor(Qt::blue)}};
        QCOMPARE(notices(spy), expected);
        QCOMPARE(state.figureBackground(), QColor(Qt::blue));
    }

    void inkImageComparesThePathOnly()
    {
        IBoardState state;
        QSignalSpy spy(&state, &IBoardState::notifyStateChanged);
        state.setInkImage("/nowhere/brush.png", "first");
        state.setInkImage("/nowhere/brush.png", "second");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(state.inkImageId(), QStringLiteral("first"));
        QVERIFY(state.inkImage().isNull());
    }

    void propertiesByName()
    {
        IBoardState state;
        QVERIFY(state.setProperty("inkThickness", 7.9));
        QCOMPARE(state.inkThickness(), 7.0);
        QVERIFY(state.setProperty("pointEraserSize", QSizeF(30, 30)));
        QCOMPARE(state.property("pointEraserSize").toSizeF(), QSizeF(30, 30));
        for (const char *name : {"inkOpacity", "inkColor", "figureForeground", "figureBackground",
                                 "figureThickness"})
            QVERIFY2(state.metaObject()->indexOfProperty(name) >= 0, name);
    }

    void deviceEventIsCopied()
    {
        IBoardState state;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        {
            IDeviceEventArgs args(ISlidePoint(1, 2), &press, 175);
            state.setDeviceEventArgs(&args);
        }
        state.setDeviceEventArgs(nullptr);
        QCOMPARE(state.deviceEventArgs().deviceId, 175);
        QVERIFY(state.deviceEventArgs().event);
        QCOMPARE(state.deviceEventArgs().event->type(), QEvent::MouseButtonPress);
    }
};

QTEST_MAIN(TestIBoardState)
#include "tst_iboardstate.moc"
