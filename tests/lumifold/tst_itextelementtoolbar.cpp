/*
 * Checks the toolbar that serves the text under edit: what its lists hold, how a choice reaches
 * the text's font or colour, and how using the toolbar keeps the edit going. The list contents are
 * tested on a toolbar without a text; the other tests build an EditBoard, whose frame supplies the
 * toolbar. Much of it turns on the text's canFocusOut flag. The toolbar clears it while the
 * palette is open or the pointer is in a list, so that focus can leave the text without ending the
 * edit, and sets it again afterwards.
 */
#include <QtTest>

#include <QComboBox>
#include <QFontDatabase>
#include <QRawFont>

#include "board/iboard.h"
#include "board/islide.h"
#include "board/item/icommontextelementframe.h"
#include "board/item/itextelement.h"
#include "board/item/itextelementtoolbar.h"
#include "customui/icolorpalette.h"
#include "customui/itoolbutton.h"

using namespace IBOARD_ENUM;

namespace {

// A board with one text element being edited and the frame's toolbar beside it.
struct EditBoard
{
    // The frame here is the one the board already has, and the toolbar is taken from it after the
    // edit has begun.
    EditBoard() : board(SCENE_DISPLAY_VISUALIZER)
    {
        board.resize(1200, 900);
        slide = new ISlide(&board);
        board.insert(slide, true);
        board.show();
        QApplication::setActiveWindow(&board);
        if (!QTest::qWaitForWindowExposed(&board))
            qWarning("board not shown");
        frame = dynamic_cast<ICommonTextElementFrame *>(board.sceneElementFrame());
        text = new ITextElement(QStringLiteral("Hello 你好"));
        text->setPos(200, 200);
        slide->add(text);
        frame->setSelect({text}, true);
        // Focus may move about while the edit starts and the toolbar appears. The flag keeps that
        // from ending the edit and is put back straight after, so the tests begin with it set.
        text->setCanFocusOut(false);
        frame->textItemBeginEdit();
        text->setCanFocusOut(true);
        bar = frame->toolBar();
    }

    IBoard board;
    ISlide *slide = nullptr;
    ICommonTextElementFrame *frame = nullptr;
    ITextElement *text = nullptr;
    ITextElementToolBar *bar = nullptr;
};

} // namespace

class TestITextElementToolBar : public QObject
{
    Q_OBJECT
private slots:
    void lists()
    {
        // Built with null arguments: the lists have to be filled without any text to work on.
        ITextElementToolBar bar(nullptr, nullptr, nullptr);
        QComboBox *sizes = bar.fontSizeList();
        QCOMPARE(sizes->count(), 52);
        QCOMPARE(sizes->currentText(), QStringLiteral("36"));
        // Sizes run from large to small, so a smaller size has the higher index, and 62 comes
        // directly after 72.
        QCOMPARE(sizes->itemText(0), QStringLiteral("144"));
        QCOMPARE(sizes->itemText(sizes->count() - 1), QStringLiteral("3"));
        QCOMPARE(sizes->findText("62"), sizes->findText("72") + 1);
        QCOMPARE(sizes->findText("8.8"), sizes->findText("9") + 1);
        // findText gives -1 for a missing entry. These two are near neighbours of sizes that the
        // list does have.
        QCOMPARE(sizes->findText("64"), -1);
        QCOMPARE(sizes->findText("8.5"), -1);
        QVERIFY(bar.fontFamilyList()->count() > 0);
        QCOMPARE(bar.fontFamilyList()->count(), QFontDatabase().families().size());
        // The default family is an installed one that draws both scripts by itself.
        const QString family = ITextElement::defaultFontFamily();
        QCOMPARE(bar.fontFamilyList()->currentText(), family);
        // A raw font is a single font without Qt's fallback to others, so it shows whether the
        // family itself has both a Latin letter and a Chinese character.
        const QRawFont drawn = QRawFont::fromFont(QFont(family));
        QVERIFY2(drawn.supportsCharacter(QChar('A')) && drawn.supportsCharacter(QChar(0x4E2D)), qPrintable(family));
        QVERIFY(bar.windowFlags() & Qt::WindowStaysOnTopHint);
    }

