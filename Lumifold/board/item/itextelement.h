#ifndef ITEXTELEMENT_H
#define ITEXTELEMENT_H

#include <QColor>
#include <QFont>
#include <QMatrix>

#include "board/item/iabstractgraphicselement.h"
#include "board/item/iresizableitem.h"

// The board's rich-text element. Its id, layer and lock live under item data keys 0, 1 and 3,
// and its layer is also its z value; it starts on the text layer, above the path elements.
// Editing ends when it loses focus, unless can-focus-out is cleared around a focus move that
// must keep the edit going (a tool or frame taking focus for a moment).
class QTextCharFormat;
class QTextCursor;

class ITextElement : public IAbstractGraphicsTextElement, public IResizableItem
{
    Q_OBJECT
    Q_INTERFACES(IResizableItem)
public:
    explicit ITextElement(QGraphicsItem *parent = nullptr);
    explicit ITextElement(const QString &text, QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return IBOARD_ENUM::ITEM_RICH_TEXT; }

    void copyItemParameters(IElement *target) const override;
    void setId(const QString &id) override;
    QString getId() const override;
    void setLayer(double layer) override;
    double getLayer() const override;
    void setLocked(bool locked) override;
    bool isLocked() const override;
    QVariant getElementProperty(IBOARD_ENUM::ElementStype key) override;
    void setElementProperty(IBOARD_ENUM::ElementStype key, QVariant value) override;
    // Ends editing: selection cleared, an empty text shows the placeholder, the text laid out to
    // its ideal width, interaction off, item deselected.
    virtual void finishEdit();
    using IResizableItem::resize;
    // Scales the text width by width / the scene width; the height follows the layout.
    void resize(double width, double height) override;
    IElement *deepCopy() const override;
    // The scene bounding rectangle's size.
    QSizeF size() const override;

    // On: the interaction of a text editor; off: none.
    void setEditable(bool editable);
    bool isEditable() const;
    void setCanFocusOut(bool canFocusOut) { m_canFocusOut = canFocusOut; }
    bool canFocusOut() const { return m_canFocusOut; }

    // The family a new text starts in: "Arial" when installed, otherwise the first family
    // fontconfig falls back to for it that draws both Latin and Chinese.
    static QString defaultFontFamily();
    void setFontFamily(const QString &family);
    // Whole points: the fraction is dropped.
    void setFontSize(double size);
    void setTextBold();
    void setTextItalic();
    void setTextUnderline();
    // At least the font height, and for an empty text at least the hint's width + 20.
    void setTextWidth(double width);
    void setTextHeight(double height);
    double textHeight() const { return m_textHeight; }

    void setSelectedTextFontFamily(const QString &family);
    void setSelectedTextFontSize(double size);
    void setSelectedTextBold();
    void unsetSelectedTextBold();
    void setSelectedTextItalic();
    void unsetSelectedTextItalic();
    void setSelectedTextUnderline();
    void unsetSelectedTextUnderline();
    void setSelectedTextColor(const QColor &color);
    QColor getSelectedTextColor() const { return m_textColor; }
    void setBackgroundColor(const QColor &color);
    QColor getBackgroundColor() const { return m_backgroundColor; }
    void setRightToLeftLayout();
    // Left, right and centre only; other values are ignored.
    void alignText(Qt::Alignment alignment);
    int textAlignment() const { return m_alignment; }

    void resizeFit(double width, double height);
    double setInitialScale(double sx, double sy);
    // The scene matrix without the initial scale.
    QMatrix getCurrentMatrix() const;

    bool isPlaceholderShown() const { return m_placeholderShown; }
    QFont typingFont() const { return m_typingFont; }

signals:
    void endEdit();
    void cursorPositionChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void initialize();
    void focusAndRestoreCursor(QTextCursor &cursor);
    void mergeSelectedFormat(const QTextCharFormat &format);
    // The item's own matrix without the initial scale.
    QMatrix ownMatrix() const;

    QString m_placeholderHtml;
    QString m_hintText;
    bool m_placeholderShown = false;
    double m_textHeight = -1.0;
    QFont m_typingFont;
    bool m_canFocusOut = true;
    QColor m_backgroundColor = QColor(255, 255, 255, 0);
    QColor m_textColor = Qt::black;
    int m_alignment = Qt::AlignLeft;
    QMatrix m_initialScale;
    double m_inverseInitialScale = 1.0;
};

#endif // ITEXTELEMENT_H
