/*
 * Repeats a scan at a chosen interval by counting seconds on a progress bar. start() locks the
 * interval and runs a one-second timer; onTick advances the bar and, when it is full, halts the
 * timer and emits sgTimeout. The receiver has to answer with scannerFinished, which begins the
 * next round if the run has not been stopped meanwhile. Closing the dialog goes through stop().
 */
#include "itimerscannerframe.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegExpValidator>
#include <QTimer>

#include "customui/scanner/iscanframeparts.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

using namespace IScanFrameParts;

ITimerScannerFrame::ITimerScannerFrame(IApplication *app, const QString &title, QWidget *parent)
    : ICustomWidget(title, true, parent)
{
    m_app = app;
    CreateUI();
}

// The timer is created without a parent, so Qt does not delete it along with the dialog.
ITimerScannerFrame::~ITimerScannerFrame()
{
    delete m_timer;
}

void ITimerScannerFrame::CreateUI()
{
    const double sq = IGSQUARERATE;
    m_timer = new QTimer;
    // One tick is one step of the progress bar, which is why its range can be given in seconds.
    m_timer->setInterval(1000);

    m_progressBar = progressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progress"));
    m_counterField = field(QString(), this);
    m_counterField->setObjectName(QStringLiteral("counter"));
    m_counterField->setReadOnly(true);
    m_intervalField = field(QString::number(g_scanner_timer_time), this);
    m_intervalField->setObjectName(QStringLiteral("interval"));
    // Digits only, no leading 0; one digit stays possible as intermediate input.
    m_intervalField->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[1-9]+[0-9]+$")), m_intervalField));

    m_statusLabel = label(tr("等待"), false, this);
    m_statusLabel->setObjectName(QStringLiteral("status"));

    QGridLayout *g = grid();
    g->addWidget(label(tr("时间(s)"), true, this), 0, 0);
    g->addWidget(label(tr("检测张数"), true, this), 0, 1);
    g->addWidget(m_intervalField, 1, 0);
    g->addWidget(m_counterField, 1, 1);
    g->addItem(new QSpacerItem(0, int(30 * sq)), 2, 0);
    g->addLayout(statusRow(m_statusLabel, this), 3, 0, 1, 2);
    g->addItem(new QSpacerItem(0, int(30 * sq)), 4, 0);
    g->addWidget(label(tr("进度条"), true, this), 5, 0);
    g->addWidget(m_progressBar, 6, 0, 1, 2);
    layOut(this, g);

    connect(this, &ICustomWidget::sgClose, this, &ITimerScannerFrame::stop);
    connect(this, &ICustomWidget::sgButtonClick, this, &ITimerScannerFrame::slButtonClick);
    connect(m_timer, &QTimer::timeout, this, &ITimerScannerFrame::onTick);
}

// The counter and the buttons are reset before exec(), which blocks until the dialog closes.
void ITimerScannerFrame::setFrameVisible(const bool &visible)
{
    m_counterField->setText(QStringLiteral("0"));
    setButtonEnable(BUTTON_START, true);
    setButtonEnable(BUTTON_STOP, false);
    if (visible)
        exec();
    else
        accept();
}

// The start button's enabled state is the only record of a run. The timer cannot serve, because it
// also stands still while a scan is awaited.
bool ITimerScannerFrame::isRunning() const
{
    return !isEnable(BUTTON_START);
}

void ITimerScannerFrame::slButtonClick(bool, QVariant flag)
{
    if (flag.toInt() == BUTTON_START)
        start();
    else
        stop();
}

void ITimerScannerFrame::start()
{
    // Empty or unreadable text converts to 0 and is replaced by 2 seconds.
    int seconds = m_intervalField->text().toInt();
    if (seconds == 0) {
        m_intervalField->setText(QStringLiteral("2"));
        seconds = 2;
    }
    // Only a negative number can still be caught here, as 0 has already become 2.
    if (seconds < 1)
        return;
    m_intervalField->setEnabled(false);
    m_statusLabel->setText(tr("启动"));
    m_counterField->setText(QStringLiteral("0"));
    setButtonEnable(BUTTON_START, false);
    setButtonEnable(BUTTON_STOP, true);
    // With 5 seconds the bar goes from 0 to 5, and the fifth tick requests the scan.
    m_progressBar->setRange(0, seconds);
    m_progressBar->setValue(0);
    m_timer->start();
}

void ITimerScannerFrame::onTick()
{
    m_progressBar->setValue(m_progressBar->value() + 1);
    if (m_progressBar->value() >= m_progressBar->maximum()) {
        // Stands still until the page has answered the scan.
        m_timer->stop();
        // The timer is stopped before the emit because a receiver may call scannerFinished
        // directly, and a stop afterwards would cancel the restarted timer.
        emit sgTimeout();
    }
}

// Also runs on closing without a start, so an edited interval is passed on for saving either way.
void ITimerScannerFrame::stop()
{
    m_intervalField->setEnabled(true);
    setButtonEnable(BUTTON_START, true);
    setButtonEnable(BUTTON_STOP, false);
    m_statusLabel->setText(tr("等待"));
    m_timer->stop();
    IConfigureService::instance()->setScannerTimerTime(m_intervalField->text().toInt());
}

// A failed scan is not counted but still leads to the next round. An answer arriving after stop()
// can raise the counter, yet does not restart the timer.
void ITimerScannerFrame::scannerFinished(const bool &ok)
{
    if (ok)
        m_counterField->setText(QString::number(m_counterField->text().toInt() + 1));
    m_progressBar->setValue(0);
    if (isRunning())
        m_timer->start();
}
