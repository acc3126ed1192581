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
    // The worker's error (IImageTansformThread::ErrorCode) for the running job: a page that could
    // not be read, processed, written or split is left out and named when the job ends; no path,
    // the output document's path or a document too large fail the job as a whole.
    void noteJobError(int code, const QString &path);
    bool jobFailed() const { return m_jobFailed; }
    // Whether the running job left out a page.
    bool leftOutPages() const { return !m_keptWhole.isEmpty() || !m_unprocessed.isEmpty(); }
    // The job ended without a result: says so, naming the pages left out, and gives the controls
    // back; "保存" stays.
    void reportFailure();

    IFilesWidget *filesWidget() const { return m_filesWidget; }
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
    // The document a page's folder proposes for its pages: "<folder>/<folder name>.<extension>",
    // with a clash counter "(n)" while that name is taken; "" without a folder.
    static QString proposedDocumentPath(const QString &page, const QString &extension);

public slots:
    void slFilesButtonClick(bool checked, QVariant flag);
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
    // Names the pages the job left out ("" for none).
    QString leftOutMessage() const;
    // The end of a job that gave a result: done (and where its document is), the pages left out.
    QString finishedMessage() const;
    // Where an unsaved result goes when saved, and that the pages it was made from are unchanged.
    QString resultNote() const;
    void clearJobReport();
    IDocument *document() const;
    IBaseFrame *panel(int page) const;
    // File replacement and insertion on the document list's current page.
    void replaceCurrentFiles(const QStringList &current, bool pair);
    void insertFiles(const QStringList &current);
    // The page to be replaced could not be copied aside for undo: it is not replaced.
    void tellNotKept(const QString &page);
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
    int m_filterJob = 0;       // the colour mode a colour-mode job gives
    bool m_jobFailed = false;
    bool m_noRoom = false;     // the output document's disk is full
    QStringList m_notSynced;   // output written whose folder could not be synced
    QStringList m_keptWhole;   // book photos with no spread, kept as one page
    QStringList m_unprocessed; // pages that could not be read, processed or written
    QString m_outputTarget;    // the document a document-output job writes
};

#endif // IBATCHFRAME_H
