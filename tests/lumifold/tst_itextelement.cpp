/*
 * Drives ITextElement through its public calls and reads the results back by another route, such
 * as data(), the cursor's format or getElementProperty(). Texts are built on the stack, except in
 * the focus tests, which put a heap item into FocusScene; the scene then owns it. Those tests must
 * make the text editable before giving it focus, and then take the focus away to end the edit.
 * Slots ending in _data fill the table whose rows the slot of the same name fetches.
 */
#include <QtTest>

#include <QGraphicsScene>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUuid>

#include <limits>

#include "board/item/itextelement.h"

using namespace IBOARD_ENUM;

namespace {

// A scene that takes focus, so that an item's focus events arrive as they do on a shown board.
struct FocusScene
{
    // sendEvent() delivers at once, so the scene is active and focused when the constructor
    // returns. An item reports hasFocus() only while its scene is active, and without a shown view
    // nothing else here would activate it.
    FocusScene()
    {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&scene, &activate);
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(&scene, &in);
    }
    // Focus leaves the item for nothing, as when a pop-up or another widget takes it.
    void focusOut(Qt::FocusReason reason) { scene.setFocusItem(nullptr, reason); }
    QGraphicsScene scene;
};

// The text box checks use 72 / screenDpi() to turn pixels into points, 0.75 at 96 DPI. The primary
// screen exists only while the application object does, so call this from a running test and not
// from a static initialiser.
double screenDpi()
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInchX();
}

} // namespace

class TestITextElement : public QObject
{
    Q_OBJECT
private slots:
    // Id, layer and lock can each be read in two ways: by a getter and under an item data key (0,
    // 1 and 3). Their setters have to keep both in step.
    void identityAndDataKeys()
    {
        ITextElement text;
        QCOMPARE(text.type(), 65547);
        QCOMPARE(text.getLayer(), -8990001.0);
        QCOMPARE(text.data(1).toDouble(), -8990001.0);
        QCOMPARE(text.zValue(), -8990001.0);
        const QString id = text.getId();
        // 32 hex digits and 4 hyphens make 36; the braced form that QUuid writes by default has
        // 38. QUuid parses the bare form too.
        QCOMPARE(id.size(), 36);
        QVERIFY(!id.contains(QLatin1Char('{')));
        QVERIFY(!QUuid(id).isNull());
        QCOMPARE(text.data(0).toString(), id);
        QVERIFY(!text.isLocked());
        text.setLocked(true);
        QCOMPARE(text.data(3), QVariant(true));
        QVERIFY(ITextElement().getId() != id);
        // With several bases, an interface pointer may differ from the object's address. The
        // metacast has to return the adjusted pointer, since callers cast the void pointer
        // straight back to the interface.
        QCOMPARE(static_cast<void *>(text.qt_metacast("IResizableItem")),
                 static_cast<void *>(static_cast<IResizableItem *>(&text)));
    }

