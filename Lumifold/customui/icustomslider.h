#ifndef ICUSTOMSLIDER_H
#define ICUSTOMSLIDER_H

#include <QWidget>

class QCheckBox;
class QLineEdit;
class ISlider;

// A slider with a number box that mirrors and edits its value and an optional check box that
// switches it off. Value changes are re-emitted as sgValueChanged.
class ICustomSlider : public QWidget
{
    Q_OBJECT
public:
    // Check box hidden.
    ICustomSlider(Qt::Orientation orientation, int sizeFactor, QWidget *parent = nullptr);
    ICustomSlider(const bool &showCheckBox, Qt::Orientation orientation, int sizeFactor, QWidget *parent = nullptr);

    virtual int minimum();
    virtual int maximum();
    virtual void setMinimum(const int &min);
    virtual void setMaximum(const int &max);
    virtual int value();
    // emit false: this value change is not reported through sgValueChanged.
    virtual void setValue(const int &value, const bool &checked, const bool &emitChange);
    virtual void setRange(const int &min, const int &max);
    virtual void setSingleStep(const int &step);
    virtual void CreateUI();

    ISlider *slider() const { return m_slider; }
    QLineEdit *numberBox() const { return m_numberBox; }
    QCheckBox *checkBox() const { return m_checkBox; }

signals:
    void sgValueChanged(int value);
    void sgStateChanged(int state);

private:
    void onTextChanged(const QString &text);
    void onSliderValueChanged(int value);
    void onCheckStateChanged(int state);
    void updateValidator();

    bool m_emit = true;
    bool m_showCheckBox = false;
    QCheckBox *m_checkBox = nullptr;
    ISlider *m_slider = nullptr;
    QLineEdit *m_numberBox = nullptr;
    bool m_boxToSlider = true;
    bool m_sliderToBox = true;
    int m_orientation = Qt::Horizontal;
    int m_sizeFactor = 1;
};

#endif // ICUSTOMSLIDER_H
