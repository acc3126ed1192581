// The document-output page in the running program: the checked pages written by the real worker
// into one PDF, as they are or fitted to A4, checked with pdfinfo and pdftoppm; the name's
// extension and a file it would replace unasked.
#include <QtTest>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>

#include <cerrno>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "apptestmain.h"
#include "customui/document/ibatchframe.h"
#include "customui/document/idocument.h"
#include "customui/document/idocumentboard.h"
#include "customui/document/idocumentbottombar.h"
#include "customui/document/idocumentrightbar.h"
#include "customui/document/idocumenttopbar.h"
#include "customui/document/iocrwidget.h"
#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "iuserfile.h"
#include "mainframe.h"
#include "pdfreadback.h"
#include "unsyncedfolder.h"

namespace {

void writePage(const QString &path, QColor colour, QSize size = QSize(60, 40))
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(image.save(path, "PNG"));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each page's size in whole points.
QList<QSize> pdfPageSizes(const QString &pdf)
{
    QList<QSize> sizes;
    for (const QSizeF &size : PdfReadBack::pageSizes(pdf))
        sizes << QSize(qRound(size.width()), qRound(size.height()));
    return sizes;
}

const QSize a4Points(595, 842);

bool near(QColor a, QColor b) { return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 40; }

} // namespace

class TestIDocumentOutput : public QObject
{
    Q_OBJECT
public:
    explicit TestIDocumentOutput(IApplication *app) : m_app(app)
    {
        const QString day = IDataPath(QStringLiteral("photo/"))
                            + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + "/";
        // A camera photo, larger than A4 at 300 dpi.
        writePage(day + "IMG-2.png", Qt::blue, QSize(3264, 2448));
        writePage(day + "IMG-3-l.png", Qt::green);
        writePage(day + "IMG-3-r.png", Qt::yellow);
    }

private:
    IApplication *m_app;
    QTemporaryDir m_out;
    QStringList m_told;
    QStringList m_asked;
    QString m_saveName;
    int m_answer = QMessageBox::No;

    IDocument *page() const { return m_app->mainFrame()->document(); }
    IBatchFrame *frame() const { return page()->rightBar()->batchFrame(); }
    IOcrWidget *panel() const { return frame()->ocrWidget(); }
    IDocumentBottomBar *bar() const { return page()->documentBoard()->bottomBar(); }

    void start(const QString &name)
    {
        m_told.clear();
        m_asked.clear();
        m_saveName = name;
        panel()->button(7)->click();
    }

private slots:
    void initTestCase()
    {
        IDocument::hooks().ask = [this](const QString &message, QWidget *) {
            m_asked << message;
            return m_answer;
        };
        IDocument::hooks().tell = [this](const QString &message, QWidget *) { m_told << message; };
        IDocument::hooks().saveFileName = [this](const QString &filter, const QString &, QWidget *) {
            return filter == QStringLiteral("(*.pdf)") ? m_saveName : QString();
        };
        QTRY_VERIFY(m_app->mainFrame());
        QTRY_VERIFY(m_app->mainFrame()->isVisible());
        QTRY_COMPARE(page()->listWidget()->count(), 2);
        page()->listWidget()->listItem(0)->indicator()->click();
        page()->listWidget()->listItem(1)->indicator()->click();
        page()->topBar()->button(5)->click();
        QCOMPARE(page()->batchPageIndex(), 5);
    }

    void cleanupTestCase() { IDocument::resetHooks(); }

    void onlyThePdfKindsShow()
    {
        QStringList shown;
        for (int id = 0; id <= 7; ++id)
            if (panel()->button(id)->isVisible())
                shown << QString::number(id);
        QCOMPARE(shown, (QStringList{"4", "5", "7"}));
        int kind = -1;
        QString languages = QStringLiteral("x");
        panel()->ocrData(kind, languages);
        QCOMPARE(kind, 4);
        QVERIFY(languages.isEmpty());
    }

