#include "TLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

TLabel::TLabel(QWidget* parent) : TGraphicControl(parent) {
    setFont(ToQFont(font_));
    // The label's colour fills its whole rectangle: nothing beneath it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLabel::SetCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    AdjustSize();
    update();
}

void TLabel::SetFont(const TFont& font) {
    if (font_ == font)
        return;
    const bool metricsChange =
        font_.Name != font.Name || font_.Height != font.Height || font_.Style != font.Style;
    font_ = font;
    if (metricsChange) {
        setFont(ToQFont(font_));
        AdjustSize();
    }
    update();
}

void TLabel::SetFontColor(TColor color) {
    if (font_.Color == color)
        return;
    font_.Color = color;
    update();
}

void TLabel::SetColor(TColor color) {
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void TLabel::SetAlignment(TAlignment alignment) {
    if (alignment_ == alignment)
        return;
    alignment_ = alignment;
    update();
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
    const QFontMetricsF fm(font());
    resize(static_cast<int>(std::ceil(fm.horizontalAdvance(caption_))), QFontMetrics(font()).height());
}

void TLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(color_, palette()));
    p.setPen(ToQColor(font_.Color, palette()));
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
    p.drawText(rect(), flags, caption_);
}
