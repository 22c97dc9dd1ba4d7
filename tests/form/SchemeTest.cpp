// The window under the user's colour scheme, as a desktop theme hands it to the program (the
// application's palette): the faces follow a scheme that black captions can be read on, and take
// Qt's own light palette on a darker one; a change while the window is open is followed both ways.

#include <QApplication>
#include <map>

#include "Contrast.h"
#include "FormFixture.h"

namespace {

double Contrast(QColor a, QColor b) {
    return ContrastRatio(RGBColor(a.red(), a.green(), a.blue()), RGBColor(b.red(), b.green(), b.blue()));
}

// A scheme as desktop themes give it: faces, text backgrounds and text all of one kind.
QPalette Scheme(QColor face, QColor base, QColor text) {
    QPalette scheme(face, face);
    scheme.setColor(QPalette::Base, base);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        scheme.setColor(role, text);
    return scheme;
}

struct SchemeCase {
    const char* name;
    QColor face, base, text;
    bool followed; // the window shows the scheme's face
};

const SchemeCase kSchemes[] = {
    {"qt6ct's darker", QColor(0x42, 0x42, 0x45), QColor(0x3d, 0x3d, 0x3d), QColor(Qt::white), false},
    {"GTK's Adwaita:dark", QColor(0x32, 0x32, 0x32), QColor(0x24, 0x24, 0x24), QColor(0xf0, 0xf0, 0xf0),
     false},
    {"high contrast, white on black", QColor(Qt::black), QColor(Qt::black), QColor(Qt::white), false},
    {"black 4.49 : 1", QColor(0x74, 0x74, 0x74), QColor(Qt::white), QColor(Qt::black), false},
    {"black 4.53 : 1", QColor(0x75, 0x75, 0x75), QColor(Qt::white), QColor(Qt::black), true},
    {"qt6ct's sand", QColor(0xff, 0xff, 0xdc), QColor(0xff, 0xff, 0xdc), QColor(Qt::black), true},
    {"qt6ct's airy", QColor(0xdc, 0xdc, 0xdc), QColor(0xc8, 0xc8, 0xc8), QColor(Qt::black), true},
};

// The most common colour of an area, and the contrast of the pixel that stands out most from it.
struct Legibility {
    QColor background;
    double contrast = 1;
};

Legibility Read(const QImage& shot, QRect area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y)];
    Legibility l;
    int most = 0;
    for (const auto& [pixel, n] : counts)
        if (n > most) {
            most = n;
            l.background = QColor(pixel);
        }
    for (const auto& [pixel, n] : counts)
        l.contrast = std::max(l.contrast, Contrast(l.background, QColor(pixel)));
    return l;
}

class SchemeTest : public FormTest {
protected:
    void SetUp() override {
        own_ = QGuiApplication::palette();
        FormTest::SetUp();
    }
    void TearDown() override {
        form.reset();
        QApplication::setPalette(own_);
    }

    // The window's faces, the captions drawn in black and the boxes, with the panel open.
    void ExpectWindowFor(const SchemeCase& c) {
        const QColor face = c.followed ? c.face : own_.color(QPalette::Button);
        EXPECT_EQ(form->ShowsLightFace(), !c.followed);
        if (!c.followed) {
            // Qt's own palette in every role, so that bevels, bars and boxes go with the face.
            for (int g = 0; g < QPalette::NColorGroups; ++g)
                for (int r = 0; r < QPalette::NColorRoles; ++r) {
                    if (r == QPalette::NoRole)
                        continue;
                    const auto group = QPalette::ColorGroup(g);
                    const auto role = QPalette::ColorRole(r);
                    EXPECT_EQ(form->palette().color(group, role).rgba(), own_.color(group, role).rgba())
                        << "group " << g << ", role " << r;
                }
        }
        // Every widget of the window, its own scroll bars and the panel's among them, draws in the
        // window's colours; the boxes keep their text and its background.
        for (QWidget* w : form->findChildren<QWidget*>())
            for (const QPalette::ColorRole role :
                 {QPalette::Button, QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Shadow,
                  QPalette::ButtonText, QPalette::Window, QPalette::WindowText, QPalette::Highlight})
                EXPECT_EQ(w->palette().color(role).rgba(), form->palette().color(role).rgba())
                    << w->metaObject()->className() << ", role " << role;
        const QImage shot = form->Client()->grab().toImage();
        const QPoint panel = form->Mivelo->pos();
        const struct {
            const char* what;
            QPoint at;
        } faces[] = {
            {"window", {300, 150}},
            {"test text's background", {250 + 230, 40}},
            {"panel, right of the title bar", panel + QPoint(297, 12)},
            {"panel, below the value bars", panel + QPoint(180, 80)},
            {"button Liga Seletor", {10 + 2, 90 + 2}},
            {"button OK!", panel + QPoint(10 + 2, 95 + 2)},
        };
        for (const auto& f : faces)
            EXPECT_EQ(shot.pixelColor(f.at).name(), face.name()) << f.what;
        const struct {
            const char* what;
            QRect area;
        } captions[] = {
            {"test text", {250, 40, 231, 71}},
            {"Liga Seletor", {12, 92, 82, 12}},
            {"first credit line", {10, 235, 150, 14}},
            {"second credit line", {10, 250, 130, 14}},
            {"OK!", QRect(12, 97, 32, 16).translated(panel)},
            {"red box", QRect(126, 29, 24, 12).translated(panel)},
            {"green box", QRect(126, 44, 24, 12).translated(panel)},
            {"blue box", QRect(126, 59, 24, 12).translated(panel)},
        };
        for (const auto& caption : captions) {
            const Legibility l = Read(shot, caption.area);
            EXPECT_GE(l.contrast, 4.5) << caption.what << " on " << l.background.name().toStdString();
        }
    }

