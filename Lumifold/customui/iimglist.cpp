/*
 * Keeps a list of page entries, each a QListWidgetItem with an IImgListItem widget that holds one
 * or two file paths and their thumbnails. The insert methods here end in insertAt(), and the
 * delete methods report check and current state again once the rows are gone. m_currentItem
 * records the entry last announced through sgCurrentImg; it can differ from Qt's own current item,
 * so it must be cleared before its entry is destroyed. The mode decides row size, item flags and
 * whether a current entry is announced.
 */
#include "iimglist.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>

#include "customui/iimglistitem.h"
#include "customui/iwidgetfactory.h"
#include "iglobals.h"
#include "ipagenames.h"
#include "ipicturefile.h"
#include "service/iconfigureservice.h"

namespace {

// stem + ".jpeg", or the first stem + "(n).jpeg" that does not exist yet.
QString freeJpegPath(const QString &stem)
{
    QString path = stem + QStringLiteral(".jpeg");
    // arg() applies to the literal alone, so a percent sign in the stem is left untouched.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("(%1).jpeg").arg(n);
    return path;
}

// The second path of a single-page entry is empty, hence the check.
void removeFile(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace

IImgList::IImgList(IMODE mode, QWidget *parent)
    : QListWidget(parent)
    , m_mode(mode)
{
    CreateUI();
    // Repeats the widths used in entrySize(); the two have to change together.
    setFixedWidth(int((mode == IMODE_3 ? 180 : 200) * IGSQUARERATE));
}

IImgList::~IImgList() = default;

// The mode itself indexes the heights, so IMODE_0 to IMODE_3 must stay 0 to 3. IMODE_1 at a scale
// of 1.5 gives 300 by 75; an unknown mode gives an invalid size.
QSize IImgList::entrySize(IMODE mode)
{
    static const int heights[] = {120, 50, 100, 135};
    if (mode < IMODE_0 || mode > IMODE_3)
        return QSize();
    return QSize(int((mode == IMODE_3 ? 180 : 200) * IGSQUARERATE), int(heights[mode] * IGSQUARERATE));
}

// Rows in IMODE_2 and IMODE_3 cannot be selected, but they stay enabled and so still deliver
// clicks and double clicks.
Qt::ItemFlags IImgList::entryFlags(IMODE mode)
{
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled;
    switch (mode) {
    case IMODE_0:
    case IMODE_1:
        return base | Qt::ItemIsSelectable;
    case IMODE_2:
    case IMODE_3:
        return base;
    }
    return Qt::NoItemFlags;
}

void IImgList::CreateUI()
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QListWidget{border:none; color:black; background-color:white;outline:0px;}"
                                 "QListWidget::Item{margin:0px,%1px,0px,%1px;}"
                                 "QListWidget::Item:hover{background:rgba(0,0,0,100); }"
                                 "QListWidget::Item:selected{background:rgba(0,0,0,150);}")
                      .arg(5 * IGSQUARERATE));
    connect(this, &QListWidget::itemClicked, this, &IImgList::slItemClicked);
    connect(this, &QListWidget::itemDoubleClicked, this, &IImgList::slItemDoubleClicked);
    connect(this, &QListWidget::currentItemChanged, this, &IImgList::slCurrentItemChanged);
    // Row -1 means that no entry is current, as after the last one goes; both signals then report
    // false.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row == -1)
            emit sgHasSelect(false);
        emit sgHasItem(row != -1);
    });
}

// Null for a row out of range or a row without an IImgListItem, so callers test the result instead
// of the row.
IImgListItem *IImgList::listItem(int row) const
{
    return qobject_cast<IImgListItem *>(itemWidget(item(row)));
}

// Affects only entries added later; switchMode() also converts the rows already there.
void IImgList::setMode(IMODE mode) { m_mode = mode; }

void IImgList::switchMode(IMODE mode)
{
    m_mode = mode;
    for (int i = 0; i < count(); ++i) {
        if (IImgListItem *w = listItem(i))
            w->switchMode(mode);
        if (mode >= IMODE_0 && mode <= IMODE_3) {
            item(i)->setSizeHint(entrySize(mode));
            item(i)->setFlags(entryFlags(mode));
        }
    }
}

