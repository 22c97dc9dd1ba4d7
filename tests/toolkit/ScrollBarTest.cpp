#include <utility>
#include <vector>

#include "ToolkitFixture.h"

namespace {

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

} // namespace

TEST_F(ScrollBarTest, PositionFromCodeIsClampedAndReportsNothing) {
    bar->SetPosition(100);
    EXPECT_EQ(bar->Position(), 100);
    bar->SetPosition(999);
    EXPECT_EQ(bar->Position(), 255);
    bar->SetPosition(-7);
    EXPECT_EQ(bar->Position(), 0);
    bar->SetRange(10, 20);
    EXPECT_EQ(bar->Position(), 10);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ScrollBarTest, TroughClickReportsOneLargeStepThenTheEnd) {
    ui::Click(bar, ui::TroughPoint(bar, true));
    const std::vector<Report> expected{{TScrollCode::scPageDown, 16}, {TScrollCode::scEndScroll, 16}};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(bar->Position(), 16);
}

TEST_F(ScrollBarTest, TroughClickLeftOfThumbStepsBack) {
    bar->SetPosition(200);
    ui::Click(bar, ui::TroughPoint(bar, false));
    const std::vector<Report> expected{{TScrollCode::scPageUp, 184}, {TScrollCode::scEndScroll, 184}};
    EXPECT_EQ(reports, expected);
}

TEST_F(ScrollBarTest, ArrowsReportSmallStepsClampedAtTheEnds) {
    ui::Click(bar, ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSubLine).center());
    EXPECT_TRUE(reports.empty() || (reports.front().second == 0 && reports.back().second == 0));
    reports.clear();
    ui::Click(bar, ui::ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center());
    std::vector<Report> expected{{TScrollCode::scLineDown, 1}, {TScrollCode::scEndScroll, 1}};
    EXPECT_EQ(reports, expected);

    reports.clear();
    bar->SetPosition(250);
    ui::Click(bar, ui::TroughPoint(bar, true));
    expected = {{TScrollCode::scPageDown, 255}, {TScrollCode::scEndScroll, 255}};
    EXPECT_EQ(reports, expected);
}

TEST_F(ScrollBarTest, ThumbDragReportsEachPositionTheDropAndTheEnd) {
    const QPoint start = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    ui::Press(bar, start);
    for (int dx = 5; dx <= 30; dx += 5)
        ui::MoveTo(bar, start + QPoint(dx, 0));
    ui::Release(bar, start + QPoint(30, 0));

    ASSERT_GE(reports.size(), 3u);
    int last = 0;
    for (std::size_t i = 0; i + 2 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].first, TScrollCode::scTrack);
        EXPECT_GE(reports[i].second, last);
        last = reports[i].second;
    }
    EXPECT_GT(last, 0);
    const Report drop{TScrollCode::scPosition, bar->Position()};
    const Report end{TScrollCode::scEndScroll, bar->Position()};
    EXPECT_EQ(reports[reports.size() - 2], drop);
    EXPECT_EQ(reports.back(), end);
    EXPECT_EQ(bar->Position(), last);
}

TEST_F(ScrollBarTest, KeysScrollTheFocusedBar) {
    ui::Click(bar, ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center());
    ASSERT_TRUE(bar->hasFocus());
    reports.clear();
    ui::Key(bar, Qt::Key_Right);
    std::vector<Report> expected{{TScrollCode::scLineDown, 1}, {TScrollCode::scEndScroll, 1}};
    EXPECT_EQ(reports, expected);
    reports.clear();
    ui::Key(bar, Qt::Key_End);
    expected = {{TScrollCode::scBottom, 255}, {TScrollCode::scEndScroll, 255}};
    EXPECT_EQ(reports, expected);
}
