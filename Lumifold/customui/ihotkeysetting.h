#ifndef IHOTKEYSETTING_H
#define IHOTKEYSETTING_H

#include "customui/icustomwidget.h"

class QLabel;

// The small modal dialog in which the user presses a new scan hot key and confirms it; the
// confirmed key is written to the settings at once.
class IHotkeySetting : public ICustomWidget
{
    Q_OBJECT
public:
    explicit IHotkeySetting(QWidget *parent = nullptr);

    void setHotkeyText(const QString &text);
    QString hotkeyText() const;

    // The portable text of a key press taken as a hot key, or empty for a key that is not
    // taken (only Space, 0-9, A-Z and F1-F12, with the held Ctrl, Shift, Alt or Meta).
    static QString hotkeyFor(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreatUI();

    QLabel *m_keyLabel = nullptr;
};

#endif // IHOTKEYSETTING_H
