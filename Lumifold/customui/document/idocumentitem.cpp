/*
 * Draws one page or a spread in one of three modes: plain, crop or format. Each setter picks the
 * mode, lays out its rectangles from m_size and fills m_image and m_image2 with scaled copies;
 * boundingRect() and paint() then work from that state alone. The two mode flags are never on
 * together, and m_spread decides whether there is room for a second page. In crop mode, margins in
 * full-picture pixels are the real values and the lines only their drawn positions: typed margins
 * come in through syncCaptureValue(), while mouse moves shift a line, update its margin and report
 * it to the board.
 */
#include "idocumentitem.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "customui/document/idocumentboard.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "ipicturefile.h"

namespace {

// The picture decoded at the size it takes in the box (a small one scaled up to it).
QImage readFitted(const QString &path, const QSize &box)
{
    // An empty path or box gives a null image, which the rest of the item treats as a page that is
    // not there.
    if (path.isEmpty() || box.isEmpty())
        return QImage();
    const QImage read = IPictureFile::readThumbnail(path, box);
    if (read.isNull())
        return read;
    // The picture read may be smaller than the box, so it is brought to the fitted size: one of
    // 400 by 200 in a box of 800 by 600 becomes 800 by 400.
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

// The board may be null: the places that use it test for that, and the item then just works
// without a cursor or a crop panel to update.
IDocumentItem::IDocumentItem(IDocumentBoard *board, const QSize &size, QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent)
    , m_size(size)
    , m_board(board)
{
}

int IDocumentItem::spreadGap() { return int(10 * IGSQUARERATE); }

// For bounds 810 wide and a gap of 10 each page gets (810 - 10) / 2 = 400, so the left covers 0 to
// 399 and the right starts at 410.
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
    if (m_formatMode) {
        // A pair keeps both sheets' room when its right page cannot be read, as normal mode does.
        const QRect &area = m_spread ? m_rightArea : m_leftArea;
        return QRectF(0, 0, area.right(), area.bottom());
    }
    if (m_captureMode)
        return QRectF(QPointF(0, 0), QSizeF(m_size));
    // A spread is measured as two pages of the reference size, without the gap; the gap is taken
    // from the pages when they are drawn. Two pages of 300 by 500 on a 1000 by 500 board give
    // bounds of 600 by 500, and with a gap of 10 each page is drawn 295 wide.
    QSize s = referenceSize();
    if (s.isEmpty())
        return QRectF();
    if (m_spread)
        s.setWidth(s.width() * 2);
    return QRectF(QPointF(0, 0), QSizeF(s.scaled(m_size, Qt::KeepAspectRatio)));
}

void IDocumentItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Empty bounds mean that plain mode has no picture at all. Past this test a single page in
    // plain mode has a valid m_image.
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_formatMode) {
        drawFormatImage(painter, m_image, m_leftArea, m_leftPaper);
        if (!m_image2.isNull())
            drawFormatImage(painter, m_image2, m_rightArea, m_rightPaper);
        return;
    }
    if (m_captureMode) {
        const QImage *pictures[] = {&m_image, &m_image2};
        for (int i = 0; i < 2; ++i) {
            if (pictures[i]->isNull())
                continue;
            const CropPage &c = m_crop[i];
            painter->fillRect(c.slot, Qt::gray);
            painter->drawImage(c.picture, *pictures[i]);
            // The pen is set again for each page, because the shading at the end of the loop body
            // switches it off.
            painter->setPen(QPen(QColor(237, 132, 15), 2 * IGSQUARERATE, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawLine(c.slot.left(), c.lines[0], c.slot.right(), c.lines[0]);
            painter->drawLine(c.slot.left(), c.lines[1], c.slot.right(), c.lines[1]);
            painter->drawLine(c.lines[2], c.slot.top(), c.lines[2], c.slot.bottom());
            painter->drawLine(c.lines[3], c.slot.top(), c.lines[3], c.slot.bottom());
            // What the crop cuts away is darkened.
            QPainterPath outside;
            // Taking the kept rectangle out of the picture's leaves a frame, so the dark colour
            // covers only what lies outside the lines and not the grey slot around the picture.
            outside.addRect(c.picture);
            QPainterPath kept;
            kept.addRect(QRect(QPoint(c.lines[2], c.lines[0]), QPoint(c.lines[3], c.lines[1])));
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0, 0, 0, 150));
            painter->drawPath(outside.subtracted(kept));
        }
        return;
    }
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

