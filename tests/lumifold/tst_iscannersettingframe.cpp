// The scan settings dialog: which capture sizes it offers, the capture size it keeps, and the
// options writing their settings.
#include <QtTest>
#include <QComboBox>

#include "customui/scanner/iscannersettingframe.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

namespace {

using Frame = IScannerSettingFrame;

// Builds a new QSettings on each call, so no value is held back between two checks. A key that was
// never written comes back as an invalid QVariant, and aChosenSizeIsWrittenWhenTheDialogCloses()
// uses that to tell "not stored yet" from a stored number.
QVariant stored(const QString &key)
{
    QSettings file(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    return file.value(key);
}

// Gives each mode the same third value, 15, so the entries differ by width and height alone. The
// order of the sizes is kept, which matters because the results are compared as ordered lists.
QList<CameraResolution> modes(const QList<QSize> &sizes)
{
    QList<CameraResolution> list;
    for (const QSize &s : sizes)
        list << CameraResolution(s.width(), s.height(), 15);
    return list;
}

QStringList items(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

// The frame works on globals, so init() puts back the camera modes, the capture size and the UI
// style before each test function and each data row. The option flags and the merge choice are not
// reset there; a test that depends on one sets it before building its frame.
class TestIScannerSettingFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt's test mode moves the writable QStandardPaths locations to test directories. It is
        // switched on here because initTestCase() runs before the first init(), which deletes the
        // settings file.
        QStandardPaths::setTestModeEnabled(true);
        IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0;
    }

    void init()
    {
        // Without the file no key of an earlier test is left, so stored() gives an invalid value
        // until the running test has written something.
        QFile::remove(IConfigureService::settingsFilePath());
        // Of these four modes only 1600x1200 and 2592x1944 are offered, as rows 0 and 1 of the
        // box: 1280x960 is 4:3 but too small, and 1920x1080 is 16:9.
        g_camera_info.resolutions = modes({{1280, 960}, {1600, 1200}, {1920, 1080}, {2592, 1944}});
        g_scanner_capture_size = QSize(1600, 1200);
        g_ui_style = 0;
    }

    void offeredSizes_data()
    {
        QTest::addColumn<QList<QSize>>("listed");
        QTest::addColumn<QList<QSize>>("offered");
        QTest::newRow("four_to_three_and_large_enough")
            << QList<QSize>{{1280, 960}, {1600, 1200}, {1920, 1080}, {2592, 1944}}
            << QList<QSize>{{1600, 1200}, {2592, 1944}};
        // 1596x1197 is exactly 4:3 (399 times 4 by 3) but has 1,910,412 pixels, fewer than the
        // 1,920,000 of 1600x1200, the smallest size offered in the row above.
        QTest::newRow("just_below_the_pixel_floor") << QList<QSize>{{1599, 1199}, {1596, 1197}} << QList<QSize>{};
        QTest::newRow("wide_modes_only") << QList<QSize>{{3840, 2160}, {2560, 1440}} << QList<QSize>{};
        // 65536 times 49152 is 3,221,225,472, more than a signed 32-bit int can hold, so a pixel
        // count computed in int would go wrong and could drop this 4:3 mode.
        QTest::newRow("large_modes_do_not_overflow") << QList<QSize>{{65536, 49152}} << QList<QSize>{{65536, 49152}};
    }

    void offeredSizes()
    {
        QFETCH(QList<QSize>, listed);
        QFETCH(QList<QSize>, offered);
        QCOMPARE(Frame::captureSizes(modes(listed)), offered);
    }

    void theBoxKeepsAListedCaptureSizeAndOtherwiseTakesTheLargest()
    {
        Frame frame(nullptr, QStringLiteral("扫描设置"));
        auto *box = frame.findChild<QComboBox *>();
        QCOMPARE(items(box), QStringList({"1600x1200", "2592x1944"}));
        QCOMPARE(box->currentData().toSize(), QSize(1600, 1200));
        // Filling the box from its first item must not have replaced the kept size.
        QCOMPARE(g_scanner_capture_size, QSize(1600, 1200));
        QCOMPARE(box->itemData(1, Qt::ForegroundRole).value<QBrush>().color(), QColor(100, 100, 100));

        // A camera without the kept size: the largest offered one.
        g_scanner_capture_size = QSize(4000, 3000);
        // Changing the global does not touch the box; updateResolutions() compares the two again.
        // 4000x3000 is not listed, so the box falls back to 2592x1944 and writes that size into
        // the global.
        frame.updateResolutions();
        QCOMPARE(box->currentText(), QStringLiteral("2592x1944"));
        QCOMPARE(g_scanner_capture_size, QSize(2592, 1944));

        // Nothing to offer: the capture size the page chose stays.
        g_camera_info.resolutions = modes({{1920, 1080}});
        g_scanner_capture_size = QSize(1920, 1080);
        // 1920x1080 is not 4:3, so the box ends up empty. Emptying it must not write an invalid
        // size over the global.
        frame.updateResolutions();
        QCOMPARE(box->count(), 0);
        QCOMPARE(g_scanner_capture_size, QSize(1920, 1080));
    }

    void aChosenSizeIsWrittenWhenTheDialogCloses()
    {
        Frame frame(nullptr, QStringLiteral("扫描设置"));
        auto *box = frame.findChild<QComboBox *>();
        box->setCurrentIndex(1);
        QCOMPARE(g_scanner_capture_size, QSize(2592, 1944));
        // The global has changed at once, but the file is written only when the dialog closes.
        QVERIFY(!stored("scanner/capture_width").isValid());

        // Modal, closed by its close mark.
        QTimer::singleShot(0, &frame, [&] {
            QVERIFY(frame.isVisible());
            frame.close();
        });
        // Does not return until the dialog is closed, so the timer with close() has to be set
        // before this call. The checks below then see the state after closing.
        frame.setFrameVisible(true);
        QVERIFY(!frame.isVisible());
        QCOMPARE(stored("scanner/capture_width").toInt(), 2592);
        QCOMPARE(stored("scanner/capture_height").toInt(), 1944);
    }

    // Ids 3, 4 and 6 are left out because they form one choice with an int behind it, tested on
    // its own below. The globals travel as void pointers and are cast back to bool, so a row may
    // only name a bool.
    void optionsWriteTheirSettings_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<void *>("global");
        QTest::addColumn<QString>("key");
        QTest::newRow("remove_white_page") << 0 << (void *)&g_scanner_remove_white_page << "scanner/remove_white_page";
        QTest::newRow("trim") << 1 << (void *)&g_scanner_trim << "scanner/trim";
        QTest::newRow("left_right_page") << 2 << (void *)&g_scanner_left_right_page << "scanner/left_right_page";
        QTest::newRow("auto_preview") << 5 << (void *)&g_scanner_auto_preview << "scanner/auto_preview";
        QTest::newRow("old_book") << 7 << (void *)&g_scanner_old_book << "scanner/old_book";
        QTest::newRow("fill_holes") << 8 << (void *)&g_scanner_fill_holes << "scanner/fill_holes";
        QTest::newRow("text_orientation") << 9 << (void *)&g_scanner_text_orientation_correction
                                          << "scanner/text_orientation_correction";
        QTest::newRow("remove_black_border") << 10 << (void *)&g_scanner_remove_black_border
                                             << "scanner/remove_black_border";
        QTest::newRow("finger_cot") << 11 << (void *)&g_scanner_iscot << "scanner/iscot";
    }

