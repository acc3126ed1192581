#ifndef ICOLORPALETTE_H
#define ICOLORPALETTE_H

#include <QColor>
#include <QList>
#include <QVariant>
#include <QWidget>

class ICustomSlider;
class IColorButton;
class IColorPanel;

// The annotation tools' colour picker: eight round swatches (the last a wheel that opens the
// colour spectrum) under a thickness slider. A chosen colour is reported with the colour it
// replaces.
class IColorPalette : public QWidget
{
    Q_OBJECT
public:
    explicit IColorPalette(QWidget *parent = nullptr);
    IColorPalette(QList<QColor> presets, const bool checkable, const QSize size, QWidget *parent = nullptr);

    virtual void setRangeValue(const int &min, const int &max);
    virtual void setValue(const int &value);
    virtual void setPaletteColor(const QColor &color);
    virtual QColor paletteColor() const { return m_color; }
    virtual void setPaletteThickness(const int &thickness);
    virtual int paletteThickness() const { return m_thickness; }
    virtual void setPalette(const QColor &color, const int &thickness);
    virtual void setVisableSlider(const bool &visible);
    virtual void setVisableColorButton(const bool &visible);
    virtual void CreateUI();

    static QList<QColor> defaultPresets();
    QList<IColorButton *> swatches() const { return m_buttons; }
    IColorPanel *colorPanel() const { return m_panel; }
    ICustomSlider *slider() const { return m_slider; }

public slots:
    virtual void slButtonClick(bool checked, QVariant flag);

signals:
    void sgChangeColor(QColor curCol, QColor preCol);
    void sgChangeThickness(int thickness);

private:
    void onPicked(bool picked, QVariant color);
    void showSpectrum();

    QSize m_buttonSize = QSize(40, 40);
    bool m_checkable = true;
    // The slider starts at 0; so does the thickness until a palette is set.
    int m_thickness = 0;
    QColor m_color;
    ICustomSlider *m_slider = nullptr;
    QWidget *m_swatchArea = nullptr;
    IColorPanel *m_panel = nullptr;
    QList<QColor> m_presets;
    QList<IColorButton *> m_buttons;
};

#endif // ICOLORPALETTE_H
