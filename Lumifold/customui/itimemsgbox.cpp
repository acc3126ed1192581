/*
 * Shows a short notice over the main window, or on the screen when there is no parent, and takes
 * it away by itself. showMessageBox() sets the text, settles size and place and starts the hold
 * timer; its timeout runs startFade(), which takes the opacity down to 0 and then closes the box.
 * Successive notices share one timer and one animation, so a new notice first has to stop a
 * running fade and undo its opacity.
 */
#include "itimemsgbox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopWidget>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"

ITimeMsgBox *ITimeMsgBox::s_instance = nullptr;
const QPoint ITimeMsgBox::kCentre(-1000, -1000);

ITimeMsgBox *ITimeMsgBox::instance()
{
    // The first call also settles the parent for good: without an IApplication the box becomes a
    // window of its own.
    if (!s_instance) {
        auto *app = qobject_cast<IApplication *>(QCoreApplication::instance());
        s_instance = new ITimeMsgBox(app ? app->mainFrame() : nullptr);
    }
    return s_instance;
}

ITimeMsgBox::ITimeMsgBox(QWidget *parent)
    : QWidget(parent)
    , m_radius(8 * GSQUARERATE)
    , m_backgroundColor(0, 0, 0, 100)
{
    if (!parent) {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // One hold timer, restarted by every notice, so a new notice always gets its full second.
    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(1000);
    connect(m_holdTimer, &QTimer::timeout, this, &ITimeMsgBox::startFade);
    CreateUI();
}

void ITimeMsgBox::CreateUI()
{
    m_label = new QLabel(this);
    const float ratio = float(96.0 / QApplication::desktop()->logicalDpiX());
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(QFont::Bold);
    // The point size falls as the DPI rises: before GSQUARERATE is applied, 96 DPI gives 24 and
    // 192 DPI gives 12. The floor of 1 is there because QFont takes no point size of 0 or less.
    font.setPointSize(qMax(1, int(double(ratio * 24.0f) * GSQUARERATE)));
    m_label->setFont(font);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;color:white;}"));

    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(m_label);
    column->addStretch();
    const int margin = int(10 * GSQUARERATE);
    column->setContentsMargins(margin, margin, margin, margin);
}

QPoint ITimeMsgBox::centredIn(const QRect &area, const QSize &size)
{
    // A box of 200x100 in an area of 800x600 at (0, 0) lands at (300, 250). A box wider than the
    // area starts left of it: 200 in 100 gives -50.
    return QPoint(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

void ITimeMsgBox::showMessageBox(const QString &text, int fadeMs, QPoint point)
{
    show();
    m_label->setText(text);
    // The size has to be settled before the point is worked out, because centring uses size().
    m_label->adjustSize();
    adjustSize();

    if (point == kCentre) {
        QRect area;
        if (parentWidget()) {
            area = QRect(0, 0, parentWidget()->width(), parentWidget()->height());
        } else {
            QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
            if (!screen)
                screen = QGuiApplication::primaryScreen();
            area = screen->availableGeometry();
        }
        point = centredIn(area, size());
    }

    // A notice arriving during a fade starts opaque again and is not closed by that fade.
    if (m_animation && m_animation->state() == QAbstractAnimation::Running)
        m_animation->stop();
    move(point);
    // Both ways of fading are undone here: the window opacity for a top-level box, the effect for
    // a child.
    setWindowOpacity(1.0);
    if (m_opacityEffect)
        m_opacityEffect->setEnabled(false);
    raise();
    show();

    m_fadeMs = fadeMs;
    m_holdTimer->start();
}

void ITimeMsgBox::showMessageBox(const QString &text, QPoint point)
{
    showMessageBox(text, 1000, point);
}

void ITimeMsgBox::startFade()
{
    if (!m_animation) {
        m_animation = new QPropertyAnimation(this, "windowOpacity", this);
        // close() just hides the box, as WA_DeleteOnClose is not set, so the next notice can show
        // it again. stop() before the end emits no finished(), which is why an interrupted fade
        // closes nothing.
        connect(m_animation, &QPropertyAnimation::finished, this, &QWidget::close);
        // Window opacity shows only on a top-level window; a toast inside the main window
        // fades through an opacity effect that follows it.
        if (!isWindow()) {
            m_opacityEffect = new QGraphicsOpacityEffect(this);
            m_opacityEffect->setEnabled(false);
            setGraphicsEffect(m_opacityEffect);
            connect(m_animation, &QPropertyAnimation::valueChanged, this, [this](const QVariant &value) {
                m_opacityEffect->setOpacity(value.toDouble());
                m_opacityEffect->setEnabled(true);
            });
        }
    }
    if (m_animation->state() == QAbstractAnimation::Running)
        m_animation->stop();
    m_animation->setDuration(m_fadeMs);
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    m_animation->start();
}

void ITimeMsgBox::setFont(const QFont &font, QColor color)
{
    // The sheet takes red, green and blue alone, so the alpha of the colour is dropped.
    const QColor rgb = color.toRgb();
    m_label->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;color:rgb(%1,%2,%3);}")
                               .arg(rgb.red())
                               .arg(rgb.green())
                               .arg(rgb.blue()));
    m_label->setFont(font);
}

void ITimeMsgBox::setBackgroundColor(const QColor &color, int radius)
{
    m_backgroundColor = color;
    // Taken in pixels as given, while the constructor scales its 8 by GSQUARERATE.
    m_radius = radius;
    update();
}

void ITimeMsgBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_backgroundColor);
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
}
