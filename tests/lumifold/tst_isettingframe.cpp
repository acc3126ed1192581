/*
 * Exercises the settings dialog page by page, together with the hotkey dialog it opens and the
 * watermark preview. A test builds its frame with make(), works the real buttons and fields, and
 * then compares the globals, the settings file and what the hooks recorded. init() deletes the
 * settings file and reads the configuration again, so tests start from the default values, and it
 * installs hooks that answer from the member variables. cleanup() puts the dialog's own hooks
 * back. Globals that matter at creation have to be set before make().
 */
#include <QtTest>
#include <QStackedWidget>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include "customui/icustomslider.h"
#include "customui/ihotkeylineedit.h"
#include "customui/ihotkeysetting.h"
#include "customui/islider.h"
#include "customui/isettingframe.h"
#include "customui/watermarkpreview.h"
#include "iapplication.h"
#include "iglobals.h"
#include "iimagetansformthread.h"
#include "service/iconfigureservice.h"

// Every modal step goes through the dialog's hooks: they answer from the test and record what
// was asked, so nothing blocks and nothing is started.
class TestISettingFrame : public QObject
{
    Q_OBJECT
private:
    // Stands in for the user's data directory. QTemporaryDir deletes it with the test object.
    QTemporaryDir m_data;
    // The window the dialog is centred on and hides on a restart. make() replaces it and cleanup()
    // deletes it.
    QScopedPointer<QWidget> m_main;
    // Questions from both the ask hook and the mayDiscardResults hook, in the order they came. It
    // grows within a test unless the test clears it.
    QStringList m_asked;
    // The reply to either kind of question. A test has to set it before the step that asks.
    int m_answer = QMessageBox::Cancel;
    // What the folder chooser returns; empty plays a cancelled chooser.
    QString m_folder;
    int m_folderAsks = 0;
    // What the colour chooser returns; an invalid QColor, the default, plays a cancelled chooser.
    QColor m_color;
    QStringList m_opened;
    QStringList m_reloaded;
    // The started program followed by its arguments, all in one flat list.
    QStringList m_started;
    int m_execs = 0;
    // Whether the workspace is taken to hold unsaved results; only then does the mayDiscardResults
    // hook ask.
    bool m_unsaved = false;
    // Runs inside the exec hook in place of the modal loop, so a test can work the opened dialog
    // before exec "returns".
    std::function<void(QDialog *)> m_duringExec;

    // Each call deletes the main window of the call before, so a test that calls it twice goes on
    // with the newer frame only. The geometry set here is what the centring check calculates with.
    ISettingFrame *make()
    {
        m_main.reset(new QWidget);
        m_main->setGeometry(100, 80, 1200, 800);
        return new ISettingFrame(nullptr, m_main.data());
    }

    // Reads through a temporary QSettings, so each check looks the key up anew instead of using an
    // earlier answer.
    static QVariant settingsValue(const QString &key)
    {
        return QSettings(IConfigureService::settingsFilePath(), QSettings::IniFormat).value(key);
    }

    // The frame finds its controls by number. The cast gives null for a control that is no
    // QAbstractButton, so ids passed here have to name buttons.
    static QAbstractButton *option(ISettingFrame *f, int id) { return qobject_cast<QAbstractButton *>(f->button(id)); }

    static QComboBox *languageBox(ISettingFrame *f) { return f->pages()->widget(0)->findChild<QComboBox *>(); }

    // The watermark page's boxes: the size box is the one holding "60".
    static QComboBox *sizeBox(ISettingFrame *f)
    {
        for (QComboBox *box : f->pages()->widget(ISettingFrame::PAGE_WATERMARK)->findChildren<QComboBox *>())
            if (box->findText("60") >= 0)
                return box;
        return nullptr;
    }

    // Counts the pixels that are not fully transparent, so the image must start transparent, as
    // render() makes it. The outer 3 pixels are skipped to leave out the preview's outline: with a
    // width of 200, x runs from 3 to 196.
    static int inkPixels(const QImage &img)
    {
        int n = 0;
        for (int y = 3; y < img.height() - 3; ++y)
            for (int x = 3; x < img.width() - 3; ++x)
                n += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
        return n;
    }

