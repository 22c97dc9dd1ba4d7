// The window as drawn: a few pixels that move or change colour when a control does.

#include <QKeyEvent>
#include <algorithm>
#include <map>

#include "Contrast.h"
#include "FormFixture.h"

namespace {

QColor Rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

// A point of the panel, in the window's client area.
QPoint InClient(TForm1& f, QWidget* w, QPoint local) {
    return w->mapTo(f.Client(), local);
}

// How far two colours stand apart, 1 to 21, as the accessibility guidelines for text measure it.
double Contrast(QColor a, QColor b) {
    return ContrastRatio(RGBColor(a.red(), a.green(), a.blue()), RGBColor(b.red(), b.green(), b.blue()));
}

} // namespace

TEST_F(FormTest, PanelDrawsItsControlsInPlace) {
    OpenPanel();
    PickCell(3, 2); // aqua ink on white paper
    const QImage shot = form->Client()->grab().toImage();
    const QColor face = form->palette().color(QPalette::Button);
    struct Probe {
        QPoint at; // in the client area
        QColor expected;
        const char* what;
    };
    const Probe probes[] = {
        {{177 + 20, 130 + 5}, Rgb(0, 128, 128), "title bar's top-left pixel"},
        {{177 + 295, 130 + 19}, Rgb(0, 128, 128), "title bar's bottom-right pixel"},
        {{177 + 19, 130 + 12},
         form->palette().color(QPalette::Shadow),
         "close mark's right edge, not title bar"},
        {{177 + 296, 130 + 12}, face, "panel face right of the title bar"},
        {{177 + 101, 130 + 93}, Rgb(0, 255, 255), "ink swatch just inside its bevel"},
        {{177 + 124, 130 + 113}, Rgb(0, 255, 255), "ink swatch's far inner corner"},
        {{177 + 81, 130 + 79}, Rgb(255, 255, 255), "paper swatch just inside its bevel"},
        {{177 + 98, 130 + 90}, Rgb(255, 255, 255), "paper swatch beside the ink swatch"},
        {{177 + 11, 130 + 25}, Rgb(0, 0, 0), "palette's top-left cell"},
        {{177 + 11 + 63, 130 + 25 + 63}, Rgb(255, 255, 255), "palette's bottom-right cell"},
        {{177 + 231 + 63, 130 + 25 + 32}, Rgb(248, 0, 0), "spectrum's right edge at row 32"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(shot.pixelColor(p.at).name(), p.expected.name());
    }
    EXPECT_EQ(InClient(*form, form->QueInk, QPoint(0, 0)), QPoint(177 + 100, 130 + 92));
}

TEST_F(FormTest, TestTextTakesInkAndPaperWhenApplied) {
    const QImage before = ui::Grab(form->LabTest);
    EXPECT_EQ(before.pixelColor(230, 70), form->palette().color(QPalette::Button));
    OpenPanel();
    PickCell(0, 3); // red
    ui::Click(form->GiroCor);
    PickCell(1, 2); // blue ink on red paper
    ui::Click(form->OkCor);
    const QImage after = form->Client()->grab().toImage();
    // The corner of the test text's box, outside any letter, shows the paper.
    EXPECT_EQ(after.pixelColor(250 + 230, 40 + 70), Rgb(255, 0, 0));
    EXPECT_EQ(after.pixelColor(250, 40), Rgb(255, 0, 0));
    EXPECT_EQ(after.pixelColor(249, 40), form->palette().color(QPalette::Button));
    int ink = 0;
    for (int y = 40; y < 40 + 71; ++y)
        for (int x = 250; x < 250 + 231; ++x)
            ink += after.pixelColor(x, y) == Rgb(0, 0, 255);
    EXPECT_GT(ink, 300) << "letters drawn in the ink";
    // Two lines of text: ink in the upper and in the lower half of the box.
    auto inkInRows = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 250; x < 250 + 231; ++x)
                if (after.pixelColor(x, y) == Rgb(0, 0, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkInRows(40, 40 + 30));
    EXPECT_TRUE(inkInRows(40 + 36, 40 + 71));
}

// A right-to-left language changes nothing in the window: its controls stand where they were and
// its texts read left to right. Qt turns the application's direction when it loads the translation
// of such a language, as here.
TEST_F(FormTest, ARightToLeftLanguageLeavesTheWindowAsLaidOut) {
    OpenPanel();
    const QImage leftToRight = form->Client()->grab().toImage();
    const Qt::LayoutDirection was = QGuiApplication::layoutDirection();
    struct Restore {
        Qt::LayoutDirection direction;
        ~Restore() { QGuiApplication::setLayoutDirection(direction); }
    } restore{was};
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    form = std::make_unique<TForm1>();
    ASSERT_TRUE(ui::ShowAndActivate(form.get()));
    OpenPanel();
    EXPECT_TRUE(form->Client()->grab().toImage() == leftToRight);
}

// The user's colour scheme reaches the window as the application's palette (Qt's desktop themes
// set it; a dark desktop scheme gives dark faces and text backgrounds). The boxes draw their
// values in black, whatever the scheme: behind them must be a background those values can be read
// on, as the guidelines for text ask (a contrast of at least 4.5).
TEST_F(FormTest, TheBoxesValuesCanBeReadInEveryColourScheme) {
    const QPalette was = QGuiApplication::palette();
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{was};
    struct Scheme {
        const char* name;
        QColor face, window, base, text;
    };
    const Scheme schemes[] = {
        {"light", Rgb(239, 239, 239), Rgb(239, 239, 239), Rgb(255, 255, 255), Rgb(0, 0, 0)},
        {"dark", Rgb(49, 54, 59), Rgb(42, 46, 50), Rgb(27, 30, 32), Rgb(252, 252, 252)},
        {"high contrast, white on black", Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(255, 255, 255)},
    };
    for (const Scheme& s : schemes) {
        SCOPED_TRACE(s.name);
        QPalette scheme(s.face, s.window);
        scheme.setColor(QPalette::Base, s.base);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            scheme.setColor(role, s.text);
        QApplication::setPalette(scheme);
        form = std::make_unique<TForm1>();
        ASSERT_TRUE(ui::ShowAndActivate(form.get()));
        OpenPanel();
        const std::pair<const char*, TEdit*> boxes[] = {
            {"EdtRed", form->EdtRed}, {"EdtGreen", form->EdtGreen}, {"EdtBlue", form->EdtBlue}};
        for (const auto& [name, box] : boxes) {
            SCOPED_TRACE(name);
            ASSERT_EQ(box->Text(), QStringLiteral("0"));
            // Inside the one-pixel border: the most common colour is the background, and the
            // pixel that stands out most from it is the text's.
            const QImage shown = ui::Grab(box);
            const QRect inside = shown.rect().adjusted(1, 1, -1, -1);
            std::map<QRgb, int> counts;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    ++counts[shown.pixel(x, y)];
            const QColor background(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                        return a.second < b.second;
                                    })->first);
            double best = 1;
            for (const auto& [pixel, n] : counts)
                best = std::max(best, Contrast(background, QColor(pixel)));
            EXPECT_GE(best, 4.5) << "the value on a background of " << background.name().toStdString();
        }
    }
}

