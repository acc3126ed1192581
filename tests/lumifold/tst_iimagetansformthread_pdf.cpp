#include <QtTest>

#include "iimagetansformthread.h"

// The PDF step is called directly on the test thread. The written file is checked with the
// poppler tools: the page count and size with pdfinfo, the drawn pictures on pages rendered by
// pdftoppm at 75 dpi (a quarter of the 300 dpi the pictures are placed at).

namespace {

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QImage picture(int w, int h, const QColor &colour)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

bool isRed(const QColor &c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

bool isWhite(const QColor &c)
{
    return c.red() > 240 && c.green() > 240 && c.blue() > 240;
}

} // namespace

class TestIImageTansformThread : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    struct Export
    {
        IImageTansformThread worker{nullptr};
        QList<int> progress;
        QList<IImageTansformThread::ErrorCode> errors;

        Export(const QString &target, const QStringList &pictures, bool fit)
        {
            worker.m_pdfTarget = target;
            worker.m_pdfPictures = pictures;
            worker.m_pdfFit = fit;
            QObject::connect(&worker, &IImageTansformThread::sgScheduleValue, [this](int v) { progress << v; });
            QObject::connect(&worker, &IImageTansformThread::sgError,
                             [this](IImageTansformThread::ErrorCode c) { errors << c; });
        }
        void run() { worker.DocumentImage(); }
    };

    static QString pdfInfo(const QString &pdf)
    {
        QProcess p;
        p.start(tool("pdfinfo"), {pdf});
        p.waitForFinished(30000);
        return QString::fromLatin1(p.readAllStandardOutput());
    }

    // The rendered pages, in order.
    QList<QImage> render(const QString &pdf)
    {
        const QString stem = m_dir.filePath("page-" + QFileInfo(pdf).baseName());
        QProcess p;
        p.start(tool("pdftoppm"), {"-r", "75", "-png", pdf, stem});
        p.waitForFinished(60000);
        QList<QImage> pages;
        for (const QString &f : QDir(m_dir.path()).entryList({"page-" + QFileInfo(pdf).baseName() + "-*.png"},
                                                             QDir::Files, QDir::Name))
            pages << QImage(m_dir.filePath(f));
        return pages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        QCoreApplication::setApplicationName("Lumifold");
        if (tool("pdfinfo").isEmpty() || tool("pdftoppm").isEmpty())
            QSKIP("pdfinfo and pdftoppm (poppler-utils) are needed to read the PDF back");
    }

    // Without the fit flag each picture sits at the top left in its own pixel size at 300 dpi.
    void unscaledAtTheTopLeft()
    {
        const QStringList files{m_dir.filePath("p1.png"), m_dir.filePath("p2.jpg"), m_dir.filePath("p3.png")};
        QVERIFY(picture(300, 200, Qt::red).save(files.at(0)));
        QVERIFY(picture(3000, 4000, Qt::red).save(files.at(1))); // larger than the page: cut off
        QVERIFY(picture(40, 40, Qt::red).save(files.at(2)));
        const QString pdf = m_dir.filePath("plain.pdf");
        Export e(pdf, files, false);
        e.run();
        QCOMPARE(e.progress, (QList<int>{1, 33, 66, 100}));
        QVERIFY(e.errors.isEmpty());
        QVERIFY(e.worker.m_pdfPictures.isEmpty());

        const QString info = pdfInfo(pdf);
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
        QVERIFY2(info.contains("(A4)"), qPrintable(info));
        const QList<QImage> pages = render(pdf);
        QCOMPARE(pages.size(), 3);
        QVERIFY(isRed(pages.at(0).pixelColor(5, 5)));
        QVERIFY(isRed(pages.at(0).pixelColor(70, 45)));
        QVERIFY(isWhite(pages.at(0).pixelColor(80, 5)));
        QVERIFY(isWhite(pages.at(0).pixelColor(5, 55)));
        QVERIFY(isRed(pages.at(1).pixelColor(pages.at(1).width() - 3, pages.at(1).height() - 3)));
        QVERIFY(isRed(pages.at(2).pixelColor(5, 5)));
        QVERIFY(isWhite(pages.at(2).pixelColor(15, 15)));
    }

