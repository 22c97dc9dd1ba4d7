#include <QAccessible>
#include <QImage>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PaintRecorder.h"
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
        const QRect thumb = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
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

// A bar made vertical from code reports nothing for the change, then steps down from the arrow
// at its bottom end and by the Down key.
TEST_F(ScrollBarTest, VerticalBarStepsDownFromItsBottomArrowAndTheDownKey) {
    EXPECT_EQ(bar->Kind(), TScrollBarKind::sbHorizontal);
    bar->SetKind(TScrollBarKind::sbVertical);
    bar->SetBounds(80, 20, 14, 120);
    EXPECT_EQ(bar->Kind(), TScrollBarKind::sbVertical);
    EXPECT_TRUE(reports.empty());

    const QPoint arrow = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center();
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
    const QPoint thumb = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    const QPoint arrow = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center();
    const QPoint trough = ui::TroughPoint(bar, true);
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
             QWheelEvent wheel(local, bar->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120),
                               Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(ui::WindowOf(bar), &wheel);
         }},
        {"Right key", [this](QPoint) { ui::Key(bar, Qt::Key_Right); }},
        {"step from assistive technology",
         [this](QPoint) {
             QAccessible::queryAccessibleInterface(bar)->actionInterface()->doAction(
                 QAccessibleActionInterface::increaseAction());
         }},
        {"value from assistive technology",
         [this](QPoint) {
             QAccessible::queryAccessibleInterface(bar)->valueInterface()->setCurrentValue(200);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetPosition(0);
        const QPoint thumb = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
        ui::Press(bar, thumb);
        ui::MoveTo(bar, thumb + QPoint(20, 0));
        ASSERT_TRUE(bar->hasFocus());
        ASSERT_TRUE(bar->isSliderDown());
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
        {"arrow", ui::ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center(), TScrollCode::scLineDown, 1},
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
        {"the bar hidden", [this](QPoint) { bar->setVisible(false); }},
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
            bar->setVisible(true);
            ASSERT_TRUE(ui::ShowAndActivate(form.get()));
            // The next press goes where it is made.
            PressCounter presses;
            edit1->installEventFilter(&presses);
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
             const QPoint thumb = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
             ui::Press(bar, thumb);
             ui::MoveTo(bar, thumb + QPoint(40, 0));
             ui::Release(bar, thumb + QPoint(40, 0));
         }},
        {"assistive technology",
         [this] { QAccessible::queryAccessibleInterface(bar)->valueInterface()->setCurrentValue(100); }},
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

// A bar resized, or turned to read right to left, draws its thumb where the change puts it; a later
// change of position repaints the thumb there, so that no old thumb is left standing.
TEST_F(ScrollBarTest, ANewPositionAfterAResizeRepaintsTheThumbWhereItWasDrawn) {
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"wider", [this] { bar->SetBounds(80, 100, 200, 14); }},
        {"narrower", [this] { bar->SetBounds(80, 100, 70, 14); }},
        {"taller", [this] { bar->SetBounds(80, 100, 120, 20); }},
        {"right to left", [this] { bar->setLayoutDirection(Qt::RightToLeft); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetBounds(80, 100, 120, 14);
        bar->setLayoutDirection(Qt::LeftToRight);
        bar->SetPosition(200);
        ui::Settle();
        c.change();
        ui::Settle();
        const QRect drawn = ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        QRegion painted;
        {
            PaintRecorder recorder(bar);
            bar->SetPosition(128);
            ui::Settle();
            painted = recorder.painted;
        }
        EXPECT_TRUE(QRegion(drawn).subtracted(painted).isEmpty()) << "the thumb drawn before stays";
        EXPECT_TRUE(
            QRegion(ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider)).subtracted(painted).isEmpty());
    }
}

