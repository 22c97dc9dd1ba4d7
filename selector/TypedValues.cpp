// Red, green and blue typed into the three boxes: committed on Enter and when a box is left.

#include <array>

#include "ColorState.h"
#include "Form1.h"
#include "StrToInt.h"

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

} // namespace

void TForm1::ApplyBox(TComponent which, const TEdit* box) {
    SetComponent(which, ReadTypedValue(box->Text()));
    ShowInk();
}

void TForm1::EdtRedKeyPress(TObject*, char16_t& Key) {
    if (Key == kCarriageReturn)
        ApplyBox(TComponent::ccRed, EdtRed);
}

void TForm1::EdtRedExit(TObject*) {
    ApplyBox(TComponent::ccRed, EdtRed);
}

void TForm1::EdtGreenKeyPress(TObject*, char16_t& Key) {
    if (Key == kCarriageReturn)
        ApplyBox(TComponent::ccGreen, EdtGreen);
}

void TForm1::EdtGreenExit(TObject*) {
    ApplyBox(TComponent::ccGreen, EdtGreen);
}

void TForm1::EdtBlueKeyPress(TObject*, char16_t& Key) {
    if (Key == kCarriageReturn)
        ApplyBox(TComponent::ccBlue, EdtBlue);
}

void TForm1::EdtBlueExit(TObject*) {
    ApplyBox(TComponent::ccBlue, EdtBlue);
}
