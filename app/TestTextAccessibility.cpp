// The test text for assistive technology: a paragraph with its name, and a description of its ink,
// its paper and the contrast between them, renewed whenever the chosen colours are applied; and
// what a screen reader is told when the panel opens, and when it closes with the colours applied.

#include <QEvent>
#include <cmath>

#include "Accessibility.h"
#include "Contrast.h"
#include "Form1.h"
#include "TAccessible.h"

namespace {

// Two decimals at most, cut rather than rounded so that a pair never appears to pass a threshold
// it misses; written with a decimal comma.
QString RatioWords(double ratio) {
    const double cut = std::floor(ratio * 100.0 + 1e-9) / 100.0;
    QString s = QString::number(cut, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s + QStringLiteral(":1");
}

} // namespace

void TForm1::NameMainControls() {
    SetAccessibleName(LabTest, QStringLiteral("Texto de teste"));
    SetAccessibleRole(LabTest, QAccessible::Paragraph);
    DescribeTestText();
}

void TForm1::changeEvent(QEvent* e) {
    TSelector::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        DescribeTestText();
}

QString TForm1::TestTextColours() const {
    const TColor ink = ColorToRGB(LabTest->Font().Color);
    const TColor paper = ColorToRGB(LabTest->Color());
    return QStringLiteral("tinta %1; papel %2; contraste %3")
        .arg(ColourWords(ink), ColourWords(paper), RatioWords(ContrastRatio(ink, paper)));
}

void TForm1::DescribeTestText() {
    LabTest->SetAccessibleDescription(
        QStringLiteral("\"%1\": %2").arg(LabTest->Caption(), TestTextColours()));
}

void TForm1::AnnouncePanelOpened() {
    AnnounceToAssistiveTechnology(this, QStringLiteral("Seletor de cores aberto"));
}

void TForm1::AnnounceColoursApplied() {
    AnnounceToAssistiveTechnology(
        this, QStringLiteral("Seletor de cores fechado. Texto de teste: %1").arg(TestTextColours()));
}
