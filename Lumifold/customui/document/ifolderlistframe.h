#ifndef IFOLDERLISTFRAME_H
#define IFOLDERLISTFRAME_H

#include <QHash>
#include <QImage>

#include "customui/ibaseframe.h"

class QFileSystemWatcher;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTimer;

// The folders of the photo folder under the document page's right column, each shown with its
// first picture. A confirmed click loads that folder's pictures into the thumbnail list. It only
// lists and loads: no folder is ever removed or moved from here. The list follows the disk:
// folders made or removed outside the program come and go while it runs.
class IFolderListFrame : public IBaseFrame
{
    Q_OBJECT
public:
    IFolderListFrame(IApplication *app, QWidget *parent = nullptr);

    // Shows the folders of root, listed by the image worker.
    void loadFiles(const QString &root);
    // A folder already listed keeps its one entry, selected when isSelect is.
    void insertItemx(const QImage &image, const QString &path, const bool &isSelect);
    // The folder with its first picture as icon; a folder without pictures gets no entry.
    void insertItemx(const QString &path);
    // Lists the folder of a page that has just appeared in the thumbnail list when it is a
    // folder of the shown root and not listed yet (a scan that made today's folder).
    void addFolderOf(const QString &picturePath);
    // Brings the list in line with the disk: folders of the root holding pictures and not listed
    // yet are added in name order, entries whose folder is gone are dropped. The data folder's
    // "unsaved" folder, where scans go that could not be written to the photo folder, is listed
    // last while it holds pictures.
    void refresh();
    static QString unsavedFolder();

    // "home > user > photo" for "/home/user/photo/".
    static QString breadcrumb(const QString &root);
    // The folder's name, also for a path ending in a separator.
    static QString folderName(const QString &path);

    QLabel *pathLabel() const { return m_pathLabel; }
    QListWidget *listWidget() const { return m_listWidget; }
    QListWidgetItem *loadedItem() const { return m_loadedItem; }
    QString root() const { return m_root; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateUI();
    QListWidgetItem *makeEntry(const QImage &image, const QString &folder);
    // Watches the root and its folders, named as the root lists them.
    void watchRoot(const QStringList &folders);
    void slItemClicked(QListWidgetItem *item);
    QListWidgetItem *listedEntry(const QString &folder) const;
    void addEntry(int row, QListWidgetItem *entry);
    void removeEntry(int row);
    // The row a folder of this name goes to among the root's folders, in name order.
    int sortedRow(const QString &name) const;
    void refreshUnsaved();

    QLabel *m_pathLabel = nullptr;
    QListWidget *m_listWidget = nullptr;
    QListWidgetItem *m_loadedItem = nullptr;
    QString m_root;
    QFileSystemWatcher *m_watcher = nullptr;
    // The entries by folder: a refresh with thousands of folders looks each one up once.
    QHash<QString, QListWidgetItem *> m_entries;
    // Once the system's watches run out, no more are asked for until another root is shown.
    bool m_watchesExhausted = false;
    // Changes come in bursts (a copied folder, then its files): one look after they settle.
    QTimer *m_refreshTimer = nullptr;
};

#endif // IFOLDERLISTFRAME_H
