/*
 * Draws a round swatch and turns clicks into sgButtonClick. A click reaches onClicked, which
 * settles m_selectState and sends it with the flag given at construction; setSelectState changes
 * the same state without that signal, so an owner can update swatches silently. paintEvent picks
 * between a plain disc and the colour wheel, and pie supplies the shape for both slices and rings.
 */
#include "icolorbutton.h"

#include <QPainter>
#include <QPainterPath>

#include "iglobals.h"

namespace {
// The wheel's five colours, each over 72 degrees from 0 degrees on.
const Qt::GlobalColor kWheel[5] = {Qt::red, Qt::blue, Qt::yellow, Qt::magenta, Qt::green};

// Angles are in degrees, counter-clockwise from three o'clock. The slice is built around (0, 0),
// so callers first translate the painter to the swatch's centre.
QPainterPath pie(int radius, int startAngle, int spanAngle)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.arcTo(QRectF(-radius, -radius, 2 * radius, 2 * radius), startAngle, spanAngle);
    path.closeSubpath();
    return path;
}
} // namespace

IColorButton::IColorButton(QVariant flag, const QColor color, const bool checkable, const QSize size,
                           QWidget *parent)
    : QToolButton(parent)
    , m_size(size)
    , m_color(color)
    , m_checkable(checkable)
    , m_flag(flag)
{
    CreateUI();
}

void IColorButton::CreateUI()
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The constructor's size is unscaled and is multiplied here, once; setButtonSize takes final
    // pixels instead.
    m_size = QSize(int(m_size.width() * GSQUARERATE), int(m_size.height() * GSQUARERATE));
    setFixedSize(m_size);
    if (m_checkable)
        setCheckable(true);
    connect(this, &QToolButton::clicked, this, &IColorButton::onClicked);
}

void IColorButton::onClicked(bool checked)
{
    // Qt has already unchecked a selected swatch when it is clicked again, so the check is put
    // back and m_selectState stays true. setChecked does not emit clicked, so this does not
    // recurse.
    if (m_selectState && !checked) {
        setChecked(true);
    } else {
        m_selectState = checked;
        update();
    }
    emit sgButtonClick(m_selectState, m_flag);
}

void IColorButton::setSelectState(const bool &selected)
{
    m_selectState = selected;
    setChecked(selected);
}

void IColorButton::setButtonSize(const QSize &size)
{
    m_size = size;
    setFixedSize(size);
}

void IColorButton::setButtonColor(const QColor &color)
{
    m_color = color;
    update();
}

void IColorButton::gradientSector(QPainter *painter, int radius, int startAngle, int spanAngle, int, QColor color)
{
    painter->fillPath(pie(radius, startAngle, spanAngle), color);
}

void IColorButton::gradientArc(QPainter *painter, int radius, int startAngle, int spanAngle, int ring,
                               QColor color)
{
    QPainterPath hole;
    const int inner = radius - ring;
    hole.addEllipse(QRectF(-inner, -inner, 2 * inner, 2 * inner));
    painter->fillPath(pie(radius, startAngle, spanAngle).subtracted(hole), color);
}

void IColorButton::paintWheel(QPainter &painter, int radius, int ring, bool rings)
{
    for (int i = 0; i < 5; ++i) {
        if (rings)
            gradientArc(&painter, radius, i * 72, 72, ring, kWheel[i]);
        else
            gradientSector(&painter, radius, i * 72, 72, 0, kWheel[i]);
    }
}

void IColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int r = width() / 2;
    const int t = int(2 * GSQUARERATE);
    const QPoint centre(width() / 2, height() / 2);
    // Only the exact value of Qt::transparent, all four channels 0, means the wheel; white with
    // alpha 0 is an ordinary colour.
    const bool wheel = m_color.isValid() && m_color.rgba() == QColor(Qt::transparent).rgba();

    if (!m_checkable) {
        painter.setBrush(Qt::black);
        painter.drawEllipse(rect());
        if (wheel) {
            painter.translate(centre);
            paintWheel(painter, r - t, t, false);
        } else {
            painter.setBrush(m_color);
            painter.drawEllipse(rect().adjusted(t, t, -t, -t));
        }
        return;
    }

    // For a 40 pixel swatch at scale 1, t is 2: the disc has radius 16 and the selection ring runs
    // from 18 to 20, leaving a gap of 2 between them.
    if (!wheel) {
        painter.setBrush(m_color);
        painter.drawEllipse(rect().adjusted(2 * t, 2 * t, -2 * t, -2 * t));
    }
    painter.translate(centre);
    if (wheel)
        paintWheel(painter, r - 2 * t, t, false);
    if (m_selectState) {
        if (wheel)
            paintWheel(painter, r, t, true);
        else
            gradientArc(&painter, r, 0, 360, t, m_color);
    }
}
