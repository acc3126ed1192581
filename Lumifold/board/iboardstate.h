#ifndef IBOARDSTATE_H
#define IBOARDSTATE_H

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include "board/ideviceeventargs.h"

class ITextElement;

// The tool settings of one board: ink, figure colours and thickness, eraser size, the text
// element being edited and whether a pointer is drawing. Modes reach it through their board.
class IBoardState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int inkOpacity READ inkOpacity WRITE setInkOpacity)
    Q_PROPERTY(QColor inkColor READ inkColor WRITE setInkColor)
    Q_PROPERTY(double inkThickness READ inkThickness WRITE setInkThickness)
    Q_PROPERTY(QColor figureForeground READ figureForeground WRITE setFigureForegroundColor)
    Q_PROPERTY(QColor figureBackground READ figureBackground WRITE setFigureBackgroundColor)
    Q_PROPERTY(int figureThickness READ figureThickness WRITE setFigureThickness)
    Q_PROPERTY(QSizeF pointEraserSize READ pointEraserSize WRITE setPointEraserSize)
public:
    // Which setting a change notice reports, and the value type it carries.
    enum NotifyStatePropertyType {
        InkOpacity = 0,       // int 0..255
        InkColor = 1,         // QColor
        InkThickness = 2,     // double
        InkImage = 3,         // QString path
        FigureForeground = 4, // QColor
        FigureBackground = 5, // QColor
        FigureThickness = 6,  // int
        PointEraserSize = 7   // QSizeF
    };
    Q_ENUM(NotifyStatePropertyType)

    explicit IBoardState(QObject *parent = nullptr);

    int inkOpacity() const { return m_inkOpacity; }
    QColor inkColor() const { return m_inkColor; }
    double inkThickness() const { return m_inkThickness; }
    QString inkImagePath() const { return m_inkImagePath; }
    QString inkImageId() const { return m_inkImageId; }
    QPixmap inkImage() const { return m_inkImage; }
    QColor figureForeground() const { return m_figureForeground; }
    QColor figureBackground() const { return m_figureBackground; }
    int figureThickness() const { return m_figureThickness; }
    QSizeF pointEraserSize() const { return m_pointEraserSize; }
    bool isTouchingBoard() const { return m_touchingBoard; }
    const IDeviceEventArgs &deviceEventArgs() const { return m_deviceEventArgs; }
    ITextElement *textElement() const { return m_textElement; }

    // The ink setters notify only on a real change; the figure setters notify every time.
    void setInkOpacity(int opacity);
    void setInkColor(const QColor &color);
    void setInkThickness(int thickness);
    void setInkImage(const QString &path, QString id);
    void setFigureForegroundColor(const QColor &color);
    void setFigureBackgroundColor(const QColor &color);
    void setFigureThickness(int thickness);
    void setPointEraserSize(QSizeF size);
    void setTextElement(ITextElement *element) { m_textElement = element; }
    void setTouchingBoard(bool touching) { m_touchingBoard = touching; }
    // Keeps a copy of the record; a null record is ignored.
    void setDeviceEventArgs(IDeviceEventArgs *args);

signals:
    void notifyStateChanged(IBoardState::NotifyStatePropertyType type, QVariant value);

private:
    int m_inkOpacity = 255;
    double m_inkThickness = 10.0;
    int m_figureThickness = 0;
    QColor m_inkColor = Qt::black;
    QColor m_figureForeground;
    QColor m_figureBackground;
    QString m_inkImagePath;
    QString m_inkImageId;
    QPixmap m_inkImage;
    QSizeF m_pointEraserSize = QSizeF(-1, -1);
    bool m_touchingBoard = false;
    IDeviceEventArgs m_deviceEventArgs;
    ITextElement *m_textElement = nullptr;
};

#endif // IBOARDSTATE_H
