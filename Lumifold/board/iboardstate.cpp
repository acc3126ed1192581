/*
 * Stores the board's tool settings and announces changes through one signal that carries the
 * setting's kind and its value in a QVariant. Each notifying setter stores first and emits
 * afterwards, so a receiver that reads the object back finds the new value.
 */
#include "board/iboardstate.h"

IBoardState::IBoardState(QObject *parent) : QObject(parent)
{
    // Registration lets queued connections carry the enum argument.
    qRegisterMetaType<IBoardState::NotifyStatePropertyType>("IBoardState::NotifyStatePropertyType");
}

void IBoardState::setInkOpacity(int opacity)
{
    if (opacity == m_inkOpacity)
        return;
    m_inkOpacity = opacity;
    emit notifyStateChanged(InkOpacity, opacity);
}

void IBoardState::setInkColor(const QColor &color)
{
    if (color == m_inkColor)
        return;
    m_inkColor = color;
    emit notifyStateChanged(InkColor, color);
}

void IBoardState::setInkThickness(int thickness)
{
    // Widened to double, so the notice carries the type promised for InkThickness.
    const double value = thickness;
    if (value == m_inkThickness)
        return;
    m_inkThickness = value;
    emit notifyStateChanged(InkThickness, value);
}

void IBoardState::setInkImage(const QString &path, QString id)
{
    // The path alone decides whether anything changes; the id is stored only together with a new
    // path.
    if (path == m_inkImagePath)
        return;
    m_inkImagePath = path;
    m_inkImageId = id;
    // A picture that cannot be loaded leaves a null pixmap, and the notice is still sent.
    m_inkImage = QPixmap(path);
    emit notifyStateChanged(InkImage, path);
}

void IBoardState::setFigureForegroundColor(const QColor &color)
{
    m_figureForeground = color;
    emit notifyStateChanged(FigureForeground, color);
}

void IBoardState::setFigureBackgroundColor(const QColor &color)
{
    m_figureBackground = color;
    emit notifyStateChanged(FigureBackground, color);
}

void IBoardState::setFigureThickness(int thickness)
{
    m_figureThickness = thickness;
    emit notifyStateChanged(FigureThickness, thickness);
}

void IBoardState::setPointEraserSize(QSizeF size)
{
    if (qFuzzyCompare(size.width(), m_pointEraserSize.width())
        && qFuzzyCompare(size.height(), m_pointEraserSize.height()))
        return;
    m_pointEraserSize = size;
    emit notifyStateChanged(PointEraserSize, size);
}

void IBoardState::setDeviceEventArgs(IDeviceEventArgs *args)
{
    if (args)
        m_deviceEventArgs = *args;
}
