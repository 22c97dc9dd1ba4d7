// The scroll bar under input: clicks on its arrows and trough, a dragged thumb, keys, the wheel and
// assistive technology, and the reports each of them gives, in order.

#include <QAccessible>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ScrollBarFixture.h"
#include "TAccessible.h"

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
    ui::Click(bar, ui::TroughPoint(bar->Widget(), true));
    const std::vector<Report> expected{{TScrollCode::scPageDown, 16}, {TScrollCode::scEndScroll, 16}};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(bar->Position(), 16);
}

TEST_F(ScrollBarTest, TroughClickLeftOfThumbStepsBack) {
    bar->SetPosition(200);
    ui::Click(bar, ui::TroughPoint(bar->Widget(), false));
    const std::vector<Report> expected{{TScrollCode::scPageUp, 184}, {TScrollCode::scEndScroll, 184}};
    EXPECT_EQ(reports, expected);
}

// The trough held down: the bar steps by its large step, one report each, until the thumb reaches
// the pointer, and there it stops; it never jumps to the value under the pointer.
TEST_F(ScrollBarTest, HeldTroughStepsByLargeStepsUntilTheThumbReachesThePointer) {
    const struct {
        int from;
        int x; // the pointer, in the bar's coordinates
        TScrollCode step;
    } cases[] = {
        {0, 40, TScrollCode::scPageDown},
        {0, 70, TScrollCode::scPageDown},
        {0, 100, TScrollCode::scPageDown},
        {255, 30, TScrollCode::scPageUp},
    };
    const auto thumbAt = [this](int position) {
        const int was = bar->Position();
        bar->SetPosition(position);
        const QRect thumb = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSlider);
        bar->SetPosition(was);
        return thumb;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << ", pointer at x " << c.x);
        bar->SetPosition(c.from);
        reports.clear();
        const QPoint at(c.x, bar->Height() / 2);
        ASSERT_FALSE(thumbAt(c.from).contains(at));
        ui::Press(bar, at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return thumbAt(bar->Position()).contains(at); }, 5000));
        // Several repeats more: none may come.
        QTest::qWait(300);
        ui::Release(bar, at);

        ASSERT_GE(reports.size(), 2u);
        const int sign = c.step == TScrollCode::scPageDown ? 1 : -1;
        int expected = c.from;
        for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
            expected = std::clamp(expected + sign * 16, 0, 255);
            EXPECT_EQ(reports[i], (Report{c.step, expected})) << "report " << i;
        }
        EXPECT_EQ(reports.back(), (Report{TScrollCode::scEndScroll, bar->Position()}));
        EXPECT_EQ(bar->Position(), expected);
        EXPECT_TRUE(thumbAt(bar->Position()).contains(at));
        EXPECT_FALSE(thumbAt(bar->Position() - sign * 16).contains(at)) << "stepped past the pointer";
    }
}

TEST_F(ScrollBarTest, ArrowsReportSmallStepsClampedAtTheEnds) {
    ui::Click(bar, ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSubLine).center());
    EXPECT_TRUE(reports.empty() || (reports.front().second == 0 && reports.back().second == 0));
    reports.clear();
    ui::Click(bar, ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarAddLine).center());
    std::vector<Report> expected{{TScrollCode::scLineDown, 1}, {TScrollCode::scEndScroll, 1}};
    EXPECT_EQ(reports, expected);

    reports.clear();
    bar->SetPosition(250);
    ui::Click(bar, ui::TroughPoint(bar->Widget(), true));
    expected = {{TScrollCode::scPageDown, 255}, {TScrollCode::scEndScroll, 255}};
    EXPECT_EQ(reports, expected);
}

// A bar made vertical from code reports nothing for the change, then steps down from the arrow
// at its bottom end and by the Down key.
TEST_F(ScrollBarTest, VerticalBarStepsDownFromItsBottomArrowAndTheDownKey) {
    EXPECT_EQ(bar->Kind(), TScrollBarKind::sbHorizontal);
    bar->SetKind(TScrollBarKind::sbVertical);
    bar->SetBounds(80, 20, 14, 120);
    EXPECT_EQ(bar->Kind(), TScrollBarKind::sbVertical);
    EXPECT_TRUE(reports.empty());

    const QPoint arrow = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarAddLine).center();
    EXPECT_GT(arrow.y(), bar->Height() / 2);
    ui::Click(bar, arrow);
    std::vector<Report> expected{{TScrollCode::scLineDown, 1}, {TScrollCode::scEndScroll, 1}};
    EXPECT_EQ(reports, expected);

    reports.clear();
    ui::Key(bar, Qt::Key_Down);
    expected = {{TScrollCode::scLineDown, 2}, {TScrollCode::scEndScroll, 2}};
    EXPECT_EQ(reports, expected);
}

TEST_F(ScrollBarTest, ThumbDragReportsEachPositionTheDropAndTheEnd) {
    const QPoint start = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSlider).center();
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