TEST_F(FormTest, MainWindowLabelsStandWhereLaidOut) {
    const QImage shot = form->Client()->grab().toImage();
    // Text is antialiased: its stems come close to the font colour.
    auto anyOf = [&](QRect r, QColor c) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor p = shot.pixelColor(x, y);
                if (std::abs(p.red() - c.red()) < 60 && std::abs(p.green() - c.green()) < 60 &&
                    std::abs(p.blue() - c.blue()) < 60)
                    return true;
            }
        return false;
    };
    const QColor face = form->palette().color(QPalette::Button);
    EXPECT_TRUE(anyOf(QRect(10, 10, form->Label1->Width(), form->Label1->Height()), Rgb(0, 255, 255)));
    EXPECT_FALSE(anyOf(QRect(0, 0, 10, 60), Rgb(0, 255, 255)));
    EXPECT_TRUE(anyOf(QRect(10, 45, form->Label2->Width(), form->Label2->Height()), Rgb(255, 255, 0)));
    EXPECT_TRUE(anyOf(QRect(10, 235, form->Label3->Width(), form->Label3->Height()), Rgb(0, 0, 0)));
    EXPECT_TRUE(anyOf(QRect(10, 250, form->Label4->Width(), form->Label4->Height()), Rgb(0, 0, 0)));
    EXPECT_EQ(shot.pixelColor(177 + 20, 130 + 5), face) << "panel hidden at start";
}

