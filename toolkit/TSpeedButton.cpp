#include "TSpeedButton.h"

#include <QPainter>
#include <algorithm>

namespace {

// One ring of a button's edge: the top and left in one colour up to the pixel before the far
// corners, the bottom and right, corners included, in another.
void DrawRing(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

// The classic button: two rings and the face, the pixels Qt's own classic button drawing gives
// at 1x. Filled rectangles rather than Qt's lines of a one-pixel pen, so that at a whole scale
// every ring is as many device pixels wide, on the device pixels of its logical ones.
void DrawButton(QPainter& p, const QRect& r, const QPalette& palette, bool down, const QBrush& face) {
    if (r.width() < 2 || r.height() < 2)
        return;
    const QColor light = palette.color(QPalette::Light), shadow = palette.color(QPalette::Shadow);
    const QColor button = palette.color(QPalette::Button), dark = palette.color(QPalette::Dark);
    DrawRing(p, r, down ? shadow : light, down ? light : shadow);
    if (r.width() <= 4 || r.height() <= 4)
        return;
    DrawRing(p, r.adjusted(1, 1, -1, -1), down ? dark : button, down ? button : dark);
    p.fillRect(r.adjusted(2, 2, -2, -2), face);
}

} // namespace

TSpeedButton::TSpeedButton(QWidget* parent) : TGraphicControl(parent), qtFont_(ToQFont(font_)) {}

void TSpeedButton::SetCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    Invalidate();
}

void TSpeedButton::SetFont(const TFont& font) {
    if (font_ == font)
        return;
    font_ = font;
    qtFont_ = ToQFont(font_);
    Invalidate();
}

void TSpeedButton::SetGlyph(const QImage& glyph) {
    glyph_ = glyph;
    PrepareGlyph();
    Invalidate();
}

// A count outside 1 to 4 is ignored and the former one stays.
void TSpeedButton::SetNumGlyphs(int n) {
    if (n < 1 || n > 4 || numGlyphs_ == n)
        return;
    numGlyphs_ = n;
    PrepareGlyph();
    Invalidate();
}

void TSpeedButton::PrepareGlyph() {
    shownGlyph_ = QPixmap();
    if (glyph_.isNull())
        return;
    // A glyph as wide as a whole number of squares, up to four, holds that many images.
    int count = 1;
    if (glyph_.height() > 0 && glyph_.width() % glyph_.height() == 0) {
        const int squares = glyph_.width() / glyph_.height();
        if (squares >= 1 && squares <= 4)
            count = squares;
    }
    // Both the shape and the set count limit the split: a 32x16 glyph with numGlyphs_ 2 gives w =
    // 16, but with 1 it is shown whole, 32 wide.
    count = std::min(count, numGlyphs_);
    const int w = glyph_.width() / count;
    QImage img = glyph_.copy(0, 0, w, glyph_.height()).convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = glyph_.pixel(0, glyph_.height() - 1);
    for (int y = 0; y < img.height(); ++y) {
        // The cast to QRgb relies on the 32-bit format chosen above. Alpha is masked out of the
        // comparison, so only the colour decides; 0 is a fully transparent pixel.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] | 0xFF000000u) == (transparent | 0xFF000000u))
                line[x] = 0;
    }
    shownGlyph_ = QPixmap::fromImage(img);
}

void TSpeedButton::SetDown(bool down) {
    if (down_ == down)
        return;
    down_ = down;
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, const QPoint&) {
    if (button != TMouseButton::mbLeft)
        return;
    pressed_ = true;
    SetDown(true);
}

// Dragging off raises the button and dragging back sinks it again, without ending the hold.
void TSpeedButton::MouseMove(const QPoint& p) {
    if (pressed_)
        SetDown(ClientRect().contains(p));
}

void TSpeedButton::MouseUp(TMouseButton button, const QPoint& p) {
    if (button != TMouseButton::mbLeft || !pressed_)
        return;
    // Both flags are cleared before OnClick runs, so a handler that opens a dialog leaves no
    // button drawn sunken behind it.
    pressed_ = false;
    SetDown(false);
    if (ClientRect().contains(p) && OnClick)
        OnClick(this);
}

// Let go where the button could not see it: like a release away from the button, no click.
void TSpeedButton::HoldLost(TMouseButton button) {
    if (button != TMouseButton::mbLeft || !pressed_)
        return;
    pressed_ = false;
    SetDown(false);
}

void TSpeedButton::Paint(QPainter& p) const {
    const QBrush face(ToQColor(clBtnFace, Palette()));
    DrawButton(p, ClientRect(), Palette(), down_, face);
    // The content moves one pixel down and right while the button is held down.
    const QRect content = ClientRect().translated(down_ ? 1 : 0, down_ ? 1 : 0);
    if (!shownGlyph_.isNull()) {
        const QPoint at(content.x() + (content.width() - shownGlyph_.width()) / 2,
                        content.y() + (content.height() - shownGlyph_.height()) / 2);
        p.drawPixmap(at, shownGlyph_);
    }
    if (!caption_.isEmpty()) {
        p.setFont(qtFont_);
        p.setPen(ToQColor(font_.Color, Palette()));
        p.drawText(content, Qt::AlignCenter, caption_);
    }
}
