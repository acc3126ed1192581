#ifndef MAINFRAME_H
#define MAINFRAME_H

#include <QWidget>

class IApplication;
class IBoard;
class IDocument;
class IImageTansformThread;
class IScanner;
class IVisualizer;

// The one top-level window. For now it carries the settings life cycle (read at start, written
// at close) and the image worker; the title bar and the three pages join it as they are built.
class MainFrame : public QWidget
{
    Q_OBJECT
public:
    MainFrame(IApplication *app, QWidget *parent = nullptr);

    void CreateUI();
    void InitData();

    IScanner *scanner() const { return m_scanner; }
    IDocument *document() const { return m_document; }
    IVisualizer *visualizer() const { return m_visualizer; }
    // The one image worker of the process; pages hand their pictures to it.
    IImageTansformThread *imageThread() const { return m_imageThread; }
    // The visualizer page's board, which the services drive; null until that page exists.
    IBoard *visualizerBoard() const { return nullptr; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    IApplication *m_app = nullptr;
    IScanner *m_scanner = nullptr;
    IDocument *m_document = nullptr;
    IVisualizer *m_visualizer = nullptr;
    IImageTansformThread *m_imageThread = nullptr;
};

#endif // MAINFRAME_H
