#ifndef IOCRWIDGET_H
#define IOCRWIDGET_H

#include <QWidget>

// The document workspace's OCR panel. So far only the placing the main window asks for.
class IOcrWidget : public QWidget
{
    Q_OBJECT
public:
    explicit IOcrWidget(QWidget *parent = nullptr);

    void adjustPos();
};

#endif // IOCRWIDGET_H