// Another button pressed and released while the left one holds an arrow, the trough or the thumb
// neither ends the action nor hides its end: the action still ends once, when the left button
// goes up.
TEST_F(ScrollBarTest, AnotherButtonClickedDuringAnActionLeavesItsReportsAlone) {
    struct Case {
        const char* name;
        QPoint at;   // where the left button goes down
        QPoint drop; // where it goes up, the pointer moved there before the other button's click
        std::vector<Report> expected;
    };
    const QPoint thumb = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSlider).center();
    const QPoint arrow = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarAddLine).center();
    const QPoint trough = ui::TroughPoint(bar->Widget(), true);
    const Case cases[] = {
        {"arrow", arrow, arrow, {{TScrollCode::scLineDown, 1}, {TScrollCode::scEndScroll, 1}}},
        {"trough", trough, trough, {{TScrollCode::scPageDown, 16}, {TScrollCode::scEndScroll, 16}}},
        {"thumb", thumb, thumb + QPoint(20, 0), {}},
    };
    for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (other == Qt::RightButton ? ", right" : ", middle"));
            bar->SetPosition(0);
            reports.clear();
            ui::Press(bar, c.at);
            if (c.drop != c.at)
                ui::MoveTo(bar, c.drop);
            const std::size_t before = reports.size();
            ui::Press(bar, c.drop, other);
            ui::Release(bar, c.drop, other);
            EXPECT_EQ(reports.size(), before) << "the other button's click reported something";
            ui::Release(bar, c.drop);
            if (!c.expected.empty()) {
                EXPECT_EQ(reports, c.expected);
            } else {
                // A drag: its moves, then the drop and the end, once each.
                const int at = bar->Position();
                EXPECT_GT(at, 0);
                std::vector<Report> expected(reports.size() < 2 ? 0 : reports.size() - 2,
                                             Report{TScrollCode::scTrack, at});
                expected.insert(expected.end(),
                                {{TScrollCode::scPosition, at}, {TScrollCode::scEndScroll, at}});
                EXPECT_EQ(reports, expected);
            }
        }
    }
}

// A wheel turn, a key or a step or value from assistive technology while the left button drags
// the thumb moves the bar within the drag: the drag still ends with its drop and one end report
// when the button goes up.
TEST_F(ScrollBarTest, WheelOrKeyDuringADragStillEndsWithTheDrop) {
    const struct {
        const char* name;
        std::function<void(QPoint)> act; // at the pointer, in the bar's coordinates
    } cases[] = {
        {"wheel",
         [this](QPoint at) {
             const QPointF local(ui::InWindow(bar, at));
             QWheelEvent wheel(local, bar->Widget()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120),
                               Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(ui::WindowOf(bar), &wheel);
         }},
        {"Right key", [this](QPoint) { ui::Key(bar, Qt::Key_Right); }},
        {"step from assistive technology",
         [this](QPoint) {
             AccessibleInterfaceOf(bar)->actionInterface()->doAction(
                 QAccessibleActionInterface::increaseAction());
         }},
        {"value from assistive technology",
         [this](QPoint) { AccessibleInterfaceOf(bar)->valueInterface()->setCurrentValue(200); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetPosition(0);
        const QPoint thumb = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSlider).center();
        ui::Press(bar, thumb);
        ui::MoveTo(bar, thumb + QPoint(20, 0));
        ASSERT_TRUE(bar->Widget()->hasFocus());
        ASSERT_TRUE(bar->Widget()->isSliderDown());
        reports.clear();
        c.act(thumb + QPoint(20, 0));
        ASSERT_FALSE(reports.empty()) << "the bar did not move";
        ui::Release(bar, thumb + QPoint(20, 0));
        const int at = bar->Position();
        ASSERT_GE(reports.size(), 2u);
        const std::vector<Report> last(reports.end() - 2, reports.end());
        const std::vector<Report> expected{{TScrollCode::scPosition, at}, {TScrollCode::scEndScroll, at}};
        EXPECT_EQ(last, expected);
        EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                                [](const Report& r) { return r.first == TScrollCode::scEndScroll; }),
                  1);
    }
}

namespace {

struct PressCounter : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::MouseButtonPress;
        return false;
    }
    int count = 0;
};

} // namespace

// A bar whose arrow or trough is held when the release is lost stops stepping once an event shows
// the button up, and the action ends with its end report, as the release would have ended it.
TEST_F(ScrollBarTest, ALostReleaseStopsTheHeldArrowOrTroughAndEndsTheAction) {
    const struct {
        const char* name;
        QPoint at;
        TScrollCode step;
        int size;
    } parts[] = {
        {"arrow", ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarAddLine).center(),
         TScrollCode::scLineDown, 1},
        {"trough", QPoint(bar->Width() - 20, bar->Height() / 2), TScrollCode::scPageDown, 16},
    };
    const struct {
        const char* name;
        std::function<void(QPoint)> lose; // the pointer at p, in the bar's coordinates
    } ways[] = {
        {"released unseen, then a bare move",
         [this](QPoint p) {
             ui::LoseRelease();
             ui::MoveTo(bar, p + QPoint(1, 0));
         }},
        {"the bar hidden", [this](QPoint) { bar->Widget()->setVisible(false); }},
        {"the window hidden", [this](QPoint) { form->hide(); }},
    };
    for (const auto& part : parts) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(part.name) + ", " + way.name);
            bar->SetPosition(0);
            reports.clear();
            ui::Press(bar, part.at);
            ASSERT_FALSE(reports.empty());
            way.lose(part.at);
            ui::LoseRelease();
            const std::size_t seen = reports.size();
            // Longer than the delay before the bar repeats, and several repeats after it.
            QTest::qWait(900);
            EXPECT_EQ(reports.size(), seen) << "the bar went on stepping";
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back().first, TScrollCode::scEndScroll);
            EXPECT_EQ(reports.back().second, bar->Position());
            bar->Widget()->setVisible(true);
            ASSERT_TRUE(ui::ShowAndActivate(form.get()));
            // The next press goes where it is made.
            PressCounter presses;
            edit1->Widget()->installEventFilter(&presses);
            ui::Click(edit1);
            EXPECT_EQ(presses.count, 1) << "the press did not reach the box under the pointer";
        }
    }
}

