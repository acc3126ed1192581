#ifndef IDOCUMENT_H
#define IDOCUMENT_H

#include <QImage>
#include <QStringList>

#include <functional>

#include "customui/ibaseframe.h"

class IApplication;
class IDocumentBoard;
class IDocumentRightBar;
class IDocumentTopBar;
class IFolderListFrame;
class IImgList;
class IOcrWidget;
class IPageHistory;
class QComboBox;
class QDialog;
class QPrinter;

// The modal steps of the document workspace. Process-wide, so a test can answer them; the user
// gets the real dialogs.
struct IDocumentHooks
{
    // A Yes/No question; returns the standard button value.
    std::function<int(const QString &message, QWidget *parent)> ask;
    // The import file chooser; empty when cancelled.
    std::function<QStringList()> chooseFiles;
    // Opens a folder with the desktop's default handler.
    std::function<bool(const QString &folder)> openFolder;
    // A message with an Ok button.
    std::function<void(const QString &message, QWidget *parent)> tell;
    // Runs the print frame holding the preview; returns once it is closed.
    std::function<void(QDialog *frame)> runPrintFrame;
    // The save-file chooser of the document output, opened on the proposed file (its folder
    // without one); empty when cancelled.
    std::function<QString(const QString &filter, const QString &proposed, QWidget *parent)> saveFileName;
};

// The document workspace page (token 0): the thumbnail list with its buttons on the left, the
// preview board under the top bar, and the right column with the folder list.
class IDocument : public IBaseFrame
{
    Q_OBJECT
public:
    IDocument(ITOKEN token, IApplication *app, QWidget *parent = nullptr);
    ~IDocument() override;

    static IDocumentHooks &hooks();
    // Puts the hooks back to the real dialogs and opener.
    static void resetHooks();
    // Where the file dialogs start: the photo folder, or home when it does not exist.
    static QString dialogFolder();

    IDocumentBoard *documentBoard() const { return m_documentBoard; }
    // The page's thumbnail list (display mode 0).
    IImgList *listWidget() const { return m_listWidget; }
    QComboBox *listKindBox() const { return m_listKindBox; }
    QWidget *leftColumn() const { return m_leftWidget; }
    IDocumentTopBar *topBar() const { return m_topBar; }
    IDocumentRightBar *rightBar() const { return m_rightBar; }
    IFolderListFrame *folderListFrame() const;
    // The pages replaced and inserted outside batch mode, for undo and redo.
    IPageHistory *pageHistory() const { return m_pageHistory; }
    IOcrWidget *ocrWidget() const;

    // Whether batch mode holds a result that has not been saved.
    bool hasUnsavedResult() const;
    // Whether the unsaved result may go: asks (the standard question unless another is given)
    // when there is one, and on Yes discards it.
    bool mayDiscardResults(const QString &question = QString());

    // Told with every batch result: the checked pages it was made from stay as they were, in
    // these folders (a result goes only into a new folder when saved).
    QString originalsUnchangedNote() const;

    // Hands picture files to the image worker; each comes back as one thumbnail entry.
    void addImages(const QStringList &paths);
    int batchPageIndex() const;
    void switchBatchFrame(const int &id);
    // Batch printing: the checked thumbnails through the print preview, one picture per sheet.
    void doPrintView();
    // Draws the checked thumbnails' pictures on the printer, each fitted to one sheet keeping its
    // aspect and centred, in list order, left before right. Returns the files that could not be read (left out).
    QStringList renderPrint(QPrinter *printer);

public slots:
    void slImgListButtonClick(bool checked, QVariant flag);
    void slTopBarButtonClick(bool checked, QVariant flag);
    void slDocumentImage(QImage image, QString path, QImage image2, QString path2);
    void slFolderList(QImage image, QString path, bool today);
    void slDocumentListFilling(bool filling);
    void slScheduleValue(int value);
    void hideFrames();
    // A batch job's own failure (IImageTansformThread::ErrorCode, the page's path): a failed
    // page ends the job without a result, a book page that could not be split is left out, and
    // a PDF document too large for one file is refused.
    void slBatchError(int code, QString path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateUI();
    QWidget *createLeftColumn();
    void deleteChecked();
    // While a folder is still being listed, says so and returns false: a job, an export or a
    // print would take only the pages listed so far.
    bool listComplete();
    void enterBatchMode(int id);
    void leaveBatchMode(int page);
    // Files a finished job's folder; false when it holds no picture.
    bool fileResult(const QString &folder);
    // After a job without a result the worker's cache folder is the result on view again.
    void restoreCacheDir();
    // Undo and redo follow the batch results in batch mode and the page history outside it.
    void updateUndoButtons();

    QWidget *m_leftWidget = nullptr;
    IImgList *m_listWidget = nullptr;
    QComboBox *m_listKindBox = nullptr;
    IDocumentBoard *m_documentBoard = nullptr;
    IDocumentTopBar *m_topBar = nullptr;
    IDocumentRightBar *m_rightBar = nullptr;
    IPageHistory *m_pageHistory = nullptr;
};

#endif // IDOCUMENT_H
