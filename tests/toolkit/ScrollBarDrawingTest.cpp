// The scroll bar's drawing: a partial repaint against a full one, the thumb after a resize, the
// application style's bar, and the arrows on its buttons.

#include <QImage>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PaintRecorder.h"
#include "ScrollBarFixture.h"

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
        const QRect thumb = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSlider);
        const QRect sub = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSubLine);
        const QRect add = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarAddLine);
        return std::vector<std::pair<const char*, QRegion>>{
            {"thumb", thumb},
            {"thumb and a pixel on each side", thumb.adjusted(-1, 0, 1, 0)},
            {"right arrow", add},
            {"left arrow's last column", QRect(sub.right(), 0, 1, bar->Widget()->height())},
            {"trough right of the thumb", QRect(thumb.right() + 3, 2, 5, 5)},
            {"both arrows", QRegion(sub) + add},
            {"a row across", QRect(0, bar->Widget()->height() / 2, bar->Widget()->width(), 1)},
        };
    };
    const auto check = [&](const char* state) {
        const QImage full = Render(bar->Widget(), QRegion(bar->Widget()->rect()));
        for (const auto& [name, region] : regions()) {
            const std::string where = FirstDifference(full, Render(bar->Widget(), region), region);
            EXPECT_TRUE(where.empty()) << state << ", " << name << ": differs at " << where;
        }
    };
    check("plain");
    ui::Click(bar, ui::TroughPoint(bar->Widget(), true));
    ASSERT_TRUE(bar->Widget()->hasFocus());
    check("focused");

    const QPoint arrow = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarAddLine).center();
    QTest::mousePress(bar->Widget(), Qt::LeftButton, {}, arrow);
    check("arrow held down");
    QTest::mouseRelease(bar->Widget(), Qt::LeftButton, {}, arrow);

    QTest::mousePress(bar->Widget(), Qt::LeftButton, {}, ui::TroughPoint(bar->Widget(), false));
    check("trough held down");
    QTest::mouseRelease(bar->Widget(), Qt::LeftButton, {}, ui::TroughPoint(bar->Widget(), false));

    const QPoint grip = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar->Widget(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar->Widget(), grip + QPoint(20, 0));
    check("thumb dragged");
    QTest::mouseRelease(bar->Widget(), Qt::LeftButton, {}, grip + QPoint(20, 0));

    bar->SetPosition(255);
    check("at the end");
    bar->Widget()->setEnabled(false);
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
        {"right to left", [this] { bar->Widget()->setLayoutDirection(Qt::RightToLeft); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetBounds(80, 100, 120, 14);
        bar->Widget()->setLayoutDirection(Qt::LeftToRight);
        bar->SetPosition(200);
        ui::Settle();
        c.change();
        ui::Settle();
        const QRect drawn = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSlider);
        QRegion painted;
        {
            PaintRecorder recorder(bar->Widget());
            bar->SetPosition(128);
            ui::Settle();
            painted = recorder.painted;
        }
        EXPECT_TRUE(QRegion(drawn).subtracted(painted).isEmpty()) << "the thumb drawn before stays";
        EXPECT_TRUE(QRegion(ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSlider))
                        .subtracted(painted)
                        .isEmpty());
    }
}

// The bar looks exactly like the platform's own bar in the application's style, but for the
// arrows on its arrow buttons: the buttons' bevels, the trough and the thumb are the same pixels.
TEST_F(ScrollBarTest, LooksLikeAPlainBarOfTheApplicationsStyleButForItsArrows) {
    QScrollBar plain(Qt::Horizontal, panel);
    plain.setGeometry(bar->Widget()->geometry().translated(0, 20));
    plain.setRange(0, 255);
    plain.setPageStep(16);
    plain.show();
    // Inside their bevels the arrow buttons show the arrows; the faces there are checked with the
    // arrows themselves.
    const QRegion arrows =
        QRegion(ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSubLine).adjusted(2, 2, -2, -2)) +
        ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarAddLine).adjusted(2, 2, -2, -2);
    for (const int position : {0, 100, 255}) {
        bar->SetPosition(position);
        plain.setValue(position);
        const QImage mine = Render(bar->Widget(), bar->Widget()->rect());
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
        b.Widget()->show();
        b.Widget()->raise();
        const bool horizontal = size.kind == TScrollBarKind::sbHorizontal;
        const QRect sub = ui::ScrollBarPart(b.Widget(), QStyle::SC_ScrollBarSubLine);
        const QRect add = ui::ScrollBarPart(b.Widget(), QStyle::SC_ScrollBarAddLine);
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
            {"focused", [&] { b.Widget()->setFocus(); }, [&] { edit1->Widget()->setFocus(); }},
            {"start arrow held down",
             [&] { QTest::mousePress(b.Widget(), Qt::LeftButton, {}, sub.center()); },
             [&] { QTest::mouseRelease(b.Widget(), Qt::LeftButton, {}, sub.center()); }},
            {"end arrow held down", [&] { QTest::mousePress(b.Widget(), Qt::LeftButton, {}, add.center()); },
             [&] { QTest::mouseRelease(b.Widget(), Qt::LeftButton, {}, add.center()); }},
            {"trough held down", [&] { QTest::mousePress(b.Widget(), Qt::LeftButton, {}, trough); },
             [&] { QTest::mouseRelease(b.Widget(), Qt::LeftButton, {}, trough); }},
            {"disabled", [&] { b.Widget()->setEnabled(false); }, [&] { b.Widget()->setEnabled(true); }},
        };
        std::set<std::pair<int, int>> first[2];
        for (const auto& state : states) {
            SCOPED_TRACE(state.name);
            state.enter();
            const bool enabled = b.Widget()->isEnabled();
            const QColor glyph = b.Widget()->palette().color(enabled ? QPalette::Normal : QPalette::Disabled,
                                                             QPalette::ButtonText);
            const QImage img = Render(b.Widget(), b.Widget()->rect());
            const QRect buttons[2] = {sub, add};
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(i == 0 ? "start arrow" : "end arrow");
                const auto pixels = GlyphPixels(img, buttons[i], glyph);
                EXPECT_EQ(TriangleFault(pixels, buttons[i].size(), horizontal, i == 0 ? -1 : 1), "");
                if (first[i].empty())
                    first[i] = pixels;
                EXPECT_TRUE(pixels == first[i]) << "the glyph differs from the one drawn at the start";
                // Nothing of the other state's colour stands on the face.
                const QColor other = b.Widget()->palette().color(
                    enabled ? QPalette::Disabled : QPalette::Normal, QPalette::ButtonText);
                EXPECT_TRUE(GlyphPixels(img, buttons[i], other).empty());
            }
            state.leave();
        }
        // The dimmed colour is not the face's, nor the enabled glyph's.
        const QColor dimmed = b.Widget()->palette().color(QPalette::Disabled, QPalette::ButtonText);
        EXPECT_NE(dimmed, b.Widget()->palette().color(QPalette::Normal, QPalette::ButtonText));
        EXPECT_NE(dimmed, b.Widget()->palette().color(QPalette::Disabled, QPalette::Button));
    }
}
