// The recognition-language picker built on its own: its table, the two-language rules and the
// codes of the checked buttons.
#include <QtTest>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include "customui/document/iocrlangwidget.h"
#include "customui/iitoolbutton.h"
#include "iglobals.h"

namespace {

// Joins the non-empty labels found inside button 2. The expected texts hold no '|', so a pair text
// split over several labels would fail the comparison.
QString pairText(const IOcrLangWidget &w)
{
    QStringList texts;
    for (QLabel *l : w.button(2)->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            texts << l->text();
    return texts.join(QLatin1Char('|'));
}

} // namespace

// Button identifiers used throughout: 0 is the first language, 1 the second, 2 the pair of both,
// and 3 to 27 are the 25 rows of the list, in table order.
class TestIOcrLangWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. The widget reads its starting pair from these two globals and writes
    // the user's choice back, so each test needs them at a known value.
    void init()
    {
        m_saved = QStringList{g_ocr_lang1, g_ocr_lang2};
        g_ocr_lang1 = QStringLiteral("ChinesePRC");
        g_ocr_lang2 = QStringLiteral("English");
    }
    // Qt Test calls this after a failed test too, so one failure does not leak its languages into
    // the next test.
    void cleanup()
    {
        g_ocr_lang1 = m_saved.at(0);
        g_ocr_lang2 = m_saved.at(1);
    }

    void tableAndButtons()
    {
        IOcrLangWidget w(nullptr);
        const QStringList codes{"English", "ChinesePRC", "Bashkir", "Catalan", "Croatian", "Czech", "Danish",
                                "Dutch", "Finnish", "French", "German", "Greek", "Italian", "Indonesian",
                                "Latvian", "Polish", "Russian", "Slovak", "Spanish", "Swedish", "Tatar",
                                "Turkish", "Ukrainian", "Japanese", "Korean"};
        QCOMPARE(w.languages().size(), 25);
        QCOMPARE(w.listWidget()->count(), 25);
        // The same index must lead to the same language in the table, the combo box, the list and
        // the buttons; index 2, for instance, is Bashkir and button 5.
        for (int i = 0; i < codes.size(); ++i) {
            QCOMPARE(w.languages().at(i).at(0), codes.at(i));
            QCOMPARE(w.button(i + 3)->property("lang").toString(), codes.at(i));
            QCOMPARE(w.firstBox()->itemData(i).toString(), codes.at(i));
            QCOMPARE(w.listWidget()->itemWidget(w.listWidget()->item(i)), w.button(i + 3));
        }
        // The code stored in settings and the name shown differ here: "ChinesePRC" is displayed as
        // "Chinese".
        QCOMPARE(w.languages().at(1).at(1), QStringLiteral("Chinese"));
        // The rows end at 3 + 24 = 27, so 28 is the first identifier without a button.
        QVERIFY(!w.button(28));

        // The settings' pair: Chinese first, English second.
        QCOMPARE(w.firstBox()->currentText(), QStringLiteral("Chinese"));
        QCOMPARE(w.secondBox()->currentText(), QStringLiteral("English"));
        QCOMPARE(w.button(0)->property("lang").toString(), QStringLiteral("ChinesePRC"));
        QCOMPARE(w.button(1)->property("lang").toString(), QStringLiteral("English"));
        // The pair button carries both codes joined by a comma, while its label joins the display
        // names with a plus sign.
        QCOMPARE(w.button(2)->property("lang").toString(), QStringLiteral("ChinesePRC,English"));
        QCOMPARE(pairText(w), QStringLiteral("Chinese+English"));

        // After initData() the first language's button is the chosen one.
        w.initData();
        QCOMPARE(w.ocrLang(), QStringLiteral("ChinesePRC"));
    }

    void comboRules()
    {
        IOcrLangWidget w(nullptr);
        // The first box may not take the second's language.
        w.firstBox()->setCurrentText(QStringLiteral("English"));
        // The refused choice must be undone in the box and must not reach the global, or the two
        // would disagree.
        QCOMPARE(w.firstBox()->currentText(), QStringLiteral("Chinese"));
        QCOMPARE(g_ocr_lang1, QStringLiteral("ChinesePRC"));
        w.secondBox()->setCurrentText(QStringLiteral("Chinese"));
        QCOMPARE(w.secondBox()->currentText(), QStringLiteral("English"));
        QCOMPARE(g_ocr_lang2, QStringLiteral("English"));

        // The order matters: once the first box moves to French, Chinese is free and the second
        // box may take it, though it was refused just before.
        w.firstBox()->setCurrentText(QStringLiteral("French"));
        w.secondBox()->setCurrentText(QStringLiteral("Chinese"));
        QCOMPARE(g_ocr_lang1, QStringLiteral("French"));
        QCOMPARE(g_ocr_lang2, QStringLiteral("ChinesePRC"));
        QCOMPARE(w.button(0)->property("lang").toString(), QStringLiteral("French"));
        QCOMPARE(w.button(1)->property("lang").toString(), QStringLiteral("ChinesePRC"));
        QCOMPARE(w.button(2)->property("lang").toString(), QStringLiteral("French,ChinesePRC"));
        QCOMPARE(pairText(w), QStringLiteral("French+Chinese"));
        w.initData();
        // The pair button has to give the new pair and not the one it was built with.
        w.button(2)->click();
        QCOMPARE(w.ocrLang(), QStringLiteral("French,ChinesePRC"));
    }

    // A code that is not in the table leaves the first box on its first entry, English, and the
    // first half of the pair text empty. Building the widget must not overwrite the stored code.
    // Both boxes then show English, a state the combo rules would not let a user choose.
    void unknownCode()
    {
        g_ocr_lang1 = QStringLiteral("Klingon");
        IOcrLangWidget w(nullptr);
        QCOMPARE(w.firstBox()->currentText(), QStringLiteral("English"));
        QCOMPARE(pairText(w), QStringLiteral("+English"));
        QCOMPARE(g_ocr_lang1, QStringLiteral("Klingon"));
    }

    void exclusivity()
    {
        IOcrLangWidget w(nullptr);
        w.initData();
        // French and German from the list: the three upper buttons let go.
        w.button(12)->click();
        // Button 12 is table row 9, French, and button 13 is row 10, German. List rows can be
        // checked together, and ocrLang() joins their codes in that order.
        w.button(13)->click();
        QCOMPARE(w.ocrLang(), QStringLiteral("French,German"));
        QVERIFY(!w.isChecked(0));

        // An upper button clears the list.
        w.button(1)->click();
        QCOMPARE(w.ocrLang(), QStringLiteral("English"));
        // Clicking it again leaves it chosen.
        w.button(1)->click();
        QCOMPARE(w.ocrLang(), QStringLiteral("English"));
        w.button(2)->click();
        QCOMPARE(w.ocrLang(), QStringLiteral("ChinesePRC,English"));

        // Unchecking the last list language leaves nothing checked.
        w.button(3)->click();
        // Button 3 is the English row: the first click takes over from the pair button, the second
        // unchecks it. A list row can be switched off this way, unlike an upper button.
        w.button(3)->click();
        QCOMPARE(w.ocrLang(), QString());
        // Calling it again brings back the default choice from an empty one.
        w.initData();
        QCOMPARE(w.ocrLang(), QStringLiteral("ChinesePRC"));
    }

private:
    // The languages found before the test, first then second; filled by init() and read by
    // cleanup().
    QStringList m_saved;
};

QTEST_MAIN(TestIOcrLangWidget)
#include "tst_iocrlangwidget.moc"
