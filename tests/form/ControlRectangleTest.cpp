// Every control of the window and of the panel painting exactly its own rectangle, its text
// standing in it as its alignment puts it.

#include <QImage>
#include <QPalette>
#include <cstdlib>
#include <string>

#include "FormFixture.h"

namespace {

enum class Across { None, Left, Right, Centre };
enum class Down { Top, Centre };

// What one control shows: its rectangle in the client area, the border its text stands inside, and
// how that text is aligned.
struct Placed {
    const char* name;
    ui::Control control;
    QRect box; // in the client area
    Across across = Across::None;
    Down down = Down::Top;
    int border = 0;         // pixels of frame or bevel around the text's area
    QColor background = {}; // behind the text; invalid when the control carries no text
    QString leading = {};   // blanks the caption begins with
    // Where it differs from the box: the part that later siblings leave uncovered.
    QRect visible = {};
    // Drawn in a face of fixed metrics (Arial's), so that its ink can be placed exactly.
    bool metricFace = true;
};

std::string Str(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The smallest rectangle holding every pixel where the two pictures differ.
QRect Differences(const QImage& a, const QImage& b) {
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

// The smallest rectangle inside `area` holding every pixel that is not the background colour.
QRect InkBox(const QImage& shot, const QRect& area, const QColor& background) {
    QRect r;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) > 24 || std::abs(c.green() - background.green()) > 24 ||
                std::abs(c.blue() - background.blue()) > 24)
                r |= QRect(x, y, 1, 1);
        }
    return r;
}

} // namespace

