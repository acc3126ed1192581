/*
 * Sets up a centred, read-only line edit sized by IGSQUARERATE and turns the release of the left
 * mouse button into sgClicked().
 */
#include "ihotkeylineedit.h"

#include <QMouseEvent>

#include "customui/iitoolbutton.h"
#include "iglobals.h"

IHotkeyLineedit::IHotkeyLineedit(const QString &text, QWidget *parent)
    : QLineEdit(text, parent)
{
    setReadOnly(true);
    setFont(IIFont(12, QFont::Normal));
    setAlignment(Qt::AlignCenter);
    setFixedHeight(int(30 * IGSQUARERATE));
    setStyleSheet(QStringLiteral("QLineEdit{border:1px solid rgb(180,180,180);border-radius:%1px;}"
                                 "QLineEdit::hover{border-color:rgb(80,80,80);}")
                      .arg(3 * IGSQUARERATE));
}

void IHotkeyLineedit::mouseReleaseEvent(QMouseEvent *event)
{
    // Emitted before the base class handles the release, so a directly connected slot runs first.
    if (event->button() == Qt::LeftButton)
        emit sgClicked();
    QLineEdit::mouseReleaseEvent(event);
}
