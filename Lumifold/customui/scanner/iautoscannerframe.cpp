/*
 * Drives hands-free scanning from a modal dialog. The start button arms the camera's turn
 * detection; each turn the camera reports reaches onCameraTurn, which passes it on as
 * sgAutoScanner while a run is on. The receiver has to answer with scannerFinished, because that
 * call arms the detection for the next turn. There is no separate running flag: the start button
 * being disabled is the running state, so start, stop and setFrameVisible set both buttons
 * together. Closing stops the run and gives back the edge finding that opening the dialog switched
 * off.
 */
#include "iautoscannerframe.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegExpValidator>

#include "camera/icamera.h"
#include "customui/scanner/iscanframeparts.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

using namespace IScanFrameParts;

IAutoScannerFrame::IAutoScannerFrame(IApplication *app, const QString &title, QWidget *parent)
    : ICustomWidget(title, true, parent)
{
    m_app = app;
    CreateUI();
}

void IAutoScannerFrame::CreateUI()
{
    const double sq = IGSQUARERATE;
    m_progressBar = progressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progress"));
    m_counterField = field(QString(), this);
    m_counterField->setObjectName(QStringLiteral("counter"));
    m_counterField->setReadOnly(true);

    // Kept for the settings file; nothing reads it, so it is never shown.
    m_sensitivityField = field(QString::number(g_scanner_sensitivity), this);
    m_sensitivityField->setObjectName(QStringLiteral("sensitivity"));
    // Accepts whole numbers from 0 to 100 without leading zeros: 7, 42 and 100 pass, 07 and 101 do
    // not.
    m_sensitivityField->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^(\\d|[1-9]\\d|100)$")), m_sensitivityField));
    m_sensitivityField->hide();

    m_statusLabel = label(tr("等待"), false, this);
    m_statusLabel->setObjectName(QStringLiteral("status"));
    QLabel *countTitle = label(tr("检测张数"), true, this);
    QLabel *progressTitle = label(tr("进度条"), true, this);
    label(tr("灵敏度") + QStringLiteral("(1-9)"), true, this)->hide();

    QGridLayout *g = grid();
    g->addWidget(countTitle, 0, 0);
    g->addWidget(m_counterField, 0, 1);
    g->addItem(new QSpacerItem(0, int(30 * sq)), 1, 0);
    g->addLayout(statusRow(m_statusLabel, this), 2, 0, 1, 2);
    g->addItem(new QSpacerItem(0, int(30 * sq)), 3, 0);
    g->addWidget(progressTitle, 4, 0);
    g->addWidget(m_progressBar, 5, 0, 1, 2);
    layOut(this, g);

    connect(this, &ICustomWidget::sgClose, this, &IAutoScannerFrame::onClose);
    connect(this, &ICustomWidget::sgButtonClick, this, &IAutoScannerFrame::slButtonClick);
    // Connected for the dialog's whole life, so turns can arrive while it is idle; onCameraTurn
    // filters them.
    connect(ICamera::instance(), &ICamera::sgAutoScanner, this, &IAutoScannerFrame::onCameraTurn);
}

// The reset comes first because exec blocks until the dialog is closed.
void IAutoScannerFrame::setFrameVisible(const bool &visible)
{
    m_counterField->setText(QStringLiteral("0"));
    setButtonEnable(BUTTON_START, true);
    setButtonEnable(BUTTON_STOP, false);
    if (visible) {
        ICamera::instance()->setAutoEdgeFlag(false, false);
        exec();
    } else {
        accept();
    }
}

bool IAutoScannerFrame::isRunning() const
{
    return !isEnable(BUTTON_START);
}

void IAutoScannerFrame::slButtonClick(bool, QVariant flag)
{
    if (flag.toInt() == BUTTON_START)
        start();
    else
        stop();
}

void IAutoScannerFrame::start()
{
    if (m_sensitivityField->text().toInt() < 0)
        return;
    // A range of 0 to 0 makes the bar show a moving busy indicator; stop returns it to a still,
    // half-filled one.
    m_progressBar->setMaximum(0);
    m_sensitivityField->setEnabled(false);
    m_statusLabel->setText(tr("启动"));
    m_counterField->setText(QStringLiteral("0"));
    // From here isRunning is true. This precedes arming the camera, so a turn reported straight
    // away is not dropped.
    setButtonEnable(BUTTON_START, false);
    setButtonEnable(BUTTON_STOP, true);
    ICamera::instance()->setAutoScannerFlag(true);
}

// Also runs on every close, even when nothing was started, so each step must be harmless in the
// idle state.
void IAutoScannerFrame::stop()
{
    m_progressBar->setMaximum(100);
    m_progressBar->setValue(50);
    m_sensitivityField->setEnabled(true);
    setButtonEnable(BUTTON_START, true);
    setButtonEnable(BUTTON_STOP, false);
    m_statusLabel->setText(tr("等待"));
    ICamera::instance()->setAutoScannerFlag(false);
    IConfigureService::instance()->setScannerSensitivity(m_sensitivityField->text().toInt());
}

void IAutoScannerFrame::onCameraTurn()
{
    // A turn the camera reported just before the user stopped must not start a scan after it.
    if (isRunning())
        emit sgAutoScanner();
}

void IAutoScannerFrame::scannerFinished(const bool &ok)
{
    // The count lives in the field's text: "4" becomes "5". A failed scan is not counted but still
    // arms the next turn.
    if (ok)
        m_counterField->setText(QString::number(m_counterField->text().toInt() + 1));
    // The camera drops the detection after each turn it reports.
    if (isRunning())
        ICamera::instance()->setAutoScannerFlag(true);
}

void IAutoScannerFrame::onClose()
{
    stop();
    // Edge finding returns as the scanner mode needs it: with the second flag set for certificates
    // kept apart (merge 0), without it for documents and merged certificates. Other modes leave it
    // off.
    const IScannerMode mode = IConfigureService::instance()->scannerMode();
    const int merge = IConfigureService::instance()->scannerCertificatesMerge();
    if (mode == ISCANNER_MODE_CERTIFICATE && merge == 0)
        ICamera::instance()->setAutoEdgeFlag(true, true);
    else if (mode == ISCANNER_MODE_DOCUMENT || mode == ISCANNER_MODE_CERTIFICATE)
        ICamera::instance()->setAutoEdgeFlag(true, false);
}
