#pragma once
// The program's one window: heading, credit lines, the test text that the chosen colours are
// applied to and the button that opens the selector, over the selector panel that it inherits.
// The controls are fields; the handlers are methods, defined beside the part of the window they
// belong to.

#include "TLabel.h"
#include "TSelector.h"
#include "TSpeedButton.h"

class TForm1 : public TSelector {
public:
    TForm1();

    // Main window
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* LabTest;
    TSpeedButton* SpeedButton1;

    void SpeedButton1Click(TObject* Sender);
    // Hides the panel, then gives the test text the ink and the paper.
    void FecCorClick(TObject* Sender) override;

protected:
    // The test text's background before the first apply is the window's face, which follows the
    // colour scheme: its description follows too.
    void changeEvent(QEvent* e) override;

private:
    void CreateMainControls();
    void NameMainControls();
    void DescribeTestText();
    // The test text's ink, paper and the contrast between them, in words.
    QString TestTextColours() const;
    void AnnouncePanelOpened();
    void AnnounceColoursApplied();
};

extern TForm1* Form1;
