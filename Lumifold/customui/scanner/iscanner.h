#ifndef ISCANNER_H
#define ISCANNER_H

#include <QImage>
#include <QVariant>

#include "customui/ibaseframe.h"
#include "iimagetansformthread.h"

class IApplication;
class IBoard;
class IImgList;

// The scanner page (token 1). So far only the surface the main window and the TWAIN bridge use:
// its board, right bar and thumbnail list, and the calls the main window makes.
class IScanner : public IBaseFrame
{
    Q_OBJECT
public:
    IScanner(ITOKEN token, IApplication *app, QWidget *parent = nullptr);

    IBoard *board() const { return m_board; }
    IBaseFrame *rightBar() const { return m_rightBar; }
    IImgList *imgList() const { return m_imgList; }

    void openCamera();
    void closeScanner();
    void hideFrames();

public slots:
    void slScannerImage(const QImage &image, const QString &path, const QImage &image2, const QString &path2);
    void slScannerError(const IImageTansformThread::ErrorCode &code);
    void slRightBarButtonClick(bool checked, QVariant flag);

private:
    IBoard *m_board = nullptr;
    IBaseFrame *m_rightBar = nullptr;
    IImgList *m_imgList = nullptr;
};

#endif // ISCANNER_H