namespace {

// The widget's own font with the given style strategy and kerning.
QFont WithStrategy(QFont f, QFont::StyleStrategy strategy, bool kerning) {
    f.setStyleStrategy(strategy);
    f.setKerning(kerning);
    return f;
}

// The widget tree drawn as it is and again with every font changed as given.
struct TwoRenderings {
    QImage asIs, changed;
};

TwoRenderings RenderBothWays(QWidget* top, QWidget* shown, QFont::StyleStrategy strategy, bool kerning) {
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    std::vector<QFont> fonts;
    for (QWidget* w : all)
        fonts.push_back(w->font());
    TwoRenderings r;
    r.asIs = shown->grab().toImage();
    for (QWidget* w : all)
        w->setFont(WithStrategy(w->font(), strategy, kerning));
    r.changed = shown->grab().toImage();
    for (std::size_t i = 0; i < fonts.size(); ++i)
        all[static_cast<int>(i)]->setFont(fonts[i]);
    return r;
}

QImage BoxShowing(TEdit* box, const QString& text) {
    box->SetText(text);
    box->setCursorPosition(0);
    return box->grab().toImage();
}

QImage LabelShowing(TLabel* label, const QString& caption) {
    label->SetCaption(caption);
    return ui::Grab(label);
}

// Letters with accents, written as one character each and as a letter followed by combining
// marks.
struct Spelling {
    const char16_t* composed;
    const char16_t* decomposed;
};
constexpr Spelling kSpellings[] = {
    {u"\u00e9 \u00e0", u"e\u0301 a\u0300"},
    {u"\u00e7\u00e3o", u"c\u0327a\u0303o"},
    {u"\u00c5\u00f1\u00fc", u"A\u030an\u0303u\u0308"},
    {u"12\u00ea", u"12e\u0302"},
};

// Whether no font of the machine has a glyph for any combining mark of the text. Then only the
// shaper's composition of letter and mark into the accented letter draws the accents at all, and
// both spellings must look alike (with the standard fonts, whose faces have no combining marks).
// Where some face has the marks, the shaper may take them from it and place them itself.
bool MarksOnlyComposed(const ui::Control& w, const QString& text) {
    const QFontMetrics fm(w.Font());
    for (const QChar ch : text)
        if (ch.category() == QChar::Mark_NonSpacing && fm.inFontUcs4(ch.unicode()))
            return false;
    return true;
}

} // namespace

