/*
 * Builds a fresh form for every test, puts a panel of controls at fixed bounds on it and shows the
 * window last, so that a test body can send input at once through the fixture's pointers.
 */
#pragma once
// A window with one of each control, shown and active, for the widget layer's tests.

#include <gtest/gtest.h>
#include <memory>

#include "TBevel.h"
#include "TEdit.h"
#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TPanel.h"
#include "TScrollBar.h"
#include "TSpeedButton.h"
#include "Ui.h"

class ToolkitTest : public ::testing::Test {
protected:
    // A fixture that overrides this calls it first, as the control pointers are null until it has
    // run.
    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetClientSize(400, 300);
        QWidget* c = form->Client();
        panel = new TPanel(c);
        panel->SetBounds(10, 10, 300, 200);
        label = new TLabel(panel);
        label->SetAutoSize(false);
        label->SetBounds(5, 5, 100, 15);
        button = new TSpeedButton(panel);
        button->SetBounds(5, 30, 40, 20);
        button->SetCaption(QStringLiteral("B"));
        image = new TImage(panel);
        image->SetBounds(60, 30, 32, 32);
        QImage pic(32, 32, QImage::Format_RGB32);
        pic.fill(Qt::red);
        image->SetPicture(pic);
        bevel = new TBevel(panel);
        bevel->SetBounds(100, 30, 20, 20);
        edit1 = new TEdit(panel);
        edit1->SetBounds(5, 80, 60, 16);
        edit2 = new TEdit(panel);
        edit2->SetBounds(5, 100, 60, 16);
        bar = new TScrollBar(panel);
        bar->SetBounds(80, 100, 120, 14);
        // The scroll bar tests count on these values: a trough click at 0 reports 16, and one at
        // 250 is held at 255.
        bar->SetRange(0, 255);
        bar->SetSmallChange(1);
        bar->SetLargeChange(16);
        inner = new TPanel(panel);
        inner->SetBounds(220, 30, 40, 40);
        // Qt chains widgets in pairs, so the pairs go in sequence: edit1, edit2, then the bar.
        QWidget::setTabOrder(edit1->Widget(), edit2->Widget());
        QWidget::setTabOrder(edit2->Widget(), bar->Widget());
        // A failure here keeps the test body from running, but an overriding SetUp still carries
        // on after this call.
        ASSERT_TRUE(ui::ShowAndActivate(form.get()));
    }

    // The fixture owns the form alone; it never deletes the plain pointers below.
    std::unique_ptr<TForm> form;
    TPanel* panel = nullptr;
    TLabel* label = nullptr;
    TSpeedButton* button = nullptr;
    TImage* image = nullptr;
    TBevel* bevel = nullptr;
    TEdit* edit1 = nullptr;
    TEdit* edit2 = nullptr;
    TScrollBar* bar = nullptr;
    TPanel* inner = nullptr;
};
