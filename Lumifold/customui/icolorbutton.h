#ifndef ICOLORBUTTON_H
#define ICOLORBUTTON_H

#include <QToolButton>
#include <QVariant>

// A round colour swatch of the annotation tools, painted by hand, with a ring when selected. A
// transparent colour paints a five-colour wheel instead. Every click is reported with the
// selection state and the identifier; a selected swatch stays selected when clicked.
class IColorButton : public QToolButton
{
    Q_OBJECT
public:
    IColorButton(QVariant flag, const QColor color, const bool checkable, const QSize size,
                 QWidget *parent = nullptr);

    virtual QColor getButtonColor() const { return m_color; }
    virtual QSize getButtonSize() const { return m_size; }
    virtual bool getSelectState() const { return m_selectState; }
    virtual QVariant getButtonFlag() const { return m_flag; }
    virtual void setSelectState(const bool &selected);
    virtual void setButtonSize(const QSize &size);
    virtual void setButtonColor(const QColor &color);
    // A ring segment of the given width, the outer radius given, around the painter's origin.
    virtual void gradientArc(QPainter *painter, int radius, int startAngle, int spanAngle, int ring, QColor color);
    // A pie slice around the painter's origin; the fourth number is not used.
    virtual void gradientSector(QPainter *painter, int radius, int startAngle, int spanAngle, int unused,
                                QColor color);
    virtual void CreateUI();

signals:
    void sgButtonClick(bool selected, QVariant flag);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onClicked(bool checked);
    void paintWheel(QPainter &painter, int radius, int ring, bool rings);

    QSize m_size;
    QColor m_color;
    bool m_selectState = false;
    bool m_checkable = false;
    QVariant m_flag;
};

#endif // ICOLORBUTTON_H
