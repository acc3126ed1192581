#ifndef IUNIFIEDFORMATWIDGET_H
#define IUNIFIEDFORMATWIDGET_H

#include <QStringList>

#include "customui/ibaseframe.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// Batch page 6: the background page every picture is placed on. Its setting travels as
// [width mm, height mm, dpi, colour name, vertical, horizontal, adjustment], reported after every
// effective change; apply reports the empty list.
class IUnifiedFormatWidget : public IBaseFrame
{
    Q_OBJECT
public:
    IUnifiedFormatWidget(IApplication *app, QWidget *parent = nullptr);

    QStringList formatData() const;
    // A4 portrait at 300 dpi on white, centred, unchanged size; reported once.
    void initData();
    // Puts "100" into an empty or zero size field, else reports the setting.
    void doDataChange();

    QComboBox *paperBox() const { return m_paper; }
    QComboBox *dpiBox() const { return m_dpi; }
    QComboBox *adjustBox() const { return m_adjust; }
    QComboBox *verticalBox() const { return m_vertical; }
    QComboBox *horizontalBox() const { return m_horizontal; }
    QLineEdit *widthEdit() const { return m_width; }
    QLineEdit *heightEdit() const { return m_height; }
    QToolButton *colourButton() const { return m_colour; }
    // The colour dialog's answer; an invalid (cancelled) colour keeps the one set.
    void setPaperColour(const QColor &colour);

signals:
    void sgFormatDataChange(QStringList data);

public slots:
    void slA4CurrentIndexChanged(int index);
    void slDpiCurrentIndexChanged(int index);
    void slAdjustCurrentIndexChanged(int index);
    void slVerticalCurrentIndexChanged(int index);
    void slHorizontalCurrentIndexChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateUI();
    void widthChanged(const QString &text);
    void heightChanged(const QString &text);

    QComboBox *m_paper = nullptr;
    QComboBox *m_dpi = nullptr;
    QComboBox *m_adjust = nullptr;
    QComboBox *m_vertical = nullptr;
    QComboBox *m_horizontal = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QToolButton *m_colour = nullptr;
    bool m_report = true;
};

#endif // IUNIFIEDFORMATWIDGET_H
