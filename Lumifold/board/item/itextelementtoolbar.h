#ifndef ITEXTELEMENTTOOLBAR_H
#define ITEXTELEMENTTOOLBAR_H

#include "customui/ibasewidget.h"

class IBoard;
class IColorPalette;
class ITextElement;
class ITextElementFrame;
class IToolButton;
class QComboBox;
class QGraphicsItem;

// The floating panel beside a text element being edited: font family and size lists, text colour,
// bold, italic and underline. Every control acts on the whole text of the element.
class ITextElementToolBar : public IBaseWidget
{
    Q_OBJECT
public:
    ITextElementToolBar(QGraphicsItem *delegate, ITextElementFrame *frame, IBoard *board, QWidget *parent = nullptr);

    virtual void setFrameVisible(const bool &visible);
    virtual void setDelegate(QGraphicsItem *item);
    virtual void setColorPaletteVisible(const bool &visible);
    virtual void CreateUI();

    QComboBox *fontFamilyList() const { return m_familyList; }
    QComboBox *fontSizeList() const { return m_sizeList; }
    IColorPalette *colorPalette() const { return m_palette; }
    IToolButton *button(const QString &id) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void onTextColor();
    void onTextBold();
    void onTextItalic();
    void onTextUnderline();
    void onChangeFontSize(const QString &text);
    void onChangeFontFamily(const QString &text);

private:
    ITextElement *textElement() const;
    void onPaletteColor(const QColor &color);

    IBoard *m_board;
    QGraphicsItem *m_delegate;
    ITextElementFrame *m_frame;
    QComboBox *m_familyList = nullptr;
    QComboBox *m_sizeList = nullptr;
    IColorPalette *m_palette = nullptr;
    QList<IToolButton *> m_buttons;
    bool m_followingDelegate = false; // the lists are being set from a new delegate
};

#endif // ITEXTELEMENTTOOLBAR_H
