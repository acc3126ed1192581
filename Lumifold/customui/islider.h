#ifndef ISLIDER_H
#define ISLIDER_H

#include <QSlider>

// A slider with the program's orange groove and round handle, sized by GSQUARERATE and a size factor.
class ISlider : public QSlider
{
    Q_OBJECT
public:
    explicit ISlider(Qt::Orientation orientation, QWidget *parent = nullptr);
    ISlider(int sizeFactor, Qt::Orientation orientation, QWidget *parent = nullptr);

    // true: the alternative page colours.
    virtual void setCustomStyle(const bool &alternative);

private:
    int m_sizeFactor = 1;
};

#endif // ISLIDER_H
