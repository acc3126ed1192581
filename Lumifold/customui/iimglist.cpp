#include "iimglist.h"

IImgList::IImgList(QWidget *parent)
    : QListWidget(parent)
{
}

QList<QStringList> IImgList::getAllPath(const bool &) { return {}; }

void IImgList::deleteAll(bool) { clear(); }
