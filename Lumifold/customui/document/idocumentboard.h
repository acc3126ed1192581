#ifndef IDOCUMENTBOARD_H
#define IDOCUMENTBOARD_H

#include <QGraphicsView>

// The document workspace's preview board. So far only the calls the main window makes.
class IDocumentBoard : public QGraphicsView
{
    Q_OBJECT
public:
    explicit IDocumentBoard(QWidget *parent = nullptr);

    void clear();
    void resetTransformx();
};

#endif // IDOCUMENTBOARD_H
