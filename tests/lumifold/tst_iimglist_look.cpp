// test-label: xvfb
// The document workspace's thumbnail list with single pages, a spread and checked pages,
// saved beside the program as screens/iimglist.png for a look.
#include <QtTest>

#include "customui/iimglist.h"
#include "customui/iimglistitem.h"
#include "iglobals.h"

class TestIImgListLook : public QObject
{
    Q_OBJECT
private slots:
    void listWithSpreadAndChecks()
    {
        IGSQUARERATE = 1.0;
        auto page = [](QColor c, const QString &mark) {
            QImage img(70, 90, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.fillRect(img.rect().adjusted(4, 4, -4, -4), c);
            p.drawText(img.rect(), Qt::AlignCenter, mark);
            return img;
        };
        IImgList list(IImgList::IMODE_0);
        list.insertItemx(page(QColor(200, 220, 255), "1"), "/scans/page-001.jpg");
        list.insertItemx(page(QColor(255, 230, 200), "2L"), "/scans/book-002-l.jpg",
                         page(QColor(255, 230, 200), "2R"), "/scans/book-002-r.jpg");
        list.insertItemx(page(QColor(210, 255, 210), "3"), "/scans/a-rather-long-file-name-003.jpg");
        list.resize(list.width(), 420);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setSelectAll(true);
        list.listItem(1)->setSelectRight(true);
        list.setCurrentRow(2);
        QTest::qWait(50);
        const QImage shot = list.grab().toImage();
        const QString dir = QCoreApplication::applicationDirPath() + "/screens";
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + "/iimglist.png"));

        // the spread's right picture carries the orange frame, its left one does not
        const QRect right = list.listItem(1)->pictureLabel2()->geometry().translated(
            list.listItem(1)->mapTo(&list, QPoint(0, 0)));
        const QColor frame = shot.pixelColor(right.center().x(), right.top());
        QCOMPARE(frame, QColor(236, 129, 14));
    }
};

QTEST_MAIN(TestIImgListLook)
#include "tst_iimglist_look.moc"
