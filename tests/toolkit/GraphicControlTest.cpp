/*
 * Drives toolkit controls with simulated mouse input and checks what their handlers receive, and
 * renders them to images to check what they draw. The input tests install handlers that append to
 * local vectors or counters, send pointer events in coordinates relative to a control, then
 * compare what was collected with an expected list. The drawing tests set properties, take a
 * picture and look at chosen pixels or compare whole pictures. A left press ties the pointer to a
 * control until its release, so several tests follow that hold through a normal end, a lost
 * release and a hidden control.
 */
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <functional>
#include <initializer_list>
#include <vector>

#include "ToolkitFixture.h"

namespace {

// One handler call reduced to plain values, so that a whole sequence of events can be compared
// with a single equality check.
struct MouseRecord {
    char what; // 'd'own, 'm'ove, 'u'p
    TMouseButton button;
    QPoint at;
    bool operator==(const MouseRecord&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MouseRecord. Without it a failed comparison would print raw bytes.
void PrintTo(const MouseRecord& r, std::ostream* os) {
    *os << r.what << " button " << static_cast<int>(r.button) << " at " << r.at.x() << "," << r.at.y();
}

// Replaces the control's three mouse handlers. They keep a reference to the vector, which must
// therefore outlive them or be detached from them before it goes away.
void Record(TGraphicControl* c, std::vector<MouseRecord>& out) {
    c->OnMouseDown = [&out](TObject*, TMouseButton b, TShiftState, int x, int y) {
        out.push_back({'d', b, {x, y}});
    };
    c->OnMouseMove = [&out](TObject*, TShiftState, int x, int y) {
        // The move handler is given no button, so mbLeft is a filler here. Expected move records
        // must carry the same value to compare equal.
        out.push_back({'m', TMouseButton::mbLeft, {x, y}});
    };
    c->OnMouseUp = [&out](TObject*, TMouseButton b, TShiftState, int x, int y) {
        out.push_back({'u', b, {x, y}});
    };
}

} // namespace

TEST_F(ToolkitTest, PropertiesFromCodeStartNoHandler) {
    int clicks = 0;
    std::vector<MouseRecord> events;
    button->OnClick = [&](TObject*) { ++clicks; };
    Record(label, events);
    button->SetCaption(QStringLiteral("C"));
    button->SetBounds(6, 31, 40, 20);
    button->SetVisible(false);
    button->SetVisible(true);
    label->SetCaption(QStringLiteral("x"));
    label->SetColor(clTeal);
    label->SetBounds(5, 5, 120, 15);
    panel->SetColor(clRed);
    // A null image, so setting an empty picture is covered as well.
    image->SetPicture(QImage());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(ToolkitTest, SpeedButtonClicksOnlyWhenReleasedOverIt) {
    std::vector<TObject*> clicks;
    button->OnClick = [&](TObject* s) { clicks.push_back(s); };
    ui::Click(button);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks.front(), button);

    ui::Press(button, QPoint(5, 5));
    // x = 200 is beyond the button's right edge, so the release there must leave the count at 1.
    ui::MoveTo(button, QPoint(200, 5));
    ui::Release(button, QPoint(200, 5));
    EXPECT_EQ(clicks.size(), 1u);

    // Leaving and coming back before the release still clicks.
    ui::Press(button, QPoint(5, 5));
    ui::MoveTo(button, QPoint(200, 5));
    ui::MoveTo(button, QPoint(6, 6));
    ui::Release(button, QPoint(6, 6));
    EXPECT_EQ(clicks.size(), 2u);

    ui::Click(button, Qt::RightButton);
    ui::Click(button, Qt::MiddleButton);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(ToolkitTest, EachPressOfADoubleClickIsAClick) {
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    // The simulated double click consists of two presses and two releases, hence two clicks. It
    // goes to the window, so the point is first converted to window coordinates.
    QTest::mouseDClick(ui::WindowOf(button), Qt::LeftButton, {}, ui::InWindow(button, QPoint(5, 5)));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ToolkitTest, LeftPressHoldsThePointerUntilReleased) {
    std::vector<MouseRecord> events;
    Record(label, events);
    ui::Press(label, QPoint(10, 5));
    ui::MoveTo(label, QPoint(-20, 40));
    // A second button pressed outside the label during the hold still reaches it, and its release
    // must not end the hold: the left release at (150, 60) has to arrive as well.
    ui::Press(label, QPoint(-20, 40), Qt::RightButton);
    ui::Release(label, QPoint(-20, 40), Qt::RightButton);
    ui::Release(label, QPoint(150, 60));
    const std::size_t whileHeld = events.size();
    // Once released, movements away from the label no longer reach it.
    ui::MoveTo(label, QPoint(150, 70));
    EXPECT_EQ(events.size(), whileHeld);

    std::vector<MouseRecord> presses;
    bool movedOutside = false;
    // Moves are split off because their number is not fixed by the test. It needs just one at
    // (-20, 40), while the presses and releases must match exactly and in order.
    for (const MouseRecord& r : events) {
        if (r.what == 'm')
            movedOutside = movedOutside || r.at == QPoint(-20, 40);
        else
            presses.push_back(r);
    }
    EXPECT_TRUE(movedOutside);
    const std::vector<MouseRecord> expected{{'d', TMouseButton::mbLeft, {10, 5}},
                                            {'d', TMouseButton::mbRight, {-20, 40}},
                                            {'u', TMouseButton::mbRight, {-20, 40}},
                                            {'u', TMouseButton::mbLeft, {150, 60}}};
    EXPECT_EQ(presses, expected);
}

// Ways a hold ends without its release reaching the control. Each reports the release of the held
// button once, at the last position the control saw, and afterwards movements away from the
// control no longer reach it.
TEST_F(ToolkitTest, ALostHoldEndsAsIfReleasedWhereThePointerWasLastSeen) {
    // Pairs a way of losing the hold with the name shown when that case fails. The loop below does
    // the same press, drag and restoration around each.
    struct Case {
        const char* name;
        std::function<void()> lose;
    };
    const Case cases[] = {
        {"released unseen, then a bare move",
         [&] {
             ui::LoseRelease();
             // This move arrives with no button down, which is how the loss comes to light. The
             // release must still be reported at (40, 30), the last position during the hold, and
             // not at (-30, 50).
             ui::MoveTo(label, QPoint(-30, 50));
         }},
        {"released unseen, then pressed again elsewhere",
         [&] {
             ui::LoseRelease();
             ui::Click(image, QPoint(3, 3));
         }},
        {"the control hidden", [&] { label->SetVisible(false); }},
        {"its panel hidden", [&] { panel->SetVisible(false); }},
        {"the window hidden", [&] { form->hide(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MouseRecord> events;
        Record(label, events);
        ui::Press(label, QPoint(10, 5));
        ui::MoveTo(label, QPoint(40, 30)); // off the label, still held
        c.lose();
        ui::LoseRelease(); // the hidden cases' button, let go while nothing could see it
        std::vector<MouseRecord> buttons;
        for (const MouseRecord& r : events)
            if (r.what != 'm')
                buttons.push_back(r);
        const std::vector<MouseRecord> expected{{'d', TMouseButton::mbLeft, {10, 5}},
                                                {'u', TMouseButton::mbLeft, {40, 30}}};
        EXPECT_EQ(buttons, expected);

        // Undoes whichever case ran, so that the next one starts with the label, panel and window
        // showing.
        label->SetVisible(true);
        panel->SetVisible(true);
        ASSERT_TRUE(ui::ShowAndActivate(form.get()));
        // Drops the records made up to here, including any caused by showing things again, so that
        // what follows counts just the two moves away from the label.
        events.clear();
        ui::MoveTo(label, QPoint(150, 70));
        ui::MoveTo(label, QPoint(-20, 40));
        EXPECT_TRUE(events.empty()) << "the label still holds the pointer";
        // The handlers refer to the vector of this pass, which is destroyed at the end of the loop
        // body.
        label->OnMouseDown = nullptr;
        label->OnMouseMove = nullptr;
        label->OnMouseUp = nullptr;
    }
}

// A push button whose hold is lost comes up without a click, also when the pointer comes back
// over it; the next click is an ordinary one.
TEST_F(ToolkitTest, SpeedButtonWhoseHoldIsLostDoesNotClick) {
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    const QImage up = ui::Grab(button);
    ui::Press(button, QPoint(5, 5));
    // Proves that the held button looks different. Otherwise the later comparison with the raised
    // picture would pass without showing anything.
    ASSERT_NE(ui::Grab(button), up) << "not drawn down while held";
    ui::LoseRelease();
    // The first move over the button arrives with no button down, and the second checks that
    // staying there neither clicks nor presses it again.
    ui::MoveTo(button, QPoint(6, 6));
    ui::MoveTo(button, QPoint(7, 6));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui::Grab(button), up) << "still drawn down";
    ui::Click(button);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitTest, MovesWithoutButtonReachTheControlUnderThePointer) {
    std::vector<MouseRecord> events;
    Record(label, events);
    ui::MoveTo(label, QPoint(3, 3));
    ui::MoveTo(label, QPoint(4, 3));
    const std::vector<MouseRecord> expected{{'m', TMouseButton::mbLeft, {3, 3}},
                                            {'m', TMouseButton::mbLeft, {4, 3}}};
    EXPECT_EQ(events, expected);
}

TEST_F(ToolkitTest, ImageReadsItsStoredPixelsAndClampsOutside) {
    QImage pic(4, 2, QImage::Format_RGB32);
    pic.fill(QColor(1, 2, 3));
    pic.setPixelColor(3, 1, QColor(250, 128, 7));
    image->SetPicture(pic);
    EXPECT_EQ(image->Pixel(0, 0), RGBColor(1, 2, 3));
    EXPECT_EQ(image->Pixel(3, 1), RGBColor(250, 128, 7));
    // Pins the byte order of the colour value, with red lowest: 7, 128 and 250 are 07, 80 and FA,
    // giving 0x0780FA.
    EXPECT_EQ(image->Pixel(3, 1), 0x0780FA);
    // In a 4 x 2 picture (99, 99) is clamped to the last pixel, (3, 1), and (-5, -5) below to (0,
    // 0).
    EXPECT_EQ(image->Pixel(99, 99), RGBColor(250, 128, 7));
    EXPECT_EQ(image->Pixel(-5, -5), RGBColor(1, 2, 3));
}

TEST_F(ToolkitTest, StretchedImageEnlargesByWholePixels) {
    QImage pic(2, 1, QImage::Format_RGB32);
    pic.setPixelColor(0, 0, Qt::red);
    pic.setPixelColor(1, 0, Qt::blue);
    image->SetStretch(true);
    image->SetPicture(pic);
    const QImage shown = ui::Grab(image);
    // Columns 15 and 16 lie on either side of the seam between the two source pixels. Smooth
    // scaling would blend red and blue there, so exact colours show that whole pixels are
    // repeated.
    EXPECT_EQ(shown.pixelColor(15, 31), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(16, 0), QColor(Qt::blue));
}

TEST_F(ToolkitTest, LabelPaintsOpaqueBackgroundAndWrapsAtWords) {
    label->SetColor(clTeal);
    label->SetFont({QStringLiteral("Arial"), 11, TFontStyle::fsBold, clWhite});
    label->SetCaption(QStringLiteral("one two three four five six"));
    label->SetBounds(5, 5, 60, 60);
    const QImage shown = ui::Grab(label);
    // The bottom right corner is clear of the text, so it shows the label's own background,
    // clTeal.
    EXPECT_EQ(shown.pixelColor(59, 59), QColor(0, 128, 128));
    // Text reaches the second line: some white pixels lie below the first line's height.
    const int lineHeight = QFontMetrics(ToQFont(label->Font())).height();
    bool secondLine = false;
    // Scans the rows of the second line until one holds pure white. Blended edge pixels of the
    // letters do not count.
    for (int y = lineHeight; y < 2 * lineHeight && !secondLine; ++y)
        for (int x = 0; x < 60; ++x)
            secondLine = secondLine || shown.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(secondLine);
}

TEST_F(ToolkitTest, AutoSizedLabelShowsItsWholeCaptionOnOneLine) {
    auto* l = new TLabel(form->Client());
    l->SetFont({QStringLiteral("Arial"), 11, TFontStyle::fsRegular, clBlack});
    l->SetCaption(QStringLiteral("VOXA online de setembro 97"));
    const QFont f = ToQFont(l->Font());
    EXPECT_EQ(l->Height(), QFontMetrics(f).height());
    // The width may exceed the text's advance, but a smaller one would cut the caption off or wrap
    // it.
    EXPECT_GE(l->Width(), QFontMetrics(f).horizontalAdvance(l->Caption()));
}

// "System" is the desktop's sans-serif face, as fontconfig chooses it: the same face Qt finds for
// its own default family, and the one a sans-serif style hint leads to.
TEST(SystemFont, IsTheDesktopsSansSerifFace) {
    for (const TFontStyle style : {TFontStyle::fsRegular, TFontStyle::fsBold}) {
        const QFont system = ToQFont({QStringLiteral("System"), 13, style, clBlack});
        QFont hinted = system;
        hinted.setStyleHint(QFont::SansSerif);
        QFont plain(QStringLiteral("Sans Serif"));
        plain.setPixelSize(13);
        plain.setBold(style == TFontStyle::fsBold);

        // QFontInfo reports the font actually matched, whereas QFont itself would just return the
        // family that was asked for.
        const QFontInfo info(system);
        EXPECT_FALSE(info.family().isEmpty());
        EXPECT_EQ(info.family(), QFontInfo(hinted).family());
        EXPECT_EQ(info.family(), QFontInfo(plain).family());
        EXPECT_EQ(info.bold(), style == TFontStyle::fsBold);
        EXPECT_EQ(info.pixelSize(), 13);
    }
}

TEST_F(ToolkitTest, GlyphShowsTheFaceWhereItsBottomLeftColourStands) {
    // The button draws in its parent's palette.
    QPalette pal = panel->palette();
    // A colour unlike the glyph's silver, so that the face showing through can be told from glyph
    // pixels that were drawn.
    pal.setColor(QPalette::Button, QColor(10, 200, 30));
    panel->setPalette(pal);
    button->SetCaption(QString());
    QImage glyph(5, 5, QImage::Format_RGB32);
    glyph.fill(QColor(192, 192, 192));
    glyph.setPixelColor(2, 2, Qt::black);
    button->SetGlyph(glyph);
    const QImage shown = ui::Grab(button);
    int silver = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            silver += shown.pixelColor(x, y) == QColor(192, 192, 192);
    EXPECT_EQ(silver, 0);
    // The 5 x 5 glyph is centred on the 40 x 20 face: its corner at (17, 7), its black dot at (19, 9).
    EXPECT_EQ(shown.pixelColor(17, 7), QColor(10, 200, 30));
    // The centring rounds down: (40 - 5) / 2 gives 17 and (20 - 5) / 2 gives 7, and the dot at (2,
    // 2) in the glyph adds 2 to both.
    EXPECT_EQ(shown.pixelColor(19, 9), QColor(Qt::black));
}

// Controls that Qt is told fill their whole rectangle must do so, in every state, or whatever lay
// there before would show through: drawn over two different backgrounds they look the same. The
// label and the button fill theirs too, so that what their parent paints beneath never shows.
TEST_F(ToolkitTest, OpaqueControlsPaintEveryPixel) {
    edit1->SetText(QStringLiteral("12"));
    // The bottom left pixel is white, so all of this glyph but its black dot is see-through and
    // the button has to fill the face beneath it.
    button->SetGlyph([] {
        QImage glyph(9, 9, QImage::Format_RGB32);
        glyph.fill(Qt::white);
        glyph.setPixel(4, 4, qRgb(0, 0, 0));
        return glyph;
    }());
    // Empty render flags leave out the window background and the children, so a pixel the widget
    // itself does not paint keeps the colour underneath.
    const auto look = [](QWidget* w, QColor under) {
        QImage img(w->size(), QImage::Format_RGB32);
        img.fill(under);
        w->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
        return img;
    };
    // Graphic controls are painted directly through Paint, on an image of their own size, as they
    // are not passed to look() as widgets.
    const auto paint = [](const TGraphicControl* c, QColor under) {
        QImage img(c->BoundsRect().size(), QImage::Format_RGB32);
        img.fill(under);
        QPainter p(&img);
        c->Paint(p);
        return img;
    };
    const auto check = [&](const char* state) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{form->Client(), panel, inner, edit1->Widget(), bar->Widget()}) {
            // A failure here leaves just this lambda, so the checks of the later states still run.
            ASSERT_TRUE(w->testAttribute(Qt::WA_OpaquePaintEvent)) << w->metaObject()->className();
            EXPECT_EQ(look(w, Qt::magenta), look(w, Qt::green))
                << w->metaObject()->className() << " lets the background through, " << state;
        }
        for (const TGraphicControl* c : std::initializer_list<const TGraphicControl*>{label, button})
            EXPECT_EQ(paint(c, Qt::magenta), paint(c, Qt::green))
                << ui::Control(const_cast<TGraphicControl*>(c)).Kind() << " lets the background through, "
                << state;
    };
    // The states build on one another: the click gives the box the focus, and then the bar and the
    // box are disabled while the other controls stay enabled.
    check("plain");
    ui::Click(edit1);
    check("with the focus in the box");
    bar->Widget()->setEnabled(false);
    edit1->Widget()->setEnabled(false);
    check("disabled");
}