    // With the fit flag a 1000 x 1000 picture becomes 2479 x 2479 at (0, 514).
    void fittedAndCentred()
    {
        const QString file = m_dir.filePath("square.png");
        QVERIFY(picture(1000, 1000, Qt::red).save(file));
        const QString pdf = m_dir.filePath("fit.pdf");
        Export e(pdf, {file}, true);
        e.run();
        QCOMPARE(e.progress, (QList<int>{1, 100}));
        const QList<QImage> pages = render(pdf);
        QCOMPARE(pages.size(), 1);
        const QImage &page = pages.first();
        QVERIFY(isRed(page.pixelColor(2, 131)));
        QVERIFY(isRed(page.pixelColor(617, 745)));
        QVERIFY(isWhite(page.pixelColor(300, 125)));
        QVERIFY(isWhite(page.pixelColor(300, 752)));
    }

    // An unreadable picture keeps its (empty) page, so the page count stays right, and the
    // export is reported as failed rather than done.
    void unreadablePictureKeepsItsPage()
    {
        const QString good = m_dir.filePath("good.png");
        QVERIFY(picture(40, 40, Qt::red).save(good));
        const QString pdf = m_dir.filePath("gap.pdf");
        Export e(pdf, {good, m_dir.filePath("missing.png"), good}, false);
        e.run();
        QCOMPARE(e.errors.size(), 1);
        QCOMPARE(e.progress, (QList<int>{1, 33, 66, 0}));
        QVERIFY(pdfInfo(pdf).contains(QRegularExpression("Pages:\\s+3\\n")));
    }

    // A target that cannot be written is reported and leaves nothing behind; a stopped export
    // leaves the file that was there as it was.
    void failedAndStoppedExportsLeaveNoPartialFile()
    {
        const QString good = m_dir.filePath("good.png");
        QVERIFY(picture(40, 40, Qt::red).save(good));

        Export nowhere(m_dir.filePath("no/such/folder/out.pdf"), {good}, false);
        nowhere.run();
        QCOMPARE(nowhere.errors.size(), 1);
        QCOMPARE(nowhere.progress, (QList<int>{1, 0}));
        QVERIFY(!QFile::exists(m_dir.filePath("no")));

        QTemporaryDir folder;
        const QString pdf = folder.filePath("kept.pdf");
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the user's earlier export");
        old.close();
        Export stopped(pdf, {good, good, good, good}, true);
        const QString cache = IImageTansformThread::createCacheDir(QDate(2026, 12, 13));
        stopped.worker.m_cacheDir = cache;
        QObject::connect(&stopped.worker, &IImageTansformThread::sgScheduleValue, [&](int v) {
            if (v == 25)
                stopped.worker.stopBatchDocument();
        });
        stopped.run();
        QCOMPARE(stopped.progress.mid(stopped.progress.size() - 2), (QList<int>{25, 0}));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the user's earlier export"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});
        QVERIFY(stopped.worker.m_pdfPictures.isEmpty());
        QVERIFY(stopped.worker.batchAbortRequested());
        // The cache folders are left alone.
        QVERIFY(QDir(cache).exists());
        QCOMPARE(stopped.worker.cacheDir(), cache);
    }

    void ofdRequestWritesNothing()
    {
        const QString good = m_dir.filePath("good.png");
        QVERIFY(picture(4, 4, Qt::red).save(good));
        Export e(m_dir.filePath("none.pdf"), {}, false);
        e.worker.m_ofdTarget = m_dir.filePath("out.ofd");
        e.worker.m_ofdPictures = QStringList{good};
        e.run();
        QVERIFY(e.worker.m_ofdPictures.isEmpty());
        QVERIFY(!QFile::exists(m_dir.filePath("out.ofd")));
        QVERIFY(e.progress.isEmpty());
    }
};

QTEST_MAIN(TestIImageTansformThread)
#include "tst_iimagetansformthread_pdf.moc"