    // One page per picture in pair order (single page, then the spread's left and right): A4,
    // but for "PDF" a photo larger than A4 at 300 dpi, which gets a page of its own size there
    // and is shown whole.
    void writes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("PDF, extension added") << 4 << "report" << "report.pdf";
        QTest::newRow("PDF, extension compared by case") << 4 << "upper.PDF" << "upper.PDF.pdf";
        QTest::newRow("Full-PDF") << 5 << "full.pdf" << "full.pdf";
    }
    void writes()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, written);
        const bool saveBefore = bar()->isEnable(IDocumentBottomBar::SaveButton);
        panel()->button(kind)->click();
        start(m_out.filePath(name));
        QVERIFY(frame()->jobRunning());
        QVERIFY(!panel()->isEnable(7));
        QVERIFY(!page()->topBar()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!frame()->jobRunning(), 20000);
        // Says where the document is.
        QCOMPARE(m_told, QStringList{QStringLiteral("文件处理完成\n") + m_out.filePath(written)});
        QVERIFY(m_asked.isEmpty());
        QVERIFY(panel()->isEnable(7));
        QVERIFY(page()->topBar()->isEnabled());
        QCOMPARE(bar()->isEnable(IDocumentBottomBar::SaveButton), saveBefore);

        const QString pdf = m_out.filePath(written);
        const QSize photo = kind == 4 ? QSize(783, 588) : a4Points; // 3264 x 2448 at 300 dpi
        QCOMPARE(pdfPageSizes(pdf), (QList<QSize>{photo, a4Points, a4Points}));
        const QList<QColor> colours{Qt::blue, Qt::green, Qt::yellow};
        for (int n = 1; n <= 3; ++n) {
            const QImage image = PdfReadBack::page(pdf, n, 30);
            QVERIFY(!image.isNull());
            const QPoint topLeft(1, 1), centre(image.width() / 2, image.height() / 2);
            if (kind == 4 && n == 1) {
                for (const QPoint &p : {topLeft, centre, QPoint(image.width() - 2, image.height() - 2)})
                    QVERIFY(near(image.pixelColor(p), colours.at(0)));
            } else if (kind == 4) {
                // 60 x 40 pixels at 300 dpi: a small patch in the corner, the rest white.
                QVERIFY(near(image.pixelColor(topLeft), colours.at(n - 1)));
                QVERIFY(near(image.pixelColor(centre), Qt::white));
            } else {
                QVERIFY(near(image.pixelColor(topLeft), Qt::white));
                QVERIFY(near(image.pixelColor(centre), colours.at(n - 1)));
                QVERIFY(near(image.pixelColor(image.width() - 2, centre.y()), colours.at(n - 1)));
            }
        }
    }

    // A name the dialog never confirmed does not replace a file unasked.
    void appendedNameHeldByAFile()
    {
        const QString held = m_out.filePath(QStringLiteral("held.pdf"));
        writeFile(held, "mine");
        panel()->button(4)->click();
        m_answer = QMessageBox::No;
        start(m_out.filePath(QStringLiteral("held")));
        QCOMPARE(m_asked.size(), 1);
        QVERIFY(!frame()->jobRunning());
        QVERIFY(panel()->isEnable(7));
        QCOMPARE(fileBytes(held), QByteArray("mine"));

        m_answer = QMessageBox::Yes;
        start(m_out.filePath(QStringLiteral("held")));
        QTRY_VERIFY_WITH_TIMEOUT(!frame()->jobRunning(), 20000);
        QCOMPARE(pdfPageSizes(held).size(), 3);
    }

    // A document that cannot be written is reported as a failure, never as done, and the
    // controls come back.
    void documentNotWrittenIsReported()
    {
        const QString target = m_out.filePath(QStringLiteral("gone/doc.pdf"));
        panel()->button(4)->click();
        start(target);
        QTRY_VERIFY_WITH_TIMEOUT(!frame()->jobRunning(), 20000);
        QCOMPARE(m_told.size(), 1);
        QVERIFY(m_told.first() != QStringLiteral("文件处理完成"));
        QVERIFY(panel()->isEnable(7));
        QVERIFY(page()->topBar()->isEnabled());
        QVERIFY(!QFileInfo::exists(m_out.filePath(QStringLiteral("gone"))));
    }

    // A document that fails for want of room says so, with what to do about it.
    void fullDiskIsGivenAsTheReason()
    {
        QTemporaryDir small;
        const QByteArray where = QFile::encodeName(small.path());
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=8k") != 0)
            QSKIP("a small file system needs the right to mount one");
        const std::unique_ptr<const char, void (*)(const char *)> unmount(where.constData(),
                                                                         [](const char *p) { ::umount2(p, MNT_DETACH); });
        const QString target = small.filePath(QStringLiteral("doc.pdf"));
        panel()->button(4)->click();
        start(target);
        QTRY_VERIFY_WITH_TIMEOUT(!frame()->jobRunning(), 20000);
        QCOMPARE(m_told, QStringList{QStringLiteral("文件处理失败\n") + target
                                     + QStringLiteral("\n磁盘空间不足:请释放空间或选择其他位置后重试")});
        QVERIFY(QDir(small.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // A document in place whose folder cannot be synced is written: said done, where it is, with
    // a warning naming it, not said to have failed.
    void documentWhoseFolderIsNotSyncedIsWritten()
    {
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("doc.pdf"));
        UnsyncedFolder::path() = QDir(out.path()).absolutePath();
        panel()->button(4)->click();
        IUserFile::s_sync = &UnsyncedFolder::sync;
        start(target);
        QTRY_VERIFY_WITH_TIMEOUT(!frame()->jobRunning(), 20000);
        IUserFile::s_sync = &::fsync;
        QCOMPARE(m_told, QStringList{QStringLiteral("文件处理完成\n") + target + QStringLiteral("\n\n")
                                     + IUserFile::notSyncedMessage({target})});
        QCOMPARE(pdfPageSizes(target).size(), 3);
    }

    void cancelledDialogChangesNothing()
    {
        panel()->button(4)->click();
        start(QString());
        QVERIFY(!frame()->jobRunning());
        QVERIFY(m_told.isEmpty());
        QVERIFY(panel()->isEnable(7));
    }

    // The hidden kinds, were they chosen: recognition asks for languages, OFD has no writer;
    // neither starts a job or holds the controls.
    void kindsWithoutAWriter()
    {
        panel()->button(1)->click();
        start(m_out.filePath(QStringLiteral("none")));
        QCOMPARE(m_told, QStringList{QStringLiteral("请选择语言")});
        panel()->button(6)->click();
        start(m_out.filePath(QStringLiteral("none")));
        QCOMPARE(m_told.size(), 1);
        QVERIFY(m_told.first() != QStringLiteral("文件处理完成"));
        QVERIFY(!frame()->jobRunning());
        QVERIFY(panel()->isEnable(7));
        QVERIFY(page()->topBar()->isEnabled());
        QVERIFY(!QFileInfo::exists(m_out.filePath(QStringLiteral("none.ofd"))));
        panel()->button(4)->click();
    }
};

int main(int argc, char **argv)
{
    return runInApplication(argc, argv, [](IApplication *app) { return std::make_unique<TestIDocumentOutput>(app); });
}

#include "tst_idocument_output.moc"