    static QImage render(WatermarkPreview *p)
    {
        QImage img(p->size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        // The flags leave out DrawWindowBackground, so Qt paints no background and untouched
        // pixels stay transparent for inkPixels().
        p->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }

private slots:
    void initTestCase()
    {
        // On Linux QStandardPaths takes the user's data location from this variable. It is set
        // before the first init(), which asks for the settings path and deletes that file.
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        // With the rates at 1.0 the tests can compare sizes and positions in plain pixels, such as
        // 650x400.
        IGSQUARERATE = IGWIDTHRATE = IGHEIGHTRATE = 1.0;
        GSQUARERATE = GWIDTHRATE = GHEIGHTRATE = 1.0;
        qRegisterMetaType<QDialog *>();
    }

    void init()
    {
        // The file has to go before readConfigure() runs; the other way round the values stored by
        // the test before would be loaded. Several tests count on the defaults: 275 dpi, the
        // prefix "IMG", the number "2604" and the hotkey "Space".
        QFile::remove(IConfigureService::settingsFilePath());
        IConfigureService::instance()->readConfigure();
        m_asked.clear();
        m_opened.clear();
        m_reloaded.clear();
        m_started.clear();
        m_folder.clear();
        m_folderAsks = 0;
        m_execs = 0;
        m_answer = QMessageBox::Cancel;
        m_color = QColor();
        m_duringExec = nullptr;
        ISettingFrameHooks &h = ISettingFrame::hooks();
        // Never enters an event loop: it counts the call, lets the test act on the dialog and
        // returns 0, which is QDialog::Rejected. That is why setFrameVisible(true) comes back at
        // once here.
        h.exec = [this](QDialog *d) {
            ++m_execs;
            if (m_duringExec)
                m_duringExec(d);
            return 0;
        };
        h.ask = [this](const QString &message, IMsgBox::_ButtonsType, QWidget *) {
            m_asked << message;
            return m_answer;
        };
        h.chooseFolder = [this](QWidget *) {
            ++m_folderAsks;
            return m_folder;
        };
        h.chooseColor = [this](const QColor &, QWidget *) { return m_color; };
        h.openFolder = [this](const QString &f) {
            m_opened << f;
            return true;
        };
        h.reloadFolders = [this](IApplication *, const QString &f) { m_reloaded << f; };
        m_unsaved = false;
        // Without unsaved results it agrees and records nothing. Otherwise it records the
        // question, and only Yes lets the change go on; Ok would count as a refusal.
        h.mayDiscardResults = [this](IApplication *, const QString &question) {
            if (!m_unsaved)
                return true;
            m_asked << question;
            return m_answer == QMessageBox::Yes;
        };
        // Records the call and reports success, so the restart path runs to its end without a
        // second process.
        h.startDetached = [this](const QString &program, const QStringList &args, const QString &) {
            m_started << program << args;
            return true;
        };
    }

    void cleanup()
    {
        // The hooks installed by init() capture this object, so they are taken out again after
        // each test.
        ISettingFrame::resetHooks();
        m_main.reset();
    }

    void opensOnAboutCentredOverItsParent()
    {
        ISettingFrame *f = make();
        QCOMPARE(f->size(), QSize(650, 400));
        // isHidden() is true only for a widget that was itself hidden, so it works before the
        // dialog is shown, when isVisible() would be false for all the buttons.
        QVERIFY(f->navigationButton(ISettingFrame::PAGE_FREQUENCY)->isHidden());
        // Leaves the About page first, so that opening the dialog has a page to come back from.
        f->navigationButton(ISettingFrame::PAGE_WATERMARK)->click();
        QCOMPARE(f->pages()->currentIndex(), int(ISettingFrame::PAGE_WATERMARK));
        QVERIFY(f->navigationButton(ISettingFrame::PAGE_WATERMARK)->isChecked());

        f->setFrameVisible(true);
        QCOMPARE(m_execs, 1);
        QCOMPARE(f->pages()->currentIndex(), int(ISettingFrame::PAGE_ABOUT));
        QVERIFY(f->navigationButton(ISettingFrame::PAGE_ABOUT)->isChecked());
        QVERIFY(!f->navigationButton(ISettingFrame::PAGE_WATERMARK)->isChecked());
        // With the 1200x800 window at (100, 80) and a dialog of 650x400 this is (375, 280).
        QCOMPARE(f->pos(), QPoint(100 + (1200 - 650) / 2, 80 + (800 - 400) / 2));
    }

    // The About page names the program by its one name, and no maker beneath it.
    void aboutPageNamesTheProgramAlone()
    {
        ISettingFrame *f = make();
        QStringList shown;
        for (QLabel *label : f->pages()->widget(ISettingFrame::PAGE_ABOUT)->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                shown << label->text();
        // Both lists are sorted, so the check is about which texts appear and not about their
        // order in the layout. Labels without text were skipped above.
        shown.sort();
        QStringList expected{QStringLiteral("软件名称:"), QStringLiteral("Lumifold"), QStringLiteral("语言设置:"),
                             QStringLiteral("版本号:"), g_software_version};
        expected.sort();
        QCOMPARE(shown, expected);
    }

    void languageChoice_data()
    {
        QTest::addColumn<QString>("langId");
        QTest::addColumn<QString>("shown");
        QTest::newRow("english") << "1033" << "English";
        QTest::newRow("russian") << "1049" << "Pусский";
        // The box has two entries and none for 2052, so it shows its first one.
        QTest::newRow("chinese_shows_the_first") << "2052" << "English";
    }

    void languageChoice()
    {
        QFETCH(QString, langId);
        QFETCH(QString, shown);
        g_software_langid = langId;
        ISettingFrame *f = make();
        QComboBox *box = languageBox(f);
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentText(), shown);
        // QComboBox sends no currentIndexChanged for the index it already has, and the dialog must
        // not ask for a restart either.
        box->setCurrentIndex(box->currentIndex()); // the current item again
        QVERIFY(m_asked.isEmpty());
    }

    void cancelledRestartPutsTheLanguageBack()
    {
        g_software_langid = "1033";
        ISettingFrame *f = make();
        QComboBox *box = languageBox(f);
        m_answer = QMessageBox::Cancel;
        // The ask hook answers within this call, so the box is already back on English when it
        // returns. The list checked next holds a single question: putting the old entry back must
        // not ask a second time.
        box->setCurrentIndex(1);
        QCOMPARE(m_asked, QStringList{"Restart the software, to activate the language setting."});
        QCOMPARE(box->currentText(), QString("English"));
        QCOMPARE(g_software_langid, QString("1033"));
        QVERIFY(m_started.isEmpty());
    }

    void acceptedRestartStoresAndStartsThisProgram()
    {
        g_software_langid = "1033";
        ISettingFrame *f = make();
        // Shown first, so that the hidden state checked after the restart means something.
        m_main->show();
        m_answer = QMessageBox::Ok;
        languageBox(f)->setCurrentIndex(1);
        QCOMPARE(g_software_langid, QString("1049"));
        QCOMPARE(settingsValue("lang/langid").toString(), QString("1049"));
        QVERIFY(!m_main->isVisible());
        QCOMPARE(f->result(), int(QDialog::Accepted));
        // The running program's own path, followed by its arguments without the first, which is
        // the name it was called by.
        const QStringList expected =
            QStringList{QCoreApplication::applicationFilePath()} + QCoreApplication::arguments().mid(1);
        QCOMPARE(m_started, expected);
    }

    void restartCommandIgnoresArgvZero()
    {
        // The first entry is dropped whatever it holds, and the program path comes from Qt
        // instead. Only "Twain" is left as an argument.
        const IRestartCommand c = restartCommand({"/tmp/evil; rm -rf ~", "Twain"});
        QCOMPARE(c.program, QCoreApplication::applicationFilePath());
        QCOMPARE(c.arguments, QStringList{"Twain"});
        // An empty list has no first entry to drop and must give no arguments.
        QVERIFY(restartCommand({}).arguments.isEmpty());
    }

    void formatOptionsSetTheFormats()
    {
        ISettingFrame *f = make();
        QVERIFY(option(f, 2)->isChecked()); // "jpeg" by default
        QVERIFY(option(f, 5)->isChecked());
        const QStringList photo = {"png", "jpeg", "tiff", "bmp"};
        const QStringList video = {"mp4", "flv", "avi", "mov"};
        // Ids 1 to 4 are the photo formats and 5 to 8 the video formats, each in list order. With
        // i = 2, button 3 sets "tiff" and button 7 sets "avi".
        for (int i = 0; i < 4; ++i) {
            option(f, 1 + i)->click();
            QCOMPARE(g_photo_format, photo[i]);
            option(f, 5 + i)->click();
            QCOMPARE(g_video_format, video[i]);
        }
        // After the loop the last photo button, "bmp", is the only one of the two checked here
        // that stays on, as the buttons exclude each other.
        QVERIFY(option(f, 4)->isChecked() && !option(f, 1)->isChecked());

        // A stored format that has no button falls back to the first one, "png".
        g_photo_format = "gif";
        ISettingFrame *g = make();
        QVERIFY(option(g, 1)->isChecked());
    }

    // 275 is the default, so in the last three rows it means that the global kept its value.
    void dpiField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("dpi");
        QTest::newRow("number") << "300" << 300;
        QTest::newRow("emptied_keeps_last") << "" << 275;
        QTest::newRow("zero_keeps_last") << "0" << 275;
        QTest::newRow("letters_refused") << "ab" << 275;
    }

