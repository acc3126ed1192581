/*
 * Builds the settings dialog and carries its choices into the program's global settings. Option
 * buttons are numbered, and slButtonClicked picks the setting from the number's range, so the
 * numbers given when a page is built and the ranges read there must agree. The camera frequency
 * waits in m_frequency until onClose, and a new language takes effect by restarting the program.
 * Modal dialogs, folder access and new processes are reached through the table that hooks()
 * returns, so an entry can be replaced without touching the methods.
 */
#include "isettingframe.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStackedWidget>
#include <QToolButton>

#include "camera/icamera.h"
#include "customui/icustomslider.h"
#include "customui/document/idocument.h"
#include "customui/itexticonbutton.h"
#include "iapplication.h"
#include "iglobals.h"
#include "mainframe.h"
#include "service/iconfigureservice.h"

namespace {

ISettingFrameHooks defaultSettingHooks()
{
    ISettingFrameHooks h;
    h.exec = [](QDialog *dialog) { return dialog->exec(); };
    h.ask = [](const QString &message, IMsgBox::_ButtonsType type, QWidget *parent) {
        return IMsgBox::showMsg(message, type, QObject::tr("Lumifold"), parent);
    };
    h.chooseFolder = [](QWidget *parent) {
        return QFileDialog::getExistingDirectory(parent, QFileDialog::tr("Open"), QString(),
                                                 QFileDialog::ShowDirsOnly);
    };
    h.chooseColor = [](const QColor &initial, QWidget *parent) { return QColorDialog::getColor(initial, parent); };
    h.openFolder = [](const QString &folder) { return openUrl(folder); };
    h.reloadFolders = [](IApplication *app, const QString &folder) {
        if (app && app->mainFrame())
            app->mainFrame()->loadFolderList(folder);
    };
    h.mayDiscardResults = [](IApplication *app, const QString &question) {
        IDocument *page = app && app->mainFrame() ? app->mainFrame()->document() : nullptr;
        // With no application, main window or page there are no results to lose, so the answer is
        // yes.
        return !page || page->mayDiscardResults(question);
    };
    h.startDetached = [](const QString &program, const QStringList &arguments, const QString &workingDir) {
        return QProcess::startDetached(program, arguments, workingDir);
    };
    return h;
}

// Sizes of the option buttons, in design pixels.
const QSize kOptionSize(85, 20);
const int kOptionSpacing = 8;

} // namespace

// The first argument is the program's own name, which startDetached takes separately, so mid(1)
// drops it: {"app", "a.png"} gives {"a.png"}, and a list holding only the name gives an empty one.
IRestartCommand restartCommand(const QStringList &applicationArguments)
{
    return {QCoreApplication::applicationFilePath(), applicationArguments.mid(1)};
}

// The table is built at the first call and handed out by reference, so an entry assigned through
// it holds for every later call until resetHooks() puts the defaults back.
ISettingFrameHooks &ISettingFrame::hooks()
{
    static ISettingFrameHooks h = defaultSettingHooks();
    return h;
}

void ISettingFrame::resetHooks() { hooks() = defaultSettingHooks(); }

ISettingFrame::ISettingFrame(IApplication *app, QWidget *parent)
    : ICustomWidget(tr("设置"), true, parent)
    , m_application(app)
{
    m_app = app;
    m_frequency = 1;
    m_hotkeyEdit = nullptr;
    m_hotkeySetting = nullptr;
    // Must come before CreateUI, which fills the language box from m_languages.
    InitLanguage();
    CreateUI();
    setMoveState(true);
    setBackgroundColor(QColor(51, 56, 62));
}

void ISettingFrame::InitLanguage()
{
    // The first letter of the Russian name is a Latin capital P, as the name has always been stored.
    m_languages = {{QStringLiteral("1033"), QStringLiteral("English")},
                   {QStringLiteral("1049"), QStringLiteral("Pусский")}};
}

