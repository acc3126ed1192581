/*
 * Paints a round colour button and keeps its selection in step with clicks. A click updates
 * m_selected, repaints and emits sgButtonClick() with the new state and the flag. paintEvent()
 * then chooses between wheel and plain disc by the colour, and between black rim and selection
 * ring by whether the button is checkable.
 */
#include "iicolorbutton.h"

#include <QPainter>
#include <QPainterPath>

#include "iglobals.h"

namespace {
// The colour wheel: five sectors of 72 degrees, counter-clockwise from three o'clock.
const Qt::GlobalColor kWheelColours[5] = {Qt::red, Qt::blue, Qt::yellow, Qt::magenta, Qt::green};
} // namespace

IIColorButton::IIColorButton(QVariant flag, const QColor &color, const bool &checkable, const QSize &size,
                             QWidget *parent)
    : IIToolButton(flag, parent)
    , m_buttonSize(size)
    , m_color(color)
    , m_selected(false)
    , m_colorCheckable(checkable)
{
    CreateUI();
}

void IIColorButton::CreateUI()
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Scales the member in place, so a second call of CreateUI() would scale the size again.
    m_buttonSize = QSize(int(m_buttonSize.width() * IGSQUARERATE), int(m_buttonSize.height() * IGSQUARERATE));
    setFixedSize(m_buttonSize);
    if (m_colorCheckable)
        setCheckable(true);
    // A button that is not checkable reports false here on each click, so its m_selected goes back
    // to false.
    connect(this, &QToolButton::clicked, this, [this](bool checked) {
        m_selected = checked;
        update();
        emit sgButtonClick(m_selected, m_flag);
    });
}

int IIColorButton::ringWidth(double squareRate)
{
    // Truncated to whole pixels and never below 2: a scale of 1.25 gives 2, and 1.5 gives 3.
    return squareRate > 1.0 ? int(2 * squareRate) : 2;
}

QColor IIColorButton::getButtonColor() const { return m_color; }

QSize IIColorButton::getButtonSize() const { return m_buttonSize; }

bool IIColorButton::getSelectState() const { return m_selected; }

QVariant IIColorButton::getButtonFlag() const { return m_flag; }

// setChecked() does not emit clicked(), so a state set from code sends no sgButtonClick().
void IIColorButton::setSelectState(const bool &selected)
{
    m_selected = selected;
    setChecked(selected);
}

void IIColorButton::setButtonSize(const QSize &size)
{
    m_buttonSize = size;
    setFixedSize(size);
}

void IIColorButton::setButtonColor(const QColor &color)
{
    m_color = color;
    update();
}

// Cuts a concentric disc out of a pie sector. With radius 20 and width 3 the disc has radius 17,
// which leaves the band from 17 to 20.
void IIColorButton::gradientArc(QPainter *painter, int radius, int startAngle, int angleLength, int width,
                                QColor color)
{
    QPainterPath ring;
    ring.moveTo(0, 0);
    ring.arcTo(-radius, -radius, 2 * radius, 2 * radius, startAngle, angleLength);
    QPainterPath inner;
    inner.addEllipse(-radius + width, -radius + width, 2 * radius - 2 * width, 2 * radius - 2 * width);
    painter->setBrush(QBrush(color));
    painter->drawPath(ring.subtracted(inner));
}

void IIColorButton::gradientSector(QPainter *painter, int radius, int startAngle, int angleLength, int /*unused*/,
                                   QColor color)
{
    QPainterPath sector;
    sector.moveTo(0, 0);
    sector.arcTo(-radius, -radius, 2 * radius, 2 * radius, startAngle, angleLength);
    painter->setBrush(QBrush(color));
    painter->drawPath(sector);
}

// The painter's origin must already be at the button's centre. The starts 0, 72, 144, 216 and 288
// close the full circle.
void IIColorButton::paintWheel(QPainter *painter, int radius)
{
    for (int i = 0; i < 5; ++i)
        gradientSector(painter, radius, i * 72, 72, 0, kWheelColours[i]);
}

void IIColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int w = width();
    const int h = height();
    const int r = w / 2;
    const int t = ringWidth(IGSQUARERATE);
    const QRect whole(0, 0, w, h);

    if (m_color == QColor(Qt::transparent)) {
        if (!m_colorCheckable) {
            // The black disc goes first; the wheel, smaller by t, covers all but the rim.
            painter.setBrush(Qt::black);
            painter.drawEllipse(whole);
            painter.translate(w / 2, h / 2);
            paintWheel(&painter, r - t);
        } else {
            painter.translate(w / 2, h / 2);
            // The wheel stops 2t inside the edge and the ring takes the outer t, so a gap of t
            // separates them. At width 40 and t 2 the wheel reaches 16 and the ring runs from 18
            // to 20.
            paintWheel(&painter, r - 2 * t);
            if (m_selected) {
                for (int i = 0; i < 5; ++i)
                    gradientArc(&painter, r, i * 72, 72, t, kWheelColours[i]);
            }
        }
        return;
    }

    if (!m_colorCheckable) {
        painter.setBrush(Qt::black);
        painter.drawEllipse(whole);
        painter.setBrush(m_color);
        painter.drawEllipse(whole.adjusted(t, t, -t, -t));
    } else {
        painter.setBrush(m_color);
        painter.drawEllipse(whole.adjusted(2 * t, 2 * t, -2 * t, -2 * t));
        if (m_selected) {
            // Moved only now, because the ellipse above is drawn in widget coordinates and the arc
            // around the origin.
            painter.translate(w / 2, h / 2);
            gradientArc(&painter, r, 0, 360, t, m_color);
        }
    }
}
