// Red, green and blue typed into the three boxes: committed on Enter and when a box is left.

#include <array>

#include "ColorState.h"
#include "StrToInt.h"
#include "TSelector.h"

namespace {

// The box's text as code points, only as far as the conversion looks, so that a pasted megabyte
// costs no more than a short number.
std::int32_t ReadTypedValue(const QString& text) {
    std::array<char32_t, TypedTextLimit> points{};
    std::size_t n = 0;
    for (qsizetype i = 0; i < text.size() && n < points.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points[n++] = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        } else {
            points[n++] = c.unicode();
        }
    }
    return StrToIntDef(std::u32string_view(points.data(), n), 0);
}

constexpr char16_t kCarriageReturn = 13;

void ApplyBox(TSelector& selector, TComponent which, const TEdit* box) {
    SetComponent(which, ReadTypedValue(box->Text()));
    selector.ShowInk();
}

} // namespace

void TSelector::EdtRedKeyPress(TObject*, char16_t& Key) {
    if (Key == kCarriageReturn)
        ApplyBox(*this, TComponent::ccRed, EdtRed);
}

void TSelector::EdtRedExit(TObject*) {
    ApplyBox(*this, TComponent::ccRed, EdtRed);
}

void TSelector::EdtGreenKeyPress(TObject*, char16_t& Key) {
    if (Key == kCarriageReturn)
        ApplyBox(*this, TComponent::ccGreen, EdtGreen);
}

void TSelector::EdtGreenExit(TObject*) {
    ApplyBox(*this, TComponent::ccGreen, EdtGreen);
}

void TSelector::EdtBlueKeyPress(TObject*, char16_t& Key) {
    if (Key == kCarriageReturn)
        ApplyBox(*this, TComponent::ccBlue, EdtBlue);
}

void TSelector::EdtBlueExit(TObject*) {
    ApplyBox(*this, TComponent::ccBlue, EdtBlue);
}
