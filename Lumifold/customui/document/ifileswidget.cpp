/*
 * Builds a centred column of four buttons in one style and leaves the panel disabled.
 */
#include "ifileswidget.h"

#include <QVBoxLayout>

#include "customui/iitoolbutton.h"
#include "customui/iwidgetfactory.h"
#include "iglobals.h"

IFilesWidget::IFilesWidget(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setBackgroundColor(QColor(69, 70, 75));
}

void IFilesWidget::CreateUI()
{
    const auto rate = [](double n) { return int(n * IGSQUARERATE); };
    // A text's position is its button's id, 0 to 3, so reordering the array gives the texts other
    // ids. The strings are only marked here and are translated by tr() in the loop.
    const char *texts[] = {QT_TR_NOOP("扫描替换"), QT_TR_NOOP("扫描插入"), QT_TR_NOOP("文件替换"),
                           QT_TR_NOOP("文件插入")};
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(rate(20));
    layout->addSpacing(rate(10));
    for (int id = 0; id < 4; ++id) {
        IIToolButton *b = CreateButton(id, tr(texts[id]), QSize(150, 34), QColor(85, 99, 119));
        b->setFont(IIFont(12, QFont::Bold));
        layout->addWidget(b, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    adjustSize();
    // The document page enables it while its list has a current page.
    setEnabled(false);
}
