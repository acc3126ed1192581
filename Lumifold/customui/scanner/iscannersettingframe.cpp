/*
 * Shows the scan settings as a modal dialog and carries changes into globals, the configuration
 * service and the camera. CreateUI fills the controls from the g_scanner_* globals first and
 * connects the signals last, so restoring a stored state is not taken for a user's choice. An
 * option click goes through onOptionClick to the matching setter straight away. A new size only
 * changes g_scanner_capture_size until onClose passes it on. updateResolutions can rebuild the
 * size list at any later time and may replace that global itself.
 */
#include "iscannersettingframe.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "camera/icamera.h"
#include "customui/itexticonbutton.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

namespace {

// The same grey as rgb(100,100,100) in the combo box style sheet; change both together.
const QColor kTextColor(100, 100, 100);

QLabel *headingLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:black;background-color:transparent;"));
    label->setFont(IIFont(12, QFont::Bold));
    return label;
}

// The trailing stretch keeps the buttons at the left, after a small indent. The row has no parent
// until the caller's addLayout() takes ownership of it.
QHBoxLayout *optionRow(const QList<QWidget *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(int(50 * IGSQUARERATE));
    row->addSpacing(int(10 * IGSQUARERATE));
    for (QWidget *b : buttons)
        row->addWidget(b);
    row->addStretch();
    return row;
}

QString decimalText(double value)
{
    return QString::number(value);
}

} // namespace

IScannerSettingFrame::IScannerSettingFrame(IApplication *app, const QString &title, QWidget *parent)
    : ICustomWidget(title, true, parent)
{
    m_app = app;
    m_ready = true;
    CreateUI();
}

// Compares by cross-multiplication, so there is no rounding in the ratio test. 1600x1200 passes:
// 4800 equals 4800, and 1920000 is just above the limit. 1920x1080 fails the ratio (5760 against
// 4320), and 1280x960 has the ratio but only 1228800 pixels. Duplicates in the input stay in the
// result.
QList<QSize> IScannerSettingFrame::captureSizes(const QList<CameraResolution> &modes)
{
    QList<QSize> sizes;
    for (const CameraResolution &mode : modes) {
        // Widened to 64 bits before multiplying, so that large dimensions cannot overflow int.
        const qint64 w = mode.width;
        const qint64 h = mode.height;
        if (w * 3 == h * 4 && w * h > 1919999)
            sizes << QSize(mode.width, mode.height);
    }
    return sizes;
}

