#ifndef IIINEEDIT_H
#define IIINEEDIT_H

#include <QLineEdit>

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
    // A name as shown in width: its text and point size.
    struct ShownName
    {
        QString text;
        qreal pointSize;
    };
    // The name shortened to width by what tells pages apart: first the extension goes
    // ("IMG-2604-i0-l"), then the words before the number ("2604-i0-l"); then that is shown in a
    // smaller font (down to 7 points), and only then does its start go ("…04-i0-l"). With a
    // partner (the other page of a spread) both names take the same step and size, the ones the
    // longer needs.
    static ShownName shownName(const QString &text, const QFont &font, int width, const QString &partner = QString());
    // The other page's field of a spread: both show their names in the same form.
    void setPartner(IIineEdit *partner) { m_partner = partner; }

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
    int textRoom() const;

    QString m_name;
    QString m_folder;
    QString m_suffix;
    // What the field stands for while it is not being edited.
    QString m_wholeText;
    IIineEdit *m_partner = nullptr;
    // The name's font; a long name may be shown smaller.
    const QFont m_font{QStringLiteral("Arial"), 10};
};

#endif // IIINEEDIT_H