// The bar looks exactly like the platform's own bar in the application's style, but for the
// arrows on its arrow buttons: the buttons' bevels, the trough and the thumb are the same pixels.
TEST_F(ScrollBarTest, LooksLikeAPlainBarOfTheApplicationsStyleButForItsArrows) {
    QScrollBar plain(Qt::Horizontal, panel);
    plain.setGeometry(bar->geometry().translated(0, 20));
    plain.setRange(0, 255);
    plain.setPageStep(16);
    plain.show();
    // Inside their bevels the arrow buttons show the arrows; the faces there are checked with the
    // arrows themselves.
    const QRegion arrows =
        QRegion(ui::ScrollBarPart(bar, QStyle::SC_ScrollBarSubLine).adjusted(2, 2, -2, -2)) +
        ui::ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).adjusted(2, 2, -2, -2);
    for (const int position : {0, 100, 255}) {
        bar->SetPosition(position);
        plain.setValue(position);
        const QImage mine = Render(bar, bar->rect());
        const QImage theirs = Render(&plain, plain.rect());
        ASSERT_EQ(mine.size(), theirs.size());
        int differing = 0;
        for (int y = 0; y < mine.height(); ++y)
            for (int x = 0; x < mine.width(); ++x)
                if (!arrows.contains(QPoint(x, y)) && mine.pixel(x, y) != theirs.pixel(x, y))
                    ++differing;
        EXPECT_EQ(differing, 0) << "at " << position;
        EXPECT_NE(mine, theirs) << "the arrows are the plain bar's";
    }
}

namespace {

// The pixels of one colour inside an arrow button's face (its two-pixel bevel left out), relative
// to the button's top-left corner.
std::set<std::pair<int, int>> GlyphPixels(const QImage& img, const QRect& button, QColor colour) {
    std::set<std::pair<int, int>> pixels;
    const QRect face = button.adjusted(2, 2, -2, -2);
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x)
            if (img.pixelColor(x, y) == colour)
                pixels.emplace(x - button.x(), y - button.y());
    return pixels;
}

// Why the pixels are no solid triangle pointing out of the bar and centred on the button; empty
// when they are one. `along` is the bar's direction; the apex must lie towards `outer`, -1 for the
// button's start (left or top), +1 for its end.
std::string TriangleFault(const std::set<std::pair<int, int>>& pixels, QSize button, bool horizontal,
                          int outer) {
    // Lines across the bar's direction, keyed by their place along it.
    std::map<int, std::vector<int>> lines;
    for (const auto& [x, y] : pixels)
        lines[horizontal ? x : y].push_back(horizontal ? y : x);
    if (lines.size() < 3)
        return "fewer than three lines deep: " + std::to_string(lines.size());
    const int first = lines.begin()->first, last = lines.rbegin()->first;
    if (last - first + 1 != static_cast<int>(lines.size()))
        return "a gap between its lines";
    const int apex = outer < 0 ? first : last;
    const int middle = *std::min_element(lines[apex].begin(), lines[apex].end());
    for (auto& [at, across] : lines) {
        std::sort(across.begin(), across.end());
        const int n = static_cast<int>(across.size());
        if (across.back() - across.front() + 1 != n)
            return "a gap in line " + std::to_string(at);
        const int fromApex = std::abs(at - apex);
        if (n != 2 * fromApex + 1)
            return "line " + std::to_string(at) + " is " + std::to_string(n) + " long, " +
                   std::to_string(fromApex) + " from the apex";
        if (across.front() + n / 2 != middle)
            return "line " + std::to_string(at) + " is off the middle";
    }
    // Centred within half a pixel both ways.
    const double alongCentre = (first + last) / 2.0;
    const int alongSize = horizontal ? button.width() : button.height();
    const int acrossSize = horizontal ? button.height() : button.width();
    if (std::abs(alongCentre - (alongSize - 1) / 2.0) > 0.5)
        return "not centred along the bar: middle at " + std::to_string(alongCentre);
    if (std::abs(middle - (acrossSize - 1) / 2.0) > 0.5)
        return "not centred across the bar: middle at " + std::to_string(middle);
    return {};
}

} // namespace

