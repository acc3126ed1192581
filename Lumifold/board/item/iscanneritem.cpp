/*
 * Turns a scan mode, a card side and the pointer's drag into what is painted over the picture. The
 * setters store state and ask for a repaint; paint then chooses by mode, takes its wording from
 * hintSource and translates it on the spot. A drag runs from deviceDown, which keeps the first
 * corner, to deviceMove, which rebuilds the area from that corner, so the press has to come first.
 */
#include "board/item/iscanneritem.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include "board/iboard.h"
#include "board/ideviceeventargs.h"
#include "iglobals.h"

namespace {

constexpr int kHintBandHeight = 120;

// Scales 18 points by 96 / dpi, so the hint keeps about the same pixel size on a dense screen: at
// 192 dpi the ratio is 0.5 and the size is 9 times GSQUARERATE. The floor of 1 keeps it a size
// QFont accepts.
QFont hintFont()
{
    double dpi = 96.0;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchX();
    QFont font(QStringLiteral("微软雅黑"));
    font.setBold(true);
    const float ratio = float(96.0 / dpi);
    font.setPointSize(qMax(1, int(ratio * 18.0f * float(GSQUARERATE))));
    return font;
}

QSvgRenderer *bookGuide()
{
    // Created at the first paint in mode 5 and shared by later ones, so the SVG is parsed once.
    static QSvgRenderer *renderer = new QSvgRenderer(QStringLiteral(":/itemframe/scannerSignal.svg"));
    return renderer;
}

} // namespace

IScannerItem::IScannerItem(IBoard *board, const QSize &size, QGraphicsItem *parent)
    : QGraphicsItem(parent), m_board(board), m_size(size)
{
}

QRectF IScannerItem::boundingRect() const
{
    return QRectF(0, 0, m_size.width(), m_size.height());
}

void IScannerItem::setSize(const QSize &size)
{
    // The scene must hear of a new bounding rectangle before m_size changes, or its index keeps
    // the old one.
    if (size != m_size)
        prepareGeometryChange();
    m_size = size;
    update();
}

void IScannerItem::setScannerArea(const QRect &area)
{
    m_area = area;
    update();
}

void IScannerItem::setScannerMode(int mode)
{
    m_mode = mode;
    switch (mode) {
    case 4:
    case 5:
    case 7:
    case 8:
        setCursor(Qt::ArrowCursor);
        break;
    case 6:
        setScannerArea(QRect());
        setCursor(Qt::CrossCursor);
        break;
    default:
        break;
    }
    update();
}

void IScannerItem::setCertificateType(int side)
{
    m_side = side;
    update();
}

QPoint IScannerItem::scenePoint(IDeviceEventArgs *args) const
{
    const QPoint device = args->point.toPoint();
    if (!m_board)
        return device;
    return m_board->mapToScene(device).toPoint();
}

void IScannerItem::deviceDown(IDeviceEventArgs *args)
{
    if (m_mode != 6 || !args)
        return;
    const QPoint p = scenePoint(args);
    m_pressX = p.x();
    m_pressY = p.y();
}

// QRect counts both corners in: a press at (10,10) and a pointer at (50,40) give 41 by 31; the
// other way round the width is 10 - 50 + 1 = -39.
void IScannerItem::deviceMove(IDeviceEventArgs *args)
{
    if (m_mode != 6 || !args)
        return;
    // Corners as dragged: a drag up or left gives a rectangle that is not normalised.
    setScannerArea(QRect(QPoint(m_pressX, m_pressY), scenePoint(args)));
}

QString IScannerItem::hintSource(int mode, int side)
{
    // The macro only marks the text for extraction. The lookup in paint uses this very text as its
    // key, so new wording needs new translations.
    if (mode == 6)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("IScannerItem", "请 手 动 框 选 区 域"));
    if (mode != 7)
        return QString();
    switch (side) {
    case 0: return QString::fromUtf8(QT_TRANSLATE_NOOP("IScannerItem", "请 放 证 件 正 面, 继 续 扫 描"));
    case 1: return QString::fromUtf8(QT_TRANSLATE_NOOP("IScannerItem", "请 放 证 件 反 面, 继 续 扫 描"));
    case 2: return QString::fromUtf8(QT_TRANSLATE_NOOP("IScannerItem", "区 域 内 证 件 将 被 拆 分"));
    default: return QString();
    }
}

void IScannerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(Qt::red, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setFont(hintFont());

    const QString source = hintSource(m_mode, m_side);
    const QString text = source.isEmpty()
            ? QString()
            : QCoreApplication::translate("IScannerItem", source.toUtf8().constData());
    switch (m_mode) {
    case 6:
        painter->drawText(QRectF(0, 0, m_size.width(), kHintBandHeight), Qt::AlignCenter, text);
        if (m_area != QRect())
            painter->drawRect(m_area);
        break;
    case 5:
        bookGuide()->render(painter, boundingRect());
        break;
    case 7:
        if (!text.isEmpty())
            painter->drawText(boundingRect(), Qt::AlignCenter, text);
        break;
    default:
        break;
    }
}
