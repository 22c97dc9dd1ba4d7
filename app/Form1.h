#pragma once
// The program's one window: heading, credit lines, the test text that the chosen colours are
// applied to, the button that opens the selector, and the selector panel itself. The controls are
// fields; the handlers are methods, defined beside the part of the window they belong to.

#include "ColorState.h"
#include "TBevel.h"
#include "TEdit.h"
#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TPanel.h"
#include "TScrollBar.h"
#include "TSpeedButton.h"

// Arial 11 bold: the face of the main window's button and of the panel's captions. It is also the
// application's default, so that the panel's boxes, built in it, load no face of their own.
extern const TFont kCaptionFont;

class TForm1 : public TForm {
public:
    TForm1();
    ~TForm1() override;

    // Main window
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* LabTest;
    TSpeedButton* SpeedButton1;

    // Selector panel and its controls, in order of creation
    TPanel* Mivelo;
    TBevel* BevCor2;
    TSpeedButton* FecCor;
    TLabel* BarCor;
    TSpeedButton* OkCor;
    TBevel* BevCor1;
    TImage* CorBas;
    TLabel* LabRed;
    TLabel* LabGreen;
    TLabel* LabBlue;
    TImage* GrayPic;
    TSpeedButton* GiroCor;
    TImage* TruCor;
    TEdit* EdtRed;
    TEdit* EdtGreen;
    TEdit* EdtBlue;
    TScrollBar* GrayBar;
    TScrollBar* BarRed;
    TScrollBar* BarGre;
    TScrollBar* BarBlu;
    TPanel* QuePap;
    TPanel* QueInk;

    // Brings the panel's swatches, boxes and value bars into line with the colour state.
    void ShowInk();

    void SpeedButton1Click(TObject* Sender);
    void FecCorClick(TObject* Sender);
    void CorBasMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void TruCorMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GiroCorClick(TObject* Sender);
    void BarRedScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void BarGreScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void BarBluScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void GrayBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);

    void EdtRedKeyPress(TObject* Sender, char16_t& Key);
    void EdtRedExit(TObject* Sender);
    void EdtGreenKeyPress(TObject* Sender, char16_t& Key);
    void EdtGreenExit(TObject* Sender);
    void EdtBlueKeyPress(TObject* Sender, char16_t& Key);
    void EdtBlueExit(TObject* Sender);

    void BarCorMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void BarCorMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void BarCorMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    void NameControls();
    void DescribeSwatches();
    void DescribeTestText();
    void ApplyBox(TComponent which, const TEdit* box);
    void CreateMainControls();
    void CreateSelectorControls();
};

extern TForm1* Form1;
