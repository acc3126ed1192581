#ifndef BATCHFIXTURE_H
#define BATCHFIXTURE_H

// What the batch-step tests share: pictures written in code and one worker per case with its
// own cache folder, recording what the batch step reports.

#include <QtTest>

#include "iimagetansformthread.h"

namespace BatchFixture {

inline void writePicture(const QString &path, int w, int h, const QColor &colour = Qt::gray)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    QVERIFY(image.save(path));
}

inline QStringList fileNames(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace BatchFixture

struct BatchRun
{
    IImageTansformThread worker{nullptr};
    QString cache;
    QList<int> progress;
    QList<IImageTansformThread::ErrorCode> errors;
    // What the document page hears: the job's own failures, each with its page.
    QList<QPair<IImageTansformThread::ErrorCode, QString>> batchErrors;

    BatchRun()
        : cache(IImageTansformThread::createCacheDir(QDate(2026, 12, 13)))
    {
        worker.m_cacheDir = cache;
        // As a job handed over now would have them.
        worker.m_batchSettings = IPhotoSettings::current();
        QObject::connect(&worker, &IImageTansformThread::sgScheduleValue, [this](int v) { progress << v; });
        QObject::connect(&worker, &IImageTansformThread::sgError,
                         [this](IImageTansformThread::ErrorCode c) { errors << c; });
        QObject::connect(&worker, &IImageTansformThread::sgBatchError,
                         [this](IImageTansformThread::ErrorCode c, const QString &page) { batchErrors << qMakePair(c, page); });
    }
    void run() { worker.DocumentImage(); }
};

#endif // BATCHFIXTURE_H
