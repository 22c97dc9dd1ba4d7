// What the selector's palette, spectrum, swap, bars and buttons do to the colour state. A pick
// or a swap tells a screen reader the colours it gave, since no control that holds the focus says
// it; a bar's move or a typed value is spoken by the bar or the box itself.

#include "Accessibility.h"
#include "ColorState.h"
#include "TAccessible.h"
#include "TSelector.h"

void TSelector::FecCorClick(TObject*) {
    Mivelo->SetVisible(false);
}

void TSelector::CorBasMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    // PickBasic sets GrayLast back to 0 itself.
    PickBasic(static_cast<std::int16_t>(X), static_cast<std::int16_t>(Y));
    GrayBar->SetPosition(0);
    ShowInk();
    AnnounceToAssistiveTechnology(Mivelo, InkWords(Ink));
}

void TSelector::TruCorMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    PickSpectrum(TruCor->Pixel(X, Y));
    GrayBar->SetPosition(0);
    ShowInk();
    AnnounceToAssistiveTechnology(Mivelo, InkWords(Ink));
}

void TSelector::GiroCorClick(TObject*) {
    SwapInk();
    GrayBar->SetPosition(0);
    ShowInk();
    AnnounceToAssistiveTechnology(Mivelo, InkAndPaperWords(Ink, Paper));
}

void TSelector::BarRedScroll(TObject*, TScrollCode, int& ScrollPos) {
    // ShowInk then writes the joined colour back to all three boxes and bars.
    SetComponent(TComponent::ccRed, ScrollPos);
    ShowInk();
}

void TSelector::BarGreScroll(TObject*, TScrollCode, int& ScrollPos) {
    SetComponent(TComponent::ccGreen, ScrollPos);
    ShowInk();
}

void TSelector::BarBluScroll(TObject*, TScrollCode, int& ScrollPos) {
    SetComponent(TComponent::ccBlue, ScrollPos);
    ShowInk();
}

void TSelector::GrayBarScroll(TObject*, TScrollCode, int& ScrollPos) {
    // The bar's position goes in, not a distance; ShiftGray measures the move from GrayLast.
    ShiftGray(static_cast<std::int16_t>(ScrollPos));
    ShowInk();
}
