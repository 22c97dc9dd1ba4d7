#pragma once
// A fresh main window with the colour and drag state back at their start-up values, shown and
// active, with helpers that read what the panel shows.

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

#include "ColorState.h"
#include "Drag.h"
#include "Form1.h"
#include "Ui.h"

struct Shown {
    int red, green, blue;
    bool operator==(const Shown&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << s.red << ", " << s.green << ", " << s.blue;
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetColorState();
        ResetDragState();
        form = std::make_unique<TForm1>();
        ASSERT_TRUE(ui::ShowAndActivate(form.get()));
    }

    void OpenPanel() {
        ui::Click(form->SpeedButton1);
        ASSERT_TRUE(form->Mivelo->isVisible());
    }

    // The three boxes, checked against the three value bars, which must agree with them.
    Shown Boxes() const {
        const Shown boxes{form->EdtRed->Text().toInt(), form->EdtGreen->Text().toInt(),
                          form->EdtBlue->Text().toInt()};
        const Shown bars{form->BarRed->Position(), form->BarGre->Position(), form->BarBlu->Position()};
        EXPECT_EQ(boxes, bars) << "boxes and value bars disagree";
        return boxes;
    }

    // A click on palette cell (column, row), at the centre of its 16 x 16 square.
    void PickCell(int column, int row, Qt::MouseButton b = Qt::LeftButton) {
        ui::Click(form->CorBas, QPoint(column * 16 + 8, row * 16 + 8), b);
    }

    std::unique_ptr<TForm1> form;
};
