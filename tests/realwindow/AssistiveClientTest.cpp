// The built program as a screen reader meets it. The suite starts a virtual X server, a session
// bus of its own (which starts the accessibility bus and its registry on demand) and a private
// runtime directory; each scenario starts the program afresh on them and drives it through the
// AT-SPI client library: actions, values and text, read back the same way, and after OK the test
// text's pixels from the X server. Where a user types and clicks while the screen reader listens,
// the keys and clicks come through XTEST, and a screen reader's keyboard listener of the suite's
// own (ScreenReaderKeys.cpp) hears the keys.
// AssistiveFixture.* holds the session and the fixture, AtspiClient.* the client's calls; the
// scenarios are here and in the other Assistive*Test.cpp files.

#include "AssistiveFixture.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "TempDir.h"
#include "WaylandCompositor.h"

namespace assistive {
namespace {

TEST_F(AssistiveClient, ReportsNamesRolesAndRelationsAScreenReaderReads) {
    EXPECT_NE(Find("Form1", ATSPI_ROLE_FRAME), nullptr);
    EXPECT_NE(Find("Barra de título do seletor", ATSPI_ROLE_LABEL), nullptr);
    const struct {
        const char* box;
        const char* caption;
        const char* word;
    } rows[] = {{"Red", "Red:", "Vermelho"}, {"Green", "Green:", "Verde"}, {"Blue", "Blue:", "Azul"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.box);
        AtspiAccessible* box = Get(row.box, ATSPI_ROLE_TEXT);
        AtspiAccessible* caption = Get(row.caption, ATSPI_ROLE_LABEL);
        ASSERT_TRUE(box && caption);
        EXPECT_NE(Description(box).find(row.word), std::string::npos) << Description(box);
        EXPECT_EQ(RelationTargets(box, ATSPI_RELATION_LABELLED_BY), std::vector<std::string>{row.caption});
        EXPECT_EQ(RelationTargets(caption, ATSPI_RELATION_LABEL_FOR), std::vector<std::string>{row.box});
    }

    AtspiAccessible* palette = Get("Paleta de cores básicas", ATSPI_ROLE_COLOR_CHOOSER);
    ASSERT_NE(palette, nullptr);
    Error err;
    ASSERT_EQ(atspi_accessible_get_child_count(palette, &err), 16);
    Ref<AtspiAccessible> navy(atspi_accessible_get_child_at_index(palette, 1, &err));
    EXPECT_EQ(Take(atspi_accessible_get_name(navy.get(), &err)),
              "Azul-marinho: vermelho 0, verde 0, azul 128");
    EXPECT_EQ(Description(navy.get()), "vermelho 0, verde 0, azul 128");
    Ref<AtspiAccessible> white(atspi_accessible_get_child_at_index(palette, 15, &err));
    EXPECT_EQ(Take(atspi_accessible_get_name(white.get(), &err)),
              "Branco: vermelho 255, verde 255, azul 255");
    EXPECT_NE(Description(Get("Espectro de cores", ATSPI_ROLE_COLOR_CHOOSER)).find("esquerda para a direita"),
              std::string::npos);

    // With the panel hidden, none of its controls can be acted on; open, they can.
    EXPECT_TRUE(ActionNames(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON)).empty());
    EXPECT_TRUE(ActionNames(navy.get()).empty());
    EXPECT_FALSE(Do(navy.get(), "Press"));
    // Qt's bridge lists a bar's steps whenever it has a value; hidden, neither moves it.
    AtspiAccessible* bar = Get("Barra do vermelho", ATSPI_ROLE_SCROLL_BAR);
    ASSERT_NE(bar, nullptr);
    Do(bar, "Increase");
    SetValue(bar, 100);
    EXPECT_EQ(ValueOf(bar), 0) << "a hidden bar moved";
    AtspiAccessible* box = Get("Red", ATSPI_ROLE_TEXT);
    ASSERT_NE(box, nullptr);
    SetText(box, "9\r");
    EXPECT_NE(TextOf(box), "9") << "a hidden box took typed text";
    OpenPanel();
    EXPECT_TRUE(RowsShow(0, 0, 0));
    EXPECT_EQ(ActionNames(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON)), std::vector<std::string>{"Press"});
    EXPECT_EQ(ActionNames(navy.get()), std::vector<std::string>{"Press"});
}

