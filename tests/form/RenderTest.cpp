// The window as drawn: a few pixels that move or change colour when a control does.

#include "FormFixture.h"

namespace {

QColor Rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

// A point of the panel, in the window's client area.
QPoint InClient(TForm1& f, QWidget* w, QPoint local) {
    return w->mapTo(f.Client(), local);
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
    const QImage before = form->LabTest->grab().toImage();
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

// The widget's own font with the given shaping and kerning.
QFont Shaped(QFont f, bool kerning) {
    f.setStyleStrategy(QFont::PreferDefault);
    f.setKerning(kerning);
    return f;
}

// Each widget of the tree as it is now and with the text shaper turned on, kerning as given.
struct TwoRenderings {
    QImage plain, shaped;
};

TwoRenderings RenderBothWays(QWidget* top, QWidget* shown, bool kerning) {
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    std::vector<QFont> fonts;
    for (QWidget* w : all)
        fonts.push_back(w->font());
    TwoRenderings r;
    r.plain = shown->grab().toImage();
    for (QWidget* w : all)
        w->setFont(Shaped(w->font(), kerning));
    r.shaped = shown->grab().toImage();
    for (std::size_t i = 0; i < fonts.size(); ++i)
        all[static_cast<int>(i)]->setFont(fonts[i]);
    return r;
}

} // namespace

// Texts are laid out without the text shaper, which costs time on every change of a box; what
// the window shows must be exactly what the shaper would have placed.
TEST_F(FormTest, TextsLookTheSameWithoutTheTextShaper) {
    OpenPanel();
    ASSERT_EQ(form->EdtRed->font().styleStrategy() & QFont::PreferNoShaping, QFont::PreferNoShaping);
    {
        SCOPED_TRACE("the whole window, panel open");
        const TwoRenderings r = RenderBothWays(form.get(), form->Client(), false);
        EXPECT_TRUE(r.plain == r.shaped);
    }
    // What a box may show: the program's numbers and anything typed or pasted into it.
    const char16_t* const texts[] = {u"0",    u"128",        u"255",       u"$FF",     u"0x1F",
                                     u"-17",  u"abc",        u"fi fl ffi", u"ção é à", u"e\u0301 a\u0300",
                                     u"WAVE", u"1234567890", u"  7",       u"Täst ÿ"};
    for (const char16_t* t : texts) {
        const QString text = QString::fromUtf16(t);
        SCOPED_TRACE(text.toStdString());
        form->EdtRed->SetText(text);
        form->EdtRed->setCursorPosition(0);
        const TwoRenderings r = RenderBothWays(form->EdtRed, form->EdtRed, false);
        EXPECT_TRUE(r.plain == r.shaped);
    }
    // The comparison sees glyph placement: with kerning, the shaper moves these letters.
    form->EdtRed->SetText(QStringLiteral("AVAT"));
    form->EdtRed->setCursorPosition(0);
    const TwoRenderings kerned = RenderBothWays(form->EdtRed, form->EdtRed, true);
    EXPECT_FALSE(kerned.plain == kerned.shaped);
}
