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
    // The worker reported a failed page or a refused job of the running job; a left-out page (a
    // book page that could not be split) does not fail it, it is named when the job ends.
    void noteJobError(const QString &path, bool leftOut);
    // The running PDF export was refused: the document is too large for one file.
    void noteDocumentTooLarge();
    bool jobFailed() const { return m_jobFailed; }
    // The job ended without a result: says so and gives the controls back; "保存" stays.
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
    // The name an inserted page is derived from: the path without its extension and without a
    // left-page mark at the end of the file name.
    static QString insertStem(const QString &path);
    // The first n from 0 to 99 with no file stem-i<n>.ext nor stem-i<n>-l.ext (nor, with a right
    // page, stem-i<n>-r.<right extension>); -1 when all are taken.
    static int freeInsertNumber(const QString &stem, const QString &extension, bool right = false,
                                const QString &rightExtension = QString());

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
    // Names the pages a book job left out.
    QString leftOutMessage() const;
    IDocument *document() const;
    IBaseFrame *panel(int page) const;
    // Disables apply and the top bar, enables "取消" and hands the pair list to the job; a job
    // over no pages, or one that cannot start, gives the controls back.
    // File replacement and insertion on the document list's current page.
    void replaceCurrentFiles(const QStringList &current, bool pair);
    void insertFiles(const QStringList &current);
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
    bool m_tooLarge = false;
    QStringList m_leftOut;
};

#endif // IBATCHFRAME_H