// Hiding ends the dialog with accept(); showing starts on the About page and, with the default
// hook, returns only when the dialog has ended.
void ISettingFrame::setFrameVisible(const bool &visible)
{
    if (!visible) {
        accept();
        return;
    }
    // Checking a button from code emits no clicked signal, so the page index has to be set as
    // well.
    m_navButtons[PAGE_ABOUT]->setChecked(true);
    m_navButtons[PAGE_FORMAT]->setChecked(false);
    m_navButtons[PAGE_STORAGE]->setChecked(false);
    m_pages->setCurrentIndex(PAGE_ABOUT);
    if (QWidget *p = parentWidget()) {
        const QPoint pos = p->pos();
        // Centres the dialog over its parent: a parent at x 100 and 1000 wide with a dialog 650
        // wide gives 100 + 350 / 2 = 275.
        move(pos.x() + (p->width() - width()) / 2, pos.y() + (p->height() - height()) / 2);
    }
    hooks().exec(this);
}

QToolButton *ISettingFrame::CreateButtonx(const QString &text)
{
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setFont(IIFont(12, QFont::Normal));
    b->setFixedSize(int(130 * IGSQUARERATE), int(35 * IGSQUARERATE));
    b->setCheckable(true);
    b->setStyleSheet(QStringLiteral("QToolButton{border:none;color:white;background-color:transparent;}"
                                    "QToolButton:hover{background-color:#304050}"
                                    "QToolButton:checked{background-color:#435364;}"));
    return b;
}

// Makes a numbered option button. CreateButton files it, so button(flag) finds it again, and its
// text is kept as a property because slButtonClicked stores that text as the chosen format.
ITextIconButton *ISettingFrame::CreateButtonx(QVariant flag, const QString &text, const QSize &size,
                                              const int &spacing)
{
    ITextIconButton *b = CreateButton(flag, text, QStringLiteral(":/utils/utils/point1.svg"),
                                      QStringLiteral(":/utils/utils/point2.svg"),
                                      QStringLiteral(":/utils/utils/point3.svg"), size, true,
                                      Qt::ToolButtonTextBesideIcon, spacing, 0, this);
    b->setNormalColor(QColor(100, 100, 100));
    b->setProperty("optionText", text);
    connect(b, &IIToolButton::sgButtonClick, this, &ISettingFrame::slButtonClicked);
    return b;
}

void ISettingFrame::CreateUI()
{
    setFixedSize(int(650 * IGSQUARERATE), int(400 * IGSQUARERATE));

    // The texts, the pages added below and the PAGE_ values share one order, because the same
    // index picks the button and the page.
    const QStringList navTexts = {tr("关于"), tr("格式选择"), tr("存储路径"), tr("水印设置"), tr("热键设置"),
                                  tr("频率设置")};
    auto *navGroup = new QButtonGroup(this);
    navGroup->setExclusive(true);
    auto *nav = new QVBoxLayout;
    nav->setSpacing(0);
    nav->addSpacing(int(10 * IGSQUARERATE));
    for (const QString &text : navTexts) {
        QToolButton *b = CreateButtonx(text);
        m_navButtons << b;
        navGroup->addButton(b);
        nav->addWidget(b);
    }
    // Only the button is hidden. Its page is still built, and has to be: CreateFrequencyWidget
    // loads m_frequency, which would otherwise stay 1 and be written over another saved value by
    // onClose.
    m_navButtons[PAGE_FREQUENCY]->hide();
    nav->addStretch();

    m_pages = new QStackedWidget(this);
    m_pages->setStyleSheet(QStringLiteral("QWidget{background-color:rgb(243,243,245)}"));
    m_pages->addWidget(CreateAboutWidget());
    m_pages->addWidget(CreateFormatWidget());
    m_pages->addWidget(CreateStorageWidget());
    m_pages->addWidget(CreateWatermarkWidget());
    m_pages->addWidget(CreateHotkeyWidget());
    m_pages->addWidget(CreateFrequencyWidget());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(IGHEIGHTRATE), int(40 * IGHEIGHTRATE), int(IGHEIGHTRATE), int(IGHEIGHTRATE));
    layout->setSpacing(0);
    layout->addLayout(nav);
    layout->addWidget(m_pages);

    for (int i = 0; i < m_navButtons.size(); ++i) {
        connect(m_navButtons[i], &QToolButton::clicked, this, [this, i] {
            m_pages->setCurrentIndex(i);
            m_navButtons[i]->setChecked(true);
        });
    }
    connect(this, &ICustomWidget::sgClose, this, &ISettingFrame::onClose);
}

