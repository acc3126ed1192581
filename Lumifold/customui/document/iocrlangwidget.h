#ifndef IOCRLANGWIDGET_H
#define IOCRLANGWIDGET_H

#include <QList>
#include <QStringList>

#include "customui/ibaseframe.h"

class QComboBox;
class QListWidget;
class ITextIconButton;

// Floating chooser of the recognition languages: a first and a second language (kept in
// g_ocr_lang1 and g_ocr_lang2), their pair, or any number of languages from the list. Buttons 0
// to 2 pick the first, the second or both; 3 onwards are the list's languages. Every button
// carries its codes in the "lang" property.
class IOcrLangWidget : public IBaseFrame
{
    Q_OBJECT
public:
    IOcrLangWidget(IApplication *app, QWidget *parent = nullptr);

    // Nothing checked but the first language.
    void initData();
    // The checked buttons' codes in identifier order, joined by ","; empty when none is checked.
    QString ocrLang() const;

    QComboBox *firstBox() const { return m_firstBox; }
    QComboBox *secondBox() const { return m_secondBox; }
    QListWidget *listWidget() const { return m_listWidget; }
    const QList<QStringList> &languages() const { return m_languages; }

private:
    void InitLanguage();
    void CreateUI();
    void CreateListWidget();
    void CreateListItem(QWidget *button);
    ITextIconButton *NewButton(QVariant flag, const QString &lang, const QString &text);
    void languageChanged(bool first, const QString &text);
    void buttonClicked(bool checked, QVariant flag);
    void updatePairButton();

    QList<QStringList> m_languages;
    QListWidget *m_listWidget = nullptr;
    QString m_firstName;
    QString m_secondName;
    QComboBox *m_firstBox = nullptr;
    QComboBox *m_secondBox = nullptr;
};

#endif // IOCRLANGWIDGET_H
