// Red, green and blue typed into the three boxes: committed on Enter and when a box is left.

#include <array>

#include "CodePoints.h"
#include "ColorState.h"
#include "StrToInt.h"
#include "TSelector.h"

namespace {

// The box's text as code points, only as far as the conversion looks, so that a pasted megabyte
// costs no more than a short number.
std::int32_t ReadTypedValue(const TEdit* box) {
    std::array<char32_t, TypedTextLimit> points{};
    const std::size_t n = CodePoints(box->Text(), points);
    return StrToIntDef(std::u32string_view(points.data(), n), 0);
}

constexpr TKeyChar kCarriageReturn = 13;

void ApplyBox(TSelector& selector, TComponent which, const TEdit* box) {
    SetComponent(which, ReadTypedValue(box));
    selector.ShowInk();
}

} // namespace

void TSelector::EdtRedKeyPress(TObject*, TKeyChar& Key) {
    if (Key == kCarriageReturn)
        ApplyBox(*this, TComponent::ccRed, EdtRed);
}

void TSelector::EdtRedExit(TObject*) {
    ApplyBox(*this, TComponent::ccRed, EdtRed);
}

void TSelector::EdtGreenKeyPress(TObject*, TKeyChar& Key) {
    if (Key == kCarriageReturn)
        ApplyBox(*this, TComponent::ccGreen, EdtGreen);
}

void TSelector::EdtGreenExit(TObject*) {
    ApplyBox(*this, TComponent::ccGreen, EdtGreen);
}

void TSelector::EdtBlueKeyPress(TObject*, TKeyChar& Key) {
    if (Key == kCarriageReturn)
        ApplyBox(*this, TComponent::ccBlue, EdtBlue);
}

void TSelector::EdtBlueExit(TObject*) {
    ApplyBox(*this, TComponent::ccBlue, EdtBlue);
}
