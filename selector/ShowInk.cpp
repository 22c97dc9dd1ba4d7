#include "ColorState.h"
#include "TSelector.h"

void TSelector::ShowInk() {
    QuePap->SetColor(Paper);
    QueInk->SetColor(Ink);
    SplitInk();
    // Blue first, then green, then red; each box is rewritten only where its text differs.
    EdtBlue->SetText(QString::number(Blue));
    BarBlu->SetPosition(Blue);
    EdtGreen->SetText(QString::number(Green));
    BarGre->SetPosition(Green);
    EdtRed->SetText(QString::number(Red));
    BarRed->SetPosition(Red);
    DescribeSwatches();
}