    void dpiField()
    {
        QFETCH(QString, typed);
        QFETCH(int, dpi);
        ISettingFrame *f = make();
        QCOMPARE(f->dpiEdit()->text(), QString("275"));
        f->dpiEdit()->selectAll();
        // Deletes the whole selected text, leaving the field empty for a moment; the global must
        // not follow it there. Keys are sent one by one so that the field can refuse them, as it
        // does with the letters.
        QTest::keyClick(f->dpiEdit(), Qt::Key_Backspace);
        QTest::keyClicks(f->dpiEdit(), typed);
        QCOMPARE(g_dpi_h, dpi);
        QCOMPARE(g_dpi_v, dpi);
        f->close();
        // A field left empty, as in the second row, has to show a number again once the dialog is
        // closed.
        QCOMPARE(f->dpiEdit()->text().isEmpty(), false);
    }

    void mjpgPresetsAndSlider()
    {
        // Ids 19, 20 and 21 are the presets 0, 50 and 100, so this start value must show as button
        // 21.
        g_mjpg_compress = 100;
        ISettingFrame *f = make();
        QVERIFY(option(f, 21)->isChecked());
        f->mjpgSlider()->slider()->setValue(50); // a drag
        QCOMPARE(g_mjpg_compress, 50);
        // The slider now stands at 50, the value of preset 20, yet no preset is checked: moving
        // the slider by hand clears them all. Only a click on a preset checks one.
        for (int id : {19, 20, 21})
            QVERIFY(!option(f, id)->isChecked());

        option(f, 19)->click();
        QCOMPARE(f->mjpgSlider()->value(), 0);
        QCOMPARE(g_mjpg_compress, 0);
        QVERIFY(option(f, 19)->isChecked() && !option(f, 20)->isChecked());
        option(f, 20)->click();
        QCOMPARE(g_mjpg_compress, 50);
        QVERIFY(option(f, 20)->isChecked() && !option(f, 19)->isChecked());
        option(f, 20)->click(); // already there: stays chosen
        QVERIFY(option(f, 20)->isChecked());
        // 7 is no preset id, so the call must leave the chosen preset alone.
        f->controlCompressButton(7);
        QVERIFY(option(f, 20)->isChecked());
    }

