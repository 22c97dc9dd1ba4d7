#include <QImage>
#include <string>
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

namespace {

QImage Render(QScrollBar* bar, const QRegion& region) {
    QImage img(bar->size(), QImage::Format_RGB32);
    img.fill(QColor(1, 2, 3));
    // render() puts the region's top-left corner at the offset given.
    bar->render(&img, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
    return img;
}

// Where the two pictures differ inside the region, as "x,y" of the first such pixel.
std::string FirstDifference(const QImage& full, const QImage& part, const QRegion& region) {
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (full.pixel(x, y) != part.pixel(x, y))
                    return std::to_string(x) + "," + std::to_string(y);
    return {};
}

} // namespace

// A repaint of part of the bar leaves out the parts outside it; what it does paint must match a
// full repaint exactly, in every state the bar can be drawn in.
TEST_F(ScrollBarTest, PartialRepaintMatchesAFullOne) {
    bar->SetPosition(100);
    const auto regions = [&] {
        const QRect thumb = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        const QRect sub = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSubLine);
        const QRect add = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine);
        return std::vector<std::pair<const char*, QRegion>>{
            {"thumb", thumb},
            {"thumb and a pixel on each side", thumb.adjusted(-1, 0, 1, 0)},
            {"right arrow", add},
            {"left arrow's last column", QRect(sub.right(), 0, 1, bar->height())},
            {"trough right of the thumb", QRect(thumb.right() + 3, 2, 5, 5)},
            {"both arrows", QRegion(sub) + add},
            {"a row across", QRect(0, bar->height() / 2, bar->width(), 1)},
        };
    };
    const auto check = [&](const char* state) {
        const QImage full = Render(bar, QRegion(bar->rect()));
        for (const auto& [name, region] : regions()) {
            const std::string where = FirstDifference(full, Render(bar, region), region);
            EXPECT_TRUE(where.empty()) << state << ", " << name << ": differs at " << where;
        }
    };
    check("plain");
    ui::Click(bar, ui::TroughPoint(bar, true));
    ASSERT_TRUE(bar->hasFocus());
    check("focused");

    const QPoint arrow = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
    check("arrow held down");
    QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);

    QTest::mousePress(bar, Qt::LeftButton, {}, ui::TroughPoint(bar, false));
    check("trough held down");
    QTest::mouseRelease(bar, Qt::LeftButton, {}, ui::TroughPoint(bar, false));

    const QPoint grip = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(20, 0));
    check("thumb dragged");
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(20, 0));

    bar->SetPosition(255);
    check("at the end");
    bar->setEnabled(false);
    check("disabled");
}

// The bar looks exactly like the platform's own bar in the application's style.
TEST_F(ScrollBarTest, LooksLikeAPlainBarOfTheApplicationsStyle) {
    QScrollBar plain(Qt::Horizontal, panel);
    plain.setGeometry(bar->geometry().translated(0, 20));
    plain.setRange(0, 255);
    plain.setPageStep(16);
    plain.show();
    for (const int position : {0, 100, 255}) {
        bar->SetPosition(position);
        plain.setValue(position);
        EXPECT_EQ(Render(bar, bar->rect()), Render(&plain, plain.rect())) << "at " << position;
    }
}