    void textWidthHasItsMinimums_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<double>("requested");
        // The request, the font's height and, for an empty text, 20 compete, and the largest wins.
        // At 6 points the font is normally lower than 20, at 40 points it is higher, and a request
        // of 200 beats both.
        QTest::newRow("empty_small_font_raised_to_20") << "" << 6 << 1.0;
        QTest::newRow("empty_large_font_raised_to_font_height") << "" << 40 << 1.0;
        QTest::newRow("empty_wide_request_kept") << "" << 12 << 200.0;
        QTest::newRow("written_small_font_only_font_height") << "x" << 6 << 1.0;
    }

    void textWidthHasItsMinimums()
    {
        QFETCH(QString, content);
        QFETCH(int, pointSize);
        QFETCH(double, requested);
        ITextElement text(content);
        // font() returns a copy, so the new size counts only after setFont(). It is set before the
        // width because the width's lower bound comes from the font.
        QFont f = text.font();
        f.setPointSize(pointSize);
        text.setFont(f);
        text.setTextWidth(requested);
        const double fontHeight = QFontMetricsF(f).height();
        double expected = qMax(requested, fontHeight);
        if (content.isEmpty())
            expected = qMax(expected, 20.0); // the empty hint text is 0 wide
        QCOMPARE(text.textWidth(), expected);
    }

    void focusLossEndsTheEditOnlyWhenAllowed_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("canFocusOut");
        QTest::addColumn<bool>("stillEditing");
        QTest::addColumn<int>("endEdits");
        // A pop-up usually hands focus back when it closes, so the edit goes on although leaving
        // is allowed.
        QTest::newRow("popup_keeps_editing") << int(Qt::PopupFocusReason) << true << true << 0;
        QTest::newRow("focus_out_cleared_keeps_editing_silently") << int(Qt::OtherFocusReason) << false << true << 0;
        QTest::newRow("focus_out_ends_edit") << int(Qt::MouseFocusReason) << true << false << 1;
    }

    void focusLossEndsTheEditOnlyWhenAllowed()
    {
        QFETCH(int, reason);
        QFETCH(bool, canFocusOut);
        QFETCH(bool, stillEditing);
        QFETCH(int, endEdits);
        FocusScene fs;
        auto *text = new ITextElement(QStringLiteral("a few words"));
        fs.scene.addItem(text);
        text->setEditable(true); // only an editing text takes focus, as the frame starts it
        text->setFocus(Qt::OtherFocusReason);
        QVERIFY(text->hasFocus());
        QVERIFY(text->isEditable() && text->isSelected());
        // Selects a word before focus goes, so that the later check shows a selection being
        // cleared and not one that was never there.
        QTextCursor cursor = text->textCursor();
        cursor.select(QTextCursor::WordUnderCursor);
        text->setTextCursor(cursor);
        text->setCanFocusOut(canFocusOut);
        QSignalSpy ended(text, &ITextElement::endEdit);
        fs.focusOut(Qt::FocusReason(reason));
        QCOMPARE(text->isEditable(), stillEditing);
        QCOMPARE(ended.count(), endEdits);
        if (!stillEditing) {
            QVERIFY(!text->textCursor().hasSelection());
            QVERIFY(!text->isSelected());
            // Ending the edit fits the width to the text, but not below the font's height: a text
            // narrower than its font is high gets that height as its width.
            QCOMPARE(text->textWidth(), qMax(text->document()->idealWidth(), QFontMetricsF(text->font()).height()));
        }
    }

    // Walks one cycle: an empty text loses focus and shows the placeholder, then is edited again
    // and must be empty and in the font chosen earlier. typingFont() keeps that font meanwhile, so
    // the 9 points set on the placeholder give way to 22.
    void emptyEditShowsPlaceholderAndRestoresTheTypingFont()
    {
        FocusScene fs;
        auto *text = new ITextElement;
        fs.scene.addItem(text);
        QFont typing(QStringLiteral("DejaVu Serif"), 22);
        text->setFont(typing);
        text->setEditable(true);
        text->setFocus(Qt::OtherFocusReason);
        fs.focusOut(Qt::OtherFocusReason);
        QVERIFY(text->isPlaceholderShown());
        QCOMPARE(text->getElementProperty(ELEMENT_TEXT_PLACEHOLDER), QVariant(true));
        QCOMPARE(text->typingFont(), typing);
        QVERIFY(!text->isEditable());

        text->setFont(QFont(QStringLiteral("DejaVu Sans"), 9)); // what a placeholder might have left
        text->setEditable(true);
        text->setFocus(Qt::OtherFocusReason);
        QVERIFY(!text->isPlaceholderShown());
        QVERIFY(text->isEditable());
        QVERIFY(text->toPlainText().isEmpty());
        QCOMPARE(text->font(), typing);
        QCOMPARE(text->textCursor().position(), 0);
        // Typed characters take the cursor's format, not the item's font, so restoring the font
        // alone would not be enough.
        QCOMPARE(text->textCursor().charFormat().font().family(), typing.family());
        QCOMPARE(text->textCursor().charFormat().font().pointSize(), 22);
    }

    void wholeTextFormatting_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("points");
        // The fraction is cut, not rounded: 8.8 becomes 8, where rounding would give 9.
        QTest::newRow("fraction_dropped") << 8.8 << 8;
        QTest::newRow("half_dropped") << 13.5 << 13;
        QTest::newRow("whole_kept") << 20.0 << 20;
    }

    void wholeTextFormatting()
    {
        QFETCH(double, size);
        QFETCH(int, points);
        ITextElement text(QStringLiteral("abc"));
        text.setFontSize(size);
        QCOMPARE(text.font().pointSize(), points);

        text.setFontFamily(QStringLiteral("DejaVu Serif"));
        QCOMPARE(text.font().family(), QStringLiteral("DejaVu Serif"));
        // On this scale 50 is normal and 75 is bold. The bold, italic and underline calls are
        // toggles, so a second call undoes the first; a caller that wants a fixed state must look
        // at the font first.
        QCOMPARE(text.font().weight(), 50);
        text.setTextBold();
        QCOMPARE(text.font().weight(), 75);
        text.setTextBold();
        QCOMPARE(text.font().weight(), 50);
        text.setTextItalic();
        QVERIFY(text.font().italic());
        text.setTextItalic();
        QVERIFY(!text.font().italic());
        text.setTextUnderline();
        QVERIFY(text.font().underline());
        text.setTextUnderline();
        QVERIFY(!text.font().underline());
    }

    void alignmentTakesLeftRightAndCentreOnly()
    {
        ITextElement text(QStringLiteral("line"));
        // Justify is not accepted and ends as left, which is 1 as a number.
        text.alignText(Qt::AlignJustify);
        QCOMPARE(text.textAlignment(), 1);
        QCOMPARE(text.textCursor().blockFormat().alignment(), Qt::AlignLeft);
        text.alignText(Qt::AlignRight);
        QCOMPARE(text.textAlignment(), 2);
        QCOMPARE(text.textCursor().blockFormat().alignment(), Qt::AlignRight);
        text.alignText(Qt::AlignCenter);
        // Qt::AlignCenter is the horizontal flag 4 plus the vertical flag 128, so comparing this
        // value with Qt::AlignHCenter would fail.
        QCOMPARE(text.textAlignment(), 132);
    }

    void selectionFormattingNeedsASelection()
    {
        ITextElement text(QStringLiteral("bold words"));
        text.setSelectedTextBold(); // no selection: nothing
        text.setBackgroundColor(Qt::yellow);
        QCOMPARE(text.getBackgroundColor(), QColor(255, 255, 255, 0));
        QTextCursor cursor = text.textCursor();
        // Anchor 0 and position 4 select characters 0 to 3, the word "bold". The cursor is a copy,
        // so setTextCursor() has to hand it back.
        cursor.setPosition(0);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        text.setTextCursor(cursor);
        text.setSelectedTextBold();
        text.setSelectedTextColor(Qt::red);
        QTextCursor probe(text.document());
        // charFormat() describes the character before the position: 2 looks at the "o" of "bold",
        // 7 at the "o" of "words" outside the selection. The normal weight there also shows that
        // the earlier call without a selection changed nothing.
        probe.setPosition(2);
        QCOMPARE(probe.charFormat().fontWeight(), 75);
        QCOMPARE(probe.charFormat().foreground().color(), QColor(Qt::red));
        probe.setPosition(7);
        QCOMPARE(probe.charFormat().fontWeight(), 50);
        QCOMPARE(text.getSelectedTextColor(), QColor(Qt::red));
    }

    void resizeScalesTheTextWidth_data()
    {
        QTest::addColumn<double>("textWidth");
        QTest::addColumn<double>("factor");
        QTest::newRow("same_width_unchanged") << 100.0 << 1.0;
        QTest::newRow("twice_the_width_doubles") << 100.0 << 2.0;
        QTest::newRow("unset_width_grows_from_the_layout") << -1.0 << 2.0;
    }

    void resizeScalesTheTextWidth()
    {
        QFETCH(double, textWidth);
        QFETCH(double, factor);
        ITextElement text(QStringLiteral("some words to lay out"));
        if (textWidth > 0)
            text.setTextWidth(textWidth);
        // Read from size(), because in the row with -1 no text width is set and the layout alone
        // decides. From 100 with factor 2 the request is 200.
        const double before = text.size().width();
        text.resize(QSizeF(before * factor, 10));
        QCOMPARE(text.textWidth(), before * factor);
        QCOMPARE(text.size().width(), before * factor);
    }

    void deepCopyTakesPlainTextAndPlacement()
    {
        ITextElement text;
        text.setHtml(QStringLiteral("<b>bold</b> and plain"));
        text.setTextWidth(150);
        text.setPos(40, 60);
        text.setTransform(QTransform().rotate(30));
        text.setLocked(true);
        // This is 0.01 above the default layer, so an equal layer in the copy must have been
        // copied and cannot be a new element's default.
        text.setLayer(-8990000.99);
        QTextCursor cursor(text.document());
        cursor.select(QTextCursor::Document);
        text.setTextCursor(cursor);
        text.setBackgroundColor(Qt::yellow);

        IElement *copy = text.deepCopy();
        auto *other = dynamic_cast<ITextElement *>(copy);
        QVERIFY(other);
        QVERIFY(other->getId() != text.getId());
        QCOMPARE(other->toPlainText(), text.toPlainText());
        QTextCursor probe(other->document());
        // Looks at the "o" of "bold", which is bold in the source; weight 50 shows that only the
        // plain characters came over.
        probe.setPosition(2);
        QCOMPARE(probe.charFormat().fontWeight(), 50);
        QCOMPARE(other->getBackgroundColor(), QColor(255, 255, 255, 0));
        QCOMPARE(other->getLayer(), text.getLayer());
        QVERIFY(other->isLocked());
        QCOMPARE(other->pos(), text.pos());
        QCOMPARE(other->transform(), text.transform());
        QCOMPARE(other->textWidth(), 150.0);
        // With neither scene nor parent, the copy belongs to the caller, who must delete it.
        QVERIFY(!other->scene() && !other->parentItem());
        delete other;
    }

    void propertiesRead()
    {
        ITextElement text(QStringLiteral("hello"));
        text.setPos(12.5, 30);
        text.setTextWidth(144);
        text.setTextHeight(60);
        text.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, 75, true));
        text.setTransform(QTransform(2, 0, 0, 3, 0, 0));
        text.setActionLinkType(ACTION_NONE, QStringLiteral("link"));
        QCOMPARE(text.getElementProperty(ELEMENT_TYPE), QVariant(65547));
        QCOMPARE(text.getElementProperty(ELEMENT_ID), QVariant(text.getId()));
        QCOMPARE(text.getElementProperty(ELEMENT_LOCKED), QVariant(false));
        QCOMPARE(text.getElementProperty(ELEMENT_LAYER), QVariant(-8990001.0));
        // The order is m11, m12, m21, m22, dx, dy, so the scales 2 and 3 stand first and fourth.
        QCOMPARE(text.getElementProperty(ELEMENT_MATRIX).toString(), QStringLiteral("matrix(2, 0, 0, 3, 0, 0)"));
        QCOMPARE(text.getElementProperty(ELEMENT_POS_X), QVariant(12.5));
        QCOMPARE(text.getElementProperty(ELEMENT_POS_Y), QVariant(30.0));
        QCOMPARE(text.getElementProperty(ELEMENT_TEXT_HTML), QVariant(text.toHtml()));
        QCOMPARE(text.getElementProperty(ELEMENT_TEXT_PLACEHOLDER), QVariant(false));
        QCOMPARE(text.getElementProperty(ELEMENT_TEXT_FONT).toString(), QStringLiteral("DejaVu Sans,14,75,1"));
        const double k = 72 / screenDpi();
        const QStringList box = text.getElementProperty(ELEMENT_TEXT_BOX).toString().split(QLatin1Char(','));
        QCOMPARE(box.size(), 4);
        // The parts are width in points, height, then scaled width and scaled height in points. At
        // 96 DPI k is 0.75: 144 gives 108, the height stays 60 without conversion, 144 * 2 gives
        // 216 and 60 * 3 gives 135.
        QCOMPARE(box.at(0).toDouble(), 144 * k);
        QCOMPARE(box.at(1).toDouble(), 60.0);
        QCOMPARE(box.at(2).toDouble(), 288 * k);
        QCOMPARE(box.at(3).toDouble(), 180 * k);
        QCOMPARE(text.getElementProperty(ELEMENT_SOUND_FILE), QVariant(QString()));
        QCOMPARE(text.getElementProperty(ELEMENT_ACTION_TYPE), QVariant(0));
        QCOMPARE(text.getElementProperty(ELEMENT_ACTION_VALUE), QVariant(QStringLiteral("link")));
        QVERIFY(!text.getElementProperty(ELEMENT_INK_COLOR).isValid());
    }

    void propertiesWrittenBack_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("matrix") << int(ELEMENT_MATRIX);
        QTest::newRow("geometry") << int(ELEMENT_TEXT_BOX);
        QTest::newRow("font") << int(ELEMENT_TEXT_FONT);
        QTest::newRow("x") << int(ELEMENT_POS_X);
        QTest::newRow("layer") << int(ELEMENT_LAYER);
    }

    // What is read and written back leaves the element as it was, with and without a set width.
    void propertiesWrittenBack()
    {
        QFETCH(int, key);
        // An unset width must come back as unset. Writing back a number taken from the layout
        // would fix the width, and the element would stop following its text.
        for (const bool widthSet : {true, false}) {
            ITextElement text(QStringLiteral("written back"));
            text.setPos(80, 40);
            if (widthSet) {
                text.setTextWidth(133);
                text.setTextHeight(57);
            }
            // Rotation with scale gives a matrix without round entries. It travels as text, which
            // must carry enough digits for the scene rectangle to compare equal.
            text.setTransform(QTransform().rotate(20).scale(1.5, 1.5));
            const QRectF before = text.sceneBoundingRect();
            const double width = text.textWidth(), height = text.textHeight();
            const QFont font = text.font();
            const auto k = ElementStype(key);
            text.setElementProperty(k, text.getElementProperty(k));
            QCOMPARE(text.sceneBoundingRect(), before);
            QCOMPARE(text.textWidth(), width);
            QCOMPARE(text.textHeight(), height);
            QCOMPARE(text.font(), font);
        }
    }

    void badPropertyTextsAreIgnored_data()
    {
        const QString nan = QString::number(std::numeric_limits<double>::quiet_NaN());
        const QString inf = QString::number(std::numeric_limits<double>::infinity());
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("font_three_parts") << int(ELEMENT_TEXT_FONT) << QVariant(QStringLiteral("DejaVu Serif,30,75"));
        QTest::newRow("font_infinite_size") << int(ELEMENT_TEXT_FONT) << QVariant(QStringLiteral("DejaVu Serif,") + inf + QStringLiteral(",75,0"));
        QTest::newRow("geometry_two_parts") << int(ELEMENT_TEXT_BOX) << QVariant(QStringLiteral("300,80"));
        QTest::newRow("geometry_nan_width") << int(ELEMENT_TEXT_BOX) << QVariant(nan + QStringLiteral(",-1,1,1"));
        QTest::newRow("matrix_infinite") << int(ELEMENT_MATRIX) << QVariant(QStringLiteral("matrix(1, 0, 0, 1, ") + inf + QStringLiteral(", 0)"));
        QTest::newRow("x_nan") << int(ELEMENT_POS_X) << QVariant(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("y_infinite") << int(ELEMENT_POS_Y) << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("layer_nan") << int(ELEMENT_LAYER) << QVariant(std::numeric_limits<double>::quiet_NaN());
    }

    void badPropertyTextsAreIgnored()
    {
        QFETCH(int, key);
        QFETCH(QVariant, value);
        ITextElement text(QStringLiteral("stays"));
        text.setPos(50, 50);
        text.setTextWidth(120);
        text.setTransform(QTransform().scale(2, 2));
        const QRectF before = text.sceneBoundingRect();
        const QFont font = text.font();
        text.setElementProperty(ElementStype(key), value);
        // All these values are compared for each key, since a bad text for one property must not
        // disturb another.
        QCOMPARE(text.sceneBoundingRect(), before);
        QCOMPARE(text.textWidth(), 120.0);
        QCOMPARE(text.font(), font);
        QCOMPARE(text.zValue(), -8990001.0);
    }

    void textHeightWithoutTextWidthKeepsTheLayoutWidth()
    {
        ITextElement text(QStringLiteral("no width set"));
        const double laidOut = text.boundingRect().width();
        // The height replaces only the laid-out height; the width still comes from the layout.
        // Setting 150 later replaces the width and leaves the 80.
        text.setTextHeight(80);
        QCOMPARE(text.boundingRect(), QRectF(0, 0, laidOut, 80));
        text.setTextWidth(150);
        QCOMPARE(text.boundingRect(), QRectF(0, 0, 150, 80));
    }

    void matrixPropertyLeavesOutTheInitialScale()
    {
        ITextElement text(QStringLiteral("scaled"));
        text.setPos(30, 40);
        // The initial scale goes into the item's transform but is left out of the matrix property,
        // which therefore reads as identity. The scene matrix drops it on the item's side, so the
        // offsets stay 30 and 40; dropped on the other side, they would shrink to 15 and 10.
        QCOMPARE(text.setInitialScale(2, 4), 0.5);
        QCOMPARE(text.transform(), QTransform::fromScale(2, 4));
        QCOMPARE(text.getElementProperty(ELEMENT_MATRIX).toString(), QStringLiteral("matrix(1, 0, 0, 1, 0, 0)"));
        // The scene matrix without the initial scale keeps the position.
        QCOMPARE(text.getCurrentMatrix(), QMatrix(1, 0, 0, 1, 30, 40));
    }

    void propertiesWritten()
    {
        ITextElement text(QStringLiteral("t"));
        text.setTransform(QTransform().scale(2, 2));
        // Two numbers instead of six reset the transform to identity, whereas a full matrix with
        // an infinite entry leaves it as it was.
        text.setElementProperty(ELEMENT_MATRIX, QStringLiteral("matrix(3, 0)"));
        QVERIFY(text.transform().isIdentity());
        text.setElementProperty(ELEMENT_MATRIX, QStringLiteral("matrix(1, 0, 0, 2, 5, 6)"));
        QCOMPARE(text.transform(), QTransform(1, 0, 0, 2, 5, 6));
        text.setTransform(QTransform());
        text.setElementProperty(ELEMENT_POS_X, 70.0);
        text.setElementProperty(ELEMENT_POS_Y, 90.0);
        QCOMPARE(text.pos(), QPointF(70, 90));
        text.setElementProperty(ELEMENT_TEXT_FONT, QStringLiteral("DejaVu Serif,30,75,1"));
        QCOMPARE(text.font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(text.font().pointSize(), 30);
        QVERIFY(text.font().bold() && text.font().italic());
        // Writing the font property sets the typing font too, so a later edit starts from it.
        QCOMPARE(text.typingFont(), text.font());
        // 72 points are one inch, so the width in pixels equals the DPI, 96 on a 96 DPI screen.
        // The -1 leaves the height unset.
        text.setElementProperty(ELEMENT_TEXT_BOX, QStringLiteral("72,-1,0,0"));
        QCOMPARE(text.textWidth(), screenDpi());
        QCOMPARE(text.textHeight(), -1.0);
        text.setElementProperty(ELEMENT_LAYER, 5.5);
        QCOMPARE(text.getLayer(), 5.5);
        QCOMPARE(text.zValue(), 5.5);
        text.setElementProperty(ELEMENT_ID, QStringLiteral("given"));
        QCOMPARE(text.data(0).toString(), QStringLiteral("given"));
        text.setElementProperty(ELEMENT_LOCKED, true);
        QCOMPARE(text.data(3), QVariant(true));
        text.setElementProperty(ELEMENT_TYPE, 3);
        QCOMPARE(text.getElementProperty(ELEMENT_TYPE), QVariant(65547));
    }
};

// Creates the application object first, which fonts, screens and graphics items need. The moc
// include follows because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestITextElement)
#include "tst_itextelement.moc"