// Every control of the window and of the panel paints exactly its own rectangle: its first and
// last painted columns and rows are those of the layout. Where it carries a text, the text stands
// in it as its alignment puts it. Labels get a background of their own for the check, so that the
// whole box shows against the window.
TEST_F(FormTest, EveryControlIsDrawnInItsRectangleWithItsTextAligned) {
    OpenPanel();
    PickCell(2, 1); // olive: the boxes show 128, 128 and 0
    const QColor face = form->palette().color(QPalette::Button);
    const QColor white(255, 255, 255);
    // A background of its own for each label, so that overlapping labels can be told apart.
    const auto marked = [](TLabel* l, int n) {
        l->SetColor(RGBColor(255, 16 * n, 255));
        return QColor(255, 16 * n, 255);
    };
    const auto sized = [](TLabel* l, int left, int top) { return QRect(left, top, l->Width(), l->Height()); };
    const auto inPanel = [](int left, int top, int width, int height) {
        return QRect(177 + left, 130 + top, width, height);
    };
    const Placed placed[] = {
        {"Label1", form->Label1, sized(form->Label1, 10, 10), Across::Left, Down::Top, 0,
         marked(form->Label1, 0)},
        {"Label2",
         form->Label2,
         sized(form->Label2, 10, 45),
         Across::Left,
         Down::Top,
         0,
         marked(form->Label2, 1),
         {},
         {},
         false},
        {"Label3", form->Label3, sized(form->Label3, 10, 235), Across::Left, Down::Top, 0,
         marked(form->Label3, 2)},
        {"Label4", form->Label4, sized(form->Label4, 10, 250), Across::Left, Down::Top, 0,
         marked(form->Label4, 3)},
        {"LabTest", form->LabTest, {250, 40, 231, 71}, Across::Left, Down::Top, 0, marked(form->LabTest, 4)},
        {"SpeedButton1", form->SpeedButton1, {10, 90, 86, 16}, Across::Centre, Down::Centre, 2, face},
        {"Mivelo", form->Mivelo, {177, 130, 304, 122}},
        {"BevCor2", form->BevCor2, inPanel(230, 24, 66, 66)},
        {"FecCor", form->FecCor, inPanel(5, 5, 15, 15)},
        {"BarCor", form->BarCor, inPanel(20, 5, 276, 15), Across::Left, Down::Top, 0, QColor(0, 128, 128),
         QStringLiteral(" ")},
        {"OkCor", form->OkCor, inPanel(10, 95, 36, 20), Across::Centre, Down::Centre, 2, face},
        {"BevCor1", form->BevCor1, inPanel(10, 24, 66, 66)},
        {"CorBas", form->CorBas, inPanel(11, 25, 64, 64)},
        // The value captions are 16 high and 15 apart: each one's last row lies under the next.
        {"LabRed",
         form->LabRed,
         inPanel(78, 28, 43, 16),
         Across::Right,
         Down::Top,
         0,
         marked(form->LabRed, 5),
         {},
         inPanel(78, 28, 43, 15)},
        {"LabGreen",
         form->LabGreen,
         inPanel(78, 43, 43, 16),
         Across::Right,
         Down::Top,
         0,
         marked(form->LabGreen, 6),
         {},
         inPanel(78, 43, 43, 15)},
        {"LabBlue", form->LabBlue, inPanel(78, 58, 43, 16), Across::Right, Down::Top, 0,
         marked(form->LabBlue, 7)},
        {"GrayPic", form->GrayPic, inPanel(135, 89, 84, 8)},
        {"GiroCor", form->GiroCor, inPanel(80, 100, 17, 15)},
        {"TruCor", form->TruCor, inPanel(231, 25, 64, 64)},
        {"EdtRed", form->EdtRed, inPanel(125, 28, 26, 14), Across::Left, Down::Centre, 1, white},
        {"EdtGreen", form->EdtGreen, inPanel(125, 43, 26, 14), Across::Left, Down::Centre, 1, white},
        {"EdtBlue", form->EdtBlue, inPanel(125, 58, 26, 14), Across::Left, Down::Centre, 1, white},
        {"GrayBar", form->GrayBar, inPanel(135, 102, 85, 12)},
        {"BarRed", form->BarRed, inPanel(154, 30, 70, 10)},
        {"BarGre", form->BarGre, inPanel(154, 45, 70, 10)},
        {"BarBlu", form->BarBlu, inPanel(154, 60, 70, 10)},
        {"QuePap", form->QuePap, inPanel(80, 78, 26, 19)},
        {"QueInk", form->QueInk, inPanel(100, 92, 26, 23)},
    };
    const QImage shot = form->Client()->grab().toImage();
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        p.control.SetVisible(false);
        const QImage without = form->Client()->grab().toImage();
        p.control.SetVisible(true);
        const QRect visible = p.visible.isNull() ? p.box : p.visible;
        EXPECT_EQ(Differences(shot, without), visible)
            << "painted " << Str(Differences(shot, without)) << ", expected " << Str(visible);
        if (p.across == Across::None)
            continue;
        const QRect area = p.box.adjusted(p.border, p.border, -p.border, -p.border);
        const QRect ink = InkBox(shot, area, p.background);
        ASSERT_FALSE(ink.isEmpty()) << "no text";
        const QFontMetrics fm(p.control.Font());
        const int leftGap = ink.left() - p.box.left();
        const int rightGap = p.box.right() - ink.right();
        const int topGap = ink.top() - p.box.top();
        if (!p.metricFace) {
            // Only the alignment: the face, and where its glyphs stand, are the desktop's.
            EXPECT_LE(leftGap, 2) << "ink " << Str(ink);
            EXPECT_LE(topGap, p.box.height() / 2) << "ink " << Str(ink);
            continue;
        }
        switch (p.across) {
        case Across::Left: {
            // The box's own margins: the edit box's border, text margin and Qt's two pixels.
            const int margin = p.border > 0 ? 4 : 0;
            EXPECT_GE(leftGap, margin + fm.horizontalAdvance(p.leading) - 1) << "ink " << Str(ink);
            EXPECT_LE(leftGap, margin + fm.horizontalAdvance(p.leading) + 2) << "ink " << Str(ink);
            EXPECT_GT(rightGap, leftGap) << "ink " << Str(ink);
            break;
        }
        case Across::Right:
            EXPECT_GE(rightGap, 0) << "ink " << Str(ink);
            EXPECT_LE(rightGap, 2) << "ink " << Str(ink);
            EXPECT_GT(leftGap, rightGap) << "ink " << Str(ink);
            break;
        case Across::Centre:
            EXPECT_LE(std::abs(leftGap - rightGap), 2) << "ink " << Str(ink);
            break;
        case Across::None:
            break;
        }
        // Capitals and digits rise from the baseline to the cap height.
        const int aboveCaps = fm.ascent() - fm.capHeight();
        const int lineTop = p.down == Down::Top ? 0 : (p.box.height() - fm.height()) / 2;
        EXPECT_GE(topGap, lineTop + aboveCaps - 1) << "ink " << Str(ink);
        EXPECT_LE(topGap, lineTop + aboveCaps + 1) << "ink " << Str(ink);
    }
}
