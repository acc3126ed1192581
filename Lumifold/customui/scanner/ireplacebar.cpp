/*
 * A coloured strip that tells the user which page files the coming scans will affect, with one
 * button to call it off. Both show methods reduce the paths to file names, hide the strip when
 * none remain, and otherwise set the text, tooltip and button caption for their case. The button
 * emits the same sgCancel either way, so a receiver tells the cases apart with inserting().
 */
#include "ireplacebar.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "customui/iitoolbutton.h"
#include "iglobals.h"

IReplaceBar::IReplaceBar(QWidget *parent)
    : QFrame(parent)
{
    // The style sheet selects by this name. A QLabel is a QFrame too, so the name keeps the orange
    // background rule to the strip itself.
    setObjectName(QStringLiteral("replacebar"));
    setStyleSheet(QStringLiteral("QFrame#replacebar{background-color:rgb(237,132,15);}"
                                 "QLabel{color:white;background:transparent;}"
                                 "QPushButton{color:white;background-color:rgb(85,99,119);border:none;"
                                 "padding:%1px %2px;}")
                      .arg(int(4 * IGSQUARERATE))
                      .arg(int(14 * IGSQUARERATE)));
    m_label = new QLabel(this);
    m_label->setFont(IIFont(12, QFont::Normal));
    m_cancel = new QPushButton(tr("取消替换"), this);
    m_cancel->setFont(IIFont(12, QFont::Normal));
    m_cancel->setCursor(Qt::PointingHandCursor);

    auto *layout = new QHBoxLayout(this);
    const int margin = int(8 * IGSQUARERATE);
    layout->setContentsMargins(margin, margin / 2, margin, margin / 2);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &IReplaceBar::sgCancel);
    hide();
}

namespace {

// Empty entries are skipped, so a single page may be passed as its path plus an empty string.
QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        if (!path.isEmpty())
            names << QFileInfo(path).fileName();
    return names;
}

} // namespace

void IReplaceBar::showFor(const QStringList &paths)
{
    const QStringList names = fileNames(paths);
    if (names.isEmpty()) {
        // m_inserting stays as it was, so inserting() tells the kind last shown, not whether the
        // strip is visible.
        hide();
        return;
    }
    m_inserting = false;
    m_label->setText(tr("正在替换 %1").arg(names.join(QStringLiteral(", "))));
    m_label->setToolTip(paths.join(QLatin1Char('\n')));
    m_cancel->setText(tr("取消替换"));
    m_cancel->setEnabled(true);
    show();
}

void IReplaceBar::showInsertion(const QStringList &paths, int inserted)
{
    const QStringList names = fileNames(paths);
    if (names.isEmpty()) {
        hide();
        return;
    }
    m_inserting = true;
    QString text = tr("正在插入到 %1 之后").arg(names.join(QStringLiteral(", ")));
    // With 0 pages inserted the count is left out.
    if (inserted > 0)
        text += tr("(已插入 %1 页)").arg(inserted);
    m_label->setText(text);
    m_label->setToolTip(paths.join(QLatin1Char('\n')));
    m_cancel->setText(tr("停止插入"));
    m_cancel->setEnabled(true);
    show();
}