    // The fraction is cut off and not rounded: 13.5 gives 13, and 8.8 gives 8 where rounding would
    // give 9.
    void sizesApplyAsWholePoints_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("points");
        QTest::newRow("13.5") << "13.5" << 13;
        QTest::newRow("8.8") << "8.8" << 8;
        QTest::newRow("62") << "62" << 62;
    }

    void sizesApplyAsWholePoints()
    {
        QFETCH(QString, entry);
        QFETCH(int, points);
        EditBoard b;
        QVERIFY(b.bar->isVisible());
        b.bar->fontSizeList()->setCurrentText(entry);
        QCOMPARE(b.text->font().pointSize(), points);
        QVERIFY(b.text->isEditable());
    }

    // When the toolbar moves to a text whose size is not in the list, the list keeps its old
    // entry. It must not push that entry onto the new text, which stays at 23.
    void sizeOutsideListLeavesBoth()
    {
        EditBoard b;
        const QString shown = b.bar->fontSizeList()->currentText();
        auto *other = new ITextElement(QStringLiteral("x"));
        other->setFontSize(23);
        b.slide->add(other);
        b.bar->setDelegate(other);
        QCOMPARE(b.bar->fontSizeList()->currentText(), shown);
        QCOMPARE(other->font().pointSize(), 23);
    }

    void paletteOpensClosesAndRecolours()
    {
        EditBoard b;
        IToolButton *colour = b.bar->button("color");
        IColorPalette *palette = b.bar->colorPalette();
        colour->click();
        QVERIFY(palette->isVisible());
        // An open palette has to hold the edit, as a click in it would take the focus from the
        // text.
        QVERIFY(!b.text->canFocusOut());
        // The button and the palette have different parents, so the button's middle goes through
        // global coordinates into the board's. One pixel is allowed because the centre of a QRect
        // is rounded to whole pixels.
        const QPoint centreUnder = b.board.mapFromGlobal(colour->mapToGlobal(QPoint(colour->width() / 2, 0)));
        QVERIFY(qAbs(palette->geometry().center().x() - centreUnder.x()) <= 1);
        QVERIFY(palette->y() > b.board.mapFromGlobal(colour->mapToGlobal(QPoint(0, colour->height()))).y());
        colour->click();
        QVERIFY(!palette->isVisible());
        QVERIFY(b.text->canFocusOut());

        colour->click();
        palette->setFocus(); // focus moving into the palette does not end the edit
        QVERIFY(b.text->isEditable());
        b.text->setSelected(true);
        // Emitted by hand in place of a click on a colour. The first colour is the one the text
        // must take, and the choice also closes the palette.
        emit palette->sgChangeColor(QColor(0, 128, 0), QColor(Qt::black));
        QVERIFY(!palette->isVisible());
        QCOMPARE(b.text->defaultTextColor(), QColor(0, 128, 0));
        QVERIFY(b.text->isEditable());
    }

    void listsKeepTheEdit()
    {
        EditBoard b;
        QEvent enter(QEvent::Enter);
        // The filter is called directly, with no real pointer needed. Its true result means that
        // the event is used up and does not go on to the list.
        QVERIFY(b.bar->eventFilter(b.bar->fontFamilyList(), &enter));
        QVERIFY(!b.text->canFocusOut());
        b.bar->fontFamilyList()->setFocus();
        QVERIFY(b.text->isEditable());
        QEvent leave(QEvent::Leave);
        QVERIFY(b.bar->eventFilter(b.bar->fontFamilyList(), &leave));
        QVERIFY(b.text->canFocusOut());
        QVERIFY(b.text->isEditable());
    }

    // Bold is clicked twice to show that the second click restores the exact weight; italic and
    // underline are clicked once each.
    void styleToggles()
    {
        EditBoard b;
        const int weight = b.text->font().weight();
        b.bar->button("bold")->click();
        QVERIFY(b.text->font().weight() != weight);
        b.bar->button("bold")->click();
        QCOMPARE(b.text->font().weight(), weight);
        const bool italic = b.text->font().italic();
        b.bar->button("italic")->click();
        QCOMPARE(b.text->font().italic(), !italic);
        const bool underline = b.text->font().underline();
        b.bar->button("underline")->click();
        QCOMPARE(b.text->font().underline(), !underline);
    }

    void emptyFamilyChangesNothing()
    {
        EditBoard b;
        const QString family = b.text->font().family();
        // An empty name must not reach the font. The named family after it shows that the same
        // slot does work when it is given one.
        b.bar->onChangeFontFamily(QString());
        QCOMPARE(b.text->font().family(), family);
        const QString other = QFontDatabase().families().last();
        b.bar->onChangeFontFamily(other);
        QCOMPARE(b.text->font().family(), other);
    }
};

QTEST_MAIN(TestITextElementToolBar)
#include "tst_itextelementtoolbar.moc"
