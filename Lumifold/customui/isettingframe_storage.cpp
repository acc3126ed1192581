// The storage page: file naming and the picture and video folders.
#include "isettingframe.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>

#include "customui/itexticonbutton.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

namespace {
// %1 takes the corner radius in pixels, which the caller has already scaled.
const QString kFieldStyle = QStringLiteral("border:1px solid gray;color:rgb(100,100,100);border-radius:%1px;");
const QColor kButtonColor(85, 99, 119);
} // namespace

// The fields are filled from the globals first, and the two textChanged connections come last.
// Loading the stored name and number therefore does not run the slots that write them back and
// pass the number to the service.
QWidget *ISettingFrame::CreateStorageWidget()
{
    auto *page = new QWidget;

    m_namePrefixEdit = IILineEdit(g_file_name1, page);
    m_namePrefixEdit->setMaxLength(6);
    m_namePrefixEdit->setAlignment(Qt::AlignCenter);
    m_namePrefixEdit->setFixedSize(int(60 * IGSQUARERATE), int(26 * IGSQUARERATE));
    // A letter first, then letters or hyphens, six characters at most: "ab-c" can be typed, "-ab"
    // and "a1" cannot. A cleared field is an intermediate state for the validator, so
    // onNamePrefixChanged can also receive an empty text.
    m_namePrefixEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[a-zA-Z][a-zA-Z-]*$")), m_namePrefixEdit));
    m_namePrefixEdit->setStyleSheet(kFieldStyle.arg(2 * IGSQUARERATE));

    m_firstNumberEdit = IILineEdit(g_file_name2, page);
    m_firstNumberEdit->setMaxLength(4);
    m_firstNumberEdit->setAlignment(Qt::AlignCenter);
    m_firstNumberEdit->setFixedSize(int(60 * IGSQUARERATE), int(26 * IGSQUARERATE));
    // The number stays text: "0001" is valid and reaches g_file_name2 with its zeros.
    m_firstNumberEdit->setValidator(new QIntValidator(1, 9999, m_firstNumberEdit));
    m_firstNumberEdit->setStyleSheet(kFieldStyle.arg(2 * IGSQUARERATE));

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(int(20 * IGSQUARERATE));
    nameRow->addWidget(IILabel(tr("文件名"), page));
    nameRow->addWidget(m_namePrefixEdit);
    nameRow->addWidget(IILabel(QStringLiteral("+"), page));
    nameRow->addWidget(m_firstNumberEdit);
    nameRow->addStretch();

    auto *ruleGroup = new QButtonGroup(page);
    ruleGroup->setExclusive(true);
    auto *ruleRow = new QHBoxLayout;
    ruleRow->setContentsMargins(int(15 * IGSQUARERATE), int(15 * IGSQUARERATE), int(15 * IGSQUARERATE),
                                int(15 * IGSQUARERATE));
    const QStringList rules = {tr("自增"), tr("偶数"), tr("奇数"), tr("不加序号")};
    // Rules 1 to 3 select the button with the same index and any other value selects button 0, so
    // a stored 4 or -1 still leaves one button of the exclusive group checked.
    const int checkedRule = (g_file_rule >= 1 && g_file_rule <= 3) ? g_file_rule : 0;
    for (int i = 0; i < rules.size(); ++i) {
        // The buttons take flags 9 to 12 in list order, so moving an entry in the list also
        // changes the flag its label carries. The last label is longer and gets a wider button.
        ITextIconButton *b = CreateButtonx(9 + i, rules[i], i == 3 ? QSize(150, 20) : QSize(85, 20), 8);
        ruleGroup->addButton(b);
        ruleRow->addWidget(b);
        b->setChecked(i == checkedRule);
    }
    ruleRow->addStretch();

    ITextIconButton *byDate = CreateButtonx(13, tr("按日期自动生成文件夹"), QSize(300, 20), 8);
    byDate->setChecked(g_create_folder_byDate);

    auto *layout = new QVBoxLayout(page);
    const int m = int(40 * IGSQUARERATE);
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(10);
    layout->addLayout(nameRow);
    layout->addLayout(ruleRow);
    layout->addWidget(byDate);
    layout->addSpacing(int(20 * IGSQUARERATE));
    layout->addWidget(folderRow(tr("图片"), m_photoPathEdit, g_photo_savepath, &ISettingFrame::pickPhotoFolder,
                                &g_photo_savepath));
    layout->addSpacing(int(20 * IGSQUARERATE));
    layout->addWidget(folderRow(tr("视频"), m_videoPathEdit, g_video_savepath, &ISettingFrame::pickVideoFolder,
                                &g_video_savepath));
    layout->addStretch();

    connect(m_namePrefixEdit, &QLineEdit::textChanged, this, &ISettingFrame::onNamePrefixChanged);
    connect(m_firstNumberEdit, &QLineEdit::textChanged, this, &ISettingFrame::onFirstNumberChanged);
    return page;
}

