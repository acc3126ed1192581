/*
 * Offers six figures and switches the board to the one chosen. A click goes to
 * setButtonSelectState, which updates the checked button, calls setFigure for the board and
 * remembers the figure in m_figure. Opening the panel sends m_figure to the board again, because
 * another tool may have been chosen meanwhile.
 */
#include "ifigureframe.h"

#include <QVBoxLayout>

#include "customui/iitoolbutton.h"
#include "customui/visualizer/itoolpanelplace.h"
#include "iglobals.h"
#include "service/iboardservice.h"

IFigureFrame::IFigureFrame(IApplication *app, QWidget *parent)
    : IBaseFrame(parent)
{
    m_app = app;
    CreateUI();
    setBackgroundColor2(QColor(0, 0, 0, 200));
}

void IFigureFrame::CreateUI()
{
    // The rows are in display order; the identifiers are the case numbers of setFigure, so the
    // arrow stands second but keeps 5.
    const struct { int id; const char *tip; const char *image; } figures[] = {
        {0, QT_TR_NOOP("Straight line"), ":/visualizer/visaulizer/figure/fline.svg"},
        {5, QT_TR_NOOP("Arrow line"), ":/visualizer/visaulizer/figure/farrow.svg"},
        {1, QT_TR_NOOP("Circle"), ":/visualizer/visaulizer/figure/fcricle.svg"},
        {2, QT_TR_NOOP("Oval"), ":/visualizer/visaulizer/figure/fellipse.svg"},
        {3, QT_TR_NOOP("Triangle"), ":/visualizer/visaulizer/figure/ftriangle.svg"},
        {4, QT_TR_NOOP("Rectangle"), ":/visualizer/visaulizer/figure/frectangle.svg"},
    };
    auto *layout = new QVBoxLayout(this);
    const int margin = int(10 * IGSQUARERATE);
    layout->setContentsMargins(margin, margin, margin, margin);
    for (const auto &f : figures)
        layout->addWidget(
            CreateButton(f.id, tr(f.tip), QString::fromLatin1(f.image), true, QSize(40, 40), 8, this));
    // Matches the initial 0 of m_figure. The click handler is connected only afterwards, and
    // CreateUI does not call setFigure itself.
    setButtonChecked(0, true);
    connect(this, &IBaseFrame::sgButtonClick, this,
            [this](bool, QVariant flag) { setButtonSelectState(flag, true); }, Qt::DirectConnection);
}

void IFigureFrame::setButtonSelectState(QVariant figure, bool select)
{
    if (select) {
        // The old choice is cleared by hand and the chosen button is checked again below. That
        // also covers a click on the button already checked, which toggles it off first.
        for (const auto &entry : m_buttonMap)
            entry.second->setChecked(false);
    }
    if (IIToolButton *b = button(figure)) {
        b->setChecked(true);
        setFigure(figure);
    }
    m_figure = figure;
}

void IFigureFrame::setFigure(QVariant figure)
{
    IBoardService *board = IBoardService::instance();
    const auto mode = IBOARD_ENUM::SceneDisplayMode(0);
    switch (figure.toInt()) {
    case 0:
        board->switchFigureLine(mode);
        break;
    case 1:
        board->switchFigureCircle(mode);
        break;
    case 2:
        board->switchFigureEllipse(mode);
        break;
    case 3:
        board->switchFigureTriangle(mode);
        break;
    case 4:
        board->switchFigureRectangle(mode);
        break;
    case 5:
        board->switchFigureEndArrow(mode);
        break;
    default:
        break;
    }
}

void IFigureFrame::setFrameVisible(const bool &visible)
{
    if (visible) {
        IToolPanelPlace::place(this, m_app, 6);
        setFigure(m_figure);
    }
    setVisible(visible);
}
