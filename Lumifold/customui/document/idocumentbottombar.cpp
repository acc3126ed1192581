/*
 * Steps through a list of page pairs and announces the pair to show. The list comes either ready
 * made or from a folder, whose sorted files are paired into spreads; both ways end in updateImg(),
 * which moves the position, refreshes the arrows and the counter, and emits the pair's paths. The
 * position counts from 1, and 0 means that there is nothing to show. Callers that set the position
 * themselves therefore put it one step back and let updateImg() step forward onto it. Save and
 * cancel are only passed on as signals.
 */
#include "idocumentbottombar.h"

#include <QButtonGroup>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

#include "customui/iwidgetfactory.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "ipagenames.h"

namespace {

// The image is a resource path without its ending: CreateUI() adds 1.svg, 2.svg and 3.svg to get
// the button's three pictures.
struct BarButton
{
    int id;
    const char *text;
    const char *image;
};

// The texts are only marked for translation here and looked up by tr() in CreateUI(), so the table
// itself holds the source strings.
const BarButton kButtons[] = {
    {IDocumentBottomBar::SaveButton, QT_TRANSLATE_NOOP("IDocumentBottomBar", "保存"), ":/document/document/save"},
    {IDocumentBottomBar::PreviousButton, QT_TRANSLATE_NOOP("IDocumentBottomBar", "上一张"),
     ":/document/document/previous"},
    {IDocumentBottomBar::NextButton, QT_TRANSLATE_NOOP("IDocumentBottomBar", "下一张"), ":/document/document/next"},
    {IDocumentBottomBar::CancelButton, QT_TRANSLATE_NOOP("IDocumentBottomBar", "取消"), ":/document/document/cancel"},
};

} // namespace

IDocumentBottomBar::IDocumentBottomBar(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setBackgroundColor(QColor(0, 0, 0, 80));
}

void IDocumentBottomBar::CreateUI()
{
    const auto rate = [](double n) { return int(n * IGSQUARERATE); };
    setFixedHeight(rate(60));
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const BarButton &b : kButtons) {
        const QString stem = QString::fromLatin1(b.image);
        group->addButton(CreateButton(b.id, tr(b.text), stem + QStringLiteral("1.svg"), stem + QStringLiteral("2.svg"),
                                      stem + QStringLiteral("3.svg"), QSize(40, 40), false, true, this));
    }
    // The buttons must exist by now, as they are looked up by id here and in the layout below.
    // Save and cancel start disabled.
    setButtonEnable(SaveButton, false);
    setButtonEnable(CancelButton, false);
    m_counter = IILabel(QStringLiteral("12/99"), Qt::white, IIFont(14, QFont::Normal), this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(button(SaveButton));
    for (int id : {PreviousButton, NextButton, CancelButton}) {
        layout->addSpacing(rate(30));
        layout->addWidget(button(id));
    }
    layout->addStretch();
    layout->addWidget(m_counter);
    layout->addSpacing(rate(20));
    connect(this, &IBaseFrame::sgButtonClick, this, &IDocumentBottomBar::onButton);
}

void IDocumentBottomBar::onButton(bool, QVariant flag)
{
    switch (flag.toInt()) {
    case SaveButton:
        emit sgSaveImgs();
        break;
    case PreviousButton:
        updateImg(false);
        break;
    case NextButton:
        updateImg(true);
        break;
    case CancelButton:
        emit sgCancelImgs();
        break;
    default:
        break;
    }
}

// Position 0 plus the forward step shows the first pair. An empty list leaves 0/0 on the counter
// and emits nothing.
void IDocumentBottomBar::setImgPaths(const QList<QStringList> &pairs)
{
    m_paths = pairs;
    m_count = m_paths.size();
    m_index = 0;
    updateImg(true);
}

void IDocumentBottomBar::updateImg(const bool &forward)
{
    const int n = forward ? m_index + 1 : m_index - 1;
    // With 3 pairs, a step forward from 3 gives min(3, 4) = 3 and a step back from 1 gives max(0,
    // 1) = 1. The outer min lets an empty list win with 0. The pair is emitted even when the
    // position did not move.
    m_index = std::min(m_count, std::max(n, 1));
    setButtonEnable(PreviousButton, m_index != 1);
    setButtonEnable(NextButton, m_index != m_count);
    m_counter->setText(QStringLiteral("%1/%2").arg(m_index).arg(m_count));
    if (!m_paths.isEmpty())
        emit sgCurrentImgs(m_paths.at(m_index - 1).value(0), m_paths.at(m_index - 1).value(1));
}

QList<QStringList> IDocumentBottomBar::folderPairs(const QString &folder)
{
    QFileInfoList files = QDir(folder).entryInfoList(
        {QStringLiteral("*.png"), QStringLiteral("*.jpeg"), QStringLiteral("*.jpg"), QStringLiteral("*.tiff"),
         QStringLiteral("*.bmp")},
        QDir::AllEntries | QDir::NoDotAndDotDot);
    IPageNames::sort(files);
    QStringList paths;
    for (const QFileInfo &file : qAsConst(files))
        paths << file.absoluteFilePath();
    QList<QStringList> pairs;
    // A negative second index marks a page without a partner; its empty second path makes the
    // board show it as a single page.
    for (const QPair<int, int> &page : IImageTansformThread::pairPages(paths))
        pairs.append({paths.at(page.first), page.second >= 0 ? paths.at(page.second) : QString()});
    return pairs;
}

// From position 5 in a folder that now has 3 pairs, the index becomes min(5, 3) - 1 = 2 and the
// step forward shows pair 3. A folder that does not exist leaves the list as it was.
void IDocumentBottomBar::updateImgPath(const QString &folder)
{
    if (!QDir(folder).exists())
        return;
    m_paths = folderPairs(folder);
    m_count = m_paths.size();
    // The same position stays on view, one step back from beyond the end.
    m_index = std::min(std::max(m_index, 1), std::max(m_count, 1)) - 1;
    if (m_count == 0)
        m_index = 0;
    updateImg(true);
}

void IDocumentBottomBar::currentPath(QString &path, QString &path2) const
{
    if (m_paths.isEmpty() || m_index < 1) {
        path.clear();
        path2.clear();
        return;
    }
    path = m_paths.at(m_index - 1).value(0);
    path2 = m_paths.at(m_index - 1).value(1);
}
