// Names, roles and descriptions of the panel's controls for assistive technology, in the window's
// language. The swatches and the palette's cells describe their colours in numbers, so that they
// can be judged unseen; each box is named by the caption beside it.

#include "Accessibility.h"

#include "ColorState.h"
#include "TAccessible.h"
#include "TSelector.h"

QString ColourWords(TColor colour) {
    return QStringLiteral("vermelho %1, verde %2, azul %3")
        .arg(RedOf(colour))
        .arg(GreenOf(colour))
        .arg(BlueOf(colour));
}

QString InkWords(TColor ink) {
    return QStringLiteral("tinta: ") + ColourWords(ink);
}

QString InkAndPaperWords(TColor ink, TColor paper) {
    return InkWords(ink) + QStringLiteral("; papel: ") + ColourWords(paper);
}

namespace {

// The spectrum as a screen reader's pointer meets it: a grid of blocks of this many pixels
// a side, each named by the colour at its middle, which a press on it picks.
constexpr int kSpectrumBlock = 8;

// The basic colours by name, in palette cell order.
const char* const kBasicColourNames[16] = {
    "Preto", "Azul-marinho", "Verde",       "Verde-azulado", "Bordô",    "Roxo",   "Verde-oliva", "Prata",
    "Cinza", "Azul",         "Verde-limão", "Ciano",         "Vermelho", "Fúcsia", "Amarelo",     "Branco",
};

} // namespace

void TSelector::NameSelectorControls() {
    struct Entry {
        QObject* control;
        const char* name;
        QAccessible::Role role;
    };
    const Entry entries[] = {
        {Mivelo, "Seletor de cores", QAccessible::Pane},
        // A label: the bar shows its caption and is grabbed by the mouse, it holds no text to edit.
        {BarCor, "Barra de título do seletor", QAccessible::StaticText},
        {FecCor, "Fechar e aplicar", QAccessible::Button},
        {OkCor, "OK, aplicar", QAccessible::Button},
        {CorBas, "Paleta de cores básicas", QAccessible::ColorChooser},
        {TruCor, "Espectro de cores", QAccessible::ColorChooser},
        {GrayPic, "Escala de cinzas do brilho", QAccessible::Graphic},
        {GiroCor, "Trocar tinta e papel", QAccessible::Button},
        // The boxes are named as their captions read; their language's word is in the description.
        {EdtRed, "Red", QAccessible::EditableText},
        {EdtGreen, "Green", QAccessible::EditableText},
        {EdtBlue, "Blue", QAccessible::EditableText},
        {BarRed, "Barra do vermelho", QAccessible::ScrollBar},
        {BarGre, "Barra do verde", QAccessible::ScrollBar},
        {BarBlu, "Barra do azul", QAccessible::ScrollBar},
        {GrayBar, "Brilho", QAccessible::ScrollBar},
        {QuePap, "Cor do papel", QAccessible::Graphic},
        {QueInk, "Cor da tinta", QAccessible::Graphic},
    };
    for (const Entry& e : entries) {
        SetAccessibleName(e.control, QString::fromUtf8(e.name));
        // The boxes and bars already say their roles by their kind.
        if (e.role != QAccessible::EditableText && e.role != QAccessible::ScrollBar)
            SetAccessibleRole(e.control, e.role);
    }
    SetAccessibleDescription(EdtRed, QStringLiteral("Vermelho, de 0 a 255"));
    SetAccessibleDescription(EdtGreen, QStringLiteral("Verde, de 0 a 255"));
    SetAccessibleDescription(EdtBlue, QStringLiteral("Azul, de 0 a 255"));
    for (TEdit* box : {EdtRed, EdtGreen, EdtBlue})
        SetAccessibleCommitDescription(box, QStringLiteral("Confirma o valor, como a tecla Enter"));
    SetAccessibleLabel(EdtRed, LabRed);
    SetAccessibleLabel(EdtGreen, LabGreen);
    SetAccessibleLabel(EdtBlue, LabBlue);

    // The palette's cells, each as a click at its middle picks it; the name and numbers are the
    // table's colour, the one a pick gives. The name holds the numbers too, since the name is what
    // a screen reader speaks wherever it meets the cell.
    std::vector<TAccessibleArea> cells;
    for (int cell = 0; cell < 16; ++cell) {
        const QString numbers = ColourWords(TabBas[static_cast<std::size_t>(cell)]);
        cells.push_back({QRect((cell % 4) * 16, (cell / 4) * 16, 16, 16),
                         QString::fromUtf8(kBasicColourNames[cell]) + QStringLiteral(": ") + numbers,
                         numbers});
    }
    SetAccessibleAreas(CorBas, std::move(cells));
    // The spectrum's blocks, row by row, each named by the spectrum and the colour that a click at
    // its middle picks: a screen reader's pointer speaks a block's name, not its parent's.
    std::vector<TAccessibleArea> blocks;
    for (int y = 0; y + kSpectrumBlock <= TruCor->Height(); y += kSpectrumBlock)
        for (int x = 0; x + kSpectrumBlock <= TruCor->Width(); x += kSpectrumBlock) {
            const QString numbers =
                ColourWords(TruCor->Pixel(x + kSpectrumBlock / 2, y + kSpectrumBlock / 2));
            blocks.push_back({QRect(x, y, kSpectrumBlock, kSpectrumBlock),
                              QStringLiteral("Espectro de cores: ") + numbers, numbers});
        }
    SetAccessibleAreas(TruCor, std::move(blocks));
    DescribeSwatches();
    TruCor->SetAccessibleDescription(
        QStringLiteral("Matizes da esquerda para a direita: vermelho, magenta, azul, ciano, verde, amarelo "
                       "e de novo vermelho; luminosidade de cima para baixo, de quase branco a escuro"));
}

// Each swatch's name holds its colour as well as its description: a screen reader's pointer
// speaks only the name.
void TSelector::DescribeSwatches() {
    SetAccessibleName(QuePap, QStringLiteral("Cor do papel: ") + ColourWords(Paper));
    SetAccessibleDescription(QuePap, ColourWords(Paper));
    SetAccessibleName(QueInk, QStringLiteral("Cor da tinta: ") + ColourWords(Ink));
    SetAccessibleDescription(QueInk, ColourWords(Ink));
}