// The arrow buttons show a clear triangle pointing out of the bar, centred on the button, in the
// button's text colour, dimmed when the bar is disabled; and the same pixels in every state.
TEST_F(ToolkitTest, ScrollBarArrowsAreCentredTrianglesPointingOutwards) {
    struct Size {
        const char* name;
        QSize size;
        TScrollBarKind kind;
    };
    const Size sizes[] = {{"value bar, 70 x 10", {70, 10}, TScrollBarKind::sbHorizontal},
                          {"brightness bar, 85 x 12", {85, 12}, TScrollBarKind::sbHorizontal},
                          {"upright, 12 x 85", {12, 85}, TScrollBarKind::sbVertical}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        TScrollBar b(panel);
        b.SetKind(size.kind);
        b.SetBounds(20, 20, size.size.width(), size.size.height());
        b.SetRange(0, 255);
        b.SetLargeChange(16);
        b.show();
        b.raise();
        const bool horizontal = size.kind == TScrollBarKind::sbHorizontal;
        const QRect sub = ui::ScrollBarPart(&b, QStyle::SC_ScrollBarSubLine);
        const QRect add = ui::ScrollBarPart(&b, QStyle::SC_ScrollBarAddLine);
        ASSERT_EQ(horizontal ? sub.height() : sub.width(),
                  horizontal ? size.size.height() : size.size.width());
        const QPoint trough = horizontal ? QPoint(sub.right() + 12, sub.center().y())
                                         : QPoint(sub.center().x(), sub.bottom() + 12);
        const struct {
            const char* name;
            std::function<void()> enter, leave;
        } states[] = {
            {"at the start", [] {}, [] {}},
            {"in the middle", [&] { b.SetPosition(128); }, [] {}},
            {"at the end", [&] { b.SetPosition(255); }, [&] { b.SetPosition(0); }},
            {"focused", [&] { b.setFocus(); }, [&] { edit1->setFocus(); }},
            {"start arrow held down", [&] { QTest::mousePress(&b, Qt::LeftButton, {}, sub.center()); },
             [&] { QTest::mouseRelease(&b, Qt::LeftButton, {}, sub.center()); }},
            {"end arrow held down", [&] { QTest::mousePress(&b, Qt::LeftButton, {}, add.center()); },
             [&] { QTest::mouseRelease(&b, Qt::LeftButton, {}, add.center()); }},
            {"trough held down", [&] { QTest::mousePress(&b, Qt::LeftButton, {}, trough); },
             [&] { QTest::mouseRelease(&b, Qt::LeftButton, {}, trough); }},
            {"disabled", [&] { b.setEnabled(false); }, [&] { b.setEnabled(true); }},
        };
        std::set<std::pair<int, int>> first[2];
        for (const auto& state : states) {
            SCOPED_TRACE(state.name);
            state.enter();
            const bool enabled = b.isEnabled();
            const QColor glyph =
                b.palette().color(enabled ? QPalette::Normal : QPalette::Disabled, QPalette::ButtonText);
            const QImage img = Render(&b, b.rect());
            const QRect buttons[2] = {sub, add};
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(i == 0 ? "start arrow" : "end arrow");
                const auto pixels = GlyphPixels(img, buttons[i], glyph);
                EXPECT_EQ(TriangleFault(pixels, buttons[i].size(), horizontal, i == 0 ? -1 : 1), "");
                if (first[i].empty())
                    first[i] = pixels;
                EXPECT_TRUE(pixels == first[i]) << "the glyph differs from the one drawn at the start";
                // Nothing of the other state's colour stands on the face.
                const QColor other =
                    b.palette().color(enabled ? QPalette::Disabled : QPalette::Normal, QPalette::ButtonText);
                EXPECT_TRUE(GlyphPixels(img, buttons[i], other).empty());
            }
            state.leave();
        }
        // The dimmed colour is not the face's, nor the enabled glyph's.
        const QColor dimmed = b.palette().color(QPalette::Disabled, QPalette::ButtonText);
        EXPECT_NE(dimmed, b.palette().color(QPalette::Normal, QPalette::ButtonText));
        EXPECT_NE(dimmed, b.palette().color(QPalette::Disabled, QPalette::Button));
    }
}

// A wheel of fine steps (an eighth of a notch at a time, as high-resolution wheels report): the
// bar moves by a small step each time the fine steps add up to one, down or right up the bar and
// up or left back, and after a notch's worth stands where a whole notch puts it. Each move is an
// action of its own with its end; a fine step that moves nothing is not reported.
TEST_F(ScrollBarTest, FineWheelStepsMoveTheBarAsTheyAddUpAndReportEachMove) {
    const auto turn = [this](QPoint delta) {
        const QPoint at = ui::TroughPoint(bar, true);
        QWheelEvent wheel(QPointF(ui::InWindow(bar, at)), bar->mapToGlobal(QPointF(at)), QPoint(), delta,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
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
