/*
 * Shows the spectrum picture as the icon of a button and reads the clicked pixel from a kept copy.
 * Both constructors end in createSpectrum; a click then runs pick, which asks colorAt and emits
 * the colour. The panel stays open after a pick, so several colours can be tried in a row.
 */
#include "icolorpanel.h"

#include <QCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "customui/icolorimage.h"
#include "iglobals.h"

IColorPanel::IColorPanel(QWidget *parent)
    : IBaseWidget(tr("Color Panel"), true, parent)
{
    setMoveState(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint);
    const int edge = int(10 * GSQUARERATE);
    // The top margin adds the title strip's height, 30 * GHEIGHTRATE, to the common edge, keeping
    // the spectrum below the strip.
    createSpectrum(QSize(int(500 * GWIDTHRATE), int(300 * GHEIGHTRATE)),
                   QMargins(edge, int(10 * GSQUARERATE + 30 * GHEIGHTRATE), edge, edge));
}

IColorPanel::IColorPanel(const QSize size, QWidget *parent)
    : IBaseWidget(parent)
{
    setFixedSize(size);
    createSpectrum(size, QMargins());
}

void IColorPanel::createSpectrum(const QSize &size, const QMargins &margins)
{
    m_picture = IColorImage::instance()->getRGBImage(size);
    m_button = new QToolButton(this);
    m_button->setIcon(QIcon(QPixmap::fromImage(m_picture)));
    // The icon is shown at the picture's own size, which colorAt relies on to map button points to
    // pixels one to one.
    m_button->setIconSize(m_picture.size());
    m_button->setStyleSheet(QStringLiteral("border:none;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margins);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &IColorPanel::pick);
}

QColor IColorPanel::colorAt(const QPoint &buttonPos) const
{
    // The icon sits centred in the button, which may be larger than the picture.
    const QSize free = m_button->size() - m_picture.size();
    // For a 506 x 306 button and a 500 x 300 picture the offset is 3, so (3, 3) is pixel (0, 0)
    // and (2, 3) falls outside.
    const QPoint pixel = buttonPos - QPoint(free.width() / 2, free.height() / 2);
    if (!m_picture.valid(pixel))
        return QColor();
    return m_picture.pixelColor(pixel);
}

void IColorPanel::pick()
{
    const QColor color = colorAt(m_button->mapFromGlobal(QCursor::pos()));
    // A click on the button's margin, beside the picture, picks nothing.
    if (color.isValid())
        emit sgChangeColor(true, color);
}

void IColorPanel::setFrameVisible(const bool &visible)
{
    if (!visible) {
        hide();
        return;
    }
    raise();
    exec();
}
