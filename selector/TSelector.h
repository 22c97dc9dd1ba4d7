#pragma once
// The window with the selector panel: the panel and its controls as fields, the handlers that
// carry its clicks, scrolls and typed values into the colour state, and ShowInk, which brings the
// panel back into line with that state. The main window derives from it and adds its own
// controls; it builds them first and then calls CreateSelectorControls, so that the panel lies
// above them.

#include "TBevel.h"
#include "TEdit.h"
#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TPanel.h"
#include "TScrollBar.h"
#include "TSpeedButton.h"

// Arial 11 bold: the face of the main window's button and of the panel's captions.
extern const TFont kCaptionFont;

class TSelector : public TForm {
public:
    ~TSelector() override;

    // Selector panel and its controls, in order of creation
    TPanel* Mivelo = nullptr;
    TBevel* BevCor2 = nullptr;
    TSpeedButton* FecCor = nullptr;
    TLabel* BarCor = nullptr;
    TSpeedButton* OkCor = nullptr;
    TBevel* BevCor1 = nullptr;
    TImage* CorBas = nullptr;
    TLabel* LabRed = nullptr;
    TLabel* LabGreen = nullptr;
    TLabel* LabBlue = nullptr;
    TImage* GrayPic = nullptr;
    TSpeedButton* GiroCor = nullptr;
    TImage* TruCor = nullptr;
    TEdit* EdtRed = nullptr;
    TEdit* EdtGreen = nullptr;
    TEdit* EdtBlue = nullptr;
    TScrollBar* GrayBar = nullptr;
    TScrollBar* BarRed = nullptr;
    TScrollBar* BarGre = nullptr;
    TScrollBar* BarBlu = nullptr;
    TPanel* QuePap = nullptr;
    TPanel* QueInk = nullptr;

    // Brings the panel's swatches, boxes and value bars into line with the colour state.
    void ShowInk();

    // Hides the panel. The window that shows the chosen colours applies them after the hide.
    virtual void FecCorClick(TObject* Sender);
    void CorBasMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void TruCorMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GiroCorClick(TObject* Sender);
    void BarRedScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void BarGreScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void BarBluScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void GrayBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);

    void EdtRedKeyPress(TObject* Sender, TKeyChar& Key);
    void EdtRedExit(TObject* Sender);
    void EdtGreenKeyPress(TObject* Sender, TKeyChar& Key);
    void EdtGreenExit(TObject* Sender);
    void EdtBlueKeyPress(TObject* Sender, TKeyChar& Key);
    void EdtBlueExit(TObject* Sender);

    void BarCorMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void BarCorMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void BarCorMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

protected:
    // The window takes the user's colour scheme only where its face leaves the captions that the
    // layout draws in black readable; on a darker face it shows Qt's own light one.
    TSelector();

    // Creates the panel, hidden, on the client area, with its controls, and binds their events.
    void CreateSelectorControls();
    // Names the panel's controls for assistive technology and describes its pictures.
    void NameSelectorControls();
    void DescribeSwatches();
};