    QPalette own_;
};

TEST_F(SchemeTest, TheFaceFollowsOnlyASchemeThatBlackCanBeReadOn) {
    for (const SchemeCase& c : kSchemes) {
        SCOPED_TRACE(c.name);
        QApplication::setPalette(Scheme(c.face, c.base, c.text));
        form = std::make_unique<TForm1>();
        ASSERT_TRUE(ui::ShowAndActivate(form.get()));
        OpenPanel();
        ExpectWindowFor(c);
    }
}

// A scheme may give the window another face while another window is active (qt6ct's own do): the
// window takes the scheme only where black can be read on both.
TEST_F(SchemeTest, TheFaceOfAnInactiveWindowCountsToo) {
    const struct {
        const char* name;
        QColor active, inactive;
        bool followed;
    } cases[] = {
        {"both light", QColor(0xdc, 0xdc, 0xdc), QColor(0xb4, 0xb4, 0xb4), true},
        {"dark while inactive", QColor(0xdc, 0xdc, 0xdc), QColor(0x42, 0x42, 0x45), false},
        {"dark while active", QColor(0x42, 0x42, 0x45), QColor(0xdc, 0xdc, 0xdc), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPalette scheme = Scheme(c.active, QColor(Qt::white), QColor(Qt::black));
        scheme.setColor(QPalette::Inactive, QPalette::Button, c.inactive);
        QApplication::setPalette(scheme);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->ShowsLightFace(), !c.followed);
        const QColor own = own_.color(QPalette::Button);
        EXPECT_EQ(form->palette().color(QPalette::Inactive, QPalette::Button), c.followed ? c.inactive : own);
        EXPECT_EQ(form->palette().color(QPalette::Active, QPalette::Button), c.followed ? c.active : own);
    }
}

// The desktop's scheme changes while the window is open, from each scheme to each other one.
TEST_F(SchemeTest, TheWindowFollowsASchemeChangeBothWays) {
    OpenPanel();
    for (const SchemeCase& from : kSchemes)
        for (const SchemeCase& to : kSchemes) {
            if (&from == &to)
                continue;
            SCOPED_TRACE(std::string(from.name) + " to " + to.name);
            QApplication::setPalette(Scheme(from.face, from.base, from.text));
            QApplication::setPalette(Scheme(to.face, to.base, to.text));
            QCoreApplication::processEvents();
            ExpectWindowFor(to);
        }
}

// A theme may hand every widget the new scheme's palette as one of its own, the window too, as
// qt6ct does when its settings change: the window still shows the face the test chose.
TEST_F(SchemeTest, PalettesAThemeGivesEveryWidgetGiveWayToTheWindows) {
    OpenPanel();
    for (const SchemeCase& c : kSchemes) {
        SCOPED_TRACE(c.name);
        const QPalette scheme = Scheme(c.face, c.base, c.text);
        QApplication::setPalette(scheme);
        QList<QWidget*> all = form->findChildren<QWidget*>();
        all.prepend(form.get());
        for (QWidget* w : all)
            w->setPalette(scheme);
        QEvent change(QEvent::ThemeChange);
        for (QWidget* w : all)
            QCoreApplication::sendEvent(w, &change);
        QCoreApplication::processEvents();
        ExpectWindowFor(c);
    }
}

// Before the first apply the test text stands on the window's face: what a screen reader hears of
// its paper is the face the window shows, after a change of scheme too.
TEST_F(SchemeTest, TheTestTextsDescriptionTellsTheFaceItStandsOn) {
    const auto paper = [&] {
        const QString d = form->LabTest->AccessibleDescription();
        return d.mid(d.indexOf(QStringLiteral("papel"))).toStdString();
    };
    EXPECT_EQ(paper(), "papel vermelho 239, verde 239, azul 239; contraste 18,26:1");
    const struct {
        const char* name;
        QColor face;
        std::string paper;
    } steps[] = {
        {"qt6ct's sand", QColor(0xff, 0xff, 0xdc),
         "papel vermelho 255, verde 255, azul 220; contraste 20,58:1"},
        {"qt6ct's darker", QColor(0x42, 0x42, 0x45),
         "papel vermelho 239, verde 239, azul 239; contraste 18,26:1"},
        {"qt6ct's airy", QColor(0xdc, 0xdc, 0xdc),
         "papel vermelho 220, verde 220, azul 220; contraste 15,31:1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        QApplication::setPalette(Scheme(step.face, QColor(Qt::white), QColor(Qt::black)));
        QCoreApplication::processEvents();
        EXPECT_EQ(paper(), step.paper);
    }
}

} // namespace
