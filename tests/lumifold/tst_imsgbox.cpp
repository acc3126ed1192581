/*
 * Drives a modal message box from the inside and checks its buttons, results, title, links and
 * layout. showMsg blocks until the box closes, so a test first queues its action with whenOpen;
 * the action runs within the modal loop, finds the box among the top-level widgets and clicks it
 * shut. Tests about appearance build a box directly and look at its children. The scale factors
 * are set to 1.0 once for the whole run, so the pixel sizes can be written as plain numbers.
 */
#include <QtTest>
#include <QLabel>
#include <QUrl>

#include <functional>

#include "customui/imsgbox.h"
#include "ffmpeg/iffmpegapi.h"
#include "iglobals.h"

namespace {
// Takes the first visible box in an order Qt does not define, so it suits tests with one box open;
// null means none is showing.
IMsgBox *openBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<IMsgBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// findChildren follows the object tree, not the screen, so the buttons are sorted by x to compare
// them from left to right.
QList<IIToolButton *> buttonsOf(IMsgBox *box)
{
    QList<IIToolButton *> buttons = box->findChildren<IIToolButton *>();
    std::sort(buttons.begin(), buttons.end(), [](IIToolButton *a, IIToolButton *b) { return a->x() < b->x(); });
    return buttons;
}

// Runs `act` on the box once the modal loop runs.
void whenOpen(std::function<void(IMsgBox *)> act)
{
    // A zero timer fires once an event loop runs, which here is the modal loop, so whenOpen must
    // be called before showMsg. The action is captured by value because whenOpen returns before
    // the timer fires.
    QTimer::singleShot(0, [act] {
        IMsgBox *box = openBox();
        QVERIFY(box);
        act(box);
    });
}

// Searches by flag, not by the visible text, which a translator can change.
void clickWord(IMsgBox *box, const QString &word)
{
    for (IIToolButton *b : buttonsOf(box))
        if (b->buttonFlag() == word) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable("no button " + word));
}

void clickCloseMark(IMsgBox *box)
{
    // The close mark is an area of the box and not one of its buttons, so a press and a release
    // are sent to the box itself. The release names no held buttons, since the left one is up by
    // then.
    const QPoint mark = box->closeRect().center();
    QMouseEvent press(QEvent::MouseButtonPress, mark, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, mark, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
}

class LongCancel : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) == "IMsgBox" && QByteArray(source) == "Cancel")
            return QStringLiteral("Отменить это действие полностью");
        // A null string tells Qt that there is no translation, so the other words keep their
        // source text.
        return QString();
    }
};
} // namespace

class TestIMsgBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0; }

    void buttonSets_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("colours");
        const QString light = "#556377", dark = "#33383e";
        QTest::newRow("yes_no") << 0 << QStringList{"Yes", "No"} << QStringList{light, dark};
        QTest::newRow("yes_no_cancel") << 1 << QStringList{"Yes", "No", "Cancel"} << QStringList{light, dark, dark};
        QTest::newRow("ok_cancel") << 2 << QStringList{"Ok", "Cancel"} << QStringList{light, dark};
        QTest::newRow("cancel") << 3 << QStringList{"Cancel"} << QStringList{light};
        QTest::newRow("ok") << 4 << QStringList{"Ok"} << QStringList{light};
        QTest::newRow("yes_no_save") << 5 << QStringList{"Yes", "No", "Save"} << QStringList{light, light, dark};
        // A value outside the listed sets falls back to a single Ok button.
        QTest::newRow("unknown_is_ok") << 7 << QStringList{"Ok"} << QStringList{light};
    }
    void buttonSets()
    {
        QFETCH(int, set);
        QFETCH(QStringList, words);
        QFETCH(QStringList, colours);
        IMsgBox box("Message", IMsgBox::_ButtonsType(set), "Title");
        box.show();
        const QList<IIToolButton *> buttons = buttonsOf(&box);
        QCOMPARE(buttons.size(), words.size());
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i]->buttonFlag(), QVariant(words[i]));
            QCOMPARE(buttons[i]->text(), words[i]);
            QCOMPARE(buttons[i]->size(), QSize(80, 30));
            QVERIFY2(buttons[i]->styleSheet().contains("background-color:" + colours[i]),
                     qPrintable(buttons[i]->styleSheet()));
            QVERIFY(!box.button(words[i])); // acting only through the slots
        }
        QVERIFY(box.title() == "Title");
        // Before a button is pressed the result already equals that of Cancel, which is why
        // closing the box counts as cancelling.
        QCOMPARE(box.msgResult(), 0x400000);
    }

    void pressedButtonIsTheResult_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("result");
        QTest::newRow("yes") << 0 << "Yes" << 0x4000;
        QTest::newRow("no") << 0 << "No" << 0x10000;
        QTest::newRow("cancel") << 1 << "Cancel" << 0x400000;
        QTest::newRow("ok") << 2 << "Ok" << 0x400;
        QTest::newRow("save") << 5 << "Save" << 0x800;
        // An empty word means the close mark is clicked. The result is that of Cancel even for
        // sets that have no such button.
        QTest::newRow("closed_without_cancel_button") << 0 << "" << 0x400000;
        QTest::newRow("closed_ok_box") << 4 << "" << 0x400000;
    }
    void pressedButtonIsTheResult()
    {
        QFETCH(int, set);
        QFETCH(QString, word);
        QFETCH(int, result);
        whenOpen([word](IMsgBox *box) {
            if (word.isEmpty())
                clickCloseMark(box);
            else
                clickWord(box, word);
        });
        QCOMPARE(IMsgBox::showMsg("Message", IMsgBox::_ButtonsType(set), "Title"), result);
        QVERIFY(!openBox());
    }

    void shortFormIsOkTitledWithProduct()
    {
        QString title;
        int count = 0;
        whenOpen([&](IMsgBox *box) {
            title = box->title();
            count = buttonsOf(box).size();
            // If Escape closed the box, the result would be 0x400000 and the click on Ok would
            // find nothing to press.
            QTest::keyClick(box, Qt::Key_Escape); // ignored
            clickWord(box, "Ok");
        });
        QCOMPARE(IMsgBox::showMsg("Saved."), 0x400);
        QCOMPARE(title, QString("Lumifold"));
        QCOMPARE(count, 1);

        whenOpen([](IMsgBox *box) { clickWord(box, "No"); });
        // This overload takes the title before the button set, the reverse of the three-argument
        // call in pressedButtonIsTheResult.
        QCOMPARE(IMsgBox::showMsg("Delete?", "Title", IMsgBox::YES_NO), 0x10000);
    }

    // The recorder tells its failures in a box of its own, under the same product title.
    void recorderMessageTitledWithProduct()
    {
        QString title;
        whenOpen([&](IMsgBox *box) {
            title = box->title();
            clickWord(box, "Ok");
        });
        // The hook blocks until Ok is clicked, so the title has been stored by the time it is
        // compared.
        IFFmpegApi::messageHook()(QStringLiteral("Failed to open input stream device"));
        QCOMPARE(title, QString("Lumifold"));
        QVERIFY(!openBox());
    }

    void wideCancelTranslationWidensOnlyCancel()
    {
        LongCancel translator;
        // The button texts are fetched in the constructor, so the translator is needed for that
        // one line and can be removed before the checks.
        QCoreApplication::installTranslator(&translator);
        IMsgBox box("Message", IMsgBox::YES_NO_CANCEL, "Title");
        QCoreApplication::removeTranslator(&translator);
        const QList<IIToolButton *> buttons = buttonsOf(&box);
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0]->width(), 80);
        QCOMPARE(buttons[1]->width(), 80);
        // The wider button is exactly as wide as its text; 80 is the width the short words keep.
        QCOMPARE(buttons[2]->width(), buttons[2]->fontMetrics().horizontalAdvance(buttons[2]->text()));
        QVERIFY(buttons[2]->width() > 80);
    }

    // A line naming a file or folder that is there is a link to it; any other line stays text.
    void pathsThatAreThereAreLinks()
    {
        QTemporaryDir dir;
        // The blank and the angle brackets make the name differ in its three forms:
        // percent-encoded in the URL, escaped as HTML in the visible text, and plain on disk.
        const QString folder = dir.filePath("saved <1>");
        QVERIFY(QDir().mkpath(folder));
        IMsgBox box(QStringLiteral("Saved\n") + folder + "\n" + dir.filePath("gone.pdf"), IMsgBox::OK, "Title");
        QLabel *label = box.findChild<QLabel *>();
        QCOMPARE(label->textFormat(), Qt::RichText);
        QVERIFY(label->text().contains(
            QStringLiteral("href=\"%1\"").arg(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toHtmlEscaped())));
        QVERIFY(label->text().contains(QStringLiteral("saved &lt;1&gt;</a>")));
        QVERIFY(!label->text().contains(QStringLiteral("gone.pdf</a>")));
        QVERIFY(label->text().contains(QStringLiteral("gone.pdf")));
        // With no existing path the label stays on AutoText, so a message without links is not
        // forced into rich text.
        IMsgBox plain(QStringLiteral("No file here\nrelative/path"), IMsgBox::OK, "Title");
        QCOMPARE(plain.findChild<QLabel *>()->textFormat(), Qt::AutoText);
    }

    // A link that nothing can open says so in a message of its own.
    void linkNothingOpensSaysSo()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("book.pdf");
        QFile file(pdf);
        // Opening for writing creates the empty file, and an existing file is what turns the line
        // into a link.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QByteArray path = qgetenv("PATH");
        // Pointing PATH at a folder that does not exist keeps programs from being found by name,
        // so opening the link fails the same way on each machine.
        qputenv("PATH", dir.filePath("no-programs").toUtf8());
        IMsgBox box(QStringLiteral("Saved\n") + pdf, IMsgBox::OK, "Title");
        box.show();
        QString told;
        QTimer closer;
        // Polling works whether the second box runs its own modal loop or not. Both boxes are
        // visible, so openBox could return the wrong one; this loop skips the first. The text is
        // read before the click that closes the box.
        connect(&closer, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *other = qobject_cast<IMsgBox *>(w); other && other != &box && other->isVisible()) {
                    told = other->findChild<QLabel *>()->text();
                    clickWord(other, "Ok");
                }
        });
        closer.start(20);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^openUrl: "));
        // Emitting the label's signal stands in for a click on the link, whose position in the
        // text is not known here.
        emit box.findChild<QLabel *>()->linkActivated(QUrl::fromLocalFile(pdf).toString());
        QTRY_VERIFY(!told.isEmpty());
        // Restored before the last check, which leaves the function if it fails.
        qputenv("PATH", path);
        QVERIFY2(told.contains(QStringLiteral("book.pdf")), qPrintable(told));
    }

    void longMessageWraps()
    {
        // 200 repeats give 1000 characters, far more than fits in one line of 400 pixels, so a
        // height above three lines proves the wrapping.
        IMsgBox box(QString("word ").repeated(200), IMsgBox::OK, "Title");
        box.show();
        QLabel *label = box.findChild<QLabel *>();
        QVERIFY(label->wordWrap());
        QVERIFY(label->width() <= 400);
        QVERIFY(label->width() >= 300);
        QVERIFY(label->height() > 3 * label->fontMetrics().height());
    }
};

QTEST_MAIN(TestIMsgBox)
#include "tst_imsgbox.moc"
