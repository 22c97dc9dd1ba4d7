// Where the program's objects say they are on the screen, as a magnifier or a reader that
// follows them reads it: the controls through the window's scrolling, the focus and the caret
// where they are drawn.

#include "AssistiveFixture.h"

#include <functional>

namespace assistive {
namespace {

// A screen magnifier or reader that follows the controls to their places on the screen: with the
// window made smaller than its content and scrolled, grown back, and with the panel dragged into
// the part scrolled to, each control says where it is drawn, and a click that the client has the
// accessibility registry put there reaches it.
TEST_F(AssistiveClient, ExtentsFollowTheWindowsScrollingAndClicksThereReachTheControls) {
    XSession& x = *gSession->x;
    auto resize = [&](int width, int height) {
        x.Resize(*window_, width, height);
        return PollUntil(kReact, [&] {
            const auto area = x.Area(*window_);
            return area && area->width == width && area->height == height;
        });
    };
    // The window's own scroll bars, which have no name, scrolled as far as they go.
    auto scrollToEnds = [&] {
        Refresh();
        for (const Node& n : nodes_)
            if (n.role == ATSPI_ROLE_SCROLL_BAR && n.name.empty()) {
                Ref<AtspiValue> value(atspi_accessible_get_value_iface(n.acc.get()));
                Error err;
                const double end = value ? atspi_value_get_maximum_value(value.get(), &err) : 0;
                if (end > 0 && !SetValue(n.acc.get(), end))
                    return false;
            }
        return true;
    };
    auto centre = [](Rect r) { return Point{r.x + r.width / 2, r.y + r.height / 2}; };
    auto click = [&](Point p) {
        Error err;
        return atspi_generate_mouse_event(p.x, p.y, "b1c", &err) && !err.Failed();
    };

    // Made smaller, and scrolled down far enough to hide the heading: the button still opens the
    // panel where it says it is.
    ASSERT_TRUE(resize(400, 220));
    const auto area = x.Area(*window_);
    ASSERT_TRUE(area);
    // The program takes the new size in a moment; until then its scroll bars have less to scroll.
    EXPECT_TRUE(PollUntil(kReact, [&] {
        const Rect button = Extents(Get("Liga Seletor", ATSPI_ROLE_PUSH_BUTTON));
        return scrollToEnds() && button.x + button.width < area->x && button.y < area->y + 90;
    })) << "the window did not scroll to its ends";
    ASSERT_TRUE(PollUntil(kReact, [&] {
        // Scrolled back across only, as a user does to reach the button.
        Refresh();
        for (const Node& n : nodes_)
            if (n.role == ATSPI_ROLE_SCROLL_BAR && n.name.empty()) {
                const Rect r = Extents(n.acc.get());
                if (r.width > r.height)
                    SetValue(n.acc.get(), 0);
            }
        const Rect b = Extents(Get("Liga Seletor", ATSPI_ROLE_PUSH_BUTTON));
        return b.x >= area->x && b.y >= area->y;
    }));
    ASSERT_TRUE(click(centre(Extents(Get("Liga Seletor", ATSPI_ROLE_PUSH_BUTTON)))));
    ASSERT_TRUE(PollUntil(kReact, [&] { return Showing(Get("Seletor de cores", ATSPI_ROLE_PANEL)); }))
        << "the click at the button's place did not open the panel";

    AtspiAccessible* palette = Get("Paleta de cores básicas", ATSPI_ROLE_COLOR_CHOOSER);
    ASSERT_NE(palette, nullptr);
    // Where the title bar says it is, its teal is drawn; a click at a cell's middle picks that
    // cell; a click into the red bar's trough right of its thumb adds the large step.
    auto expectReachedWhereDrawn = [&](const char* when) {
        SCOPED_TRACE(when);
        Refresh();
        const Rect bar = Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL));
        const auto now = x.Area(*window_);
        ASSERT_TRUE(now);
        std::optional<Point> teal;
        PollUntil(kReact, [&] {
            const auto shot = x.Grab(*now);
            teal = shot ? shot->First({0, 128, 128}) : std::nullopt;
            return teal && *teal + Point{now->x, now->y} == Point{bar.x, bar.y};
        });
        ASSERT_TRUE(teal) << "no title bar on the screen";
        EXPECT_EQ(*teal + (Point{now->x, now->y}), (Point{bar.x, bar.y})) << "the title bar says " << bar;
        for (const int cell : {1, 12, 15, 0}) {
            Error err;
            Ref<AtspiAccessible> c(atspi_accessible_get_child_at_index(palette, cell, &err));
            ASSERT_TRUE(c);
            const std::string words = Description(c.get());
            SCOPED_TRACE(words);
            ASSERT_TRUE(click(centre(Extents(c.get()))));
            EXPECT_TRUE(PollUntil(kReact, [&] { return InkWords() == words; })) << InkWords();
        }
        const Rect red = Extents(Get("Barra do vermelho", ATSPI_ROLE_SCROLL_BAR));
        ASSERT_TRUE(click({red.x + red.width - 20, red.y + red.height / 2}));
        EXPECT_TRUE(RowsShow(16, 0, 0));
    };

