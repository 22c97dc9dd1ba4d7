/*
 * Draws a caption and answers where its characters lie. The setters keep qtFont_ in step with
 * font_ and refit the box through AdjustSize when the caption or the metrics change. Paint lets Qt
 * break the lines, while CharacterRect, LineOf and OffsetAt each build a fresh layout with LayOut
 * and shift its lines by LineLeft, so LayOut and Paint must agree on font, width and wrapping.
 */
#include "TLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

// qtFont_ is built from font_, which works because font_ is declared before it in the class.
TLabel::TLabel(QWidget* parent) : TGraphicControl(parent), qtFont_(ToQFont(font_)) {}

void TLabel::SetCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    AdjustSize();
    Invalidate();
}

void TLabel::SetFont(const TFont& font) {
    if (font_ == font)
        return;
    // Colour is no part of the metrics: a change of colour alone keeps qtFont_ and the size, and
    // only repaints.
    const bool metricsChange =
        font_.Name != font.Name || font_.Height != font.Height || font_.Style != font.Style;
    font_ = font;
    if (metricsChange) {
        qtFont_ = ToQFont(font_);
        AdjustSize();
    }
    Invalidate();
}

void TLabel::SetFontColor(TColor color) {
    if (font_.Color == color)
        return;
    font_.Color = color;
    Invalidate();
}

void TLabel::SetColor(TColor color) {
    if (color_ == color)
        return;
    color_ = color;
    Invalidate();
}

void TLabel::SetAlignment(TAlignment alignment) {
    if (alignment_ == alignment)
        return;
    alignment_ = alignment;
    Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
    if (autoSize_ == autoSize)
        return;
    autoSize_ = autoSize;
    // Switching it on fits the box at once; switching it off leaves the current size, as
    // AdjustSize then returns early.
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!autoSize_)
        return;
    // Rounded up, so that word wrapping never breaks a caption that was measured to fit.
    const QFontMetricsF fm(qtFont_);
    // The caption is measured as a single line, so an advance of 52.3 gives a width of 53.
    SetWidth(static_cast<int>(std::ceil(fm.horizontalAdvance(caption_))));
    SetHeight(QFontMetrics(qtFont_).height());
}

void TLabel::Paint(QPainter& p) const {
    p.fillRect(ClientRect(), ToQColor(color_, Palette()));
    p.setFont(qtFont_);
    p.setPen(ToQColor(font_.Color, Palette()));
    int flags = Qt::AlignTop | Qt::TextWordWrap;
    switch (alignment_) {
    case TAlignment::taLeftJustify:
        flags |= Qt::AlignLeft;
        break;
    case TAlignment::taRightJustify:
        flags |= Qt::AlignRight;
        break;
    case TAlignment::taCenter:
        flags |= Qt::AlignHCenter;
        break;
    }
    p.drawText(ClientRect(), flags, caption_);
}

void TLabel::LayOut(QTextLayout& layout) const {
    // As Qt's drawText lays out word-wrapped text from the top: lines as wide as the label, each
    // one leading below the one before and moved down onto a whole pixel.
    layout.setText(caption_);
    layout.setFont(qtFont_);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(qtFont_).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(Width());
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
}

// LayOut places every line at x = 0, so callers add this shift. In a label 100 wide, a line of 60
// starts at 40 when right-aligned and at 20 when centred.
qreal TLabel::LineLeft(const QTextLine& line) const {
    switch (alignment_) {
    case TAlignment::taRightJustify:
        return Width() - line.horizontalAdvance();
    case TAlignment::taCenter:
        return (Width() - line.horizontalAdvance()) / 2;
    case TAlignment::taLeftJustify:
        break;
    }
    return 0;
}

QRect TLabel::CharacterRect(int offset) const {
    if (offset < 0 || offset >= caption_.size())
        return {};
    QTextLayout layout;
    LayOut(layout);
    const QTextLine line = layout.lineForTextPosition(offset);
    if (!line.isValid())
        return {};
    const qreal left = LineLeft(line) + line.cursorToX(offset);
    const qreal right = LineLeft(line) + line.cursorToX(offset + 1);
    const int x = qRound(left);
    // At least one pixel wide, even where the right edge rounds to the left one or lies before it.
    return {x, qRound(line.y()), std::max(qRound(right) - x, 1), qRound(line.height())};
}

std::pair<int, int> TLabel::LineOf(int offset) const {
    QTextLayout layout;
    LayOut(layout);
    // Unlike CharacterRect, this accepts any offset by clamping it; the end of the caption counts
    // as a position too.
    const QTextLine line = layout.lineForTextPosition(std::clamp(offset, 0, int(caption_.size())));
    if (!line.isValid())
        return {0, 0};
    return {line.textStart(), line.textStart() + line.textLength()};
}

int TLabel::OffsetAt(QPoint p) const {
    QTextLayout layout;
    LayOut(layout);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (p.y() >= line.y() && p.y() < line.y() + line.height()) {
            const int at = line.xToCursor(p.x() - LineLeft(line), QTextLine::CursorOnCharacter);
            // A point beyond the line's text yields the offset after its last character: for a
            // line holding offsets 6 to 10 that is 11, reported as -1.
            return at < line.textStart() + line.textLength() ? at : -1;
        }
    }
    return -1;
}
