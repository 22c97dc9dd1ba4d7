/*
 * Keeps the picture as given in picture_ and a ready-to-draw pixmap in shown_. Changes to the
 * picture or to stretching rebuild shown_ through PrepareShown, so Paint only has to copy it,
 * while Pixel reads picture_ and is unaffected by stretching.
 */
#include "TImage.h"

#include <QPainter>
#include <algorithm>

TImage::TImage(QWidget* parent) : TGraphicControl(parent) {}

void TImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    PrepareShown();
    Invalidate();
}

void TImage::SetStretch(bool stretch) {
    if (stretch_ == stretch)
        return;
    stretch_ = stretch;
    PrepareShown();
    Invalidate();
}

TColor TImage::Pixel(int x, int y) const {
    // Without this check the clamp below would get an upper bound of -1, under its lower one.
    if (picture_.isNull())
        return clBlack;
    const QRgb c =
        picture_.pixel(std::clamp(x, 0, picture_.width() - 1), std::clamp(y, 0, picture_.height() - 1));
    return RGBColor(qRed(c), qGreen(c), qBlue(c));
}

void TImage::Resized() {
    if (stretch_)
        PrepareShown();
}

void TImage::PrepareShown() {
    if (picture_.isNull() || Width() <= 0 || Height() <= 0) {
        shown_ = QPixmap();
        return;
    }
    if (!stretch_) {
        shown_ = QPixmap::fromImage(picture_);
        return;
    }
    // Nearest-neighbour enlargement with a fixed rule: screen pixel d shows picture pixel
    // d * source / target, so every picture pixel covers a whole, predictable block.
    const QImage src = picture_.convertToFormat(QImage::Format_RGB32);
    QImage out(Width(), Height(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y * src.height() / out.height()));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // With 3 picture pixels across 8 screen pixels, d = 0 to 2 shows pixel 0, 3 to 5 pixel 1,
        // and 6 and 7 pixel 2. As d stays below the target, the index stays inside the source.
        for (int x = 0; x < out.width(); ++x)
            line[x] = in[x * src.width() / out.width()];
    }
    shown_ = QPixmap::fromImage(out);
}

void TImage::Paint(QPainter& p) const {
    if (!shown_.isNull())
        p.drawPixmap(0, 0, shown_);
}
