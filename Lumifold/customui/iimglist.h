#ifndef IIMGLIST_H
#define IIMGLIST_H

#include <QList>
#include <QListWidget>
#include <QStringList>

// The thumbnail list of the pages. So far only the calls the TWAIN bridge makes.
class IImgList : public QListWidget
{
    Q_OBJECT
public:
    explicit IImgList(QWidget *parent = nullptr);

    // One [path, second path or ""] per entry.
    QList<QStringList> getAllPath(const bool &checkedOnly);
    // Empties the list; keepFiles false would delete the files too.
    void deleteAll(bool keepFiles);
};

#endif // IIMGLIST_H
