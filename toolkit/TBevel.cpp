#include "TBevel.h"

#include <QPainter>

void DrawBevel(QPainter& p, const QRect& r, const QPalette& palette, TBevelCut cut) {
    if (cut == TBevelCut::bvNone || r.isEmpty())
        return;
    const QColor light = palette.color(QPalette::Light);
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor topLeft = cut == TBevelCut::bvLowered ? shadow : light;
    const QColor bottomRight = cut == TBevelCut::bvLowered ? light : shadow;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    p.fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 1, 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 1), bottomRight);
}

TBevel::TBevel(QWidget* parent) : TGraphicControl(parent) {}

void TBevel::SetStyle(TBevelCut style) {
    if (style_ == style)
        return;
    style_ = style;
    update();
}

void TBevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawBevel(p, rect(), palette(), style_);
}