void IImgList::insertAt(int row, const QImage &image, const QString &path, const QImage &image2,
                        const QString &path2)
{
    // A fixed file name: the scan overwrote the last file, so only its thumbnails change.
    if (g_page_token == 1 && g_file_rule == 3 && count() > 0) {
        // Only the last row is compared; another path falls through to a normal insertion.
        IImgListItem *last = listItem(count() - 1);
        if (last && last->filePath() == path) {
            last->setThumbnail(image);
            last->setThumbnail2(image2);
            return;
        }
    }
    auto *entry = new QListWidgetItem;
    entry->setSizeHint(entrySize(m_mode));
    entry->setFlags(entryFlags(m_mode));
    auto *widget = new IImgListItem(entry, image, path, image2, path2, m_mode);
    // The entry has to be in the list before a widget can be set on it, and the widget has to be
    // set before the entry becomes current, because emitCurrent() reads the paths from it.
    insertItem(row, entry);
    setItemWidget(entry, widget);
    if (count() == 1)
        setCurrentItem(entry);
    // Unchecking one entry must not report an empty selection while others are still checked,
    // hence the count.
    connect(widget, &IImgListItem::sgSelectChange, this,
            [this](bool checked) { emit sgHasSelect(checked || selectCount() > 0); });
}

void IImgList::insertItemx(const QImage &image, const QString &path, const QImage &image2, const QString &path2)
{
    const int row = count();
    insertAt(row, image, path, image2, path2);
    // insertAt() may only refresh the last row's thumbnails; the count then stays equal to row and
    // there is no new entry to check.
    IImgListItem *arrived = m_filling && row < count() ? listItem(row) : nullptr;
    if (arrived && m_arrivals != Arrivals::Unchecked) {
        if (m_arrivals == Arrivals::All)
            arrived->setSelect(true);
        else if (m_arrivals == Arrivals::Left)
            arrived->setSelectLeft(true);
        else
            arrived->setSelectRight(true);
        if (arrived->isSelect())
            emit sgHasSelect(true);
    }
    // The scanner's list follows its newest scan. A list with a current page stays where it is:
    // a page added at the end never moves the page on the board out of view.
    if (m_mode == IMODE_3)
        setScrollBarMax();
}

void IImgList::insertItemx(const QImage &image)
{
    // The time stamp is appended directly, so photoPath() has to end with a separator.
    const QString stem =
        IConfigureService::instance()->photoPath() + QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
    // Never over an earlier picture saved in the same second.
    const QString path = freeJpegPath(stem);
    if (!image.save(path, "JPEG", 100))
        qWarning().noquote() << "IImgList: cannot save" << path;
    insertItemx(image, path);
}

void IImgList::insertItemx(const QString &path) { insertItemx(IPictureFile::read(path), path); }

void IImgList::insertCurrentItemx(const QImage &image, const QString &path, const QImage &image2,
                                  const QString &path2)
{
    // After the current page and the pages inserted after it earlier that come before this one,
    // so the list shows the order the folder is listed, exported and printed in.
    int row = count();
    if (IImgListItem *current = currentRow() >= 0 ? listItem(currentRow()) : nullptr) {
        const QString page = current->filePath();
        row = currentRow() + 1;
        // If the current page ranks 5, the rows after it 6 and 9, and the new page 7, the loop
        // passes 6 and stops at 9, so 7 lands between them. Without a current page the new one
        // goes to the end.
        for (; row < count(); ++row) {
            IImgListItem *next = listItem(row);
            const QString between = next ? next->filePath() : QString();
            if (!IPageNames::lessThan(page, between) || !IPageNames::lessThan(between, path))
                break;
        }
    }
    insertAt(row, image, path, image2, path2);
}

void IImgList::replaceCurrentItemx(const QImage &image, const QString &path, const QImage &image2,
                                   const QString &path2)
{
    if (m_currentItem)
        replaceItemx(row(m_currentItem), image, path, image2, path2);
}