// The spread is decided by the path and not by what could be read, so an unreadable right page
// still keeps its half of the room.
void IDocumentItem::setImage(const QString &path, const QString &path2)
{
    // Qt needs this call before anything boundingRect() depends on changes, or its index of the
    // scene goes stale. The other setters keep the same order.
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
    // Here only the image can tell, so a right page that failed to process turns the view into a
    // single page. A missing left page still leaves a spread with its left half empty.
    m_spread = !image2.isNull();
    if (!m_spread) {
        m_image = fitted(image, m_size);
        m_image2 = QImage();
    } else {
        const QSize half(m_size.width() / 2, m_size.height());
        m_image = fitted(image, half);
        // Fitting keeps the right page's own proportions: beside a left page of 300 by 500, a
        // square one becomes 300 by 300. It is paint() that stretches it to the full half.
        m_image2 = fitted(image2, m_image.isNull() ? half : m_image.size());
    }
    update();
}

void IDocumentItem::setSize(const QSize &size)
{
    // Compared before m_size is overwritten, and the layout is redone after, since both layout
    // functions read the new m_size. An unchanged size avoids decoding the pictures again.
    const bool changed = size != m_size;
    prepareGeometryChange();
    m_size = size;
    if (changed && m_formatMode)
        setImageFormat(m_formatData, m_formatPath, m_formatPath2);
    else if (changed && m_captureMode)
        setImageCapture(m_cropPath, m_cropPath2);
    update();
}

// Crop mode. The pictures are read whole, as the crop job reads them, for their full size; only
// the display copy is kept.
void IDocumentItem::setImageCapture(const QString &path, const QString &path2)
{
    prepareGeometryChange();
    m_cropPath = path;
    m_cropPath2 = path2;
    m_formatMode = false;
    m_captureMode = true;
    m_spread = !path2.isEmpty();
    m_cropDrag = false;
    m_grabbed = 0;
    // At a scale of 1 a 1000 by 700 board gives a margin of 20 and slots 600 high; the extra 60
    // kept free at the bottom equals the height of the bottom bar. For a spread the slots are 470
    // wide, starting at 20 and 510.
    const int m = int(20 * IGSQUARERATE);
    const int w = m_size.width() - 2 * m;
    const int h = int(m_size.height() - 2 * m - 60 * IGSQUARERATE);
    // Clears the previous pair's geometry. A page that is skipped or cannot be read keeps an empty
    // picture rectangle, and setLines(), marginsOf() and the margin getters take that as having no
    // page.
    m_crop[0] = m_crop[1] = CropPage();
    if (m_spread) {
        const int b = (w - m) / 2;
        m_crop[0].slot = QRect(m, m, b, h);
        m_crop[1].slot = QRect(m_crop[0].slot.right() + 1 + m, m, b, h);
    } else {
        m_crop[0].slot = QRect(m, m, w, h);
    }
    QImage *pictures[] = {&m_image, &m_image2};
    const QString paths[] = {path, path2};
    for (int i = 0; i < 2; ++i) {
        *pictures[i] = QImage();
        CropPage &c = m_crop[i];
        if (paths[i].isEmpty() || c.slot.isEmpty())
            continue;
        const QImage full = IPictureFile::read(paths[i]);
        if (full.isNull())
            continue;
        c.full = full.size();
        // A page of 3000 by 4000 in a slot of 470 by 600 is shown at 450 by 600, centred with 10
        // pixels free on each side. The full size and this rectangle must both be set before
        // setLines(), which gets its scale from them.
        const QSize shown = c.full.scaled(c.slot.size(), Qt::KeepAspectRatio);
        c.picture = QRect(c.slot.x() + (c.slot.width() - shown.width()) / 2,
                          c.slot.y() + (c.slot.height() - shown.height()) / 2, shown.width(), shown.height());
        *pictures[i] = full.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        setLines(c, QRect(0, 0, 0, 0));
    }
    update();
}