    ASSERT_TRUE(scrollToEnds());
    expectReachedWhereDrawn("scrolled to the ends");

    // Dragged by a sighted helper beyond the right edge, and scrolled after it.
    const Rect bar = Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL));
    const Point grab{bar.x + 150, bar.y + bar.height / 2};
    x.MoveTo(grab);
    x.Press(1);
    for (int step = 1; step <= 4; ++step) {
        x.MoveTo({grab.x + 25 * step, grab.y});
        PauseBriefly();
    }
    x.Release(1);
    ASSERT_TRUE(PollUntil(kReact, [&] {
        return Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL)).x == bar.x + 100;
    })) << "the drag did not move the panel";
    ASSERT_TRUE(scrollToEnds());
    expectReachedWhereDrawn("dragged into the part scrolled to");

    ASSERT_TRUE(resize(509, 273));
    ASSERT_TRUE(scrollToEnds());
    expectReachedWhereDrawn("grown back to the layout's size");

    // OK where it says it is: the test text, where it says it is, shows the colours.
    ASSERT_TRUE(click(centre(Extents(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON)))));
    ASSERT_TRUE(PollUntil(kReact, [&] { return !Showing(Get("Seletor de cores", ATSPI_ROLE_PANEL)); }));
    ASSERT_TRUE(scrollToEnds());
    const Rect text = Extents(Get("Texto de teste", ATSPI_ROLE_PARAGRAPH));
    std::optional<Picture> shot;
    EXPECT_TRUE(PollUntil(kReact,
                          [&] {
                              shot = x.Grab(text);
                              return shot && shot->At(0, 0) == Rgb{255, 255, 255} &&
                                     shot->Count({0, 0, text.width, text.height}, Rgb{16, 0, 0}) >= 200;
                          }))
        << "the test text is not drawn in the ink on the paper where it says it is, " << text;
}

// --- What a screen magnifier follows ------------------------------------------------------------

// The column of a box's pixels where its caret is drawn: the one column inside the border that is
// black both a quarter and three quarters down the box, above and below where the digits reach
// (the caret spans the line). Nothing while the caret blinks off.
std::optional<int> CaretColumn(const Picture& box) {
    std::optional<int> found;
    for (int x = 1; x < box.Width() - 1; ++x)
        if (box.At(x, box.Height() / 4) == kBlack && box.At(x, box.Height() * 3 / 4) == kBlack) {
            if (found)
                return std::nullopt;
            found = x;
        }
    return found;
}