// Fills the caller's member through the reference edit, so m_photoPathEdit or m_videoPathEdit is
// valid once this returns. The path argument supplies only the first text. The view button keeps
// the viewPath pointer as long as the row exists, so it must point to something that outlives the
// page, as the globals do.
QWidget *ISettingFrame::folderRow(const QString &label, QLineEdit *&edit, const QString &path,
                                  void (ISettingFrame::*pick)(), const QString *viewPath)
{
    auto *row = new QWidget;
    edit = IILineEdit(path, row);
    // Read-only, so the path changes through the pick button, whose slot updates the global and
    // this field together.
    edit->setReadOnly(true);
    edit->setFixedHeight(int(26 * IGSQUARERATE));
    edit->setStyleSheet(kFieldStyle.arg(3 * IGSQUARERATE));

    IIToolButton *pickButton = IIButton(0, QStringLiteral("···"), QSize(30, 26), kButtonColor, row);
    pickButton->setFont(IIFont(12, QFont::Normal));
    pickButton->setToolTip(QString());
    IIToolButton *viewButton = IIButton(0, tr("查看路径"), QSize(80, 26), kButtonColor, row);
    viewButton->setFont(IIFont(12, QFont::Bold));
    viewButton->setToolTip(QString());
    connect(pickButton, &QToolButton::clicked, this, pick);
    // The global is read at click time: a folder picked since then is the one opened.
    connect(viewButton, &QToolButton::clicked, this, [viewPath] { hooks().openFolder(*viewPath); });

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(IILabel(label, row));
    layout->addWidget(edit);
    layout->addWidget(pickButton);
    layout->addSpacing(int(20 * IGSQUARERATE));
    layout->addWidget(viewButton);
    return row;
}

// A new prefix also hands the first number to the service again. With "ab" and "5" in the fields,
// typing a "c" stores "abc" and passes "5" once more.
void ISettingFrame::onNamePrefixChanged(const QString &text)
{
    g_file_name1 = text;
    // Through the service: the image worker advances the running number under its lock.
    IConfigureService::instance()->setFileCurrentName2(g_file_name2);
}

// Runs on every edit, not on leaving the field: typing 12 stores and passes "1", then "12".
void ISettingFrame::onFirstNumberChanged(const QString &text)
{
    g_file_name2 = text;
    IConfigureService::instance()->setFileCurrentName2(text);
}

void ISettingFrame::pickPhotoFolder()
{
    // The folder first: a cancelled choice then drops nothing. The question only where there is
    // something to lose.
    const QString folder = hooks().chooseFolder(parentWidget());
    if (folder.isEmpty() || !hooks().mayDiscardResults(m_application, tr("缓存数据将被清空,确认更换存储路径?")))
        return;
    // The stored path carries its closing slash: the choice "D:/scans" becomes "D:/scans/". The
    // global is set before the field and the reload, so all three use the same string.
    g_photo_savepath = folder + QLatin1Char('/');
    m_photoPathEdit->setText(g_photo_savepath);
    hooks().reloadFolders(m_application, g_photo_savepath);
}

// Unlike the picture folder, this choice neither asks about unsaved batch results nor reloads the
// workspace; a plain confirmation is enough.
void ISettingFrame::pickVideoFolder()
{
    const QString folder = hooks().chooseFolder(parentWidget());
    if (folder.isEmpty())
        return;
    // Any answer but Ok leaves both the global and the field as they were.
    if (hooks().ask(tr("Confirm modification?"), IMsgBox::OK_CANCEL, parentWidget()) != QMessageBox::Ok)
        return;
    g_video_savepath = folder + QLatin1Char('/');
    m_videoPathEdit->setText(g_video_savepath);
}
