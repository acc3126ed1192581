#include "idocumentitem.h"

#include <QPainter>

#include "iglobals.h"
#include "ipicturefile.h"

namespace {

// The picture decoded at the size it takes in the box (a small one scaled up to it).
QImage readFitted(const QString &path, const QSize &box)
{
    if (path.isEmpty() || box.isEmpty())
        return QImage();
    const QImage read = IPictureFile::readThumbnail(path, box);
    if (read.isNull())
        return read;
    const QSize fitted = read.size().scaled(box, Qt::KeepAspectRatio);
    return fitted == read.size() ? read : read.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage fitted(const QImage &image, const QSize &box)
{
    if (image.isNull() || box.isEmpty())
        return QImage();
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

IDocumentItem::IDocumentItem(IDocumentBoard *board, const QSize &size, QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent)
    , m_size(size)
    , m_board(board)
{
}

int IDocumentItem::spreadGap() { return int(10 * IGSQUARERATE); }

QRect IDocumentItem::leftPageRect(const QRectF &bounds)
{
    const int h = (int(bounds.width()) - spreadGap()) / 2;
    return QRect(0, 0, h, int(bounds.height()));
}

QRect IDocumentItem::rightPageRect(const QRectF &bounds)
{
    const int h = (int(bounds.width()) - spreadGap()) / 2;
    return QRect(h + spreadGap(), 0, h, int(bounds.height()));
}

QSize IDocumentItem::referenceSize() const
{
    return m_image.isNull() ? m_image2.size() : m_image.size();
}

QRectF IDocumentItem::boundingRect() const
{
    QSize s = referenceSize();
    if (s.isEmpty())
        return QRectF();
    if (m_spread)
        s.setWidth(s.width() * 2);
    return QRectF(QPointF(0, 0), QSizeF(s.scaled(m_size, Qt::KeepAspectRatio)));
}

void IDocumentItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_spread) {
        painter->drawImage(bounds, m_image);
        return;
    }
    // Each page stretched to its half, so a narrower right page still matches the left; a page
    // that could not be read leaves its half empty.
    if (!m_image.isNull())
        painter->drawImage(leftPageRect(bounds), m_image);
    if (!m_image2.isNull())
        painter->drawImage(rightPageRect(bounds), m_image2);
}

void IDocumentItem::setImage(const QString &path, const QString &path2)
{
    prepareGeometryChange();
    m_formatMode = false;
    m_captureMode = false;
    m_spread = !path2.isEmpty();
    if (!m_spread) {
        m_image = readFitted(path, m_size);
        m_image2 = QImage();
    } else {
        const QSize half(m_size.width() / 2, m_size.height());
        m_image = readFitted(path, half);
        // The right page takes the left page's size, so both halves are drawn alike.
        m_image2 = readFitted(path2, m_image.isNull() ? half : m_image.size());
    }
    update();
}

void IDocumentItem::setImage(const QImage &image, const QImage &image2)
{
    prepareGeometryChange();
    m_formatMode = false;
    m_captureMode = false;
    m_spread = !image2.isNull();
    if (!m_spread) {
        m_image = fitted(image, m_size);
        m_image2 = QImage();
    } else {
        const QSize half(m_size.width() / 2, m_size.height());
        m_image = fitted(image, half);
        m_image2 = fitted(image2, m_image.isNull() ? half : m_image.size());
    }
    update();
}

void IDocumentItem::setSize(const QSize &size)
{
    prepareGeometryChange();
    m_size = size;
    update();
}

void IDocumentItem::addMousePressEvent(QPoint) {}

void IDocumentItem::addMouseMoveEvent(QPoint) {}

void IDocumentItem::addMouseReleaseEvent(QPoint) {}

void IDocumentItem::showSize() { (void)m_image.size(); }
