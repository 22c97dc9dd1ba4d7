#pragma once
// A bevelled box frame, drawn lowered (shadow at top and left, highlight at bottom and right) or
// raised. It is only a decoration: it takes no input of its own.

#include <QRect>

#include "TGraphicControl.h"

class TBevel : public TGraphicControl {
public:
    explicit TBevel(QWidget* parent);

    void SetStyle(TBevelCut style);

    void Paint(QPainter& p) const override;
    // Only a frame drawn around other controls; assistive technology leaves it out of its parent.
    QAccessible::Role AccessibleRole() const override { return QAccessible::Separator; }

private:
    TBevelCut style_ = TBevelCut::bvLowered;
};

class QColor;
class QPainter;
// Draws a one-pixel frame along the edges of r: the top and left edges in one colour, the bottom
// and right ones in another, as filled lines.
void DrawEdges(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight);
// Draws a one-pixel bevel along the edges of r.
void DrawBevel(QPainter& p, const QRect& r, const QPalette& palette, TBevelCut cut);