// A magnifier zooms to the object that says it took the focus, and in a box to the caret: it
// listens for focus and caret events, and reads the focused object's extents and the caret's
// character extents. Through typing, caret keys, a box's text rewritten by Enter and by a pick,
// the text scrolled inside its box, the panel dragged and the window scrolled, each focus move is
// announced once on the control that took it, and the caret is where the screen shows it.
TEST_F(AssistiveClient, AMagnifierFindsTheFocusAndTheCaretWhereTheyAreDrawn) {
    constexpr const char* kFocused = "object:state-changed:focused";
    XSession& x = *gSession->x;
    OpenPanel();
    AtspiAccessible* red = Get("Red", ATSPI_ROLE_TEXT);
    AtspiAccessible* green = Get("Green", ATSPI_ROLE_TEXT);
    AtspiAccessible* blue = Get("Blue", ATSPI_ROLE_TEXT);
    AtspiAccessible* gray = Get("Brilho", ATSPI_ROLE_SCROLL_BAR);
    AtspiAccessible* frame = Get("Form1", ATSPI_ROLE_FRAME);
    ASSERT_TRUE(red && green && blue && gray && frame);
    auto nameOf = [&](AtspiAccessible* a) {
        for (const Node& n : nodes_)
            if (n.acc.get() == a)
                return n.name.empty() ? Take(atspi_role_get_name(n.role)) : n.name;
        return std::string("an object of no other name");
    };
    auto clickAt = [&](Point p) {
        x.MoveTo(p);
        x.Press(1);
        x.Release(1);
        x.MoveTo({1000, 740});
    };
    auto dragPanel = [&](Point by) {
        const Rect bar = Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL));
        const Point grab{bar.x + 150, bar.y + bar.height / 2};
        x.MoveTo(grab);
        x.Press(1);
        for (int step = 1; step <= 4; ++step) {
            x.MoveTo({grab.x + by.x * step / 4, grab.y + by.y * step / 4});
            PauseBriefly();
        }
        x.Release(1);
        x.MoveTo({1000, 740});
        return PollUntil(kReact, [&] {
            return Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL)).x == bar.x + by.x;
        });
    };
    // Made smaller than its content and scrolled to its ends, by its own scroll bars.
    auto shrinkAndScroll = [&] {
        x.Resize(*window_, 400, 220);
        return PollUntil(kReact, [&] {
            Refresh();
            bool scrolled = false;
            for (const Node& n : nodes_)
                if (n.role == ATSPI_ROLE_SCROLL_BAR && n.name.empty()) {
                    Ref<AtspiValue> value(atspi_accessible_get_value_iface(n.acc.get()));
                    Error err;
                    const double end = value ? atspi_value_get_maximum_value(value.get(), &err) : 0;
                    scrolled = end > 0 && SetValue(n.acc.get(), end) && ValueOf(n.acc.get()) == end;
                    if (!scrolled)
                        return false;
                }
            return scrolled;
        });
    };
    auto tap = [&](Key key) {
        x.Tap(key);
        return true;
    };
    auto shiftTab = [&] {
        x.KeyDown(Key::Shift);
        x.Tap(Key::Tab);
        x.KeyUp(Key::Shift);
        return true;
    };
    const Rect boxAtStart = Extents(red);

    const struct {
        const char* step;
        std::function<bool()> act;   // false when the step itself could not be done
        AtspiAccessible* takesFocus; // the one control announced to take the focus, or none
        AtspiAccessible* focus;      // where the focus is afterwards
        const char* text;            // the focused box's text, or none for a bar or the window
        int caret;
    } steps[] = {
        {"a click into the red box's left end",
         [&] {
             clickAt({boxAtStart.x + 3, boxAtStart.y + boxAtStart.height / 2});
             return true;
         },
         red, red, "0", 0},
        {"End", [&] { return x.TapKeyOf("End"); }, nullptr, red, "0", 1},
        {"typing", [&] { return x.Type("12"); }, nullptr, red, "012", 3},
        {"Home", [&] { return x.TapKeyOf("Home"); }, nullptr, red, "012", 0},
        {"Right", [&] { return x.TapKeyOf("Right"); }, nullptr, red, "012", 1},
        {"Enter, which rewrites the text", [&] { return x.TapKeyOf("Return"); }, nullptr, red, "12", 2},
        {"typing past the box's width, which scrolls its text", [&] { return x.Type("3456789"); }, nullptr,
         red, "123456789", 9},
        {"Home in the scrolled text", [&] { return x.TapKeyOf("Home"); }, nullptr, red, "123456789", 0},
        {"End again", [&] { return x.TapKeyOf("End"); }, nullptr, red, "123456789", 9},
        {"a pick, which rewrites the text",
         [&] {
             Error err;
             Ref<AtspiAccessible> navy(atspi_accessible_get_child_at_index(
                 Get("Paleta de cores básicas", ATSPI_ROLE_COLOR_CHOOSER), 1, &err));
             const Rect cell = navy ? Extents(navy.get()) : Rect{};
             clickAt({cell.x + cell.width / 2, cell.y + cell.height / 2});
             return navy && RowsShow(0, 0, 128);
         },
         nullptr, red, "0", 1},
        {"the panel dragged",
         [&] {
             return dragPanel({-40, -30});
         },
         nullptr, red, "0", 1},
        {"Tab", [&] { return tap(Key::Tab); }, green, green, "0", 1},
        {"Tab", [&] { return tap(Key::Tab); }, blue, blue, "128", 3},
        {"Shift+Tab", shiftTab, green, green, "0", 1},
        {"the window made smaller and scrolled", shrinkAndScroll, nullptr, green, "0", 1},
        {"Home there", [&] { return x.TapKeyOf("Home"); }, nullptr, green, "0", 0},
        {"a click into the blue box there",
         [&] {
             const Rect b = Extents(blue);
             clickAt({b.x + b.width - 3, b.y + b.height / 2});
             return true;
         },
         blue, blue, "128", 3},
        {"Tab into the brightness bar", [&] { return tap(Key::Tab); }, gray, gray, nullptr, 0},
        {"Shift+Tab back", shiftTab, blue, blue, "128", 3},
        {"OK, which hides the panel",
         [&] {
             const Rect ok = Extents(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON));
             clickAt({ok.x + ok.width / 2, ok.y + ok.height / 2});
             return PollUntil(kReact, [&] { return !Showing(Get("Seletor de cores", ATSPI_ROLE_PANEL)); });
         },
         frame, frame, nullptr, 0},
        {"the panel opened again",
         [&] {
             OpenPanel();
             return !HasFatalFailure();
         },
         nullptr, frame, nullptr, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        gSession->events->Forget();
        ASSERT_TRUE(s.act());
        // The keys and clicks reach the program in a moment: what they do is waited for.
        EXPECT_TRUE(PollUntil(kReact,
                              [&] {
                                  return Focused(s.focus) && (!s.text || (TextOf(s.focus) == s.text &&
                                                                          CaretOffset(s.focus) == s.caret));
                              }))
            << nameOf(s.focus) << " has no focus, or not the text and caret the step gives";
        Settle();
        const std::vector<AtspiAccessible*> took = gSession->events->Sources(kFocused, 1);
        std::string heard;
        for (AtspiAccessible* a : took)
            heard += " " + nameOf(a) + ";";
        if (s.takesFocus)
            EXPECT_EQ(took, std::vector<AtspiAccessible*>{s.takesFocus})
                << "heard taking the focus:" << heard;
        else
            EXPECT_TRUE(took.empty()) << "heard taking the focus:" << heard;
        if (!s.text)
            continue;

        // The box is drawn where it says it is: its black border there, the panel's face around it.
        const Rect b = Extents(s.focus);
        const auto around = x.Grab({b.x - 1, b.y - 1, b.width + 2, b.height + 2});
        ASSERT_TRUE(around);
        EXPECT_EQ(around->Count({1, 1, b.width, 1}, kBlack) +
                      around->Count({1, b.height, b.width, 1}, kBlack),
                  2 * b.width)
            << "no box's border at " << b;
        EXPECT_NE(around->At(0, 0), kBlack) << "the box reaches beyond " << b;

        // The caret is drawn where its character says it is, within the box's line.
        EXPECT_EQ(TextOf(s.focus), std::optional<std::string>(s.text));
        int caret = -1;
        Rect at;
        std::optional<int> column;
        PollUntil(kReact, [&] {
            caret = CaretOffset(s.focus);
            at = CharacterExtents(s.focus, caret);
            const auto shot = x.Grab(b);
            if (const auto seen = shot ? CaretColumn(*shot) : std::nullopt)
                column = seen; // the last place it was seen, while it blinks
            return column && at.x == b.x + *column;
        });
        EXPECT_EQ(caret, s.caret);
        ASSERT_TRUE(column) << "no caret drawn in the box at " << b;
        EXPECT_EQ(at.x, b.x + *column) << "the caret is drawn at column " << *column << " of the box at " << b
                                       << "; its character says " << at;
        EXPECT_TRUE(at.y >= b.y && at.y + at.height <= b.y + b.height && at.height > b.height / 2)
            << "the caret's character at " << at << " is not on the line of the box at " << b;
    }
}

} // namespace
} // namespace assistive
