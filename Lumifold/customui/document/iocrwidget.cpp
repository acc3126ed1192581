/*
 * Builds a column of exclusive buttons for the output kinds, with a start button below, and
 * reports the checked kind to its caller. The button identifiers are the kinds themselves, so
 * ocrData and saveFilter use the same numbers. A separate floating picker is created on the first
 * initData, placed beside the right column and hidden together with this page.
 */
#include "iocrwidget.h"

#include <QButtonGroup>
#include <QVBoxLayout>

#include "customui/document/idocument.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/iocrlangwidget.h"
#include "customui/itexticonbutton.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"

IOcrWidget::IOcrWidget(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setBackgroundColor(QColor(69, 70, 75));
}

QString IOcrWidget::saveFilter(int kind)
{
    switch (kind) {
    case 0:
    case 4:
    case 5:
        return QStringLiteral("(*.pdf)");
    case 1:
        return QStringLiteral("(*.docx)");
    case 2:
        return QStringLiteral("(*.xls)");
    case 3:
        return QStringLiteral("(*.txt)");
    case 6:
        return QStringLiteral("(*.ofd)");
    default:
        return QString();
    }
}

void IOcrWidget::CreateUI()
{
    const auto rate = [](double n) { return int(n * IGSQUARERATE); };
    struct Kind
    {
        int id;
        const char *text;
        const char *icon;
    };
    // The array's order is the order on screen; the id alone gives a button its meaning, so rows
    // can be moved without changing any kind.
    const Kind kinds[] = {{1, QT_TR_NOOP("Word(OCR)"), "word"}, {2, QT_TR_NOOP("Excel(OCR)"), "excel"},
                          {4, QT_TR_NOOP("PDF"), "pdf"},        {0, QT_TR_NOOP("双层PDF(OCR)"), "spdf"},
                          {3, QT_TR_NOOP("TXT(OCR)"), "txt"},   {5, QT_TR_NOOP("Full-PDF"), "pdf"},
                          {6, QT_TR_NOOP("OFD"), "ofd"}};
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(rate(15));
    for (const Kind &k : kinds) {
        const QString icon = QStringLiteral(":/document/document/") + QLatin1String(k.icon);
        ITextIconButton *b = CreateButton(k.id, tr(k.text), icon + QStringLiteral("1.svg"),
                                          icon + QStringLiteral("2.svg"), icon + QStringLiteral("3.svg"),
                                          QSize(130, 26), true, Qt::ToolButtonTextBesideIcon, 18, 16);
        m_group->addButton(b, k.id);
        layout->addWidget(b, 0, Qt::AlignLeft);
        // Recognition and OFD have no writer in this system.
        b->setVisible(k.id == 4 || k.id == 5);
    }
    // The group is exclusive and starts with a checked button, so checkedId in ocrData has a kind
    // to return.
    m_group->button(4)->setChecked(true);
    layout->addSpacing(rate(10));
    layout->addWidget(CreateButton(7, tr("开始"), QSize(100, 28), QColor(85, 99, 119)), 0, Qt::AlignHCenter);
    adjustSize();
}

void IOcrWidget::ocrData(int &kind, QString &languages) const
{
    kind = m_group->checkedId();
    languages.clear();
}

void IOcrWidget::adjustPos()
{
    if (!m_langWidget || !m_langWidget->isVisible() || !m_app || !m_app->mainFrame())
        return;
    QWidget *column = m_app->document()->rightBar();
    // Both positions are in the coordinates of the column's parent, which initData also makes the
    // picker's parent. A column at x 900 and a picker 200 wide give x 700.
    m_langWidget->move(column->x() - m_langWidget->width(), column->y());
}

void IOcrWidget::initData()
{
    if (!m_app || !m_app->mainFrame() || !m_app->document())
        return;
    if (!m_langWidget)
        m_langWidget = new IOcrLangWidget(m_app, m_app->document()->rightBar()->parentWidget());
    m_langWidget->initData();
    m_langWidget->show();
    m_group->button(1)->setChecked(true);
    // Must follow show, because adjustPos passes over a picker that is not visible.
    adjustPos();
}

void IOcrWidget::hideEvent(QHideEvent *event)
{
    // The picker is not a child of this page, so it would stay on view if it were not hidden here.
    if (m_langWidget)
        m_langWidget->hide();
    IBaseFrame::hideEvent(event);
}
