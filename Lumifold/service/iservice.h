#ifndef ISERVICE_H
#define ISERVICE_H

#include <QObject>

class IApplication;
class IBoard;
class MainFrame;

// Base of the services: the way to the application, the main window and the visualizer's board.
class IService : public QObject
{
    Q_OBJECT
public:
    explicit IService(QObject *parent = nullptr);

    virtual bool initWithApp(IApplication *app);
    virtual IApplication *application() const;
    virtual MainFrame *mainFrame() const;
    virtual IBoard *board() const;

protected:
    IBoard *m_board = nullptr;
    MainFrame *m_mainFrame = nullptr;
    IApplication *m_app = nullptr;
};

#endif // ISERVICE_H
