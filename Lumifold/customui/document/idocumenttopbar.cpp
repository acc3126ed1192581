/*
 * Builds the row of tool buttons from one table and lays it out in a second, separate order. The
 * id ties the parts together: it names the table row, finds the button through button(id) and
 * serves as the id in the exclusive group.
 */
#include "idocumenttopbar.h"

#include <QButtonGroup>
#include <QHBoxLayout>

#include "iglobals.h"

namespace {

struct TopButton
{
    int id;
    const char *text;
    const char *image; // the stem of the three images
    bool checkable;
};

// Rows stand in creation order, which buttonOrder() repeats by hand, so change both together. The
// texts are only marked for translation here; tr() in CreateUI() translates them.
const TopButton kTopButtons[] = {
    {12, QT_TRANSLATE_NOOP("IDocumentTopBar", "退出处理"), ":/document/document/quit", false},
    {1, QT_TRANSLATE_NOOP("IDocumentTopBar", "色彩模式"), ":/document/document/filter", true},
    {0, QT_TRANSLATE_NOOP("IDocumentTopBar", "文件调整"), ":/document/document/files", true},
    {2, QT_TRANSLATE_NOOP("IDocumentTopBar", "文件裁剪"), ":/document/document/capture", true},
    {3, QT_TRANSLATE_NOOP("IDocumentTopBar", "文件旋转"), ":/document/document/rotate", true},
    {4, QT_TRANSLATE_NOOP("IDocumentTopBar", "色彩平衡"), ":/document/document/parameter", true},
    {5, QT_TRANSLATE_NOOP("IDocumentTopBar", "文档输出"), ":/document/document/pdf", true},
    {6, QT_TRANSLATE_NOOP("IDocumentTopBar", "统一格式"), ":/document/document/unifiedFormat", true},
    {7, QT_TRANSLATE_NOOP("IDocumentTopBar", "重命名"), ":/document/document/reName", true},
    {8, QT_TRANSLATE_NOOP("IDocumentTopBar", "书籍分页"), ":/scanner/scanner/book", true},
    {9, QT_TRANSLATE_NOOP("IDocumentTopBar", "批量打印"), ":/document/document/batchPrinting", true},
    {10, QT_TRANSLATE_NOOP("IDocumentTopBar", "撤销"), ":/document/document/undo", false},
    {11, QT_TRANSLATE_NOOP("IDocumentTopBar", "还原"), ":/document/document/redo", false},
};

} // namespace

IDocumentTopBar::IDocumentTopBar(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
}

const QList<int> &IDocumentTopBar::buttonOrder()
{
    static const QList<int> order{12, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    return order;
}

void IDocumentTopBar::CreateUI()
{
    setEnabled(false);
    setFixedHeight(int(46 * IGSQUARERATE));
    m_pageGroup = new QButtonGroup(this);
    m_pageGroup->setExclusive(true);
    for (const TopButton &b : kTopButtons) {
        // The stem ":/document/document/quit" yields quit1.svg, quit2.svg and quit3.svg.
        const QString stem = QString::fromLatin1(b.image);
        IIToolButton *button = CreateButton(b.id, tr(b.text), stem + QStringLiteral("1.svg"),
                                            stem + QStringLiteral("2.svg"), stem + QStringLiteral("3.svg"),
                                            QSize(34, 34), b.checkable, true, this);
        // Ids 10, 11 and 12 are plain actions that cannot be checked, so they stay out of the
        // group.
        if (b.id <= 9)
            m_pageGroup->addButton(button, b.id);
    }
    button(0)->setChecked(true);
    button(12)->hide();
    // Disabled one by one, so enabling the whole bar later does not enable undo and redo; each
    // needs its own call.
    button(10)->setEnabled(false);
    button(11)->setEnabled(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(48 * IGSQUARERATE));
    layout->addStretch();
    // On screen 0 stands before 1, though 1 is made first. A new button has to be added here too,
    // or it gets no place in the row.
    for (int id : {12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        layout->addWidget(button(id), 0, Qt::AlignCenter);
    layout->addStretch();
}