// The fault this guards against: the bar moved and the colour stayed.
TEST_F(AssistiveClient, BarValuesAndStepsChangeTheColourThatOkApplies) {
    OpenPanel();
    AtspiAccessible* red = Get("Barra do vermelho", ATSPI_ROLE_SCROLL_BAR);
    AtspiAccessible* green = Get("Barra do verde", ATSPI_ROLE_SCROLL_BAR);
    AtspiAccessible* gray = Get("Brilho", ATSPI_ROLE_SCROLL_BAR);
    ASSERT_TRUE(red && green && gray);

    gSession->descriptions->Forget();
    ASSERT_TRUE(SetValue(red, 200));
    EXPECT_TRUE(RowsShow(200, 0, 0));
    EXPECT_EQ(InkWords(), "vermelho 200, verde 0, azul 0");
    EXPECT_TRUE(gSession->descriptions->Heard("vermelho 200, verde 0, azul 0", kReact))
        << "the ink swatch's new description was not announced";

    ASSERT_TRUE(Do(red, "Increase"));
    ASSERT_TRUE(Do(green, "Decrease")); // already at its end: stays
    EXPECT_TRUE(RowsShow(201, 0, 0));
    ASSERT_TRUE(SetValue(gray, 40));
    EXPECT_TRUE(RowsShow(241, 40, 40));
    ASSERT_TRUE(Do(gray, "Increase"));
    EXPECT_TRUE(RowsShow(242, 41, 41));
    EXPECT_EQ(ValueOf(gray), 41);
    EXPECT_EQ(InkWords(), "vermelho 242, verde 41, azul 41");
    EXPECT_EQ(PaperWords(), "vermelho 255, verde 255, azul 255");

    ASSERT_TRUE(Do(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON), "Press"));
    EXPECT_TRUE(PollUntil(kReact, [&] { return !Showing(Get("Seletor de cores", ATSPI_ROLE_PANEL)); }));
    ExpectTestTextIn({242, 41, 41}, {255, 255, 255});
    EXPECT_TRUE(gSession->descriptions->Heard("tinta vermelho 242, verde 41, azul 41", kReact))
        << "the test text's new description was not announced";
    EXPECT_NE(Description(Get("Texto de teste", ATSPI_ROLE_PARAGRAPH))
                  .find("tinta vermelho 242, verde 41, azul 41"),
              std::string::npos);

    // Reopened, the panel shows the colour the bars gave.
    OpenPanel();
    EXPECT_TRUE(RowsShow(242, 41, 41));
}