void IScannerSettingFrame::CreateUI()
{
    const double sq = IGSQUARERATE;

    m_resolutionBox = new QComboBox(this);
    auto *view = new QListView(m_resolutionBox);
    m_resolutionBox->setView(view);
    m_resolutionBox->setFont(IIFont(12, QFont::Normal));
    view->setFont(IIFont(12, QFont::Normal));
    m_resolutionBox->setFixedWidth(int(250 * sq));
    // A marker may occur several times, and each occurrence of %1 takes the first argument. At a
    // rate of 1 this gives a 1px border, a 3px radius, 25px rows, a 30px drop-down and a 20px
    // arrow.
    m_resolutionBox->setStyleSheet(
        QStringLiteral("QComboBox{border:%1px solid gray;border-radius:%3px;padding:%1px %2px %1px %2px;"
                       "height:%5px;min-width:5em;color:rgb(100,100,100);}"
                       "QComboBox QAbstractItemView::item{height:%6px;}"
                       "QComboBox::drop-down{subcontrol-origin:padding;subcontrol-position:top right;width:%4px;"
                       "color:rgb(100,100,100);border-left-width:%1px;border-left-color:darkgray;"
                       "border-left-style:solid;border-top-right-radius:%3px;border-bottom-right-radius:%3px;}"
                       "QComboBox::down-arrow{width:%7px;height:%7px;image:url(:/ui/ui/downArrow.svg);}")
            .arg(decimalText(1 * sq), decimalText(2 * sq), decimalText(3 * sq),
                 decimalText(30 * sq), decimalText(25 * sq), decimalText(25 * sq),
                 decimalText(20 * sq)));

    updateResolutions();

    // The order here is only the order of creation. The buttons are fetched by identifier with
    // button(id) below, so the rows on screen do not depend on it.
    const struct
    {
        int id;
        const char *label;
    } options[] = {{OPTION_REMOVE_WHITE_PAGE, QT_TR_NOOP("去空白页")},
                   {OPTION_TRIM, QT_TR_NOOP("裁边")},
                   {OPTION_OLD_BOOK, QT_TR_NOOP("古书籍")},
                   {OPTION_FINGER_COT, QT_TR_NOOP("指套")},
                   {OPTION_LEFT_RIGHT_PAGE, QT_TR_NOOP("左右分页")},
                   {OPTION_MERGE_APART, QT_TR_NOOP("拆分")},
                   {OPTION_MERGE_TOP_BOTTOM, QT_TR_NOOP("上下合并")},
                   {OPTION_MERGE_LEFT_RIGHT, QT_TR_NOOP("左右合并")},
                   {OPTION_AUTO_PREVIEW, QT_TR_NOOP("自动预览")},
                   {OPTION_FILL_HOLES, QT_TR_NOOP("孔洞填充")},
                   {OPTION_TEXT_ORIENTATION, QT_TR_NOOP("矫正文字方向")},
                   {OPTION_REMOVE_BLACK_BORDER, QT_TR_NOOP("去黑边")}};
    for (const auto &option : options) {
        ITextIconButton *b = CreateButton(option.id, tr(option.label), QStringLiteral(":/utils/utils/point1.svg"),
                                          QStringLiteral(":/utils/utils/point3.svg"),
                                          QStringLiteral(":/utils/utils/point4.svg"), QSize(85, 20), true,
                                          Qt::ToolButtonTextBesideIcon, 8, 16, this);
        b->setNormalColor(kTextColor);
    }

    // Only these three exclude one another; the remaining options toggle independently. The group
    // needs no identifiers of its own, because clicks arrive through sgButtonClick with the
    // button's key.
    auto *mergeGroup = new QButtonGroup(this);
    mergeGroup->setExclusive(true);
    for (int id : {OPTION_MERGE_APART, OPTION_MERGE_TOP_BOTTOM, OPTION_MERGE_LEFT_RIGHT})
        mergeGroup->addButton(button(id));

    setButtonChecked(OPTION_REMOVE_WHITE_PAGE, g_scanner_remove_white_page);
    setButtonChecked(OPTION_TRIM, g_scanner_trim);
    setButtonChecked(OPTION_OLD_BOOK, g_scanner_old_book);
    setButtonChecked(OPTION_LEFT_RIGHT_PAGE, g_scanner_left_right_page);
    setButtonChecked(OPTION_FINGER_COT, g_scanner_iscot);
    setButtonChecked(OPTION_AUTO_PREVIEW, g_scanner_auto_preview);
    setButtonChecked(OPTION_FILL_HOLES, g_scanner_fill_holes);
    setButtonChecked(OPTION_TEXT_ORIENTATION, g_scanner_text_orientation_correction);
    setButtonChecked(OPTION_REMOVE_BLACK_BORDER, g_scanner_remove_black_border);
    // The stored values 0, 1 and 2 stand for identifiers 3, 4 and 6, which are not consecutive, so
    // they are mapped case by case. Any other value leaves all three unchecked. onOptionClick
    // holds the reverse mapping; keep the two in step.
    switch (g_scanner_certificates_merge) {
    case 0:
        setButtonChecked(OPTION_MERGE_APART, true);
        break;
    case 1:
        setButtonChecked(OPTION_MERGE_TOP_BOTTOM, true);
        break;
    case 2:
        setButtonChecked(OPTION_MERGE_LEFT_RIGHT, true);
        break;
    default:
        break;
    }
    // Both are still created, checked from their settings and placed in their rows, but take no
    // room while hidden. setFrameVisible does not show them again.
    button(OPTION_LEFT_RIGHT_PAGE)->hide();
    button(OPTION_TEXT_ORIENTATION)->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(int(20 * sq));
    layout->setContentsMargins(int(100 * sq), int(40 * IGHEIGHTRATE + 30 * sq), int(100 * sq), int(50 * sq));
    layout->addWidget(headingLabel(tr("分辨率设置"), this));
    layout->addWidget(m_resolutionBox);
    layout->addWidget(headingLabel(tr("书籍模式"), this));
    layout->addLayout(optionRow({button(OPTION_REMOVE_WHITE_PAGE), button(OPTION_TRIM), button(OPTION_LEFT_RIGHT_PAGE),
                                 button(OPTION_OLD_BOOK), button(OPTION_FINGER_COT)}));
    layout->addSpacing(int(10 * sq));
    layout->addWidget(headingLabel(tr("证件模式"), this));
    layout->addLayout(
        optionRow({button(OPTION_MERGE_APART), button(OPTION_MERGE_TOP_BOTTOM), button(OPTION_MERGE_LEFT_RIGHT)}));
    layout->addSpacing(int(10 * sq));
    layout->addWidget(headingLabel(tr("文档模式"), this));
    layout->addLayout(optionRow({button(OPTION_AUTO_PREVIEW), button(OPTION_FILL_HOLES),
                                 button(OPTION_TEXT_ORIENTATION), button(OPTION_REMOVE_BLACK_BORDER)}));
    adjustSize();

    // The string form names the int overload of currentIndexChanged. It finds the receiver by name
    // at run time, so slCurrentIndexChanged has to remain a declared slot.
    connect(m_resolutionBox, SIGNAL(currentIndexChanged(int)), this, SLOT(slCurrentIndexChanged(int)));
    connect(this, &ICustomWidget::sgButtonClick, this, &IScannerSettingFrame::onOptionClick);
    connect(this, &ICustomWidget::sgClose, this, &IScannerSettingFrame::onClose);
}

