#include "iautopreviewframe.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include "camera/icamera.h"
#include "customui/iitoolbutton.h"
#include "customui/iobject.h"
#include "customui/scanner/iscanner.h"
#include "iapplication.h"
#include "iglobals.h"
#include "service/iconfigureservice.h"

IAutoPreviewFrame::IAutoPreviewFrame(IApplication *app, const QRect &rect, QWidget *parent)
    : QWidget(parent)
    , m_startRect(rect)
    , m_app(app)
{
    CreateUI();
    setWindowFlags(Qt::FramelessWindowHint);
}

void IAutoPreviewFrame::CreateUI()
{
    const double sq = IGSQUARERATE;
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setAlignment(Qt::AlignCenter);

    m_saveButton = new IIToolButton(0, tr("保存"), QStringLiteral(":/scanner/scanner/save1.svg"),
                                    QStringLiteral(":/scanner/scanner/save2.svg"),
                                    QStringLiteral(":/scanner/scanner/save3.svg"), QSize(80, 80), false, true);
    m_rescanButton = new IIToolButton(1, tr("重扫"), QStringLiteral(":/scanner/scanner/rescanner1.svg"),
                                      QStringLiteral(":/scanner/scanner/rescanner2.svg"),
                                      QStringLiteral(":/scanner/scanner/rescanner3.svg"), QSize(80, 80), false, true);

    // The buttons lie over the picture.
    auto *buttons = new QHBoxLayout(m_pictureLabel);
    buttons->setContentsMargins(0, 0, 0, int(50 * sq));
    buttons->setSpacing(int(50 * sq));
    buttons->addStretch();
    buttons->addWidget(m_saveButton, 1, Qt::AlignBottom);
    buttons->addWidget(m_rescanButton, 1, Qt::AlignBottom);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pictureLabel);
    adjustSize();

    m_timer = new QTimer(this);
    m_timer->setInterval(3000);
    connect(m_timer, &QTimer::timeout, this, &IAutoPreviewFrame::slSave);
    connect(m_saveButton, &QAbstractButton::clicked, this, &IAutoPreviewFrame::slSave);
    connect(m_rescanButton, &QAbstractButton::clicked, this, &IAutoPreviewFrame::slRescanner);
}

QWidget *IAutoPreviewFrame::scannerPage() const
{
    if (m_page)
        return m_page;
    return m_app ? m_app->scanner() : nullptr;
}

void IAutoPreviewFrame::pausePage(bool pause)
{
    if (QWidget *page = scannerPage())
        page->setEnabled(!pause);
    ICamera::instance()->setPreviewFlag(!pause);
}

void IAutoPreviewFrame::setPreviewImage(const QImage &image, const QString &path, const QImage &image2,
                                        const QString &path2)
{
    // A scan still on show is kept before the next one takes its place, so none is left behind.
    if (isShown())
        slSave();

    pausePage(true);
    m_path = path;
    m_image = image;
    m_pictureLabel->setPixmap(QPixmap::fromImage(image));
    // A second picture belongs to this scan only; none is carried over from the last one.
    m_path2 = path2.isEmpty() ? QString() : path2;
    m_image2 = path2.isEmpty() ? QImage() : image2;
    show();
    raise();

    auto *animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(200);
    animation->setStartValue(m_startRect);
    animation->setEndValue(m_startRect.adjusted(50, 50, -50, -50));
    animation->start(QAbstractAnimation::DeleteWhenStopped);

    m_timer->start();
}

void IAutoPreviewFrame::slSave()
{
    m_timer->stop();
    // The button and the timer can both end up here: only the first one saves.
    if (!isShown())
        return;
    pausePage(false);
    hide();

    const QSize box(int(139 * IGSQUARERATE), int(90 * IGSQUARERATE));
    QImage thumbnail;
    QImage thumbnail2;
    if (m_image2.isNull()) {
        thumbnail = m_image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        const QSize half(box.width() / 2, box.height());
        thumbnail = m_image.scaled(half, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        thumbnail2 = m_image2.scaled(half, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    emit sgSaveImage(thumbnail, m_path, thumbnail2, m_path2);
}

void IAutoPreviewFrame::slRescanner()
{
    m_timer->stop();
    // Once kept, the scan is in the page's list and its file is no longer ours to delete.
    if (!isShown())
        return;
    pausePage(false);
    if (m_rightBar)
        m_rightBar->setButtonEnable(10, true);
    hide();

    // The running number goes back only for the numbering rules that advanced it.
    if (QFile::remove(m_path) && g_file_rule != 3)
        IConfigureService::instance()->stepBackFileCurrentName2();
}
