#ifndef IIINEEDIT_H
#define IIINEEDIT_H

#include <QLineEdit>

// A file name field: read-only, shows "name.suffix" elided to its width, and after a double
// click renames the file on disk in place, keeping its folder and suffix.
class IIineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit IIineEdit(QWidget *parent = nullptr);
    explicit IIineEdit(const QString &path, QWidget *parent = nullptr);

    void setFilePath(const QString &path);
    QString filePath() const;
    void setFileName(const QString &name);
    QString fileName() const { return m_name; }

    // A typed name is taken only when it is one plain file-name component.
    static bool isSafeName(const QString &name);

public slots:
    virtual void doRename();
    virtual void endRename();

signals:
    void sgClickLineEdit();

protected:
    virtual void CreateUI();
    virtual void setTextx(const QString &text);
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString withSuffix(const QString &name) const;

    QString m_name;
    QString m_folder;
    QString m_suffix;
};

#endif // IIINEEDIT_H
