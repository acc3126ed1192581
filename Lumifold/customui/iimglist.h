#ifndef IIMGLIST_H
#define IIMGLIST_H

#include <QImage>
#include <QList>
#include <QListWidget>
#include <QStringList>

class IImgListItem;

// The vertical list of page thumbnails of the scanner page (mode 3) and the document workspace
// (mode 0). Each entry carries an IImgListItem showing one page or a two-page spread.
class IImgList : public QListWidget
{
    Q_OBJECT
public:
    enum IMODE { IMODE_0 = 0, IMODE_1 = 1, IMODE_2 = 2, IMODE_3 = 3 };

    explicit IImgList(IMODE mode = IMODE_0, QWidget *parent = nullptr);
    ~IImgList() override;

    // Size hint and flags of an entry in the mode (unknown modes: invalid size, no flags).
    static QSize entrySize(IMODE mode);
    static Qt::ItemFlags entryFlags(IMODE mode);

    void setMode(IMODE mode);
    void switchMode(IMODE mode);
    IMODE mode() const { return m_mode; }

    void insertItemx(const QImage &image, const QString &path, const QImage &image2 = QImage(),
                     const QString &path2 = QString());
    // Saves the picture as a new JPEG in the photo folder and appends it.
    void insertItemx(const QImage &image);
    // Appends the picture file at path, read at full size.
    void insertItemx(const QString &path);
    // Inserts a page after the current one, behind the pages inserted there before it (appended
    // without a current entry).
    void insertCurrentItemx(const QImage &image, const QString &path, const QImage &image2 = QImage(),
                            const QString &path2 = QString());
    void replaceCurrentItemx(const QImage &image, const QString &path, const QImage &image2 = QImage(),
                             const QString &path2 = QString());
    // Other pages in the entry at row (shown on the board when it is the current entry).
    void replaceItemx(int row, const QImage &image, const QString &path, const QImage &image2 = QImage(),
                      const QString &path2 = QString());
    // An entry put in at row, or the entry at row taken out; the files are not touched.
    void insertItemAt(int row, const QImage &image, const QString &path, const QImage &image2 = QImage(),
                      const QString &path2 = QString());
    void removeItemAt(int row);
    // The row of the entry showing the file at path as its page or its partner, -1 when none.
    int rowOf(const QString &path) const;
    // The picture file as a list entry shows it, drawn from the file (its shape kept, as when
    // the folder is listed; half as wide for a page of a spread); null when it cannot be read.
    static QImage thumbnailOf(const QString &path, bool spreadPage = false);

    // Removes the checked entries; unless keepFiles, the checked pages' files are deleted too.
    void deleteSelect(bool keepFiles);
    // Empties the list. Files are never deleted here: only an explicit delete of checked entries does that.
    void deleteAll(bool keepFiles);

    int selectCount();
    // The rows of the checked entries, in list order.
    QList<int> checkedRows();
    void setSelectAll(bool on = true);
    void setSelectLeft(bool on = true);
    void setSelectRight(bool on = true);
    // While a folder's pages are still arriving, Select all (left, right) covers the rows that
    // arrive later too.
    void setFilling(bool filling);
    bool isFilling() const { return m_filling; }
    void hideNotBookImage(const bool hide);

    void setThumbnailImage(const QImage &image);
    QStringList currentThumbnailPath();
    // One [path, second path or ""] per entry (checkedOnly: per checked entry, its checked pages).
    QList<QStringList> getAllPath(const bool &checkedOnly);
    QStringList getAllThumbnailPath(const bool checkedOnly);
    void getAllThumbnail(QStringList &paths, QList<QImage> &images);
    void getLastThumbnail(QStringList &paths, QList<QImage> &images);
    void setScrollBarMax();

    IImgListItem *listItem(int row) const;

signals:
    void sgCurrentImg(QString path, QString path2 = QString());
    void sgHasSelect(bool has);
    void sgHasItem(bool has);

private slots:
    virtual void slItemClicked(QListWidgetItem *item);
    virtual void slItemDoubleClicked(QListWidgetItem *item);
    virtual void slCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);

protected:
    virtual void CreateUI();

private:
    void insertAt(int row, const QImage &image, const QString &path, const QImage &image2, const QString &path2);
    bool removeEntry(QListWidgetItem *entry, bool keepFiles, bool checkedOnly);
    void emitCurrent(QListWidgetItem *entry);

    QListWidgetItem *m_currentItem = nullptr;
    IMODE m_mode = IMODE_0;
    bool m_left = false;
    bool m_right = false;
    bool m_filling = false;
    enum class Arrivals { Unchecked, All, Left, Right } m_arrivals = Arrivals::Unchecked;
};

#endif // IIMGLIST_H