void IDocumentItem::setLines(CropPage &c, const QRect &margins)
{
    if (c.picture.isEmpty())
        return;
    // Full-picture pixels for each shown pixel. The width gives the scale for both directions, as
    // the picture is shown in its own proportions.
    const double s = double(c.full.width()) / c.picture.width();
    const QRect &r = c.picture;
    // Typed margins may add up to more than the page: the lines never cross, so the margins read
    // back from them always keep at least one pixel each way.
    const int left = qBound(0, margins.x(), c.full.width() - 1);
    // The left and top margins are settled first and the opposite ones get what remains: on a page
    // 1000 wide, 700 on the left limits the right to 299.
    const int right = qBound(0, margins.width(), c.full.width() - 1 - left);
    const int top = qBound(0, margins.y(), c.full.height() - 1);
    const int bottom = qBound(0, margins.height(), c.full.height() - 1 - top);
    c.margins = QRect(left, top, right, bottom);
    // At a scale of 4, a left margin of 102 puts the line int(25.5) = 25 pixels into the picture,
    // which would read back as 100. That loss is why the margins are stored beside the lines. The
    // max() calls keep rounding from putting the second line before the first.
    c.lines[0] = int(top / s + r.top());
    c.lines[1] = std::max(c.lines[0], int(r.bottom() - bottom / s));
    c.lines[2] = int(left / s + r.left());
    c.lines[3] = std::max(c.lines[2], int(r.right() - right / s));
}

// The inverse of setLines(), exact only to one shown pixel: at a scale of 4 the results go in
// steps of 4. A line on the picture's edge gives 0.
QRect IDocumentItem::marginsOf(const CropPage &c) const
{
    if (c.picture.isEmpty())
        return QRect(0, 0, 0, 0);
    const double s = double(c.full.width()) / c.picture.width();
    const QRect &r = c.picture;
    return QRect(int((c.lines[2] - r.left()) * s), int((c.lines[0] - r.top()) * s), int((r.right() - c.lines[3]) * s),
                 int((r.bottom() - c.lines[1]) * s));
}

// A missing entry reads as an empty QRect, which means zero margins. The second entry is ignored
// while there is no right picture.
void IDocumentItem::syncCaptureValue(const QList<QRect> &margins)
{
    setLines(m_crop[0], margins.value(0));
    if (!m_image2.isNull())
        setLines(m_crop[1], margins.value(1));
    update();
}

QRect IDocumentItem::adjustRectImage1() const
{
    // The stored margins are returned and not marginsOf(), so typed values come back unrounded,
    // apart from the limits setLines() put on them.
    return m_crop[0].picture.isEmpty() ? QRect(0, 0, 0, 0) : m_crop[0].margins;
}

QRect IDocumentItem::adjustRectImage2() const
{
    return m_image2.isNull() || m_crop[1].picture.isEmpty() ? adjustRectImage1() : m_crop[1].margins;
}

// Each line can be caught within 4 pixels on either side. The result packs page and line into one
// number: the right page's left line is 1 * 4 + 2 + 1 = 7, which addMouseMoveEvent() unpacks as 6
// / 4 = 1 and 6 % 4 = 2. Where bands cross, the horizontal line wins because it is tested first.
int IDocumentItem::grabbedLine(const QPoint &p) const
{
    for (int i = 0; i < 2; ++i) {
        const CropPage &c = m_crop[i];
        if ((i == 0 ? m_image : m_image2).isNull())
            continue;
        const QRect bands[] = {
            QRect(QPoint(c.slot.left(), c.lines[0] - 4), QPoint(c.slot.right(), c.lines[0] + 4)),
            QRect(QPoint(c.slot.left(), c.lines[1] - 4), QPoint(c.slot.right(), c.lines[1] + 4)),
            QRect(QPoint(c.lines[2] - 4, c.slot.top()), QPoint(c.lines[2] + 4, c.slot.bottom())),
            QRect(QPoint(c.lines[3] - 4, c.slot.top()), QPoint(c.lines[3] + 4, c.slot.bottom())),
        };
        for (int b = 0; b < 4; ++b)
            if (bands[b].contains(p))
                return i * 4 + b + 1;
    }
    return 0;
}

