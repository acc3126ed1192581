#ifndef ICOMMONTEXTELEMENTFRAME_H
#define ICOMMONTEXTELEMENTFRAME_H

#include <QPoint>
#include <QPointer>
#include <QSet>

#include "board/iboard_enum.h"
#include "board/item/itextelementframe.h"

class IBoard;
class IElement;
class ITextElementToolBar;
class IToolButton;
class QMenu;
class QToolButton;

// The scene text frame every board page owns. Besides the handles it shows a menu under a selected
// item (Copy and Delete) and the text format toolbar while a text is edited; both are widgets on
// the board view, placed from the frame's scene geometry for each quarter turn of the board.
class ICommonTextElementFrame : public ITextElementFrame
{
    Q_OBJECT
public:
    // board: the view that shows the page; null for a page without a board view.
    ICommonTextElementFrame(bool flag, IBoard *board, QGraphicsItem *parent = nullptr);
    ~ICommonTextElementFrame() override;

    IBoard *board() const { return m_board; }

    void updateFrame() override;
    using ITextElementFrame::updateFrame;
    void drawFrameExtension(QPainter *) override {}
    void showFrame(bool shown) override;
    QRectF getUnlockAread() const override;
    QSize controlHandlerSize() const override { return m_handleSize; }
    void textItemEndEdit() override;
    void lock(bool update) override;
    void unlock(bool update) override;

    void createCustomMenuWidget();
    void createTextEditorToolbar();
    void updateCustomMenuPos();
    void updateCustomMenuState();
    void updateTextEditorPos();
    bool isTextEditorShown() const { return m_textEditorShown; }
    void hideSecondLevelWidgets() {}
    QToolButton *createButton(const QString &text, const QString &iconFile);
    QPixmap loadPixmapInHighRes(const QString &file);

    QWidget *menuWidget() const { return m_menu; }
    ITextElementToolBar *toolBar() const;
    QPoint menuPosition() const { return m_menuPos; }
    QPoint toolBarPosition() const { return m_toolBarPos; }
    IToolButton *deleteButton() const { return m_deleteButton; }
    IToolButton *lockButton() const { return m_lockButton; }
    IToolButton *copyButton() const { return m_copyButton; }
    ITextFrameButton *unlockHandle() const { return m_unlockButton; }
    QList<ITextFrameButton *> handles() const;

signals:
    void sgItemPropertyChanged(IElement *element);
    void sgModeChanged(IBOARD_ENUM::ModeType mode);
    void sgGotoPage(int page);

public slots:
    void onTransformBeforeChanged();
    void onTransformChanging() {}
    void onTransformAfterChanged(const QSet<QGraphicsItem *> &items);
    void onDelete();
    void onLock();
    void onClone();
    void onMenu();
    void onEnterTextEditor();
    void onLeaveTextEditor();
    void onSelectionChanged(bool selected);
    void onItemPropertyChanged(IElement *a, IElement *b);
    void onEndTextEditState();
    void setCustomMenuVisible(bool visible) { m_menuAllowed = visible; }
    void showCustomMenuWidget();

private:
    // The top of the frame as the board view shows it, handles included.
    int frameTopOnBoard() const;

    QPoint m_menuPos;
    QPointer<QWidget> m_menu;
    QPoint m_toolBarPos;
    QPointer<ITextElementToolBar> m_toolBar;
    bool m_textEditorShown = false;
    IBoard *m_board;
    IToolButton *m_deleteButton = nullptr;
    IToolButton *m_lockButton = nullptr;
    IToolButton *m_copyButton = nullptr;
    QMenu *m_contextMenu = nullptr;
    bool m_menuAllowed = true;
};

#endif // ICOMMONTEXTELEMENTFRAME_H
