#pragma once
// The arrow on a scroll bar's arrow button: a solid triangle pointing out of the bar, towards the
// end the button steps to, centred on the button and sized to it, in the button's text colour
// (dimmed when the bar is disabled). It is drawn the same whether the button is up or held down.

#include <QPainter>
#include <QStyleOption>

// button: the arrow button's option (rectangle, state, palette, layout direction); addLine: the
// button that steps towards the maximum.
void DrawScrollArrow(QPainter& p, const QStyleOption& button, bool addLine);

// The triangle's size for a button whose shorter side is `side`: its height across the bar's
// direction (odd, so that it has a middle row) and its depth along it.
struct ScrollArrowSize {
    int height = 0;
    int depth = 0;
};
ScrollArrowSize ScrollArrowSizeFor(int side);