void IDocumentItem::addMousePressEvent(QPoint point)
{
    if (!m_captureMode)
        return;
    // A press only arms the drag; which line it moves is decided by the move events.
    m_cropDrag = true;
    m_lastPoint = point;
}

void IDocumentItem::addMouseMoveEvent(QPoint point)
{
    if (!m_captureMode)
        return;
    const QPoint p = mapFromScene(point).toPoint();
    // The line is looked up only until a drag has hold of one. After that it stays the same even
    // when the pointer runs ahead of it or crosses another line.
    if (!m_cropDrag || m_grabbed == 0) {
        m_grabbed = grabbedLine(p);
        if (m_board) {
            const int line = (m_grabbed - 1) % 4;
            m_board->viewport()->setCursor(m_grabbed == 0 ? Qt::ArrowCursor
                                           : line < 2     ? Qt::SizeVerCursor
                                                          : Qt::SizeHorCursor);
        }
        // Merely hovering ends here, with the cursor updated and the position remembered.
        if (!m_cropDrag || m_grabbed == 0) {
            m_lastPoint = p;
            return;
        }
    }
    CropPage &c = m_crop[(m_grabbed - 1) / 4];
    const int line = (m_grabbed - 1) % 4;
    const QRect &r = c.picture;
    // The lower bound first; any other value is capped by the upper one.
    const auto hold = [](int v, int low, int high) { return v < low ? low : std::min(v, high); };
    switch (line) {
    case 0:
        // A drag stops 60 shown pixels short of the opposite line: with the bottom line at 400 the
        // top one goes no lower than 340. The outer limit is the picture's edge, not the slot's.
        c.lines[0] = hold(c.lines[0] + p.y() - m_lastPoint.y(), r.top(), c.lines[1] - 60);
        break;
    case 1:
        c.lines[1] = hold(c.lines[1] + p.y() - m_lastPoint.y(), c.lines[0] + 60, r.bottom());
        break;
    case 2:
        c.lines[2] = hold(c.lines[2] + p.x() - m_lastPoint.x(), r.left(), c.lines[3] - 60);
        break;
    default:
        c.lines[3] = hold(c.lines[3] + p.x() - m_lastPoint.x(), c.lines[2] + 60, r.right());
        break;
    }
    // Only the dragged margin is read back: the others keep the pixels they were given.
    const QRect read = marginsOf(c);
    const QRect m = c.margins;
    c.margins = QRect(line == 2 ? read.x() : m.x(), line == 0 ? read.y() : m.y(), line == 3 ? read.width() : m.width(),
                      line == 1 ? read.height() : m.height());
    if (m_board) {
        // Numbers 1 to 4 are the first page's lines and 5 to 8 the second's.
        if (m_grabbed <= 4)
            m_board->syncCaptureValue(adjustRectImage1(), true);
        else
            m_board->syncCaptureValue(adjustRectImage2(), false);
    }
    update();
    m_lastPoint = p;
}

void IDocumentItem::addMouseReleaseEvent(QPoint)
{
    if (!m_captureMode)
        return;
    m_cropDrag = false;
    m_grabbed = 0;
    if (m_board)
        m_board->viewport()->setCursor(Qt::ArrowCursor);
}

