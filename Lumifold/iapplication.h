#ifndef IAPPLICATION_H
#define IAPPLICATION_H

#include <QDateTime>
#include <QStringList>

#include "isingleapplication.h"

class MainFrame;
class IScanner;
class IDocument;
class IVisualizer;
class QMouseEvent;

// The application object: single instance per user, owner of the main window and the hub
// through which pages reach each other.
class IApplication : public ISingleApplication
{
    Q_OBJECT
public:
    IApplication(const QString &appId, int &argc, char **argv);
    ~IApplication() override;

    // First call builds the scale factors, the main window and the services; then runs the loop.
    int exec();

    MainFrame *mainFrame() const;
    IScanner *scanner() const;
    IDocument *document() const;
    IVisualizer *visualizer() const;

    bool notify(QObject *receiver, QEvent *event) override;

signals:
    void sgGMouseMoveEvent(QMouseEvent *event);
    void sgGMousePressEvent(QMouseEvent *event);
    void sgGMouseReleaseEvent(QMouseEvent *event);

private:
    MainFrame *m_mainFrame = nullptr;
};

struct IScaleRates
{
    double width = 1.0;
    double height = 1.0;
    double square = 1.0;
};

// UI scale factors for a primary screen of w x h pixels.
IScaleRates computeScaleRates(int w, int h);
// Stores the rates in both global triples.
void applyScaleRates(const IScaleRates &rates);

// The two translation files for a language id: [application, Qt].
QStringList languageFiles(const QString &langId);
bool loadLanguage(IApplication *app);

// One daily-log line (without the CR LF), or an empty text for a message that is dropped.
QString formatLogLine(QtMsgType type, const QMessageLogContext &context, const QString &msg,
                      const QDateTime &now);
QString logFilePath(const QDate &day);
void outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg);

// Keeps photo-sized pictures on the heap between the steps of a scan instead of handing each one
// back to the system and faulting it in again (about half of a book scan's time otherwise).
void tuneHeapForPictures();

// TWAIN mode: exactly one argument, exactly "Twain".
bool isTwainCommandLine(int argc, char **argv);

// The running instance's answer to "raise_window_noop".
void raiseWindow(QWidget *window);

#endif // IAPPLICATION_H