    void closingRepairsNamingAndStoresFrequency()
    {
        ISettingFrame *f = make();
        // The running number is set apart from the first number, so the check after closing can
        // tell that it went back to 2604.
        IConfigureService::instance()->setFileCurrentName2("2611");
        f->namePrefixEdit()->clear();
        f->firstNumberEdit()->clear();
        option(f, 18)->click();
        QCOMPARE(g_camera_frequency, 1); // only on closing
        // Closing finds both fields empty and puts "IMG" and "2604" back into the globals. It also
        // takes over the frequency chosen by button 18, which had no effect until now.
        f->close();
        QCOMPARE(g_file_name1, QString("IMG"));
        QCOMPARE(g_file_name2, QString("2604"));
        QCOMPARE(IConfigureService::fileCurrentName2(), QString("2604"));
        QCOMPARE(g_camera_frequency, 2);
    }

    void hidingRunsNoClosingHandler()
    {
        ISettingFrame *f = make();
        f->namePrefixEdit()->clear();
        option(f, 18)->click();
        // Hiding the frame is not closing it: the empty prefix stays as it is and the chosen
        // frequency is not taken over.
        f->setFrameVisible(false);
        QCOMPARE(g_file_name1, QString());
        QCOMPARE(g_camera_frequency, 1);
    }