    void optionsWriteTheirSettings()
    {
        QFETCH(int, id);
        QFETCH(void *, global);
        QFETCH(QString, key);
        bool &value = *static_cast<bool *>(global);
        // Has to be set before the frame is built, because the button takes its checked state from
        // the global then. The two clicks below go from true to false and back, so both values are
        // seen in the global and in the file.
        value = true;
        Frame frame(nullptr, QStringLiteral("扫描设置"));
        QVERIFY(frame.isChecked(id)); // checked from the global at creation

        frame.button(id)->click();
        QCOMPARE(value, false);
        QCOMPARE(stored(key).toBool(), false);
        frame.button(id)->click();
        QCOMPARE(value, true);
        QCOMPARE(stored(key).toBool(), true);
    }

    void mergeButtonsAreOneChoiceAndEveryClickIsReported()
    {
        // Buttons 3, 4 and 6 stand for the values 0, 1 and 2, so the value 1 must show as button
        // 4.
        g_scanner_certificates_merge = 1;
        Frame frame(nullptr, QStringLiteral("扫描设置"));
        QSignalSpy merges(&frame, &Frame::sgScannerCertificatesMerge);
        QVERIFY(frame.isChecked(4));

        frame.button(3)->click();
        QCOMPARE(g_scanner_certificates_merge, 0);
        QCOMPARE(stored("scanner/certificates_merge").toInt(), 0);
        QVERIFY(frame.isChecked(3) && !frame.isChecked(4) && !frame.isChecked(6));

        frame.button(6)->click();
        frame.button(6)->click(); // already checked: written and reported again
        QVERIFY(frame.isChecked(6) && !frame.isChecked(3));
        QCOMPARE(g_scanner_certificates_merge, 2);
        // One click on 3 and two on 6 give three signals, carrying 0, 2 and 2. The last one shows
        // that a click on the button already chosen is not swallowed.
        QCOMPARE(merges.count(), 3);
        QCOMPARE(merges.at(0).at(0).toInt(), 0);
        QCOMPARE(merges.at(2).at(0).toInt(), 2);
    }

    void visibilityOfOptionsFollowsTheUiStyle()
    {
        Frame frame(nullptr, QStringLiteral("扫描设置"));
        // isVisibleTo() tells whether the button would show if the frame did, so the options can
        // be checked while the dialog stays hidden.
        auto shown = [&](int id) { return frame.button(id)->isVisibleTo(&frame); };
        frame.setFrameVisible(false);
        QVERIFY(!shown(7) && !shown(8));
        QVERIFY(shown(0) && shown(1) && shown(11) && shown(3) && shown(4) && shown(6) && shown(5) && shown(10));

        g_ui_style = 1; // the maker's own model was opened
        // The new style takes effect on the next setFrameVisible() call, which sets the options
        // again even when it hides the frame.
        frame.setFrameVisible(false);
        QVERIFY(shown(7) && shown(8));
        // Never offered, whatever the model.
        QVERIFY(!shown(2) && !shown(9));
    }
};

QTEST_MAIN(TestIScannerSettingFrame)
#include "tst_iscannersettingframe.moc"
