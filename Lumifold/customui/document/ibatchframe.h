#ifndef IBATCHFRAME_H
#define IBATCHFRAME_H

#include <QList>
#include <functional>
#include <QRect>
#include <QStringList>

#include "customui/ibaseframe.h"

class IBookWidget;
class ICaptureWidget;
class IParameterWidget;
class IUnifiedFormatWidget;
class IDocument;
class IFilesWidget;
class IFilterWidget;
class IIToolButton;
class IOcrWidget;
class IRenameWidget;
class IRotateWidget;
class QLabel;
class QProgressBar;
class QStackedLayout;

// The batch frame above the folder list: the title of the open batch page, its panel and the
// progress of the running job. A panel's setting becomes a preview on the board, its apply a job
// on the image worker over the page-pair bar's pages.
class IBatchFrame : public IBaseFrame
{
    Q_OBJECT
public:
    IBatchFrame(IApplication *app, QWidget *parent = nullptr);

    void switchPage(const int &page);
    // The worker's progress in per cent: 100 ends a job, 0 gives the controls back.
    void setScheduleValue(const int &value);
    int currentPageIndex() const;
    // Whether a started job has not reported its end yet.
    bool jobRunning() const { return m_jobRunning; }
    // The worker reported a failed page or a refused job while a job runs.
    void noteJobError();
    bool jobFailed() const { return m_jobFailed; }
    // The job ended without a result: says so and gives the controls back; "保存" stays.
    void reportFailure();

    IFilterWidget *filterWidget() const { return m_filterWidget; }
    IRotateWidget *rotateWidget() const { return m_rotateWidget; }
    IBookWidget *bookWidget() const { return m_bookWidget; }
    IRenameWidget *renameWidget() const { return m_renameWidget; }
    IOcrWidget *ocrWidget() const { return m_ocrWidget; }
    ICaptureWidget *captureWidget() const { return m_captureWidget; }
    IParameterWidget *parameterWidget() const { return m_parameterWidget; }
    IUnifiedFormatWidget *formatWidget() const { return m_formatWidget; }
    QLabel *progressLabel() const { return m_progressLabel; }
    QProgressBar *progressBar() const { return m_progressBar; }
    IIToolButton *titleButton() const { return m_titleButton; }

    // The apply identifier of each batch page's panel (-1 for none).
    static int applyIdentifier(int page);

public slots:
    void slFilterButtonClick(bool checked, QVariant flag);
    void slCaptureChange(QList<QRect> margins);
    void slRotateButtonClick(bool checked, QVariant flag);
    void slParameterChange(QList<int> values);
    void slFormatChange(QStringList data);
    void slOcrButtonClick(bool checked, QVariant flag);
    void slRenameButtonClick(bool checked, QVariant flag);
    void slBookButtonClick(bool checked, QVariant flag);

private:
    void CreateUI();
    IDocument *document() const;
    IBaseFrame *panel(int page) const;
    // Disables apply and the top bar, enables "取消" and hands the pair list to the job; a job
    // over no pages, or one that cannot start, gives the controls back.
    bool startJob(const std::function<QString(const QList<QStringList> &)> &start);

    QLabel *m_progressLabel = nullptr;
    IIToolButton *m_titleButton = nullptr;
    QProgressBar *m_progressBar = nullptr;
    IOcrWidget *m_ocrWidget = nullptr;
    IBookWidget *m_bookWidget = nullptr;
    IFilesWidget *m_filesWidget = nullptr;
    QWidget *m_printWidget = nullptr;
    IRenameWidget *m_renameWidget = nullptr;
    IFilterWidget *m_filterWidget = nullptr;
    IRotateWidget *m_rotateWidget = nullptr;
    ICaptureWidget *m_captureWidget = nullptr;
    IParameterWidget *m_parameterWidget = nullptr;
    IUnifiedFormatWidget *m_formatWidget = nullptr;
    // Balance steps waiting for their preview: only the latest is shown once the GUI is free.
    QList<int> m_pendingBalance;
    bool m_balancePreviewQueued = false;
    QStackedLayout *m_stack = nullptr;
    bool m_jobRunning = false;
    bool m_jobFailed = false;
};

#endif // IBATCHFRAME_H