// Format mode: the paper of the format data, each picture at the size it will have on it.
void IDocumentItem::setImageFormat(const QStringList &formatData, const QString &path, const QString &path2)
{
    prepareGeometryChange();
    if (formatData != m_formatData)
        m_formatData = formatData;
    m_formatPath = path;
    m_formatPath2 = path2;
    m_formatMode = true;
    m_captureMode = false;
    m_spread = !path2.isEmpty();
    // Entries 0 and 1 are the paper's width and height in millimetres and entry 2 the dots per
    // inch, hence the 25.4. A sheet of 210 by 297 at 300 dpi is 2480 by 3507 pixels. Missing or
    // unreadable entries count as 0 and give an empty paper.
    const int dpi = formatData.value(2).toInt();
    const QSize paper(int(formatData.value(0).toInt() * dpi / 25.4), int(dpi * formatData.value(1).toInt() / 25.4));
    int a;
    if (!m_spread) {
        // Each page gets a square area, so a sheet fits in it upright or lying. On a 1000 by 700
        // board with a gap of 10 the squares of a spread have a side of 495.
        a = std::min(m_size.width(), m_size.height());
        m_leftArea = QRect(0, 0, a, a);
        m_rightArea = QRect();
    } else {
        const int g = spreadGap();
        a = std::min((m_size.width() - g) / 2, m_size.height());
        m_leftArea = QRect(0, 0, a, a);
        m_rightArea = QRect(QPoint(g + a - 1, 0), QPoint(g + 2 * a - 2, a - 1));
    }
    m_image = m_image2 = QImage();
    m_leftPaper = m_rightPaper = QRect();
    // Without a usable paper the scale below would divide by zero. The images and papers are
    // already cleared, so nothing of the previous pair is drawn.
    if (paper.isEmpty() || a <= 0) {
        update();
        return;
    }
    const QSize shown = paper.scaled(a, a, Qt::KeepAspectRatio);
    m_leftPaper = QRect(QPoint((a - shown.width()) / 2, (a - shown.height()) / 2), shown);
    if (m_spread)
        m_rightPaper = m_leftPaper.translated(m_rightArea.topLeft());
    // Paper pixels for each shown pixel, applied to the pictures too so that they keep their true
    // size against the sheet. With a 2480 wide paper shown 350 wide, a 1240 wide picture becomes
    // 175.
    const double k = double(paper.width()) / shown.width();
    const auto load = [&](const QString &p) {
        if (p.isEmpty())
            return QImage();
        // Read whole as the format job reads it, kept at its size on the shown paper only.
        const QImage full = IPictureFile::read(p);
        if (full.isNull())
            return QImage();
        // At least one pixel each way, so that a very thin picture does not round down to an empty
        // size.
        const QSize s(std::max(1, int(std::lround(full.width() / k))), std::max(1, int(std::lround(full.height() / k))));
        return full.scaled(s, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    m_image = load(path);
    if (m_spread)
        m_image2 = load(path2);
    update();
}

QRect IDocumentItem::formatImageRect(const QSize &size, const QRect &paper) const
{
    // Entry 5 aligns across and entry 4 down: 1 centres, 2 goes to the right or bottom edge,
    // anything else to the left or top. The + 1 is there because QRect::right() is the last column
    // inside: on a paper covering 0 to 349 a picture 100 wide starts at 250.
    const int h = m_formatData.value(5).toInt(), v = m_formatData.value(4).toInt();
    const int x = h == 1 ? paper.left() + (paper.width() - size.width()) / 2
                  : h == 2 ? paper.right() - size.width() + 1
                           : paper.left();
    const int y = v == 1 ? paper.top() + (paper.height() - size.height()) / 2
                  : v == 2 ? paper.top() + paper.height() - size.height()
                           : paper.top();
    return QRect(x, y, size.width(), size.height());
}

void IDocumentItem::drawFormatImage(QPainter *painter, const QImage &picture, const QRect &area,
                                    const QRect &paper) const
{
    // The area and the empty sheet are painted before the null test, so a left page that could not
    // be read still shows its paper.
    painter->fillRect(area, Qt::gray);
    painter->fillRect(paper, QColor(m_formatData.value(3)));
    if (picture.isNull())
        return;
    QSize s = picture.size();
    // 1 fits the picture to the paper in proportion, enlarging it if need be, and 2 stretches it
    // over the whole sheet. Any other value only shrinks a picture that is too large: 400 by 200
    // on a sheet of 350 by 495 becomes 350 by 175, while a smaller one keeps its size.
    const int fit = m_formatData.value(6).toInt();
    if (fit == 1)
        s = s.scaled(paper.size(), Qt::KeepAspectRatio);
    else if (fit == 2)
        s = paper.size();
    else if (s.width() > paper.width() || s.height() > paper.height())
        s = s.scaled(paper.size(), Qt::KeepAspectRatio);
    painter->drawImage(formatImageRect(s, paper), picture);
}

void IDocumentItem::showSize() { (void)m_image.size(); }
