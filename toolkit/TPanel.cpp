#include "TPanel.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "TBevel.h"
#include "TGraphicControl.h"

TPanel::TPanel(QWidget* parent) : TControlOf<QWidget>(parent) {
    setFocusPolicy(Qt::NoFocus);
    // The panel fills every pixel it covers: Qt need not paint what lies beneath it, and can move
    // it by copying its pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Its own arrow, so that it does not take the shape its parent shows over a windowless control.
    setCursor(Qt::ArrowCursor);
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

// A press, release or movement on the panel that none of its controls took ends here, as on any
// window: it must not reach whatever lies beneath the panel.
void TPanel::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

void TPanel::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

void TPanel::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
}

void TPanel::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
}

void TPanel::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(color_, palette()));
    DrawBevel(p, rect(), palette(), bevelOuter_);
    if (const TGraphicHost* host = TGraphicHost::Find(this))
        host->PaintControls(p, e->region());
}