void IImgList::replaceItemx(int r, const QImage &image, const QString &path, const QImage &image2,
                            const QString &path2)
{
    IImgListItem *w = listItem(r);
    if (!w)
        return;
    w->setFilePath(path);
    w->setFilePath2(path2);
    w->setThumbnail(image);
    w->setThumbnail2(image2);
    // The current entry's paths have changed, so they are announced again although the current row
    // has not moved.
    if (item(r) == m_currentItem)
        emit sgCurrentImg(path, path2);
}

void IImgList::insertItemAt(int r, const QImage &image, const QString &path, const QImage &image2,
                            const QString &path2)
{
    // Out-of-range rows are clamped: with three entries, -1 inserts at 0 and 9 appends.
    insertAt(qBound(0, r, count()), image, path, image2, path2);
    emit sgHasItem(currentRow() != -1);
}

void IImgList::removeItemAt(int r)
{
    QListWidgetItem *entry = item(r);
    if (!entry)
        return;
    // Taking out the current row makes Qt pick a neighbour while the removal is still under way.
    // With signals blocked, the slot runs only afterwards, on a settled list.
    blockSignals(true);
    if (m_currentItem == entry)
        m_currentItem = nullptr;
    removeItemWidget(entry);
    delete takeItem(r);
    blockSignals(false);
    // Differs when the recorded entry was the one removed and a neighbour took its place; removing
    // another row normally leaves both equal and announces nothing.
    if (currentItem() != m_currentItem)
        slCurrentItemChanged(currentItem(), m_currentItem);
    emit sgHasSelect(selectCount() > 0);
    emit sgHasItem(currentRow() != -1);
}

int IImgList::rowOf(const QString &path) const
{
    // An empty path would match the missing second page of a single-page entry.
    if (path.isEmpty())
        return -1;
    for (int r = 0; r < count(); ++r)
        if (IImgListItem *w = listItem(r); w && (w->filePath() == path || w->filePath2() == path))
            return r;
    return -1;
}

QImage IImgList::thumbnailOf(const QString &path, bool spreadPage)
{
    // A page of a spread gets half the width: at a scale of 1 the box is 139 by 90, or 69 by 90
    // for one of two pages.
    const QSize box(int(139 * IGSQUARERATE) / (spreadPage ? 2 : 1), int(90 * IGSQUARERATE));
    const QImage image = IPictureFile::readThumbnail(path, box);
    if (image.isNull())
        return image;
    // Fits inside the box without distortion; 1200 by 900 becomes 120 by 90 in the full-width box.
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Returns true when the row is gone and the next one has moved into its place, and false when the
// caller has to step on: the entry was skipped, or a remaining page was put back in the same row.
bool IImgList::removeEntry(QListWidgetItem *entry, bool keepFiles, bool checkedOnly)
{
    auto *w = entry ? qobject_cast<IImgListItem *>(itemWidget(entry)) : nullptr;
    if (!w || (checkedOnly && !w->isSelect()))
        return false;
    const int r = row(entry);
    // Type 2 removes the first page and keeps the second, type 3 the reverse, and type 1 removes
    // both. Any other type drops the entry without touching its files.
    const int type = w->selectType();
    // Paths and thumbnails are copied out here because the widget that holds them goes before the
    // kept page is inserted again.
    const QString path = w->filePath();
    const QString path2 = w->filePath2();
    QString keptPath;
    QImage kept;
    switch (type) {
    case 2:
        keptPath = path2;
        kept = w->thumbnail2();
        if (!keepFiles)
            removeFile(path);
        break;
    case 3:
        keptPath = path;
        kept = w->thumbnail();
        if (!keepFiles)
            removeFile(path2);
        break;
    case 1:
        if (!keepFiles) {
            removeFile(path);
            removeFile(path2);
        }
        break;
    default:
        break;
    }
    if (m_currentItem == entry)
        m_currentItem = nullptr;
    removeItemWidget(entry);
    delete takeItem(r);
    // The remaining page comes back as a single-page entry in the old row, so the order of the
    // list holds.
    if (!keptPath.isEmpty() && !kept.isNull()) {
        insertAt(r, kept, keptPath, QImage(), QString());
        return false;
    }
    return true;
}

void IImgList::deleteSelect(bool keepFiles)
{
    // Otherwise each neighbour that became current during the loop would be announced in turn.
    blockSignals(true);
    // The index moves on only when the row stays. With A and B checked in A, B, C, row 0 is
    // removed twice, then C is passed.
    for (int i = 0; i < count();) {
        if (!removeEntry(item(i), keepFiles, true))
            ++i;
    }
    blockSignals(false);
    // A removed entry has already cleared the record, so it never points at a destroyed entry.
    if (currentItem() != m_currentItem)
        slCurrentItemChanged(currentItem(), m_currentItem);
    emit sgHasSelect(selectCount() > 0);
    emit sgHasItem(currentRow() != -1);
}

// Takes rows whether checked or not and passes keepFiles as true, so the files stay on disk.
void IImgList::deleteAll(bool)
{
    for (int i = 0; i < count();) {
        if (!removeEntry(item(i), true, false))
            ++i;
    }
    m_currentItem = nullptr;
}

// Counts entries, not files: a two-page entry adds one.
int IImgList::selectCount()
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        if (IImgListItem *w = listItem(i); w && w->isSelect())
            ++n;
    return n;
}

