#include "ifolderlistframe.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include "customui/document/idocument.h"
#include "customui/iimglist.h"
#include "customui/imsgbox.h"
#include "customui/iwidgetfactory.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "ipagenames.h"
#include "ipicturefile.h"
#include "mainframe.h"

namespace {

QString richTooltip(const QString &text)
{
    const QFont font = IIFont(12, QFont::Normal);
    return QStringLiteral("<font style = 'font-family:%1; font-size:%2px; color:%3;'>%4</font>")
        .arg(font.family())
        .arg(font.pointSize())
        .arg(QColor(87, 118, 118).name(), text.toHtmlEscaped());
}

QString trimmedFolder(QString path)
{
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

QSize iconSize() { return QSize(int(43 * IGSQUARERATE), int(60 * IGSQUARERATE)); }

// The column's room for one entry: its 196 pixels less the spacing round the entry.
int widestEntry() { return int(176 * IGSQUARERATE); }

// The folder's pictures in the order its pages are listed.
QStringList picturesIn(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.png"), QStringLiteral("*.jpeg"), QStringLiteral("*.jpg"),
                        QStringLiteral("*.tiff"), QStringLiteral("*.bmp")});
    dir.setFilter(QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Unsorted);
    QStringList names = dir.entryList();
    IPageNames::sort(names);
    return names;
}

// The root's folders in name order; none without a root folder.
QStringList foldersOf(const QString &root)
{
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return {};
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString folderKey(const QString &folder)
{
    return QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : QFileInfo(folder).absoluteFilePath());
}

QImage folderIcon(const QString &folder, const QString &picture)
{
    QImage first = IPictureFile::readThumbnail(QDir(folder).filePath(picture), iconSize(), Qt::IgnoreAspectRatio);
    if (!first.isNull())
        first = first.scaled(iconSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return first;
}

} // namespace

IFolderListFrame::IFolderListFrame(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setBackgroundColor(QColor(69, 70, 75));
}

void IFolderListFrame::CreateUI()
{
    m_pathLabel = IILabel(tr("F盘 > 书刊 > 书籍"), QColor(221, 221, 221), IIFont(12, QFont::Normal), this);
    // Only the label itself takes its colours: a bare style sheet would also reach its tooltip,
    // which then showed its dark text on a see-through (black) ground.
    m_pathLabel->setStyleSheet(QStringLiteral(".QLabel{color:%1;background-color:transparent;}")
                                   .arg(QColor(221, 221, 221).name()));
    m_pathLabel->setFixedWidth(int(180 * IGSQUARERATE));
    m_pathLabel->setMargin(int(10 * IGSQUARERATE));

    m_listWidget = new QListWidget(this);
    m_listWidget->setStyleSheet(QStringLiteral(
        "QListWidget{border:none;color:rgb(80,80,80);outline:0px;}"
        "QListWidget::Item:hover{color:white;background:rgba(0,0,0,100);}"
        "QListWidget::Item:selected{border:1px solid rgb(237,132,15);color:white;background:rgba(0,0,0,150);}"));
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setViewMode(QListView::IconMode);
    m_listWidget->setIconSize(iconSize());
    m_listWidget->setSpacing(int(10 * IGSQUARERATE));
    m_listWidget->setMovement(QListView::Static);
    // Dated folders share their beginnings: a name too long for the column keeps both ends.
    m_listWidget->setTextElideMode(Qt::ElideMiddle);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pathLabel);
    // The list slides up under the label.
    layout->addSpacing(int(-8 * IGSQUARERATE));
    layout->addWidget(m_listWidget);

    connect(m_listWidget, &QListWidget::itemClicked, this, &IFolderListFrame::slItemClicked);

    m_watcher = new QFileSystemWatcher(this);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(300);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_refreshTimer, QOverload<>::of(&QTimer::start));
    connect(m_refreshTimer, &QTimer::timeout, this, &IFolderListFrame::refresh);
}

QString IFolderListFrame::breadcrumb(const QString &root)
{
    return QDir::fromNativeSeparators(root).split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QStringLiteral(" > "));
}

QString IFolderListFrame::folderName(const QString &path)
{
    return trimmedFolder(path).split(QLatin1Char('/')).last();
}

QString IFolderListFrame::unsavedFolder() { return IDataPath(QStringLiteral("unsaved")); }

