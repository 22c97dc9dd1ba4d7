#include "ScrollArrow.h"

#include <algorithm>

ScrollArrowSize ScrollArrowSizeFor(int side) {
    // Inside the button's two-pixel bevel, with at least one pixel free on each side; no larger
    // than the seven-pixel arrow of a full-size bar.
    const int half = std::clamp((side - 4) / 2 - 1, 1, 3);
    return {2 * half + 1, half + 1};
}

void DrawScrollArrow(QPainter& p, const QStyleOption& button, bool addLine) {
    const QRect r = button.rect;
    const bool horizontal = button.state & QStyle::State_Horizontal;
    // Towards the maximum is right (left in a right-to-left layout) or down.
    bool towardsEnd = addLine;
    if (horizontal && button.direction == Qt::RightToLeft)
        towardsEnd = !towardsEnd;
    const int along = horizontal ? r.width() : r.height();
    const int across = horizontal ? r.height() : r.width();
    const ScrollArrowSize size = ScrollArrowSizeFor(std::min(along, across));
    // The apex stands as far from the button's outer edge as the base from its inner one, or a
    // pixel nearer where the two cannot be equal; the middle row is as centred as a pixel allows.
    const int apexInset = (along - size.depth) / 2;
    const int middle = (across - size.height) / 2 + size.height / 2;
    const QColor colour = button.palette.color(
        button.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled, QPalette::ButtonText);
    for (int i = 0; i < size.depth; ++i) {
        // The i-th line from the apex is 2i + 1 pixels long.
        const int at = towardsEnd ? along - 1 - apexInset - i : apexInset + i;
        const int from = middle - i;
        const QRect line = horizontal ? QRect(r.x() + at, r.y() + from, 1, 2 * i + 1)
                                      : QRect(r.x() + from, r.y() + at, 2 * i + 1, 1);
        p.fillRect(line, colour);
    }
}
