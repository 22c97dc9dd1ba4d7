// The test text for assistive technology: its name, and a description of its ink, its paper and
// the contrast between them, renewed whenever the chosen colours are applied.

#include <QColor>
#include <cmath>

#include "Accessibility.h"
#include "Contrast.h"
#include "Form1.h"
#include "TAccessible.h"

namespace {

TColor Resolved(TColor colour, const QPalette& palette) {
    const QColor c = ToQColor(colour, palette);
    return RGBColor(c.red(), c.green(), c.blue());
}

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
    SetAccessibleRole(LabTest, QAccessible::StaticText);
    DescribeTestText();
}

void TForm1::DescribeTestText() {
    const TColor ink = Resolved(LabTest->Font().Color, palette());
    const TColor paper = Resolved(LabTest->Color(), palette());
    LabTest->SetAccessibleDescription(QStringLiteral("\"%1\": tinta %2; papel %3; contraste %4")
                                          .arg(LabTest->Caption(), ColourWords(ink), ColourWords(paper),
                                               RatioWords(ContrastRatio(ink, paper))));
}