void IFolderListFrame::loadFiles(const QString &root)
{
    m_listWidget->clear();
    m_entries.clear();
    m_loadedItem = nullptr;
    m_root = root;
    m_watchesExhausted = false;
    const QString text = breadcrumb(root);
    // Most paths are longer than the label: the middle gives way, the tooltip holds the whole.
    const int room = m_pathLabel->width() - 2 * m_pathLabel->margin();
    m_pathLabel->setText(m_pathLabel->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
    m_pathLabel->setToolTip(richTooltip(text));
    watchRoot(foldersOf(m_root));
    refreshUnsaved();
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    if (frame && frame->imageThread())
        frame->imageThread()->loadFolderList(root);
}

void IFolderListFrame::watchRoot(const QStringList &folders)
{
    // The root for folders made or removed, its folders for the first picture of an empty one,
    // and the unsaved scans' folder.
    QStringList wanted;
    if (!m_root.isEmpty() && QFileInfo(m_root).isDir()) {
        const QDir root(m_root);
        wanted << root.absolutePath();
        for (const QString &name : folders)
            wanted << root.absoluteFilePath(name);
    }
    wanted << QDir(unsavedFolder()).absolutePath();
    const QSet<QString> wantedSet(wanted.cbegin(), wanted.cend());
    // The watcher drops a folder that was removed by itself.
    const QStringList directories = m_watcher->directories();
    QSet<QString> watched(directories.cbegin(), directories.cend());
    QStringList gone;
    for (const QString &path : directories)
        if (!wantedSet.contains(path))
            gone << path;
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
    if (m_watchesExhausted)
        return;
    int unwatched = 0;
    for (const QString &path : qAsConst(wanted)) {
        if (watched.contains(path))
            continue;
        // The watcher warns for each path it cannot watch: once one fails, the rest are left
        // unwatched and said so once; a refresh still finds what they hold.
        if (m_watchesExhausted || !m_watcher->addPath(path)) {
            m_watchesExhausted = true;
            ++unwatched;
            continue;
        }
        watched.insert(path);
    }
    if (unwatched > 0)
        qWarning().noquote() << "folder list:" << unwatched
                             << "folders are not watched (no file watches left); they are looked at again at each refresh";
}

void IFolderListFrame::addEntry(int row, QListWidgetItem *entry)
{
    m_listWidget->insertItem(row, entry);
    m_entries.insert(folderKey(entry->data(Qt::WhatsThisRole).toString()), entry);
}

void IFolderListFrame::removeEntry(int row)
{
    QListWidgetItem *entry = m_listWidget->item(row);
    if (!entry)
        return;
    if (entry == m_loadedItem)
        m_loadedItem = nullptr;
    m_entries.remove(folderKey(entry->data(Qt::WhatsThisRole).toString()));
    delete m_listWidget->takeItem(row);
}

int IFolderListFrame::sortedRow(const QString &name) const
{
    // The unsaved scans' entry stays last.
    int high = m_listWidget->count();
    const QListWidgetItem *unsaved = listedEntry(unsavedFolder());
    if (unsaved)
        high = m_listWidget->row(unsaved);
    int low = 0;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (m_listWidget->item(mid)->text() < name)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void IFolderListFrame::refresh()
{
    // Runs at every file a scan adds: the root listed once, one look at each entry, no path
    // compared twice.
    const QStringList folders = foldersOf(m_root);
    watchRoot(folders);
    if (m_root.isEmpty())
        return;
    const QDir root(m_root);
    QSet<QString> present;
    present.reserve(folders.size());
    for (const QString &name : folders)
        present.insert(folderKey(root.filePath(name)));
    const QString unsaved = folderKey(unsavedFolder());
    const QString rootKey = folderKey(m_root);
    for (int i = m_listWidget->count() - 1; i >= 0; --i) {
        const QString key = folderKey(m_listWidget->item(i)->data(Qt::WhatsThisRole).toString());
        if (present.contains(key) || key == unsaved)
            continue;
        // A folder from outside the root is looked at on the disk.
        if (key.left(key.lastIndexOf(QLatin1Char('/'))) == rootKey || !QFileInfo(key).isDir())
            removeEntry(i);
    }
    if (root.exists()) {
        for (const QString &name : folders) {
            const QString folder = QDir::cleanPath(root.filePath(name));
            if (m_entries.contains(folderKey(folder)))
                continue;
            const QStringList pictures = picturesIn(folder);
            if (pictures.isEmpty())
                continue;
            addEntry(sortedRow(name), makeEntry(folderIcon(folder, pictures.first()), folder));
        }
    }
    refreshUnsaved();
}

void IFolderListFrame::refreshUnsaved()
{
    const QString folder = QDir::cleanPath(unsavedFolder());
    QListWidgetItem *listed = listedEntry(folder);
    const QStringList pictures = picturesIn(folder);
    if (pictures.isEmpty()) {
        if (listed)
            removeEntry(m_listWidget->row(listed));
        return;
    }
    if (listed)
        return;
    QListWidgetItem *entry = makeEntry(folderIcon(folder, pictures.first()), folder);
    // Not in the photo folder: the whole path says where these scans are.
    entry->setToolTip(richTooltip(QDir::toNativeSeparators(folder)));
    addEntry(m_listWidget->count(), entry);
}

void IFolderListFrame::showEvent(QShowEvent *event)
{
    IBaseFrame::showEvent(event);
    refresh();
}

QListWidgetItem *IFolderListFrame::makeEntry(const QImage &image, const QString &folder)
{
    const QString name = folder.split(QLatin1Char('/')).last();
    auto *entry = new QListWidgetItem;
    entry->setFont(IIFont(10, QFont::Normal));
    entry->setText(name);
    entry->setIcon(QIcon(QPixmap::fromImage(image)));
    // As wide as its name (a dated folder's is far wider than its icon), within the column.
    const int named = QFontMetrics(entry->font()).horizontalAdvance(name) + int(10 * IGSQUARERATE);
    entry->setSizeHint(QSize(qBound(int(45 * IGSQUARERATE), named, widestEntry()), int(75 * IGSQUARERATE)));
    entry->setToolTip(richTooltip(name));
    entry->setData(Qt::WhatsThisRole, folder);
    return entry;
}

void IFolderListFrame::insertItemx(const QImage &image, const QString &path, const bool &isSelect)
{
    const QString folder = trimmedFolder(path);
    // A scan that makes a new folder lists it as its page arrives, and the worker announces the
    // same folder right after.
    if (QListWidgetItem *listed = listedEntry(folder)) {
        if (isSelect) {
            m_listWidget->setCurrentItem(listed);
            m_loadedItem = listed;
        }
        return;
    }
    QListWidgetItem *entry = makeEntry(image, folder);
    // Before the unsaved scans' entry, which stays last.
    const QListWidgetItem *unsaved = listedEntry(unsavedFolder());
    addEntry(unsaved ? m_listWidget->row(unsaved) : m_listWidget->count(), entry);
    if (isSelect) {
        m_listWidget->setCurrentItem(entry);
        m_loadedItem = entry;
    }
    QScrollBar *bar = m_listWidget->verticalScrollBar();
    bar->setValue(bar->maximum() + 100);
}

void IFolderListFrame::insertItemx(const QString &path)
{
    const QStringList pictures = picturesIn(path);
    if (pictures.isEmpty())
        return;
    insertItemx(folderIcon(path, pictures.first()), path, false);
}

QListWidgetItem *IFolderListFrame::listedEntry(const QString &folder) const
{
    return m_entries.value(folderKey(folder), nullptr);
}

void IFolderListFrame::addFolderOf(const QString &picturePath)
{
    if (m_root.isEmpty() || picturePath.isEmpty())
        return;
    const QString folder = QFileInfo(picturePath).absolutePath();
    if (listedEntry(folder))
        return;
    if (folderKey(folder) == folderKey(unsavedFolder())) {
        refreshUnsaved();
        return;
    }
    if (QFileInfo(folder).dir() != QDir(m_root))
        return;
    insertItemx(folder);
}

void IFolderListFrame::slItemClicked(QListWidgetItem *item)
{
    if (!item || item == m_loadedItem)
        return;
    MainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    IDocument *page = frame ? frame->document() : nullptr;
    // Another folder's pictures replace only the list; a batch result not saved yet would go too.
    if (page && !page->mayDiscardResults(tr("缓存数据将被清空,确认导入新文件夹?"))) {
        if (m_loadedItem)
            m_listWidget->setCurrentItem(m_loadedItem);
        return;
    }
    m_loadedItem = item;
    if (page) {
        page->listWidget()->clear();
        page->listKindBox()->setCurrentIndex(0);
    }
    if (frame && frame->imageThread())
        frame->imageThread()->addDocumentImages(item->data(Qt::WhatsThisRole).toString());
}
