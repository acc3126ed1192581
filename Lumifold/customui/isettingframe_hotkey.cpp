// The hot-key page: the scan key, changed through the hot-key dialog.
#include "isettingframe.h"

#include <QBoxLayout>
#include <QLabel>

#include "customui/ihotkeylineedit.h"
#include "customui/ihotkeysetting.h"
#include "iglobals.h"

// The field shows g_take_photo_hotkey, and its click signal runs onHotkeyClicked, so the key is
// changed in the dialog.
QWidget *ISettingFrame::CreateHotkeyWidget()
{
    auto *page = new QWidget;
    m_hotkeyEdit = new IHotkeyLineedit(g_take_photo_hotkey, page);
    auto *row = new QHBoxLayout;
    row->addWidget(IILabel(tr("扫描"), page));
    row->addSpacing(int(60 * IGSQUARERATE));
    row->addWidget(m_hotkeyEdit);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(int(100 * IGSQUARERATE), int(40 * IGSQUARERATE), int(100 * IGSQUARERATE),
                               int(40 * IGSQUARERATE));
    layout->setSpacing(10);
    layout->addLayout(row);
    layout->addStretch();
    connect(m_hotkeyEdit, &IHotkeyLineedit::sgClicked, this, &ISettingFrame::onHotkeyClicked);
    return page;
}

void ISettingFrame::onHotkeyClicked()
{
    // Created on the first click and owned by this frame. Later clicks reuse the same dialog, so
    // its text is set again before each run.
    if (!m_hotkeySetting)
        m_hotkeySetting = new IHotkeySetting(this);
    m_hotkeySetting->setHotkeyText(g_take_photo_hotkey);
    hooks().exec(m_hotkeySetting);
    // The result of exec is not looked at. Reading the global back shows whichever key is in force
    // once the dialog has closed.
    m_hotkeyEdit->setText(g_take_photo_hotkey);
}
