#include "TLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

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
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!autoSize_)
        return;
    // Rounded up, so that word wrapping never breaks a caption that was measured to fit.
    const QFontMetricsF fm(qtFont_);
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
