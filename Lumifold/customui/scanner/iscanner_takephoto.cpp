// The scanner page's visits for the document workspace: the scan modes a replacement chooses and
// gives back, and the scans inserted after a page, named on the page and counted.
#include "iscanner.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "customui/document/idocument.h"
#include "customui/iimglist.h"
#include "customui/scanner/ireplacebar.h"
#include "customui/scanner/iscannerrightbar.h"
#include "customui/scanner/iscannertypeframe.h"
#include "iapplication.h"
#include "ipagenames.h"

bool IScanner::isInsertedAfter(const QString &target, const QString &path)
{
    QString stem, extension;
    int n = 0;
    // The worker numbers from the target's own number, or from 0 after any other name.
    if (!IPageNames::parseInsertName(target, stem, n, extension))
        stem = QFileInfo(target).dir().filePath(QFileInfo(target).completeBaseName());
    const QFileInfo page(path);
    const QFileInfo stemInfo(stem);
    return page.absolutePath() == stemInfo.absolutePath()
           && page.fileName().startsWith(stemInfo.fileName() + QStringLiteral("-i"));
}

void IScanner::keepUserModes()
{
    if (m_userModesKept)
        return;
    m_userModesKept = true;
    m_userMode = g_scanner_mode;
    m_userType = g_scanner_type;
}

void IScanner::restoreUserModes()
{
    if (!m_userModesKept)
        return;
    m_userModesKept = false;
    // Clicked as the user would, so the board and the camera follow; a mode or type the user
    // picked after the replacement's stays.
    if (g_scanner_mode == m_replaceMode && m_userMode != m_replaceMode)
        if (QAbstractButton *mode = m_rightBar->button(int(m_userMode)))
            mode->click();
    if (g_scanner_type == ISCANNER_TYPE_MANUAL && m_userType != ISCANNER_TYPE_MANUAL)
        if (QAbstractButton *type = m_scannerTypeFrame->button(int(m_userType)))
            type->click();
}

void IScanner::startInsertion()
{
    if (m_insertTarget.isEmpty()) {
        m_insertTarget = g_take_photo.path;
        m_insertedPages = 0;
        // The page the scans go after is the workspace list's current one.
        IDocument *document = m_app ? m_app->document() : nullptr;
        m_insertAfter = document ? document->listWidget()->currentThumbnailPath() : QStringList();
        m_insertAfter.removeAll(QString());
        if (m_insertAfter.isEmpty()) {
            QString stem, extension;
            int n = 0;
            if (IPageNames::parseInsertName(m_insertTarget, stem, n, extension))
                m_insertAfter << stem;
        }
    }
    m_replaceBar->showInsertion(m_insertAfter, m_insertedPages);
}

void IScanner::stopInsertion()
{
    if (!g_take_photo.active || g_take_photo.mode != 2)
        return;
    // Later scans are named and listed as new pages; the ones inserted so far stay after the page.
    g_take_photo.active = false;
    m_replaceBar->hide();
    showMessage(tr("已停止插入,继续扫描将添加新页面"));
}

void IScanner::countInserted(const QString &path, const QString &path2)
{
    if (m_insertTarget.isEmpty() || !isInsertedAfter(m_insertTarget, path))
        return;
    m_insertedPages += path2.isEmpty() ? 1 : 2;
    if (g_take_photo.active && g_take_photo.mode == 2)
        m_replaceBar->showInsertion(m_insertAfter, m_insertedPages);
}

void IScanner::onTakePhotoBarCancel()
{
    if (m_replaceBar->inserting())
        stopInsertion();
    else
        cancelReplacement();
}

void IScanner::reportInsertion(const QString &target, int pages)
{
    QStringList names;
    for (const QString &path : qAsConst(m_insertAfter))
        names << QFileInfo(path).fileName();
    QString stem, extension;
    int n = 0;
    if (names.isEmpty() && IPageNames::parseInsertName(target, stem, n, extension))
        names << QFileInfo(stem).fileName();
    const QString page = names.join(QStringLiteral(", "));
    const QString text = pages > 0 ? tr("已在 %1 之后插入 %2 页").arg(page).arg(pages) : tr("未在 %1 之后插入页面").arg(page);
    // Once the page the user goes to is shown: it would cover a notice shown before.
    QTimer::singleShot(0, this, [this, text] { showMessage(text); });
}
