#include "iimagetansformthread.h"

#include <QDebug>

// Stand-in until the document list loading is built: requests are accepted and dropped, so a
// thread started for them still ends.
void IImageTansformThread::LoadDocumentImages()
{
    QMutexLocker lock(&m_mutex);
    if (m_folderListRoot.isEmpty() && m_folderToList.isEmpty() && m_pathsToLoad.isEmpty()
        && m_handedImages.isEmpty())
        return;
    qDebug() << "document list loading is not available; request dropped";
    m_folderListRoot.clear();
    m_folderToList.clear();
    m_folderReload = false;
    m_pathsToLoad.clear();
    m_handedPaths = QStringList{QString()};
    m_handedImages.clear();
}
