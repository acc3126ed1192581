/*
 * Builds a fixed-width column once, in the constructor: the batch frame on top, a heading below
 * it, then the folder list. Both frames are child widgets of the column, so they live as long as
 * it does.
 */
#include "idocumentrightbar.h"

#include <QLabel>
#include <QVBoxLayout>

#include "customui/document/ibatchframe.h"
#include "customui/document/ifolderlistframe.h"
#include "customui/iwidgetfactory.h"
#include "iglobals.h"

IDocumentRightBar::IDocumentRightBar(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    setFixedWidth(int(220 * IGSQUARERATE));
    CreateUI();
    setBackgroundColor(QColor(43, 46, 50));
}

void IDocumentRightBar::CreateUI()
{
    const auto rate = [](double n) { return int(n * IGSQUARERATE); };
    m_batchFrame = new IBatchFrame(m_app, this);
    m_folderListFrame = new IFolderListFrame(m_app, this);

    QLabel *label = IILabel(tr("存储位置"), QColor(221, 221, 221), IIFont(12, QFont::Bold), this);
    label->setFixedHeight(rate(30));

    auto *layout = new QVBoxLayout(this);
    // The side margins of 12 leave 220 - 24 = 196 units for the frames, before scaling.
    layout->setContentsMargins(rate(12), 0, rate(12), rate(10));
    layout->setSpacing(0);
    layout->addSpacing(rate(20));
    layout->addWidget(m_batchFrame, 0, Qt::AlignHCenter);
    layout->addSpacing(rate(10));
    layout->addWidget(label);
    layout->addWidget(m_folderListFrame);
}
