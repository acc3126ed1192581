#ifndef IPAGEHISTORY_H
#define IPAGEHISTORY_H

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

class IImgList;
class QLockFile;

// The document list's pages replaced or inserted by a scan or by chosen files, with undo and
// redo. A change keeps the files it takes away in a folder of its own under the data folder's
// "page-history", each copy synced and checked before the file it copies is touched, so undo and
// redo put back the very bytes. The history is bounded: past a number of changes or of bytes kept,
// the oldest changes go with their copies. The folders of this run go when the history goes; a
// lock in each marks the run as running, and the folders of runs that ended without removing
// theirs (a crash) go when the next history starts.
class IPageHistory : public QObject
{
    Q_OBJECT
public:
    enum { DefaultMaxSteps = 50 };
    static constexpr qint64 DefaultMaxBytes = qint64(1) << 30;

    explicit IPageHistory(IImgList *list, QObject *parent = nullptr);
    ~IPageHistory() override;

    // The most changes kept and the most bytes their copies take; the newest change always stays.
    void setLimits(int steps, qint64 bytes);
    int count() const { return m_changes.size(); }

    // Copies the pages about to be replaced into a new folder of the history; "" when any could
    // not be copied whole (nothing may replace them then).
    QString keep(const QStringList &pages);
    // The pages before (kept in folder by keep; none and "" for an insertion) became the pages after.
    void record(const QString &folder, const QStringList &before, const QStringList &after);
    // A kept folder that no change came of.
    void discard(const QString &folder);

    // A replacement by scan: the pages are kept when the scanner page opens, the change recorded
    // when the scan comes back. Dropped with no scan back, the kept pages go only when their files
    // are still as kept: a scan written over them is recorded all the same.
    void setPending(const QString &folder, const QStringList &before);
    void pendingReplaced(const QStringList &after);
    void dropPending();

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_changes.size(); }
    // False, with the reason told, when the files could not be put back: nothing changed then.
    bool undo();
    bool redo();

    // The folder of this run's kept pages.
    QString folder() const { return m_folder; }

signals:
    void sgCanUndo(bool canUndo);
    void sgCanRedo(bool canRedo);

private:
    struct Change
    {
        QString folder;
        qint64 bytes = 0; // what its kept copies take
        QStringList before;
        QStringList after;
        // Where an insertion taken back stood in the list: beside this page, below it or above it.
        QString neighbour;
        bool belowNeighbour = true;
    };

    QString newChangeFolder();
    // Drops the oldest changes in effect, with their copies, while past the limits.
    void trim();
    // Removes the folders of runs whose lock no running process holds.
    static void removeEndedRuns();
    // Puts the change's pages of one side in place of the other's; the side left is kept first.
    bool turn(Change &change, bool back);
    // A turn that failed and could not be taken back whole: says which pages changed and where
    // their former files are.
    void tellHalfTurned(const Change &change, const QString &fromSide, const QStringList &from,
                        const QStringList &notBack);
    void showInList(Change &change, const QStringList &from, const QStringList &to);
    void announce();

    IImgList *m_list;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    int m_maxSteps = DefaultMaxSteps;
    qint64 m_maxBytes = DefaultMaxBytes;
    int m_made = 0;
    QList<Change> m_changes;
    int m_done = 0; // the changes in effect are the first m_done
    QString m_pendingFolder;
    QStringList m_pendingBefore;
};

#endif // IPAGEHISTORY_H
