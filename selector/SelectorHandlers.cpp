// What the selector's palette, spectrum, swap, bars and buttons do to the colour state.

#include "ColorState.h"
#include "Form1.h"

void TForm1::SpeedButton1Click(TObject*) {
    Mivelo->SetVisible(true);
    ShowInk();
}

void TForm1::FecCorClick(TObject*) {
    // Hiding first: a box that holds the focus commits its text inside the hide, before the
    // colours reach the test text.
    Mivelo->SetVisible(false);
    LabTest->SetFontColor(Ink);
    LabTest->SetColor(Paper);
    DescribeTestText();
}

void TForm1::CorBasMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    // PickBasic sets GrayLast back to 0 itself.
    PickBasic(static_cast<std::int16_t>(X), static_cast<std::int16_t>(Y));
    GrayBar->SetPosition(0);
    ShowInk();
}

void TForm1::TruCorMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    PickSpectrum(TruCor->Pixel(X, Y));
    GrayBar->SetPosition(0);
    ShowInk();
}

void TForm1::GiroCorClick(TObject*) {
    SwapInk();
    GrayBar->SetPosition(0);
    ShowInk();
}

void TForm1::BarRedScroll(TObject*, TScrollCode, int& ScrollPos) {
    SetComponent(TComponent::ccRed, ScrollPos);
    ShowInk();
}

void TForm1::BarGreScroll(TObject*, TScrollCode, int& ScrollPos) {
    SetComponent(TComponent::ccGreen, ScrollPos);
    ShowInk();
}

void TForm1::BarBluScroll(TObject*, TScrollCode, int& ScrollPos) {
    SetComponent(TComponent::ccBlue, ScrollPos);
    ShowInk();
}

void TForm1::GrayBarScroll(TObject*, TScrollCode, int& ScrollPos) {
    ShiftGray(static_cast<std::int16_t>(ScrollPos));
    ShowInk();
}
