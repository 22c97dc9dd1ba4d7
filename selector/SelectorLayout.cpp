// Creates the selector panel and its controls, in the order that decides how they stack, and
// binds their events to the window's handlers.

#include "ColorState.h"
#include "Contrast.h"
#include "Pictures.h"
#include "TSelector.h"

// Builds a panel under the window's client area and hangs every other control on it at fixed pixel
// positions. Small helpers make the repeated kinds of control, and the member pointers they fill
// are what the handlers later read and write. Events reach the window through lambdas that capture
// the window itself, so the destructor has to cut off those that could still fire while the
// controls are torn down.
const TFont kCaptionFont{QStringLiteral("Arial"), 11, TFontStyle::fsBold, clBlack};

namespace {

const TFont kValueCaptionFont{QStringLiteral("Arial"), 11, TFontStyle::fsBold, clGray};
const TFont kBoxFont{QStringLiteral("Arial"), 9, TFontStyle::fsBold, clBlack};

// The frame is 66 pixels a side so that a 64 x 64 picture placed one pixel further in, as at 231,
// 25 for the frame at 230, 24, leaves its lowered edge showing all round.
TBevel* NewFrame(TPanel* parent, std::int16_t left, std::int16_t top) {
    auto* bevel = new TBevel(parent);
    bevel->SetBounds(left, top, 66, 66);
    bevel->SetStyle(TBevelCut::bvLowered);
    return bevel;
}

// With automatic sizing off the width stays 43, so right-justified captions of different lengths
// all end at x = 121, four pixels before the boxes at 125.
TLabel* NewValueCaption(TPanel* parent, std::int16_t top, const QString& caption) {
    auto* label = new TLabel(parent);
    label->SetAutoSize(false);
    label->SetBounds(78, top, 43, 16);
    label->SetAlignment(TAlignment::taRightJustify);
    label->SetFont(kValueCaptionFont);
    label->SetCaption(caption);
    return label;
}

// Boxes are 14 high and their rows 15 apart (28, 43, 58), which leaves one pixel between
// neighbours.
TEdit* NewBox(TPanel* parent, std::int16_t top) {
    auto* edit = new TEdit(parent, kBoxFont);
    edit->SetBounds(125, top, 26, 14);
    edit->SetText(QStringLiteral("128"));
    return edit;
}

// The starting position 0 must lie within min to max: it is the left end of a 0 to 255 bar and the
// middle of the -255 to 255 one.
TScrollBar* NewBar(TPanel* parent, std::int16_t left, std::int16_t top, int width, int height, int min,
                   int max) {
    auto* bar = new TScrollBar(parent);
    bar->SetKind(TScrollBarKind::sbHorizontal);
    bar->SetBounds(left, top, width, height);
    bar->SetRange(min, max);
    bar->SetSmallChange(1);
    bar->SetLargeChange(16);
    bar->SetPosition(0);
    return bar;
}

TPanel* NewSwatch(TPanel* parent, std::int16_t left, std::int16_t top, int width, int height) {
    auto* swatch = new TPanel(parent);
    swatch->SetBounds(left, top, width, height);
    swatch->SetBevelOuter(TBevelCut::bvLowered);
    return swatch;
}

} // namespace

TSelector::TSelector() {
    // Black text on the face at least 4.5 : 1, as the guidelines for text ask.
    SetFaceTest([](TColor face) { return ContrastRatio(clBlack, face) >= 4.5; });
}

// EdtRed stands for all three boxes, since CreateSelectorControls makes them together; while it is
// null there are no handlers to clear.
TSelector::~TSelector() {
    // Child controls outlive this object by a moment; a focus change while they are torn down
    // must not reach the handlers any more.
    if (EdtRed == nullptr)
        return;
    EdtRed->OnExit = nullptr;
    EdtGreen->OnExit = nullptr;
    EdtBlue->OnExit = nullptr;
}