// A handler may give the bar a position of its own where the thumb is dropped. The drag still
// reports its moves, the drop and the end, in that order: the position the handler gives is no
// move of its own.
TEST_F(ScrollBarTest, APositionTheHandlerGivesAtTheDropIsReportedNoFurther) {
    bar->OnScroll = [this](TObject*, TScrollCode code, int& pos) {
        reports.emplace_back(code, pos);
        if (code == TScrollCode::scPosition)
            pos = 50;
    };
    const struct {
        const char* name;
        std::function<void()> drag;
    } ways[] = {
        {"the mouse",
         [this] {
             const QPoint thumb = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSlider).center();
             ui::Press(bar, thumb);
             ui::MoveTo(bar, thumb + QPoint(40, 0));
             ui::Release(bar, thumb + QPoint(40, 0));
         }},
        {"assistive technology",
         [this] { AccessibleInterfaceOf(bar)->valueInterface()->setCurrentValue(100); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        bar->SetPosition(0);
        reports.clear();
        way.drag();
        EXPECT_EQ(bar->Position(), 50);
        ASSERT_GE(reports.size(), 3u);
        std::vector<TScrollCode> codes;
        for (const Report& r : reports)
            codes.push_back(r.first);
        std::vector<TScrollCode> expected(reports.size() - 2, TScrollCode::scTrack);
        expected.push_back(TScrollCode::scPosition);
        expected.push_back(TScrollCode::scEndScroll);
        EXPECT_TRUE(codes == expected) << "a report after the drop";
    }
}

TEST_F(ScrollBarTest, KeysScrollTheFocusedBar) {
    ui::Click(bar, ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSlider).center());
    ASSERT_TRUE(bar->Widget()->hasFocus());
    reports.clear();
    ui::Key(bar, Qt::Key_Right);
    std::vector<Report> expected{{TScrollCode::scLineDown, 1}, {TScrollCode::scEndScroll, 1}};
    EXPECT_EQ(reports, expected);
    reports.clear();
    ui::Key(bar, Qt::Key_End);
    expected = {{TScrollCode::scBottom, 255}, {TScrollCode::scEndScroll, 255}};
    EXPECT_EQ(reports, expected);
}

// A wheel of fine steps (an eighth of a notch at a time, as high-resolution wheels report): the
// bar moves by a small step each time the fine steps add up to one, down or right up the bar and
// up or left back, and after a notch's worth stands where a whole notch puts it. Each move is an
// action of its own with its end; a fine step that moves nothing is not reported.
TEST_F(ScrollBarTest, FineWheelStepsMoveTheBarAsTheyAddUpAndReportEachMove) {
    const auto turn = [this](QPoint delta) {
        const QPoint at = ui::TroughPoint(bar->Widget(), true);
        QWheelEvent wheel(QPointF(ui::InWindow(bar, at)), bar->Widget()->mapToGlobal(QPointF(at)), QPoint(),
                          delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(ui::WindowOf(bar), &wheel);
    };
    const struct {
        const char* name;
        QPoint eighth;
    } cases[] = {
        {"down, then up", {0, -15}},
        {"right, then left", {-15, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetPosition(100);
        turn(c.eighth * 8);
        const int notch = bar->Position() - 100;
        ASSERT_GT(notch, 0) << "a whole notch did not move the bar up";
        for (const int direction : {1, -1}) {
            SCOPED_TRACE(direction > 0 ? "up the bar" : "back");
            bar->SetPosition(direction > 0 ? 100 : 100 + notch);
            for (int i = 0; i < 8; ++i) {
                const int before = bar->Position();
                reports.clear();
                turn(c.eighth * direction);
                const int after = bar->Position();
                EXPECT_TRUE(after == before || after == before + direction) << "fine step " << i;
                const std::vector<Report> expected =
                    after == before ? std::vector<Report>{}
                                    : std::vector<Report>{{TScrollCode::scTrack, after},
                                                          {TScrollCode::scEndScroll, after}};
                EXPECT_EQ(reports, expected) << "fine step " << i;
            }
            EXPECT_EQ(bar->Position(), direction > 0 ? 100 + notch : 100);
        }
    }
}
