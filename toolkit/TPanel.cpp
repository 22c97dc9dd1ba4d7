#include "TPanel.h"

#include <QPainter>

#include "TBevel.h"

TPanel::TPanel(QWidget* parent) : TControlOf<QWidget>(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TPanel::SetColor(TColor color) {
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void TPanel::SetBevelOuter(TBevelCut cut) {
    if (bevelOuter_ == cut)
        return;
    bevelOuter_ = cut;
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(color_, palette()));
    DrawBevel(p, rect(), palette(), bevelOuter_);
}