// Must run before NameSelectorControls, which reads the size and pixels of TruCor and hands these
// controls on by pointer.
void TSelector::CreateSelectorControls() {
    Mivelo = new TPanel(Client());
    Mivelo->SetVisible(false);
    Mivelo->SetBounds(177, 130, 304, 122);
    Mivelo->SetBevelOuter(TBevelCut::bvRaised);

    // Made before TruCor, so the picture stacks above its frame.
    BevCor2 = NewFrame(Mivelo, 230, 24);

    FecCor = new TSpeedButton(Mivelo);
    FecCor->SetBounds(5, 5, 15, 15);
    FecCor->SetGlyph(CloseGlyph());
    FecCor->OnClick = [this](TObject* s) { FecCorClick(s); };

    BarCor = new TLabel(Mivelo);
    BarCor->SetAutoSize(false);
    BarCor->SetBounds(20, 5, 276, 15);
    BarCor->SetColor(clTeal);
    BarCor->SetFont({QStringLiteral("Arial"), 11, TFontStyle::fsBold, clWhite});
    BarCor->SetCaption(QStringLiteral(" Seletor de cores"));
    // The three mouse handlers work as a set: the press stores the grab point, moves shift the
    // panel only while the drag flag is 1, and the release clears it.
    BarCor->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        BarCorMouseDown(s, b, sh, x, y);
    };
    BarCor->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { BarCorMouseMove(s, sh, x, y); };
    BarCor->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        BarCorMouseUp(s, b, sh, x, y);
    };

    OkCor = new TSpeedButton(Mivelo);
    OkCor->SetBounds(10, 95, 36, 20);
    OkCor->SetCaption(QStringLiteral("OK!"));
    OkCor->SetFont(kCaptionFont);
    OkCor->SetNumGlyphs(2);
    // Shares the close button's handler, which only hides the panel; picks have already changed
    // the colour state by then.
    OkCor->OnClick = [this](TObject* s) { FecCorClick(s); };

    BevCor1 = NewFrame(Mivelo, 10, 24);

    CorBas = new TImage(Mivelo);
    CorBas->SetBounds(11, 25, 64, 64);
    // The 31 x 31 palette is stretched to 64 x 64, giving cells of about 16 pixels a side, the
    // size the accessible areas use.
    CorBas->SetStretch(true);
    CorBas->SetPicture(PalettePicture());
    CorBas->SetCursor(TCursor::crCross);
    CorBas->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        CorBasMouseDown(s, b, sh, x, y);
    };

    LabRed = NewValueCaption(Mivelo, 28, QStringLiteral("Red:"));
    LabGreen = NewValueCaption(Mivelo, 43, QStringLiteral("Green:"));
    LabBlue = NewValueCaption(Mivelo, 58, QStringLiteral("Blue:"));

    GrayPic = new TImage(Mivelo);
    GrayPic->SetBounds(135, 89, 84, 8);
    GrayPic->SetStretch(true);
    GrayPic->SetPicture(GrayRampPicture());

    GiroCor = new TSpeedButton(Mivelo);
    GiroCor->SetBounds(80, 100, 17, 15);
    GiroCor->SetGlyph(SwapGlyph());
    GiroCor->OnClick = [this](TObject* s) { GiroCorClick(s); };

    TruCor = new TImage(Mivelo);
    TruCor->SetBounds(231, 25, 64, 64);
    // Unstretched, the 64 x 64 spectrum maps one to one, so the mouse position is also the pixel
    // that TruCorMouseDown reads.
    TruCor->SetStretch(false);
    TruCor->SetPicture(SpectrumPicture());
    TruCor->SetCursor(TCursor::crCross);
    TruCor->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        TruCorMouseDown(s, b, sh, x, y);
    };

    EdtRed = NewBox(Mivelo, 28);
    EdtRed->OnKeyPress = [this](TObject* s, TKeyChar& key) { EdtRedKeyPress(s, key); };
    EdtRed->OnExit = [this](TObject* s) { EdtRedExit(s); };
    EdtGreen = NewBox(Mivelo, 43);
    EdtGreen->OnKeyPress = [this](TObject* s, TKeyChar& key) { EdtGreenKeyPress(s, key); };
    EdtGreen->OnExit = [this](TObject* s) { EdtGreenExit(s); };
    EdtBlue = NewBox(Mivelo, 58);
    EdtBlue->OnKeyPress = [this](TObject* s, TKeyChar& key) { EdtBlueKeyPress(s, key); };
    EdtBlue->OnExit = [this](TObject* s) { EdtBlueExit(s); };

    // The one bar with a negative side: 0 means no shift, and picks and swaps put it back there.
    GrayBar = NewBar(Mivelo, 135, 102, 85, 12, -255, 255);
    GrayBar->OnScroll = [this](TObject* s, TScrollCode c, int& p) { GrayBarScroll(s, c, p); };
    BarRed = NewBar(Mivelo, 154, 30, 70, 10, 0, 255);
    BarRed->OnScroll = [this](TObject* s, TScrollCode c, int& p) { BarRedScroll(s, c, p); };
    BarGre = NewBar(Mivelo, 154, 45, 70, 10, 0, 255);
    BarGre->OnScroll = [this](TObject* s, TScrollCode c, int& p) { BarGreScroll(s, c, p); };
    BarBlu = NewBar(Mivelo, 154, 60, 70, 10, 0, 255);
    BarBlu->OnScroll = [this](TObject* s, TScrollCode c, int& p) { BarBluScroll(s, c, p); };

    QuePap = NewSwatch(Mivelo, 80, 78, 26, 19);
    // Overlaps the paper swatch by 6 x 5 pixels (x 100 to 106, y 92 to 97); being created later,
    // the ink lies on top.
    QueInk = NewSwatch(Mivelo, 100, 92, 26, 23);

    // Tab order: the three boxes, then the brightness bar, then the three value bars.
    EdtRed->SetTabOrder(0);
    EdtGreen->SetTabOrder(1);
    EdtBlue->SetTabOrder(2);
    GrayBar->SetTabOrder(3);
    BarRed->SetTabOrder(4);
    BarGre->SetTabOrder(5);
    BarBlu->SetTabOrder(6);
}
