// The window as drawn: a few pixels that move or change colour when a control does.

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
            const QImage shown = ui::Grab(box->Widget());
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
