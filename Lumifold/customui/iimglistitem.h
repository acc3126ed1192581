#ifndef IIMGLISTITEM_H
#define IIMGLISTITEM_H

#include <QPixmap>
#include <QWidget>

#include "customui/iimglist.h"

class QLabel;
class QListWidgetItem;
class QRadioButton;
class IIineEdit;

// The widget of one thumbnail list entry: one page, or a spread of a left and a right page,
// with a check indicator and a per-page selection.
class IImgListItem : public QWidget
{
    Q_OBJECT
public:
    IImgListItem(QListWidgetItem *entry, const QString &path, IImgList::IMODE mode, QWidget *parent = nullptr);
    IImgListItem(QListWidgetItem *entry, const QImage &image, const QString &path, IImgList::IMODE mode,
                 QWidget *parent = nullptr);
    IImgListItem(QListWidgetItem *entry, const QImage &image, const QString &path, const QImage &image2,
                 const QString &path2, IImgList::IMODE mode, QWidget *parent = nullptr);
    ~IImgListItem() override;

    // 0 nothing, 1 whole item, 2 left page only, 3 right page only.
    virtual int selectType() const { return m_selectType; }
    virtual void setSelect(const bool on);
    virtual void setSelectLeft(const bool on);
    virtual void setSelectRight(const bool on);
    virtual bool isSelect();
    virtual void setChoice(const bool on) { m_choice = on; }
    virtual bool isChoice() { return m_choice; }
    virtual bool isTowFile() { return !m_path2.isEmpty(); }
    virtual bool isBookImage();
    virtual QStringList selectFilePath();
    virtual void setFilePath(const QString &path);
    virtual QString filePath();
    virtual void setFileName(const QString &name);
    virtual QString fileName();
    virtual QImage thumbnail();
    virtual void setThumbnail(const QImage &image);
    virtual void setFilePath2(const QString &path);
    virtual QString filePath2();
    virtual void setFileName2(const QString &name);
    virtual QString fileName2();
    virtual QImage thumbnail2();
    virtual void setThumbnail2(const QImage &image);
    virtual void doRename();

    void switchMode(IImgList::IMODE mode);

    QLabel *pictureLabel() const { return m_label; }
    QLabel *pictureLabel2() const { return m_label2; }
    IIineEdit *nameEdit() const { return m_edit; }
    IIineEdit *nameEdit2() const { return m_edit2; }
    QRadioButton *indicator() const { return m_indicator; }

    // A page of a book: its file's base name ends in "-l" or "-r", or in "-l(n)" or "-r(n)" when
    // the page was saved with a clash counter.
    static bool isBookPagePath(const QString &path);

signals:
    void sgSelectChange(bool checked);

protected:
    virtual void CreateUI();

private:
    void makeCurrent();
    void setBorders(bool first, bool second);

    bool m_choice = false;
    QString m_path;
    QPixmap m_pixmap;
    QLabel *m_label = nullptr;
    IIineEdit *m_edit = nullptr;
    QString m_path2;
    QPixmap m_pixmap2;
    QLabel *m_label2 = nullptr;
    IIineEdit *m_edit2 = nullptr;
    QRadioButton *m_indicator = nullptr;
    QListWidgetItem *m_entry = nullptr;
    IImgList::IMODE m_mode = IImgList::IMODE_0;
    int m_selectType = 0;
};

#endif // IIMGLISTITEM_H