// Ascending, so a caller that removes these rows one by one has to start from the last.
QList<int> IImgList::checkedRows()
{
    QList<int> rows;
    for (int i = 0; i < count(); ++i)
        if (IImgListItem *w = listItem(i); w && w->isSelect())
            rows << i;
    return rows;
}

// Belongs before the first and after the last insertItemx() of a listing. A check command given in
// between is recorded in m_arrivals and applied to the rows still to come.
void IImgList::setFilling(bool filling)
{
    // A new listing starts unchecked; one that ended leaves later rows (new scans) alone.
    m_filling = filling;
    m_arrivals = Arrivals::Unchecked;
}

void IImgList::setSelectAll(bool)
{
    // Clearing both flags makes the next left or right command switch on. This one toggles by
    // count: 3 of 5 checked checks all, 5 of 5 unchecks all.
    m_left = m_right = false;
    // An empty list still filling: its rows are all still to come.
    const bool on = selectCount() != count() || (m_filling && count() == 0);
    m_arrivals = on ? Arrivals::All : Arrivals::Unchecked;
    for (int i = 0; i < count(); ++i)
        if (IImgListItem *w = listItem(i))
            w->setSelect(on);
    emit sgHasSelect(selectCount() > 0);
}

void IImgList::setSelectLeft(bool)
{
    // Toggles on its own flag, not on what is checked now; clearing the other flag lets a
    // following right command start by checking.
    m_right = false;
    m_left = !m_left;
    m_arrivals = m_left ? Arrivals::Left : Arrivals::Unchecked;
    for (int i = 0; i < count(); ++i)
        if (IImgListItem *w = listItem(i))
            w->setSelectLeft(m_left);
    emit sgHasSelect(selectCount() > 0);
}

void IImgList::setSelectRight(bool)
{
    // Mirrors setSelectLeft(), with the roles of the two flags exchanged.
    m_left = false;
    m_right = !m_right;
    m_arrivals = m_right ? Arrivals::Right : Arrivals::Unchecked;
    for (int i = 0; i < count(); ++i)
        if (IImgListItem *w = listItem(i))
            w->setSelectRight(m_right);
    emit sgHasSelect(selectCount() > 0);
}

// Hidden entries keep their rows and checks, so selectCount() and getAllPath() still include them.
void IImgList::hideNotBookImage(const bool hide)
{
    QListWidgetItem *firstBook = nullptr;
    for (int i = 0; i < count(); ++i) {
        IImgListItem *w = listItem(i);
        if (!w)
            continue;
        if (!w->isBookImage())
            item(i)->setHidden(hide);
        else if (!firstBook)
            firstBook = item(i);
    }
    // The current entry may be one of those just hidden, so the first book image takes over;
    // without one, the current entry stays.
    if (hide && firstBook)
        setCurrentItem(firstBook);
}