// On a Wayland desktop only the compositor activates windows, and weston has no way for a program
// to ask. With the keyboard gone to another program, a screen reader's text for a box still lands
// in it and counts, and the program does not warn that it cannot activate its window.
TEST_F(AssistiveClient, OnAWaylandDesktopTextLandsInABoxOfTheInactiveWindowSilently) {
    EndProgram();
    WaylandCompositor compositor;
    std::string error;
    ASSERT_TRUE(compositor.StartNested(gSession->display, 640, 400, 1, &error)) << error;
    std::optional<XSession::Window> output;
    ASSERT_TRUE(PollUntil(kStart, [&] {
        return (output = gSession->x->FindWindow(WaylandCompositor::kOutputTitle)).has_value();
    }));
    ASSERT_TRUE(gSession->x->Focus(*output));
    TempDir dir;
    ASSERT_TRUE(dir.Make("mivelo-assistive-wayland", &error)) << error;
    const std::string errors = dir.Path() + "/stderr";
    // The session's runtime folder stays, for its buses: the compositor is named by its path.
    ASSERT_NO_FATAL_FAILURE(
        StartProgram({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "QT_ACCESSIBILITY=1",
                      "WAYLAND_DISPLAY=" + compositor.Socket(), "XDG_SESSION_TYPE=wayland"},
                     false, errors));
    EXPECT_FALSE(gSession->x->FindWindow(ProgramUnderTest::kTitle)) << "the window came up on the X display";
    const auto said = [&] {
        std::ifstream in(errors);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    OpenPanel();
    ASSERT_TRUE(gSession->x->Unfocus());
    AtspiAccessible* green = Get("Green", ATSPI_ROLE_TEXT);
    ASSERT_TRUE(green);
    ASSERT_TRUE(SetText(green, "77")) << said();
    ASSERT_TRUE(Do(green, "Activate")) << said();
    EXPECT_TRUE(RowsShow(0, 77, 0));
    EXPECT_EQ(said(), "");
    EndProgram();
}

TEST_F(AssistiveClient, BoxTextPaletteCellSwapAndCloseMark) {
    OpenPanel();
    AtspiAccessible* red = Get("Red", ATSPI_ROLE_TEXT);
    AtspiAccessible* green = Get("Green", ATSPI_ROLE_TEXT);
    AtspiAccessible* blue = Get("Blue", ATSPI_ROLE_TEXT);
    ASSERT_TRUE(red && green && blue);

    // Typed text counts once committed: by the box's Enter, or by leaving the box.
    ASSERT_TRUE(SetText(green, "77"));
    EXPECT_EQ(InkWords(), "vermelho 0, verde 0, azul 0");
    ASSERT_TRUE(Do(green, "Activate"));
    EXPECT_TRUE(RowsShow(0, 77, 0));
    ASSERT_TRUE(SetText(blue, "$40"));
    ASSERT_TRUE(GrabFocus(red));
    EXPECT_TRUE(RowsShow(0, 77, 64));
    EXPECT_EQ(InkWords(), "vermelho 0, verde 77, azul 64");

    // A palette cell as a click at its middle: the table's navy.
    Error err;
    Ref<AtspiAccessible> navy(atspi_accessible_get_child_at_index(
        Get("Paleta de cores básicas", ATSPI_ROLE_COLOR_CHOOSER), 1, &err));
    ASSERT_TRUE(navy);
    ASSERT_TRUE(SetValue(Get("Brilho", ATSPI_ROLE_SCROLL_BAR), 30));
    ASSERT_TRUE(Do(navy.get(), "Press"));
    EXPECT_TRUE(RowsShow(0, 0, 128));
    EXPECT_EQ(ValueOf(Get("Brilho", ATSPI_ROLE_SCROLL_BAR)), 0) << "a pick sets the brightness bar back";

    ASSERT_TRUE(Do(Get("Trocar tinta e papel", ATSPI_ROLE_PUSH_BUTTON), "Press"));
    EXPECT_TRUE(RowsShow(255, 255, 255));
    EXPECT_EQ(InkWords(), "vermelho 255, verde 255, azul 255");
    EXPECT_EQ(PaperWords(), "vermelho 0, verde 0, azul 128");

    // A value typed and not committed is committed by the close mark before it applies.
    ASSERT_TRUE(SetText(red, "0"));
    ASSERT_TRUE(Do(Get("Fechar e aplicar", ATSPI_ROLE_PUSH_BUTTON), "Press"));
    ExpectTestTextIn({0, 255, 255}, {0, 0, 128});
    EXPECT_NE(Description(Get("Texto de teste", ATSPI_ROLE_PARAGRAPH))
                  .find("tinta vermelho 0, verde 255, azul 255; papel vermelho 0, verde 0, azul 128"),
              std::string::npos);
}

// A screen reader keeps what it was told of each control: opening and closing the panel tells
// it of every control on it, windowless ones too, and each says where it is drawn, also after the
// panel was dragged; once hidden, nothing says it is on the screen.
TEST_F(AssistiveClient, ThePanelsControlsShowMoveAndHideWithIt) {
    constexpr const char* kShowing = "object:state-changed:showing";
    AtspiAccessible* panel = Get("Seletor de cores", ATSPI_ROLE_PANEL);
    ASSERT_NE(panel, nullptr);
    std::vector<Node> all; // every control of the panel, the palette's cells among them
    Walk(panel, all);
    std::vector<AtspiAccessible*> controls; // the panel's own children
    Error err;
    const int n = atspi_accessible_get_child_count(panel, &err);
    ASSERT_EQ(n, 19) << "the panel's controls, which its two frames are not among";
    for (int i = 0; i < n; ++i) {
        Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(panel, i, &err));
        controls.push_back(child.get()); // the same objects as in all, which keeps them
    }
    auto label = [&](AtspiAccessible* a) {
        return Take(atspi_accessible_get_role_name(a, nullptr)) + " \"" +
               Take(atspi_accessible_get_name(a, nullptr)) + "\"";
    };
    auto heardFromAll = [&] {
        return std::all_of(controls.begin(), controls.end(),
                           [&](AtspiAccessible* c) { return !gSession->events->From(c, kShowing).empty(); });
    };

    gSession->events->Forget();
    OpenPanel();
    const Rect box = Extents(panel);
    ASSERT_EQ(box.width, 304);
    ASSERT_EQ(box.height, 122);
    PollUntil(kReact, heardFromAll);
    for (AtspiAccessible* c : controls) {
        SCOPED_TRACE(label(c));
        EXPECT_EQ(gSession->events->From(c, kShowing), std::vector<int>{1}) << "opening was not announced";
        EXPECT_TRUE(Showing(c));
    }
    std::vector<Rect> before;
    for (const Node& node : all) {
        SCOPED_TRACE(label(node.acc.get()));
        const Rect r = Extents(node.acc.get());
        EXPECT_GT(r.width, 0);
        EXPECT_GT(r.height, 0);
        EXPECT_TRUE(r.x >= box.x && r.y >= box.y && r.x + r.width <= box.x + box.width &&
                    r.y + r.height <= box.y + box.height)
            << r << " outside the panel " << box;
        before.push_back(r);
    }

    // A sighted helper drags the panel by its title bar, 40 pixels left and 30 up.
    const Rect bar = Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL));
    const Point grab{bar.x + bar.width / 2, bar.y + bar.height / 2};
    gSession->x->MoveTo(grab);
    gSession->x->Press(1);
    gSession->x->MoveTo({grab.x - 40, grab.y - 30});
    gSession->x->Release(1);
    EXPECT_TRUE(PollUntil(kReact,
                          [&] {
                              return Extents(panel) == Rect{box.x - 40, box.y - 30, 304, 122};
                          }))
        << "the panel is at " << Extents(panel);
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(label(all[i].acc.get()));
        const Rect& r = before[i];
        EXPECT_EQ(Extents(all[i].acc.get()), (Rect{r.x - 40, r.y - 30, r.width, r.height}));
    }

    gSession->events->Forget();
    ASSERT_TRUE(Do(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON), "Press"));
    PollUntil(kReact, heardFromAll);
    for (AtspiAccessible* c : controls) {
        SCOPED_TRACE(label(c));
        EXPECT_EQ(gSession->events->From(c, kShowing), std::vector<int>{0}) << "closing was not announced";
        EXPECT_FALSE(Showing(c));
    }
    for (const Node& node : all) {
        SCOPED_TRACE(label(node.acc.get()));
        const Rect r = Extents(node.acc.get());
        EXPECT_TRUE(r.width == 0 && r.height == 0) << "a hidden control says it is at " << r;
    }
}

