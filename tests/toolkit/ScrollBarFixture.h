#pragma once
// The widget layer's test window with every report of its scroll bar recorded, for the scroll bar's
// tests of input and of drawing.

#include <utility>
#include <vector>

#include "ToolkitFixture.h"

using Report = std::pair<TScrollCode, int>;

class ScrollBarTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        bar->OnScroll = [this](TObject* sender, TScrollCode code, int& pos) {
            EXPECT_EQ(sender, bar);
            reports.emplace_back(code, pos);
        };
    }
    std::vector<Report> reports;
};
