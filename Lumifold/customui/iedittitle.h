#ifndef IEDITTITLE_H
#define IEDITTITLE_H

#include <QVariant>
#include <QWidget>

class IApplication;
class IIToolButton;
class QLabel;

// The title bar of the main window: logo, the three page buttons and the settings, minimise,
// full-screen, maximise and close buttons. Dragging it moves the main window; a double click
// maximises it again.
class IEditTitle : public QWidget
{
    Q_OBJECT
public:
    enum ButtonId {
        BUTTON_SETTING = 1,
        BUTTON_MINIMIZE = 2,
        BUTTON_FULLSCREEN = 3,
        BUTTON_MAXIMIZE = 4,
        BUTTON_CLOSE = 5,
        BUTTON_SCANNER = 6,
        BUTTON_DOCUMENT = 7,
        BUTTON_VISUALIZER = 8
    };

    IEditTitle(IApplication *app, QWidget *parent = nullptr);

    // The three page buttons.
    void setButtonEnable(const bool &enable);
    // Checks the page button of token 0, 1 or 2 without a click.
    void switchPage(int token);
    // Hides (true) or shows the page buttons, the settings and the close button.
    void switchTwainMode(const bool &twain);

    // The button with the identifier, or null.
    QWidget *button(int id) const;
    bool isDragging() const { return m_dragging; }

    // Whether a press at pos starts a drag: not in the 8-pixel bands along the left, top and right.
    static bool isInDragArea(const QPoint &pos, const QSize &size);
    // Where a window dragged out of full size goes: the available area less 300 pixels left and
    // right and 100 at the top and bottom.
    static QRect restoredGeometry(const QRect &available);

signals:
    void sgMove();

protected:
    virtual void CreateUI();
    virtual IIToolButton *CreateButton(QVariant flag, const QString &text, const QString &normalImage,
                                       const QString &hoverImage, const QString &pressedImage);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void onButtonClick(bool checked, QVariant flag);
    QWidget *mainWindow() const;

    int m_pressX = 0;
    int m_pressY = 0;
    bool m_dragging = false;
    IApplication *m_app = nullptr;
    QLabel *m_logo = nullptr;
    QWidget *m_settingButton = nullptr;
    QWidget *m_minButton = nullptr;
    QWidget *m_fullButton = nullptr;
    QWidget *m_maxButton = nullptr;
    QWidget *m_closeButton = nullptr;
    IIToolButton *m_scannerButton = nullptr;
    IIToolButton *m_documentButton = nullptr;
    IIToolButton *m_visualizerButton = nullptr;
};

#endif // IEDITTITLE_H
