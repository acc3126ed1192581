#ifndef IDOCUMENTBOTTOMBAR_H
#define IDOCUMENTBOTTOMBAR_H

#include <QList>
#include <QStringList>

#include "customui/ibaseframe.h"

class QLabel;

// The bar over the board's bottom edge in batch mode: the page pairs being processed (the checked
// thumbnails, then the pages of a result folder), stepped through one at a time, with save and
// cancel for the results.
class IDocumentBottomBar : public IBaseFrame
{
    Q_OBJECT
public:
    enum Button { SaveButton = 0, PreviousButton = 1, NextButton = 2, CancelButton = 3 };

    IDocumentBottomBar(IApplication *app, QWidget *parent = nullptr);

    void setImgPaths(const QList<QStringList> &pairs);
    // The pictures of a folder, paired into spreads in the worker's walk order; the position on
    // view stays where it can.
    void updateImgPath(const QString &folder);
    void updateImg(const bool &forward);
    void currentPath(QString &path, QString &path2) const;

    QList<QStringList> imgPaths() const { return m_paths; }
    int count() const { return m_count; }
    int currentIndex() const { return m_index; }
    QLabel *counterLabel() const { return m_counter; }

    // The pictures of a folder as a page pair list.
    static QList<QStringList> folderPairs(const QString &folder);

signals:
    void sgSaveImgs();
    void sgCancelImgs();
    void sgCurrentImgs(QString path, QString path2);

private:
    void CreateUI();
    void onButton(bool checked, QVariant flag);

    int m_count = 0;
    int m_index = 0;
    QLabel *m_counter = nullptr;
    QList<QStringList> m_paths;
};

#endif // IDOCUMENTBOTTOMBAR_H
