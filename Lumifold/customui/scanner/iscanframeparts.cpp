/*
 * Builds the styled parts of a scanning dialog: bar, fields, labels, status row and grid. A dialog
 * creates its widgets, fills the grid and finally passes it to layOut, which adds the two buttons
 * and installs the whole layout. Pixel sizes computed here are scaled by the global rates.
 */
#include "iscanframeparts.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "customui/icustomwidget.h"
#include "iglobals.h"

namespace IScanFrameParts {

QProgressBar *progressBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setOrientation(Qt::Horizontal);
    const int height = int(8 * IGSQUARERATE);
    // The fixed height and a corner radius of half of it give round ends: at a rate of 1, height 8
    // and radius 4.
    bar->setFixedHeight(height);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(50);
    bar->setStyleSheet(QStringLiteral("QProgressBar {border:none;border-radius:%1px;background-color:rgb(221,221,221);}"
                                      "QProgressBar::chunk {border-radius:%1px;background-color:rgb(237,132,15);}")
                           .arg(height / 2));
    return bar;
}

QLineEdit *field(const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setFont(IIFont(12, QFont::Normal));
    edit->setStyleSheet(QStringLiteral("border:none;border-radius:%1px;").arg(4 * IGSQUARERATE));
    return edit;
}

QLabel *label(const QString &text, bool bold, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color:black;background-color:transparent;"));
    l->setFont(IIFont(12, bold ? QFont::Bold : QFont::Normal));
    return l;
}

// The row has no parent until the caller adds it to a layout, which then owns it. The widgets in
// it belong to the given parent.
QHBoxLayout *statusRow(QLabel *status, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->addWidget(label(QCoreApplication::translate("IScanFrameParts", "当前状态:"), true, parent));
    row->addSpacing(int(10 * IGSQUARERATE));
    row->addWidget(status);
    row->addStretch();
    return row;
}

QGridLayout *grid()
{
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(int(90 * IGSQUARERATE));
    g->setVerticalSpacing(int(10 * IGSQUARERATE));
    return g;
}

void layOut(ICustomWidget *frame, QGridLayout *grid)
{
    const double sq = IGSQUARERATE;
    // The button ids are what the dialog later uses in setButtonEnable and receives as the click's
    // flag.
    QWidget *start = frame->CreateButton(BUTTON_START, QCoreApplication::translate("IScanFrameParts", "开始"),
                                         QSize(100, 30), QColor(85, 99, 119), frame);
    QWidget *stop = frame->CreateButton(BUTTON_STOP, QCoreApplication::translate("IScanFrameParts", "结束"),
                                        QSize(100, 30), QColor(51, 56, 62), frame);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addSpacing(int(30 * sq));
    buttons->addWidget(stop);

    // Installs the dialog's layout, so call this once per dialog and give the dialog no other
    // layout. The grid then belongs to it.
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(int(90 * sq), int(50 * sq + 40 * IGHEIGHTRATE), int(40 * sq), int(40 * sq));
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Comes last, since the size follows from the finished layout.
    frame->adjustSize();
}

} // namespace IScanFrameParts