// A screen reader speaks a swatch's description each time it hears that it changed: it hears
// that once per change of colour, and not when the colour stays.
TEST_F(AssistiveClient, EachChangeOfColourIsAnnouncedOnceAndNoneElse) {
    constexpr const char* kDescription = "object:property-change:accessible-description";
    OpenPanel();
    AtspiAccessible* ink = Swatch("Cor da tinta");
    AtspiAccessible* paper = Swatch("Cor do papel");
    AtspiAccessible* redBar = Get("Barra do vermelho", ATSPI_ROLE_SCROLL_BAR);
    AtspiAccessible* greenBar = Get("Barra do verde", ATSPI_ROLE_SCROLL_BAR);
    AtspiAccessible* redBox = Get("Red", ATSPI_ROLE_TEXT);
    AtspiAccessible* greenBox = Get("Green", ATSPI_ROLE_TEXT);
    AtspiAccessible* blueBox = Get("Blue", ATSPI_ROLE_TEXT);
    AtspiAccessible* swap = Get("Trocar tinta e papel", ATSPI_ROLE_PUSH_BUTTON);
    ASSERT_TRUE(ink && paper && redBar && greenBar && redBox && greenBox && blueBox && swap);

    const struct {
        const char* step;
        std::function<bool()> act;
        std::size_t inkTimes, paperTimes;
    } steps[] = {
        {"a bar's new value", [&] { return SetValue(redBar, 200); }, 1, 0},
        {"the same value again", [&] { return SetValue(redBar, 200); }, 0, 0},
        {"a bar's step", [&] { return Do(greenBar, "Increase"); }, 1, 0},
        {"a step at the bar's end", [&] { return Do(greenBar, "Decrease") && Do(greenBar, "Decrease"); }, 1,
         0},
        {"the focus into a box", [&] { return GrabFocus(redBox); }, 0, 0},
        {"Tab from a box left as it was",
         [&] {
             gSession->x->Tap(Key::Tab);
             return PollUntil(kReact, [&] { return Focused(greenBox); });
         },
         0, 0},
        {"a value typed and committed", [&] { return SetText(blueBox, "9\r"); }, 1, 0},
        {"a swap", [&] { return Do(swap, "Press"); }, 1, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        gSession->events->Forget();
        ASSERT_TRUE(s.act());
        PollUntil(kReact, [&] {
            return gSession->events->From(ink, kDescription).size() >= s.inkTimes &&
                   gSession->events->From(paper, kDescription).size() >= s.paperTimes;
        });
        Settle();
        EXPECT_EQ(gSession->events->From(ink, kDescription).size(), s.inkTimes) << InkWords();
        EXPECT_EQ(gSession->events->From(paper, kDescription).size(), s.paperTimes) << PaperWords();
    }
    EXPECT_EQ(InkWords(), "vermelho 255, verde 255, azul 255");
    EXPECT_EQ(PaperWords(), "vermelho 200, verde 0, azul 9");
}

// What a press from outside changes where no control that holds the focus says it, the window
// tells in one notification, which a screen reader speaks as it appears: the panel opened, the
// new ink, ink and paper after a swap, the test text's colours after OK. A bar's step or a typed
// value, which the bar or the box says itself, tells none.
TEST_F(AssistiveClient, EachPressTellsItsResultInOneNotification) {
    constexpr const char* kShowing = "object:state-changed:showing";
    auto shownNotices = [&] {
        std::vector<std::string> names;
        for (AtspiAccessible* source : gSession->events->Sources(kShowing, 1)) {
            Error err;
            if (atspi_accessible_get_role(source, &err) == ATSPI_ROLE_NOTIFICATION && !err.Failed())
                names.push_back(Take(atspi_accessible_get_name(source, &err)));
        }
        return names;
    };
    Error err;
    const struct {
        const char* step;
        std::function<bool()> act;
        std::vector<std::string> told;
    } steps[] = {
        {"Liga Seletor",
         [&] { return Do(Get("Liga Seletor", ATSPI_ROLE_PUSH_BUTTON), "Press"); },
         {"Seletor de cores aberto"}},
        {"a palette cell",
         [&] {
             Refresh();
             return Do(Get("Amarelo: vermelho 255, verde 255, azul 0", ATSPI_ROLE_PUSH_BUTTON), "Press");
         },
         {"tinta: vermelho 255, verde 255, azul 0"}},
        {"a bar's step", [&] { return Do(Get("Barra do azul", ATSPI_ROLE_SCROLL_BAR), "Increase"); }, {}},
        {"a typed value", [&] { return SetText(Get("Green", ATSPI_ROLE_TEXT), "9\r"); }, {}},
        {"the swap",
         [&] { return Do(Get("Trocar tinta e papel", ATSPI_ROLE_PUSH_BUTTON), "Press"); },
         {"tinta: vermelho 255, verde 255, azul 255; papel: vermelho 255, verde 9, azul 1"}},
        {"the spectrum's first block",
         [&] {
             Ref<AtspiAccessible> block(atspi_accessible_get_child_at_index(
                 Get("Espectro de cores", ATSPI_ROLE_COLOR_CHOOSER), 0, &err));
             return block && Do(block.get(), "Press");
         },
         {"tinta: vermelho 247, verde 219, azul 248"}},
        {"OK",
         [&] { return Do(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON), "Press"); },
         {"Seletor de cores fechado. Texto de teste: tinta vermelho 247, verde 219, azul 248; papel vermelho "
          "255, verde 9, azul 1; contraste 3,1:1"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        gSession->events->Forget();
        ASSERT_TRUE(s.act());
        PollUntil(kReact, [&] { return shownNotices().size() >= s.told.size(); });
        Settle();
        EXPECT_EQ(shownNotices(), s.told);
    }
}

} // namespace
} // namespace assistive
