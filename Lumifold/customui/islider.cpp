/*
 * Styles a QSlider through one style sheet whose pixel sizes come from GSQUARERATE times the size
 * factor. Both constructors finish by calling setCustomStyle(false), and a later call replaces the
 * whole sheet, so the last one decides the colours. The sheet holds fixed numbers: a change of the
 * rate shows only after setCustomStyle runs again.
 */
#include "islider.h"

#include "iglobals.h"

ISlider::ISlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
    setCustomStyle(false);
}

ISlider::ISlider(int sizeFactor, Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
    , m_sizeFactor(sizeFactor)
{
    // m_sizeFactor is already set here, as the sheet needs it. Called from a constructor, this
    // runs ISlider's own version even if a subclass overrides it.
    setCustomStyle(false);
}

void ISlider::setCustomStyle(const bool &alternative)
{
    const double f = GSQUARERATE * m_sizeFactor;
    // With f at 1 the groove is 6, the margin 10 and the handle 16. The page radius is then 3, the
    // handle's margin -5 and its radius 7.
    const int groove = int(6 * f);
    const int margin = int(10 * f);
    const int handle = int(16 * f);
    const QString orange = QStringLiteral("#ed840f");
    const QString gray = QStringLiteral("gray");
    const QString page = QStringLiteral("%1{border: none;border-radius: %2px;background-color:%3;}");
    const int pageRadius = groove / 2;

    QString qss = QStringLiteral("QSlider{background-color: transparent;}");
    qss += QStringLiteral("QSlider::groove:horizontal{border: none;height: %1px;margin: 0px 0;"
                          "left: %2px; right: %2px;}")
               .arg(groove)
               .arg(margin);
    qss += QStringLiteral("QSlider::groove:Vertical{border: none;width: %1px;margin: 0px 0;"
                          "top: %2px; bottom: %2px;}")
               .arg(groove)
               .arg(margin);
    if (alternative) {
        qss += page.arg(QStringLiteral("QSlider::sub-page:horizontal")).arg(pageRadius).arg(gray);
        qss += page.arg(QStringLiteral("QSlider::add-page:horizontal")).arg(pageRadius).arg(orange);
    } else {
        qss += page.arg(QStringLiteral("QSlider::sub-page:horizontal")).arg(pageRadius).arg(orange);
        qss += page.arg(QStringLiteral("QSlider::add-page:horizontal")).arg(pageRadius).arg(gray);
        // On a vertical slider the sub-page lies above the handle and the minimum is at the
        // bottom, so the colours swap to keep orange on the low side.
        qss += page.arg(QStringLiteral("QSlider::sub-page:Vertical")).arg(pageRadius).arg(gray);
        qss += page.arg(QStringLiteral("QSlider::add-page:Vertical")).arg(pageRadius).arg(orange);
    }
    // The negative margin lets the handle overlap the thinner groove.
    qss += QStringLiteral("QSlider::handle{border: 0px ;width: %1px;height: %1px;margin: %2px %2px %2px %2px;"
                          "background-color:rgb(237,132,15);border-radius: %3px;}")
               .arg(handle)
               .arg(-(handle - groove) / 2)
               .arg(handle / 2 - 1);
    setStyleSheet(qss);
}