void IScannerSettingFrame::updateResolutions()
{
    // Clearing the box and adding its first item both move the current index. Without this guard,
    // the slot could overwrite g_scanner_capture_size before the loop has compared it. Any return
    // added below must set the flag back to true.
    m_ready = false;
    m_resolutionBox->clear();
    auto *model = qobject_cast<QStandardItemModel *>(m_resolutionBox->model());
    bool matched = false;
    for (const QSize &size : captureSizes(g_camera_info.resolutions)) {
        // The size itself travels as the item's user data, so the label is never parsed back.
        m_resolutionBox->addItem(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), size);
        if (model)
            model->item(m_resolutionBox->count() - 1)->setForeground(QBrush(kTextColor));
        // The loop goes on after a match, so with duplicate sizes the last one ends up selected.
        if (size == g_scanner_capture_size) {
            m_resolutionBox->setCurrentIndex(m_resolutionBox->count() - 1);
            matched = true;
        }
    }
    // With no size to offer the capture size stays as the camera open left it, never empty.
    if (!matched && m_resolutionBox->count() > 0) {
        // Falls back to the last size in the camera's order, which need not be the largest. With
        // 2592x1944 and 1600x1200 on offer and 1024x768 wanted, 1600x1200 is selected and becomes
        // the capture size.
        m_resolutionBox->setCurrentIndex(m_resolutionBox->count() - 1);
        g_scanner_capture_size = m_resolutionBox->currentData(Qt::UserRole).toSize();
    }
    m_ready = true;
}

void IScannerSettingFrame::slCurrentIndexChanged(int index)
{
    // An emptied box reports index -1, which must not turn the capture size into an empty one.
    if (index >= 0 && index < m_resolutionBox->count() && m_ready)
        g_scanner_capture_size = m_resolutionBox->currentData(Qt::UserRole).toSize();
}

// Style 1 shows the two options and style 0 hides them; any other style leaves them as they are.
// This has to come before exec(), which returns only once the dialog has closed.
void IScannerSettingFrame::setFrameVisible(const bool &visible)
{
    if (g_ui_style == 1 || g_ui_style == 0) {
        button(OPTION_OLD_BOOK)->setVisible(g_ui_style == 1);
        button(OPTION_FILL_HOLES)->setVisible(g_ui_style == 1);
    }
    if (visible)
        exec();
    else
        accept();
}

// The flag is the key given to CreateButton. An unknown key is ignored.
void IScannerSettingFrame::onOptionClick(bool checked, QVariant flag)
{
    IConfigureService *settings = IConfigureService::instance();
    switch (flag.toInt()) {
    case OPTION_REMOVE_WHITE_PAGE:
        settings->setScannerRemoveWhitePage(checked);
        break;
    case OPTION_TRIM:
        settings->setScannerTrim(checked);
        break;
    case OPTION_LEFT_RIGHT_PAGE:
        settings->setScannerLeftRightPage(checked);
        break;
    case OPTION_AUTO_PREVIEW:
        settings->setScannerAutoPreview(checked);
        break;
    case OPTION_OLD_BOOK:
        settings->setScannerOldBook(checked);
        break;
    case OPTION_FILL_HOLES:
        settings->setScannerFillHoles(checked);
        break;
    case OPTION_TEXT_ORIENTATION:
        settings->setScannerTextOrientationCorrection(checked);
        break;
    case OPTION_REMOVE_BLACK_BORDER:
        settings->setScannerRemoveBlackBorder(checked);
        break;
    case OPTION_FINGER_COT:
        settings->setScannerIsCot(checked);
        break;
    case OPTION_MERGE_APART:
    case OPTION_MERGE_TOP_BOTTOM:
    case OPTION_MERGE_LEFT_RIGHT: {
        // Identifiers 3, 4 and 6 become 0, 1 and 2. The value is handed to the service before the
        // signal goes out, so a receiver runs after the setter.
        const int merge = flag.toInt() == OPTION_MERGE_APART ? 0 : flag.toInt() == OPTION_MERGE_TOP_BOTTOM ? 1 : 2;
        settings->setScannerCertificatesMerge(merge);
        emit sgScannerCertificatesMerge(merge);
        break;
    }
    default:
        break;
    }
}

// A camera with still capture support is not switched to the new size here; otherwise its
// resolution is set at once. The size goes to the configuration in both cases, even if the user
// changed nothing.
void IScannerSettingFrame::onClose()
{
    if (!ICamera::instance()->hasSupportStillCapture())
        ICamera::instance()->setResolution(CameraResolution{g_scanner_capture_size.width(),
                                                            g_scanner_capture_size.height(), 0});
    IConfigureService::instance()->setScannerCaptureResolution(g_scanner_capture_size);
}