// Every text of the window lands where Qt's text shaper places it: the program's own texts and
// whatever is typed or pasted into a box, in any script, with whatever fonts the machine has.
TEST_F(FormTest, TextsLandWhereTheShaperPlacesThem) {
    OpenPanel();
    {
        SCOPED_TRACE("the whole window, panel open, against the shaper asked for explicitly");
        const TwoRenderings r = RenderBothWays(form.get(), form->Client(), QFont::PreferDefault, false);
        EXPECT_TRUE(r.asIs == r.changed);
    }
    // What a box may show: the program's numbers and anything pasted into it, other scripts
    // (drawn from a fallback face, or as missing glyphs when the machine has none), emoji and a
    // surrogate without its partner.
    const QString texts[] = {
        QStringLiteral("128"),
        QStringLiteral("$FF"),
        QStringLiteral("fi fl ffi"),
        QString::fromUtf16(u"\u00e7\u00e3o \u00e9 \u00e0"),
        QString::fromUtf16(u"e\u0301 a\u0300"),
        QString::fromUtf16(u"\u0633\u0644\u0627\u0645 12"),                // Arabic, joined letters
        QString::fromUtf16(u"\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd"), // Hebrew with points
        QString::fromUtf16(u"\u0928\u092e\u0938\u094d\u0924\u0947"),       // Devanagari, a conjunct
        QString::fromUtf16(u"\u0e01\u0e33\u0e19\u0e49\u0e33"),             // Thai with marks above
        QString::fromUtf16(u"\u0416\u0436 \u03a9\u03c9"),
        QString::fromUtf16(u"7\U0001F600\U0001F44D\U0001F3FD"),
        QStringLiteral("1") + QChar(0xD83D) + QStringLiteral("2") + QChar(0xDE00) + QChar(0xDE00),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        form->EdtRed->SetText(text);
        form->EdtRed->setCursorPosition(0);
        const TwoRenderings r = RenderBothWays(form->EdtRed, form->EdtRed, QFont::PreferDefault, false);
        EXPECT_TRUE(r.asIs == r.changed);
        EXPECT_EQ(form->EdtRed->Text(), text);
    }
    // The same letters, however they are spelt, in a box and in labels of the window's two faces.
    for (const Spelling& sp : kSpellings) {
        const QString composed = QString::fromUtf16(sp.composed);
        const QString decomposed = QString::fromUtf16(sp.decomposed);
        SCOPED_TRACE(composed.toStdString());
        if (MarksOnlyComposed(form->EdtRed, decomposed)) {
            EXPECT_TRUE(BoxShowing(form->EdtRed, composed) == BoxShowing(form->EdtRed, decomposed));
        }
        if (MarksOnlyComposed(form->Label2, decomposed)) {
            EXPECT_TRUE(LabelShowing(form->Label2, composed) == LabelShowing(form->Label2, decomposed))
                << "system font";
        }
        if (MarksOnlyComposed(form->LabTest, decomposed)) {
            EXPECT_TRUE(LabelShowing(form->LabTest, composed) == LabelShowing(form->LabTest, decomposed))
                << "Arial";
        }
    }
    // Typed in, a letter and then its accent, the box holds both and draws them as the shaper does.
    form->EdtRed->SetText(QString());
    ui::Click(form->EdtRed);
    for (const QChar ch : QString::fromUtf16(u"e\u0301")) {
        // As a keyboard or an input method delivers it: a key event carrying the character.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(form->EdtRed, &press);
        QCoreApplication::sendEvent(form->EdtRed, &release);
    }
    ASSERT_EQ(form->EdtRed->Text(), QString::fromUtf16(u"e\u0301"));
    form->EdtRed->setCursorPosition(0);
    const QImage typed = form->EdtRed->grab().toImage();
    EXPECT_TRUE(typed == RenderBothWays(form->EdtRed, form->EdtRed, QFont::PreferDefault, false).changed);
    if (MarksOnlyComposed(form->EdtRed, form->EdtRed->Text())) {
        EXPECT_TRUE(typed == BoxShowing(form->EdtRed, QString::fromUtf16(u"\u00e9")));
    }

    // The comparisons see glyph placement: without the shaper the accents that only its composition
    // draws are missing, and with kerning the shaper moves these letters.
    const QString decomposed = QString::fromUtf16(kSpellings[0].decomposed);
    if (MarksOnlyComposed(form->EdtRed, decomposed)) {
        BoxShowing(form->EdtRed, decomposed);
        const TwoRenderings r = RenderBothWays(form->EdtRed, form->EdtRed, QFont::PreferNoShaping, false);
        EXPECT_FALSE(r.asIs == r.changed);
    }
    form->EdtRed->SetText(QStringLiteral("AVAT"));
    form->EdtRed->setCursorPosition(0);
    const TwoRenderings kerned = RenderBothWays(form->EdtRed, form->EdtRed, QFont::PreferDefault, true);
    EXPECT_FALSE(kerned.asIs == kerned.changed);
}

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