// Checks one compression preset and clears the other two; 0 clears all three. The buttons are
// numbered 19 to 21, so which = 2 checks 20 and clears 19 and 21. They share no exclusive group,
// as a group would not let all three be off.
void ISettingFrame::controlCompressButton(const int &which)
{
    if (which < 0 || which > 3)
        return;
    for (int i = 1; i <= 3; ++i)
        setButtonChecked(18 + i, i == which);
}

QWidget *ISettingFrame::CreateAboutWidget()
{
    auto *page = new QWidget;
    const QFont font = IIFont(12, QFont::Normal);
    QComboBox *box = IIComboBox(QStringList(), 25, font, 25, font, page);
    box->setFixedWidth(int(200 * IGSQUARERATE));
    for (const LanguageInfo &lang : m_languages) {
        box->addItem(lang.name, lang.id);
        box->setItemData(box->count() - 1, QColor(100, 100, 100), Qt::ForegroundRole);
        if (lang.id == g_software_langid)
            box->setCurrentIndex(box->count() - 1);
    }

    auto *form = new QFormLayout;
    form->setSpacing(int(30 * IGSQUARERATE));
    form->addRow(IILabel(tr("软件名称:"), page), IILabel(g_software_name, QColor(100, 100, 100), page));
    form->addRow(IILabel(tr("语言设置:"), page), box);
    form->addRow(IILabel(tr("版本号:"), page), IILabel(g_software_version, QColor(100, 100, 100), page));

    auto *company = new QHBoxLayout;
    company->addStretch();
    company->addWidget(IILabel(g_software_company, page), 0, Qt::AlignCenter);
    company->addStretch();

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(int(40 * IGSQUARERATE), int(40 * IGSQUARERATE), int(20 * IGSQUARERATE),
                               int(20 * IGSQUARERATE));
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(company);

    // Connected last, since filling the box and choosing the entry change its index and would
    // otherwise run the slot.
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ISettingFrame::slCurrentIndexChanged);
    return page;
}

// Offers a restart for a newly chosen language and stores the language only on Ok; any other
// answer puts the box back to the language in use.
void ISettingFrame::slCurrentIndexChanged(int)
{
    auto *box = qobject_cast<QComboBox *>(sender());
    if (!box)
        return;
    const QString id = box->currentData().toString();
    if (id == g_software_langid)
        return;
    const int answer = hooks().ask(tr("Restart the software, to activate the language setting."),
                                   IMsgBox::OK_CANCEL, parentWidget());
    if (answer == QMessageBox::Ok) {
        g_software_langid = id;
        IConfigureService::instance()->setLang(id);
        restartForLanguage();
        return;
    }
    const int current = box->findData(g_software_langid);
    if (current >= 0) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(current);
    }
}

// Ends this process and starts the next in a fixed order: the dialog ends, the main window closes,
// events run for half a second, the single-instance hold is released, and only then is the new
// process started.
void ISettingFrame::restartForLanguage()
{
    accept();
    // Closing the main window writes every setting to the file before the new process reads it.
    QWidget *mainWindow = (m_application && m_application->mainFrame()) ? m_application->mainFrame() : parentWidget();
    if (mainWindow)
        mainWindow->close();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    // Otherwise the new process finds us still running and exits as a second instance.
    if (auto *single = qobject_cast<ISingleApplication *>(QCoreApplication::instance()))
        single->releaseInstance();
    const IRestartCommand command = restartCommand(QCoreApplication::arguments());
    // The current folder is passed on so that relative paths among the arguments still mean the
    // same files.
    if (!hooks().startDetached(command.program, command.arguments, QDir::currentPath()))
        qCritical() << "restart after the language change failed:" << command.program;
    QCoreApplication::exit(0);
}

