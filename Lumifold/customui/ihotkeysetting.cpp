/*
 * Builds a dialog that captures one key press as a hot key. keyPressEvent() passes each press to
 * hotkeyFor(), and a non-empty result replaces the label's text. The label is the only place the
 * pending key is held: confirming stores whatever it shows at that moment.
 */
#include "ihotkeysetting.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>

#include "iglobals.h"
#include "service/iconfigureservice.h"

IHotkeySetting::IHotkeySetting(QWidget *parent)
    : ICustomWidget(parent)
{
    CreatUI();
    setBackgroundColor2(QColor(0, 0, 0, 240));
}

void IHotkeySetting::CreatUI()
{
    setFixedSize(int(400 * IGSQUARERATE), int(220 * IGSQUARERATE));

    m_keyLabel = new QLabel(this);
    m_keyLabel->setFont(IIFont(18, QFont::Normal));
    m_keyLabel->setAlignment(Qt::AlignCenter);
    m_keyLabel->setStyleSheet(QStringLiteral("color:white;"));
    m_keyLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QLabel *hint = IILabel(tr("请直接在键盘上输入新的快捷键"), Qt::white, this);
    hint->setWordWrap(true);

    IIToolButton *confirm = CreateButton(0, tr("确认"), QSize(80, 26), QColor(85, 99, 119), this);
    IIToolButton *cancel = CreateButton(1, tr("取消"), QSize(80, 26), QColor(85, 99, 119), this);
    // Every key belongs to the label: a focused button would take Space as its own click.
    confirm->setFocusPolicy(Qt::NoFocus);
    cancel->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(int(10 * IGSQUARERATE), int(10 * IGSQUARERATE), int(10 * IGSQUARERATE),
                               int(20 * IGSQUARERATE));
    layout->addWidget(hint);
    layout->addWidget(m_keyLabel);
    layout->addLayout(buttons);
    adjustSize();
    m_keyLabel->setFocus();

    // Both buttons end in accept(), so the dialog's result does not tell them apart; only flag 0,
    // the confirm button, writes the setting.
    connect(this, &ICustomWidget::sgButtonClick, this, [this](bool, QVariant flag) {
        if (flag.toInt() == 0)
            IConfigureService::instance()->setTakephotoHotkey(m_keyLabel->text());
        accept();
    });
}

void IHotkeySetting::setHotkeyText(const QString &text) { m_keyLabel->setText(text); }

QString IHotkeySetting::hotkeyText() const { return m_keyLabel->text(); }

QString IHotkeySetting::hotkeyFor(int key, Qt::KeyboardModifiers modifiers)
{
    // A modifier pressed alone is not in this list, so holding Ctrl leaves the label as it was
    // until an accepted key follows.
    const bool taken = key == Qt::Key_Space || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
                       (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_F1 && key <= Qt::Key_F12);
    if (!taken)
        return QString();
    // Other modifier bits are dropped: a 5 from the number pad carries KeypadModifier and would
    // otherwise read "Num+5" instead of "5". Ctrl with K gives "Ctrl+K".
    const int held = int(modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier));
    return QKeySequence(key | held).toString(QKeySequence::PortableText);
}

void IHotkeySetting::keyPressEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    const QString text = hotkeyFor(event->key(), event->modifiers());
    if (!text.isEmpty())
        m_keyLabel->setText(text);
    ICustomWidget::keyPressEvent(event);
}