void IImgList::setThumbnailImage(const QImage &image)
{
    if (auto *w = m_currentItem ? qobject_cast<IImgListItem *>(itemWidget(m_currentItem)) : nullptr)
        w->setThumbnail(image);
}

QStringList IImgList::currentThumbnailPath()
{
    auto *w = m_currentItem ? qobject_cast<IImgListItem *>(itemWidget(m_currentItem)) : nullptr;
    if (!w)
        return {};
    // The second path may be empty; no recorded entry gives an empty list instead.
    return {w->filePath(), w->filePath2()};
}

// Without the filter each entry yields both paths, the second possibly empty; with it, only what
// selectFilePath() returns.
QList<QStringList> IImgList::getAllPath(const bool &checkedOnly)
{
    QList<QStringList> pairs;
    for (int i = 0; i < count(); ++i) {
        IImgListItem *w = listItem(i);
        if (!w)
            continue;
        if (!checkedOnly)
            pairs.append({w->filePath(), w->filePath2()});
        else if (w->isSelect())
            pairs.append(w->selectFilePath());
    }
    return pairs;
}

// Takes only the first path of an entry, even when it has two pages.
QStringList IImgList::getAllThumbnailPath(const bool checkedOnly)
{
    QStringList paths;
    for (int i = 0; i < count(); ++i)
        if (IImgListItem *w = listItem(i); w && (!checkedOnly || w->isSelect()))
            paths.append(w->filePath());
    return paths;
}

// Appends to both lists in step without clearing them; if they start at equal length, equal
// indexes belong together.
void IImgList::getAllThumbnail(QStringList &paths, QList<QImage> &images)
{
    for (int i = 0; i < count(); ++i) {
        IImgListItem *w = listItem(i);
        if (!w)
            continue;
        paths.append(w->filePath());
        images.append(w->thumbnail());
        if (w->isTowFile()) {
            paths.append(w->filePath2());
            images.append(w->thumbnail2());
        }
    }
}

void IImgList::getLastThumbnail(QStringList &paths, QList<QImage> &images)
{
    IImgListItem *w = count() > 0 ? listItem(count() - 1) : nullptr;
    if (!w)
        return;
    paths.append(w->filePath());
    images.append(w->thumbnail());
    if (w->isTowFile()) {
        paths.append(w->filePath2());
        images.append(w->thumbnail2());
    }
}

void IImgList::setScrollBarMax() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

void IImgList::emitCurrent(QListWidgetItem *entry)
{
    auto *w = qobject_cast<IImgListItem *>(itemWidget(entry));
    // Recorded before the signal, so a slot that calls back into replaceCurrentItemx() or
    // currentThumbnailPath() meets the new entry.
    m_currentItem = entry;
    emit sgCurrentImg(w ? w->filePath() : QString(), w ? w->filePath2() : QString());
}

void IImgList::slCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    if (!current) {
        m_currentItem = nullptr;
        return;
    }
    // Nothing is recorded in this mode either, so an entry that becomes current here is not
    // reached by replaceCurrentItemx().
    if (m_mode == IMODE_3)
        return;
    emitCurrent(current);
}

void IImgList::slItemClicked(QListWidgetItem *item)
{
    // The press has usually made the entry current and announced it already; the comparison keeps
    // the click from announcing it twice.
    if (m_mode == IMODE_3 || !item || item == m_currentItem || !m_currentItem)
        return;
    emitCurrent(item);
}

void IImgList::slItemDoubleClicked(QListWidgetItem *item)
{
    // The signal does not say which button was used, so the buttons held at this moment are asked.
    if (!item || (QApplication::mouseButtons() & Qt::RightButton))
        return;
    auto *w = qobject_cast<IImgListItem *>(itemWidget(item));
    if (!w)
        return;
    openUrl(w->filePath());
    const QString second = w->filePath2();
    if (!second.isEmpty())
        openUrl(second);
}
