/*
 * Paints a one-pixel frame from thin filled rectangles. SetStyle requests a repaint, and Paint has
 * DrawBevel choose the two edge colours from the palette before DrawEdges fills them.
 */
#include "TBevel.h"

#include <QPainter>
#include <QPalette>

void DrawEdges(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    if (r.isEmpty())
        return;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    // Starting one pixel in leaves the bottom-left corner in the topLeft colour, as the next fill
    // does for the top-right; a 4 by 3 rectangle at 0,0 gets x 1 to 3 here.
    p.fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 1, 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 1), bottomRight);
}

void DrawBevel(QPainter& p, const QRect& r, const QPalette& palette, TBevelCut cut) {
    if (cut == TBevelCut::bvNone)
        return;
    const QColor light = palette.color(QPalette::Light);
    const QColor shadow = palette.color(QPalette::Dark);
    DrawEdges(p, r, cut == TBevelCut::bvLowered ? shadow : light,
              cut == TBevelCut::bvLowered ? light : shadow);
}

TBevel::TBevel(QWidget* parent) : TGraphicControl(parent) {}

void TBevel::SetStyle(TBevelCut style) {
    if (style_ == style)
        return;
    style_ = style;
    Invalidate();
}

void TBevel::Paint(QPainter& p) const {
    DrawBevel(p, ClientRect(), Palette(), style_);
}
