#ifndef IICOLORBUTTON_H
#define IICOLORBUTTON_H

#include "customui/iitoolbutton.h"

// Circular colour swatch of the pen panels: a disc in its colour, or a five-colour wheel for
// Qt::transparent. A checkable swatch shows its selection as an outer ring; one that is not
// checkable has a black rim instead.
class IIColorButton : public IIToolButton
{
    Q_OBJECT
public:
    IIColorButton(QVariant flag, const QColor &color, const bool &checkable, const QSize &size,
                  QWidget *parent = nullptr);

    virtual QColor getButtonColor() const;
    // The scaled size.
    virtual QSize getButtonSize() const;
    virtual bool getSelectState() const;
    virtual QVariant getButtonFlag() const;
    // Also sets the checked state, which a swatch that is not checkable ignores.
    virtual void setSelectState(const bool &selected);
    // Taken as given, not scaled.
    virtual void setButtonSize(const QSize &size);
    virtual void setButtonColor(const QColor &color);
    // A ring segment of width `width` and outer radius `radius`, centred on the origin.
    virtual void gradientArc(QPainter *painter, int radius, int startAngle, int angleLength, int width,
                             QColor color);
    // A pie sector of radius `radius`, centred on the origin.
    virtual void gradientSector(QPainter *painter, int radius, int startAngle, int angleLength, int unused,
                                QColor color);
    virtual void CreateUI();

    // Rim and ring width for a square scale factor.
    static int ringWidth(double squareRate);

signals:
    // Selected state and identifier after every click; the registry reports clicks to owners.
    void sgButtonClick(bool selected, QVariant flag);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintWheel(QPainter *painter, int radius);

    QSize m_buttonSize;
    QColor m_color;
    bool m_selected = false;
    bool m_colorCheckable = false;
};

#endif // IICOLORBUTTON_H