QWidget *ISettingFrame::CreateFormatWidget()
{
    auto *page = new QWidget;
    const QString fieldStyle = QStringLiteral("border:1px solid gray;color:rgb(100,100,100);border-radius:%1px;");

    // Lays out one exclusive row of format buttons numbered from firstId. A format not in the list
    // checks the fallback: with firstId 1, "tiff" checks button 3, and an unknown name checks
    // "png", button 1.
    auto formatRow = [this, page](int firstId, const QStringList &texts, const QString &current,
                                  const QString &fallback) {
        auto *group = new QButtonGroup(page);
        group->setExclusive(true);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(int(15 * IGSQUARERATE), int(15 * IGSQUARERATE), int(15 * IGSQUARERATE),
                                int(15 * IGSQUARERATE));
        const QString checked = texts.contains(current) ? current : fallback;
        for (int i = 0; i < texts.size(); ++i) {
            ITextIconButton *b = CreateButtonx(firstId + i, texts[i], kOptionSize, kOptionSpacing);
            group->addButton(b);
            row->addWidget(b);
            b->setChecked(texts[i] == checked);
        }
        row->addStretch();
        return row;
    };

    m_dpiEdit = IILineEdit(QString::number(g_dpi_h), page);
    m_dpiEdit->setMaxLength(3);
    m_dpiEdit->setAlignment(Qt::AlignCenter);
    m_dpiEdit->setFixedSize(int(60 * IGSQUARERATE), int(26 * IGSQUARERATE));
    m_dpiEdit->setValidator(new QIntValidator(1, 999, m_dpiEdit));
    m_dpiEdit->setStyleSheet(fieldStyle.arg(2 * IGSQUARERATE));
    connect(m_dpiEdit, &QLineEdit::textChanged, this, &ISettingFrame::onDpiChanged);
    auto *dpiRow = new QHBoxLayout;
    dpiRow->addWidget(IILabel(QStringLiteral("DPI"), page));
    dpiRow->addSpacing(int(20 * IGSQUARERATE));
    dpiRow->addWidget(m_dpiEdit);
    dpiRow->addStretch();

    m_mjpgSlider = new ICustomSlider(Qt::Horizontal, 1, page);
    m_mjpgSlider->setRange(0, 100);
    m_mjpgSlider->setValue(g_mjpg_compress, true, true);
    // A value set with the slider need not match a preset, so the three buttons are cleared. The
    // connection follows the first setValue, so loading the saved value cannot run this.
    connect(m_mjpgSlider, &ICustomSlider::sgValueChanged, this, [this](int value) {
        g_mjpg_compress = value;
        controlCompressButton(0);
    });
    auto *sliderRow = new QHBoxLayout;
    sliderRow->addSpacing(int(15 * IGSQUARERATE));
    sliderRow->addWidget(m_mjpgSlider);
    sliderRow->addStretch();

    auto *presetRow = new QHBoxLayout;
    presetRow->addSpacing(int(15 * IGSQUARERATE));
    const QStringList presets = {tr("略差"), tr("中等"), tr("最佳")};
    for (int i = 0; i < presets.size(); ++i) {
        ITextIconButton *b = CreateButtonx(19 + i, presets[i], kOptionSize, kOptionSpacing);
        presetRow->addWidget(b);
        // The presets stand for 0, 50 and 100; a saved value of 70 checks none of them.
        b->setChecked(g_mjpg_compress == i * 50);
    }
    presetRow->addStretch();

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(int(40 * IGSQUARERATE), int(30 * IGSQUARERATE), int(20 * IGSQUARERATE),
                               int(30 * IGSQUARERATE));
    layout->addLayout(dpiRow);
    layout->addSpacing(int(10 * IGSQUARERATE));
    layout->addWidget(IILabel(tr("请选择图片格式"), page));
    // The two format rows take the numbers 1 to 4 and 5 to 8, the ranges slButtonClicked reads; a
    // fifth format in either row would run into the next range.
    layout->addLayout(formatRow(1, {"png", "jpeg", "tiff", "bmp"}, g_photo_format, "png"));
    layout->addSpacing(int(10 * IGSQUARERATE));
    layout->addWidget(IILabel(tr("请选择视频格式"), page));
    layout->addLayout(formatRow(5, {"mp4", "flv", "avi", "mov"}, g_video_format, "mp4"));
    layout->addSpacing(int(10 * IGSQUARERATE));
    layout->addWidget(IILabel(tr("MJPG压缩率"), page));
    layout->addSpacing(int(5 * IGSQUARERATE));
    layout->addLayout(sliderRow);
    layout->addSpacing(int(5 * IGSQUARERATE));
    layout->addLayout(presetRow);
    return page;
}

