#include "Form1.h"

#include "ColorState.h"

TForm1* Form1 = nullptr;

namespace {

// A label on the form's client area, sized to its caption.
TLabel* NewLabel(const TForm& form, std::int16_t left, std::int16_t top, const QString& caption,
                 const TFont& font) {
    auto* label = new TLabel(form.Client());
    label->SetFont(font);
    label->SetCaption(caption);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

} // namespace

TForm1::TForm1() {
    SetCaption(QStringLiteral("Form1"));
    SetPosition(199, 100);
    // A 517 x 300 window with 4-pixel sizing borders and a 19-pixel caption leaves this client
    // area; the window manager adds its own frame around it.
    SetClientSize(509, 273);
    // The window manager's answer comes while the controls are made.
    AskForFrame();
    SetColor(clBtnFace);
    SetFont({QStringLiteral("System"), 13, TFontStyle::fsRegular, clWindowText});

    CreateMainControls();
    CreateSelectorControls();
    NameSelectorControls();
    NameMainControls();
}

void TForm1::CreateMainControls() {
    Label1 = NewLabel(*this, 10, 10, QStringLiteral("Seletor de cores"),
                      {QStringLiteral("Arial"), 24, TFontStyle::fsBold, clAqua});
    Label2 = NewLabel(*this, 10, 45, QStringLiteral("Elvarno (97)"),
                      {QStringLiteral("System"), 13, TFontStyle::fsBold, clYellow});
    Label3 = NewLabel(*this, 10, 235, QStringLiteral("VOXA online de setembro 97"),
                      {QStringLiteral("Arial"), 11, TFontStyle::fsRegular, clBlack});
    Label4 = NewLabel(*this, 10, 250, QString::fromUtf8("VOXA disquete n\u00famero 5"),
                      {QStringLiteral("Arial"), 11, TFontStyle::fsRegular, clBlack});

    LabTest = new TLabel(Client());
    LabTest->SetAutoSize(false);
    LabTest->SetBounds(250, 40, 231, 71);
    LabTest->SetFont({QStringLiteral("Arial"), 27, TFontStyle::fsBold, clBlack});
    LabTest->SetCaption(QStringLiteral("Teste aqui a cor selecionada!"));

    SpeedButton1 = new TSpeedButton(Client());
    SpeedButton1->SetBounds(10, 90, 86, 16);
    SpeedButton1->SetCaption(QStringLiteral("Liga Seletor"));
    SpeedButton1->SetFont(kCaptionFont);
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
}

void TForm1::SpeedButton1Click(TObject*) {
    Mivelo->SetVisible(true);
    ShowInk();
    AnnouncePanelOpened();
}

void TForm1::FecCorClick(TObject* Sender) {
    // Hiding first: a box that holds the focus commits its text inside the hide, before the
    // colours reach the test text.
    TSelector::FecCorClick(Sender);
    LabTest->SetFontColor(Ink);
    LabTest->SetColor(Paper);
    DescribeTestText();
    AnnounceColoursApplied();
}
