#ifndef IIINEEDIT_H
#define IIINEEDIT_H

#include <QLineEdit>

class QFontMetrics;

// A file name field: read-only, shows "name.suffix" shortened to its width (the whole name in
// the tooltip), and after a double click renames the file on disk in place, keeping its folder
// and suffix.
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
    // The name shortened to width: the last "-" part with the suffix ("-l.jpg", "-i0.png") stays
    // whole, so the two pages of a spread can be told apart; the rest gives way in its middle,
    // keeping its start and the end of its number.
    static QString elidedName(const QString &text, const QFontMetrics &metrics, int width);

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
    void resizeEvent(QResizeEvent *event) override;

private:
    QString withSuffix(const QString &name) const;
    // Shows the whole text shortened to the field's room for text.
    void showElided();

    QString m_name;
    QString m_folder;
    QString m_suffix;
    // What the field stands for while it is not being edited.
    QString m_wholeText;
};

#endif // IIINEEDIT_H