    // A refused character is dropped and typing goes on: in "AB3C" the 3 is lost and the C still
    // arrives. A hyphen is taken after a letter but not in first place, and the length ends at
    // six.
    void namePrefixValidation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters_and_hyphen") << "IMG-a" << "IMG-a";
        QTest::newRow("hyphen_first") << "-A" << "A";
        QTest::newRow("digit_first") << "1A" << "A";
        QTest::newRow("digit_later") << "AB3C" << "ABC";
        QTest::newRow("seventh_character") << "ABCDEFG" << "ABCDEF";
    }

    void namePrefixValidation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        ISettingFrame *f = make();
        f->namePrefixEdit()->clear();
        // Typed key by key, so each character is judged against the text before it. Setting the
        // whole text at once would not go through the line edit's validator.
        QTest::keyClicks(f->namePrefixEdit(), typed);
        QCOMPARE(f->namePrefixEdit()->text(), kept);
        QCOMPARE(g_file_name1, kept);
    }

    void firstNumberValidation()
    {
        ISettingFrame *f = make();
        f->firstNumberEdit()->clear();
        // The letter is refused and the field is full after four digits, so the 5 is lost and
        // "1234" remains.
        QTest::keyClicks(f->firstNumberEdit(), "12a345");
        QCOMPARE(f->firstNumberEdit()->text(), QString("1234"));
        QCOMPARE(g_file_name2, QString("1234"));
        QCOMPARE(IConfigureService::fileCurrentName2(), QString("1234"));
    }

    void prefixChangeRestartsTheRunningNumber()
    {
        ISettingFrame *f = make();
        IConfigureService::instance()->setFileCurrentName2("2611");
        // A new prefix starts a new series, so the running number goes from 2611 back to the first
        // number, 2604.
        f->namePrefixEdit()->setText("SCAN");
        QCOMPARE(g_file_name1, QString("SCAN"));
        QCOMPARE(IConfigureService::fileCurrentName2(), QString("2604"));
    }

    void namingRuleAndDateFolders()
    {
        // Set before make(), so the rule must show as a checked button. Ids 9 to 12 stand for the
        // rules 0 to 3, and rule 2 is button 11.
        g_file_rule = 2;
        ISettingFrame *f = make();
        QVERIFY(option(f, 11)->isChecked());
        for (int id = 9; id <= 12; ++id) {
            option(f, id)->click();
            QCOMPARE(g_file_rule, id - 9);
        }
        // The switch is checked against its own earlier state, so the test does not depend on the
        // default.
        const bool byDate = g_create_folder_byDate;
        option(f, 13)->click();
        QCOMPARE(g_create_folder_byDate, !byDate);
        QCOMPARE(option(f, 13)->isChecked(), !byDate);
    }

    // The question comes only where the document workspace holds results not saved yet, and
    // after the folder was chosen, so a cancelled chooser drops nothing.
    void photoFolderPicking()
    {
        ISettingFrame *f = make();
        const QString before = g_photo_savepath;
        // The two buttons beside the path field are told apart by their order, the picker first
        // and the viewer second. The label check below notices a changed order before anything is
        // clicked.
        QList<QToolButton *> buttons = f->photoPathEdit()->parentWidget()->findChildren<QToolButton *>();
        QToolButton *pick = buttons.value(0);
        QToolButton *view = buttons.value(1);
        QCOMPARE(pick->text(), QString("···"));

        m_folder.clear(); // chooser cancelled
        pick->click();
        QCOMPARE(m_folderAsks, 1);
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(g_photo_savepath, before);
        QVERIFY(m_reloaded.isEmpty());

        m_unsaved = true;
        m_answer = QMessageBox::No;
        m_folder = "/home/u/scans";
        pick->click();
        QCOMPARE(m_asked, QStringList{QStringLiteral("缓存数据将被清空,确认更换存储路径?")});
        // The folder was chosen, but the answer No leaves the path as it was and loads nothing
        // again.
        QCOMPARE(g_photo_savepath, before);
        QVERIFY(m_reloaded.isEmpty());

        m_answer = QMessageBox::Yes;
        pick->click();
        // The refused question is still in the list, so the second one makes two.
        QCOMPARE(m_asked.size(), 2);
        // The chosen folder has no slash at its end; the stored path gets one.
        QCOMPARE(g_photo_savepath, QString("/home/u/scans/"));

        // Nothing unsaved: no question at all.
        m_unsaved = false;
        m_asked.clear();
        m_reloaded.clear();
        m_folder = "/home/u/other";
        pick->click();
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(g_photo_savepath, QString("/home/u/other/"));
        QCOMPARE(f->photoPathEdit()->text(), QString("/home/u/other/"));
        QCOMPARE(m_reloaded, QStringList{"/home/u/other/"});
        view->click();
        QCOMPARE(m_opened, QStringList{"/home/u/other/"});
    }

    void videoFolderPicking()
    {
        ISettingFrame *f = make();
        const QString before = g_video_savepath;
        QToolButton *pick = f->videoPathEdit()->parentWidget()->findChildren<QToolButton *>().value(0);
        m_folder = "/home/u/films";
        m_answer = QMessageBox::Cancel;
        pick->click();
        // Unlike the photo folder, this change asks even with nothing unsaved. It goes through the
        // ask hook, where Ok is the answer that accepts.
        QCOMPARE(m_asked, QStringList{"Confirm modification?"});
        QCOMPARE(g_video_savepath, before);
        m_answer = QMessageBox::Ok;
        pick->click();
        QCOMPARE(g_video_savepath, QString("/home/u/films/"));
        QCOMPARE(f->videoPathEdit()->text(), QString("/home/u/films/"));
        // Only the photo folder feeds the reload hook; a new video folder must not trigger it.
        QVERIFY(m_reloaded.isEmpty());
    }

    void watermarkSwitchesAndArea()
    {
        // Set before make(), so the area has to start disabled. Button 14 is the main switch the
        // area follows, while 15 and 16 flip their own flags.
        g_watermark_enable = false;
        ISettingFrame *f = make();
        QVERIFY(!f->watermarkArea()->isEnabled());
        option(f, 14)->click();
        QVERIFY(g_watermark_enable);
        QVERIFY(f->watermarkArea()->isEnabled());
        const bool date = g_watermark_date_enable;
        option(f, 15)->click();
        QCOMPARE(g_watermark_date_enable, !date);
        const bool words = g_watermark_words_enable;
        option(f, 16)->click();
        QCOMPARE(g_watermark_words_enable, !words);
        g_watermark_content = "kept";
        option(f, 14)->click();
        QVERIFY(!f->watermarkArea()->isEnabled());
        // Switching the watermark off disables the area but must not clear what was entered.
        QCOMPARE(g_watermark_content, QString("kept"));
    }

    void watermarkSizeFontTextAndSliders()
    {
        g_watermark_font_point = 20;
        ISettingFrame *f = make();
        QComboBox *sizes = sizeBox(f);
        QVERIFY(sizes);
        QCOMPARE(sizes->count(), 26);
        QCOMPARE(sizes->currentText(), QString("20"));
        sizes->setCurrentText("12");
        QCOMPARE(g_watermark_font_point, 12);

        const QStringList families = QFontDatabase().families();
        // The font list comes from the machine running the test. With fewer than two families
        // there is nothing to switch to, so this step is skipped.
        if (families.size() > 1) {
            QComboBox *names = nullptr;
            for (QComboBox *box : f->pages()->widget(ISettingFrame::PAGE_WATERMARK)->findChildren<QComboBox *>())
                if (box != sizes)
                    names = box;
            // Takes an index other than the current one, because choosing the same entry again
            // would signal no change.
            names->setCurrentIndex(names->currentIndex() == 0 ? 1 : 0);
            QCOMPARE(g_watermark_font_name, names->currentText());
        }

        QLineEdit *text = nullptr;
        // The text field is recognised by its placeholder, as the area can hold other line edits.
        for (QLineEdit *e : f->watermarkArea()->findChildren<QLineEdit *>())
            if (!e->placeholderText().isEmpty())
                text = e;
        QVERIFY(text);
        text->setText("Archive");
        QCOMPARE(g_watermark_content, QString("Archive"));

        QList<ICustomSlider *> sliders = f->watermarkArea()->findChildren<ICustomSlider *>();
        QCOMPARE(sliders.size(), 3);
        // In the order in which the area's sliders are found. The values 33, 34 and 35 differ, so
        // two sliders wired to each other's global would be noticed.
        int *globals[] = {&g_watermark_content_transparent, &g_watermark_content_x, &g_watermark_content_y};
        for (int i = 0; i < 3; ++i) {
            sliders[i]->slider()->setValue(33 + i);
            QCOMPARE(*globals[i], 33 + i);
        }
    }

    void watermarkColour()
    {
        g_watermark_font_color = "#000000";
        // The area has to be enabled, because QAbstractButton::click() does nothing on a disabled
        // button.
        g_watermark_enable = true;
        ISettingFrame *f = make();
        QToolButton *colour = nullptr;
        for (QToolButton *b : f->watermarkArea()->findChildren<QToolButton *>())
            if (b->styleSheet().contains("background-color:#000000"))
                colour = b;
        QVERIFY(colour);
        const QString look = colour->styleSheet();
        // An invalid colour means the chooser was cancelled: the global and the look of the button
        // both stay.
        m_color = QColor(); // cancelled
        colour->click();
        QCOMPARE(g_watermark_font_color, QString("#000000"));
        QCOMPARE(colour->styleSheet(), look);
        m_color = QColor(255, 0, 0);
        colour->click();
        QCOMPARE(g_watermark_font_color, QString("#ff0000"));
        QVERIFY(colour->styleSheet().contains("background-color:#ff0000"));
    }

    void watermarkPreviewDrawing()
    {
        g_watermark_enable = false;
        g_watermark_words_enable = true;
        g_watermark_content = "WWWW";
        g_watermark_font_point = 60;
        g_watermark_content_transparent = 100;
        g_watermark_content_x = g_watermark_content_y = 0;
        WatermarkPreview preview;
        QCOMPARE(inkPixels(render(&preview)), 0); // only the outline

        g_watermark_enable = true;
        // The same preview object is drawn again without being told of the change, so it has to
        // read the globals each time it paints.
        QVERIFY(inkPixels(render(&preview)) > 0);

        // At 100 percent in both directions the text would start at the lower right corner,
        // leaving no room for it.
        g_watermark_content_x = g_watermark_content_y = 100;
        QCOMPARE(inkPixels(render(&preview)), 0);
        QVERIFY(WatermarkPreview::textRect(QSize(200, 150), 100, 100).isEmpty());
        // 50 percent of the width 200 is 100, and 10 percent of the height 150 is 15.
        QCOMPARE(WatermarkPreview::textRect(QSize(200, 150), 50, 10).topLeft(), QPoint(100, 15));
        // The size shrinks with the width: 24 times 200 divided by 1920 is 2.5.
        QCOMPARE(WatermarkPreview::scaledPointSize(24, 200, 1920), 2.5);
        // With a full width of 0 there is nothing to divide by, and the point size is returned
        // unchanged.
        QCOMPARE(WatermarkPreview::scaledPointSize(24, 200, 0), 24.0);
    }

    // The preview is the saved scan in small: the same text block, in the same place, at the
    // preview's size. A preview four times the usual size makes the glyphs measurable.
    void watermarkPreviewIsTheScanShrunk()
    {
        // init() does not set the camera data itself, so the test keeps a copy and puts it back at
        // its end.
        const ICameraInfo savedCamera = g_camera_info;
        g_camera_info.resolution = CameraResolution(1920, 1080, 30);
        g_watermark_enable = g_watermark_words_enable = true;
        g_watermark_date_enable = false;
        g_watermark_content = "WWWW";
        g_watermark_font_name = "DejaVu Sans";
        g_watermark_font_point = 60;
        g_watermark_font_color = "#000000";
        g_watermark_content_transparent = 100;
        g_watermark_content_x = 10;
        g_watermark_content_y = 20;
        // The preview takes its size from this rate when it is built, so the rate is raised for
        // the constructor alone and set back at once.
        IGSQUARERATE = 4.0;
        WatermarkPreview preview;
        IGSQUARERATE = 1.0;
        // White and without transparency, unlike render(): here ink is found by its darkness, so
        // that preview and scan can be measured in the same way.
        QImage shown(preview.size(), QImage::Format_RGB32);
        shown.fill(Qt::white);
        preview.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);

        // A scan of the camera's width, 4:3 like the preview, watermarked as the worker does it.
        QImage scan(1920, 1440, QImage::Format_RGB32);
        scan.fill(Qt::white);
        // The same text, font, colour and position as the globals above. The two sets have to be
        // kept alike, or the comparison measures different marks.
        WatermarkData mark;
        mark.text = "WWWW";
        mark.font = QFont("DejaVu Sans", 60);
        mark.color = Qt::black;
        mark.x = 10;
        mark.y = 20;
        // Both pictures are 4:3, so ignoring the aspect ratio while scaling does not distort the
        // text.
        scan = IImageTansformThread::addWatermark(scan, mark, g_camera_info.resolution.width)
                   .scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

        auto ink = [](const QImage &image) {
            // Starts as a null rectangle and is united with each dark pixel, which leaves the box
            // around all the text.
            QRect box;
            for (int r = 3; r < image.height() - 3; ++r) // inside the preview's grey outline
                for (int c = 3; c < image.width() - 3; ++c)
                    if (qGray(image.pixel(c, r)) < 100)
                        box |= QRect(c, r, 1, 1);
            return box;
        };
        const QRect inPreview = ink(shown), onScan = ink(scan);
        // Guards against comparing two empty or tiny boxes, which would match whatever the preview
        // drew.
        QVERIFY(onScan.height() > 20);
        // Glyphs drawn small and glyphs drawn large then shrunk differ by their hinting only.
        auto near = [](int a, int b) { return qAbs(a - b) <= qMax(2, b / 8); };
        // The allowed difference is an eighth of the scan's value but at least 2 pixels: 10 for a
        // value of 80, and 2 for a value of 10.
        QVERIFY2(near(inPreview.top(), onScan.top()) && near(inPreview.left(), onScan.left())
                     && near(inPreview.height(), onScan.height()) && near(inPreview.width(), onScan.width()),
                 qPrintable(QString("preview %1,%2 %3x%4, scan %5,%6 %7x%8")
                                .arg(inPreview.x()).arg(inPreview.y()).arg(inPreview.width()).arg(inPreview.height())
                                .arg(onScan.x()).arg(onScan.y()).arg(onScan.width()).arg(onScan.height())));
        g_camera_info = savedCamera;
        g_watermark_enable = false;
    }

    // The dialog starts on "F1" in each row, so a row that expects "F1" is a key press it has to
    // ignore: Tab, Enter, arrows, punctuation and function keys beyond the supported ones.
    void hotkeyPresses_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ctrl_s") << int(Qt::Key_S) << int(Qt::ControlModifier) << "Ctrl+S";
        QTest::newRow("shift_f5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "Shift+F5";
        QTest::newRow("alt_7") << int(Qt::Key_7) << int(Qt::AltModifier) << "Alt+7";
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << "Space";
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << "F1";
        QTest::newRow("enter") << int(Qt::Key_Return) << 0 << "F1";
        QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << "F1";
        QTest::newRow("punctuation") << int(Qt::Key_Comma) << 0 << "F1";
        QTest::newRow("f13") << int(Qt::Key_F13) << 0 << "F1";
    }

    void hotkeyPresses()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, shown);
        IHotkeySetting dialog;
        dialog.setHotkeyText("F1");
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        // Sent straight to the dialog, so no window has to be shown or have the focus.
        QApplication::sendEvent(&dialog, &press);
        QCOMPARE(dialog.hotkeyText(), shown);
    }

    void heldKeyChangesTheLabelOnce()
    {
        IHotkeySetting dialog;
        dialog.setHotkeyText("F1");
        QKeyEvent first(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &first);
        QCOMPARE(dialog.hotkeyText(), QString("A"));
        dialog.setHotkeyText("F1");
        // The last argument marks the event as an auto-repeat. It carries another key, B, so that
        // a repeat wrongly accepted would show in the label.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QString("b"), true);
        QApplication::sendEvent(&dialog, &repeat);
        QCOMPARE(dialog.hotkeyText(), QString("F1"));
    }

    void hotkeyConfirmAndCancel_data()
    {
        QTest::addColumn<int>("buttonId");
        QTest::addColumn<QString>("stored");
        QTest::newRow("confirm") << 0 << "Ctrl+S";
        QTest::newRow("cancel") << 1 << "Space";
    }

    void hotkeyConfirmAndCancel()
    {
        QFETCH(int, buttonId);
        QFETCH(QString, stored);
        ISettingFrame *f = make();
        QCOMPARE(f->hotkeyEdit()->text(), QString("Space"));
        // Has to be set before the click on the field, because the hotkey dialog is opened and
        // finished within that click. It presses Ctrl+S and then the button of the row, 0 to
        // confirm or 1 to cancel.
        m_duringExec = [buttonId](QDialog *d) {
            auto *dialog = qobject_cast<IHotkeySetting *>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->hotkeyText(), QString("Space"));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
            QApplication::sendEvent(dialog, &press);
            qobject_cast<QAbstractButton *>(dialog->button(buttonId))->click();
        };
        QTest::mouseClick(f->hotkeyEdit(), Qt::LeftButton);
        QCOMPARE(m_execs, 1);
        QCOMPARE(g_take_photo_hotkey, stored);
        QCOMPARE(f->hotkeyEdit()->text(), stored);
        // The file holds the new hotkey exactly when the dialog was confirmed; after a cancel it
        // must not hold it.
        QCOMPARE(settingsValue("hotkey/take_photo").toString() == "Ctrl+S", buttonId == 0);
        QTest::mouseClick(f->hotkeyEdit(), Qt::RightButton);
        // Only the left button opens the hotkey dialog, so the count stays at one.
        QCOMPARE(m_execs, 1);
    }
};

QTEST_MAIN(TestISettingFrame)
#include "tst_isettingframe.moc"