// Runs at each change of the field, so typing 300 into an empty field sets 3, then 30, then 300.
// Both directions take the same density.
void ISettingFrame::onDpiChanged(const QString &text)
{
    // A field emptied or half typed keeps the last density: 0 dpi would go into every saved file.
    bool ok = false;
    const int dpi = text.toInt(&ok);
    if (!ok || dpi < 1 || dpi > 999)
        return;
    g_dpi_h = dpi;
    g_dpi_v = dpi;
}

QWidget *ISettingFrame::CreateFrequencyWidget()
{
    auto *page = new QWidget;
    m_frequency = g_camera_frequency;
    auto *group = new QButtonGroup(page);
    group->setExclusive(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(int(100 * IGSQUARERATE), int(80 * IGSQUARERATE), int(100 * IGSQUARERATE),
                               int(80 * IGSQUARERATE));
    layout->setSpacing(30);
    const QStringList texts = {QStringLiteral("50Hz"), QStringLiteral("60Hz")};
    for (int i = 0; i < 2; ++i) {
        ITextIconButton *b = CreateButtonx(17 + i, texts[i], QSize(500, 20), 20);
        group->addButton(b);
        layout->addWidget(b);
        // Exactly one button is checked: with 1 both sides are true for 50Hz, with any other value
        // both are false for 60Hz.
        b->setChecked((m_frequency == 1) == (i == 0));
    }
    layout->addStretch();
    return page;
}

// Takes the press of a numbered option button and writes the matching setting, by ranges: 1 to 4
// photo format, 5 to 8 video format, 9 to 12 file rule 0 to 3, 13 to 16 the on-off switches, 17
// and 18 frequency, 19 to 21 compression. A number outside these ranges changes nothing.
void ISettingFrame::slButtonClicked(bool checked, QVariant flag)
{
    const int id = flag.toInt();
    auto *b = qobject_cast<QAbstractButton *>(button(flag));
    const QString text = b ? b->property("optionText").toString() : QString();
    if (id >= 1 && id <= 4) {
        g_photo_format = text;
    } else if (id >= 5 && id <= 8) {
        g_video_format = text;
    } else if (id >= 9 && id <= 12) {
        g_file_rule = id - 9;
    } else if (id == 13) {
        g_create_folder_byDate = checked;
    } else if (id == 14) {
        g_watermark_enable = checked;
        m_watermarkArea->setEnabled(checked);
        refreshPreview();
    } else if (id == 15) {
        g_watermark_date_enable = checked;
        refreshPreview();
    } else if (id == 16) {
        g_watermark_words_enable = checked;
        refreshPreview();
    } else if (id == 17 || id == 18) {
        // Button 17 gives 1 and 18 gives 2; the camera hears of it only in onClose.
        m_frequency = id - 16;
    } else if (id >= 19 && id <= 21) {
        // Button 20 gives 50. The preset is checked afterwards because the slider's change handler
        // clears all three when the new value is signalled.
        m_mjpgSlider->setValue((id - 19) * 50, true, true);
        controlCompressButton(id - 18);
    }
}

// Runs when the dialog sends sgClose: fields left empty get a usable text, and a changed frequency
// is applied.
void ISettingFrame::onClose()
{
    if (m_namePrefixEdit->text().isEmpty())
        m_namePrefixEdit->setText(QStringLiteral("IMG"));
    if (m_firstNumberEdit->text().isEmpty())
        m_firstNumberEdit->setText(QStringLiteral("2604"));
    // The density never took the empty text; show the one in use.
    if (m_dpiEdit->text().isEmpty())
        m_dpiEdit->setText(QString::number(g_dpi_h));
    // Compared first, so the camera is addressed only when the choice differs from the value in
    // use.
    if (m_frequency != g_camera_frequency) {
        g_camera_frequency = m_frequency;
        ICamera::instance()->setCameraFrequency(m_frequency);
    }
}
