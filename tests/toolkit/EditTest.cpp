#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QTimer>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ToolkitFixture.h"

namespace {

class EditTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        for (TEdit* e : {edit1, edit2}) {
            e->OnExit = [this](TObject* s) { exits.push_back(s); };
            e->OnKeyPress = [this](TObject* s, char16_t& key) {
                // The box has not processed the character yet when the handler sees it.
                textsSeen.push_back(static_cast<TEdit*>(s)->Text());
                keys.push_back(key);
            };
        }
    }
    std::vector<TObject*> exits;
    std::vector<char16_t> keys;
    std::vector<QString> textsSeen;
};

} // namespace

TEST_F(EditTest, TextFromCodeStartsNoHandler) {
    edit1->SetText(QStringLiteral("12"));
    edit1->SetText(QStringLiteral("12"));
    EXPECT_EQ(edit1->Text(), QStringLiteral("12"));
    edit1->SetFont({QStringLiteral("Arial"), 9, TFontStyle::fsBold, clBlack});
    edit1->SetBounds(5, 80, 70, 16);
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(keys.empty());
}

TEST_F(EditTest, KeyPressSeesEachCharacterBeforeTheBoxAndPassesItOn) {
    ui::Click(edit1);
    ASSERT_TRUE(edit1->Widget()->hasFocus());
    ui::Type(edit1, "4a");
    ui::Key(edit1, Qt::Key_Return);
    const std::vector<char16_t> expected{u'4', u'a', 13};
    EXPECT_EQ(keys, expected);
    const std::vector<QString> seen{QString(), QStringLiteral("4"), QStringLiteral("4a")};
    EXPECT_EQ(textsSeen, seen);
    EXPECT_EQ(edit1->Text(), QStringLiteral("4a"));
    EXPECT_TRUE(exits.empty());
}

TEST_F(EditTest, HandlerCanSwallowACharacter) {
    edit1->OnKeyPress = [](TObject*, char16_t& key) {
        if (key == u'x')
            key = 0;
    };
    ui::Click(edit1);
    ui::Type(edit1, "1x2");
    EXPECT_EQ(edit1->Text(), QStringLiteral("12"));
}

TEST_F(EditTest, ExitFiresOnceForEachWayOfLeavingWithinTheWindow) {
    ui::Click(edit1);
    ui::Key(edit1, Qt::Key_Tab);
    EXPECT_TRUE(edit2->Widget()->hasFocus());
    ui::Key(edit1, Qt::Key_Backtab);
    EXPECT_TRUE(edit1->Widget()->hasFocus());
    ui::Click(edit2);
    ui::Click(bar);
    const std::vector<TObject*> expected{edit1, edit2, edit1, edit2};
    EXPECT_EQ(exits, expected);
}

TEST_F(EditTest, EnteringByTabSelectsNothing) {
    edit2->SetText(QStringLiteral("123"));
    ui::Click(edit1);
    ui::Key(edit1, Qt::Key_Tab);
    ASSERT_TRUE(edit2->Widget()->hasFocus());
    EXPECT_FALSE(edit2->Widget()->hasSelectedText());
    ui::Type(edit2, "4");
    EXPECT_EQ(edit2->Text(), QStringLiteral("1234"));
}

TEST_F(EditTest, HidingThePanelExitsTheFocusedBoxInsideTheHide) {
    ui::Click(edit1);
    ui::Type(edit1, "7");
    panel->SetVisible(false);
    // No events were processed since the call: the exit ran inside it.
    const std::vector<TObject*> expected{edit1};
    EXPECT_EQ(exits, expected);
    EXPECT_FALSE(edit1->Widget()->hasFocus());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(edit1->Text(), QStringLiteral("7"));
}

TEST_F(EditTest, HidingAPanelThatDoesNotHoldTheFocusFiresNothing) {
    ui::Click(edit1);
    inner->SetVisible(false);
    inner->SetVisible(true);
    EXPECT_TRUE(edit1->Widget()->hasFocus());
    EXPECT_TRUE(exits.empty());
}

TEST_F(EditTest, SwitchingToAnotherWindowIsNoExit) {
    ui::Click(edit1);
    ui::Type(edit1, "5");
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    ASSERT_TRUE(ui::ShowAndActivate(&other));
    EXPECT_FALSE(edit1->Widget()->hasFocus());
    ASSERT_TRUE(ui::ShowAndActivate(form.get()));
    EXPECT_TRUE(edit1->Widget()->hasFocus());
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(edit1->Text(), QStringLiteral("5"));
}

// A click into the window while another window is active moves the focus before the window is
// activated again; the box it leaves still reports its exit, before the click acts.
TEST_F(EditTest, ClickIntoTheInactiveWindowStillExitsTheBoxFirst) {
    std::vector<std::string> order;
    edit1->OnExit = [&](TObject*) { order.push_back("exit " + edit1->Text().toStdString()); };
    bar->OnScroll = [&](TObject*, TScrollCode code, int&) {
        if (code != TScrollCode::scEndScroll)
            order.push_back("scroll");
    };
    ui::Click(edit1);
    ui::Type(edit1, "5");
    QWidget other;
    ASSERT_TRUE(ui::ShowAndActivate(&other));
    ui::Click(bar, ui::TroughPoint(bar->Widget(), true));
    ASSERT_TRUE(ui::ShowAndActivate(form.get()));
    const std::vector<std::string> expected{"exit 5", "scroll"};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(bar->Widget()->hasFocus());

    // Into the other box: one exit, and none when the box is entered and left again later.
    order.clear();
    ui::Click(edit1);
    ASSERT_TRUE(ui::ShowAndActivate(&other));
    ui::Click(edit2);
    ASSERT_TRUE(ui::ShowAndActivate(form.get()));
    EXPECT_EQ(order, std::vector<std::string>{"exit 5"});
    EXPECT_TRUE(edit2->Widget()->hasFocus());
    ui::Click(bar, ui::TroughPoint(bar->Widget(), false));
    const std::vector<std::string> later{"exit 5", "scroll"};
    EXPECT_EQ(order, later);
}

// A box that lost the focus with its window is destroyed with the window: no exit, and nothing
// may treat the half-destroyed box as a box (the sanitizer build checks that).
TEST_F(EditTest, DestroyingTheWindowOfABoxLeftWithItReportsNothing) {
    ui::Click(edit1);
    QWidget other;
    ASSERT_TRUE(ui::ShowAndActivate(&other));
    ASSERT_EQ(form->focusWidget(), edit1->Widget());
    form.reset();
    QWidget next;
    next.setFocusPolicy(Qt::StrongFocus);
    ASSERT_TRUE(ui::ShowAndActivate(&next));
    QTest::mouseClick(&next, Qt::LeftButton);
    EXPECT_TRUE(exits.empty());
}

TEST_F(EditTest, ContextMenuIsNoExit) {
    ui::Click(edit1);
    // Close the box's context menu as soon as it is up.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                           edit1->Widget()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit1->Widget(), &menu);
    EXPECT_TRUE(exits.empty());
}

TEST_F(EditTest, HidingThePanelOfAnInactiveWindowStillExitsTheBox) {
    ui::Click(edit1);
    QWidget other;
    ASSERT_TRUE(ui::ShowAndActivate(&other));
    ASSERT_EQ(form->focusWidget(), edit1->Widget());
    panel->SetVisible(false);
    const std::vector<TObject*> expected{edit1};
    EXPECT_EQ(exits, expected);
    EXPECT_NE(form->focusWidget(), edit1->Widget());
}

TEST_F(EditTest, BoxHasAOnePixelBlackBorder) {
    const QImage look = edit1->Widget()->grab().toImage();
    const int w = look.width(), h = look.height();
    ASSERT_EQ(look.size(), edit1->Widget()->size());
    int notBlack = 0;
    for (int x = 0; x < w; ++x)
        notBlack += (look.pixel(x, 0) != qRgb(0, 0, 0)) + (look.pixel(x, h - 1) != qRgb(0, 0, 0));
    for (int y = 0; y < h; ++y)
        notBlack += (look.pixel(0, y) != qRgb(0, 0, 0)) + (look.pixel(w - 1, y) != qRgb(0, 0, 0));
    EXPECT_EQ(notBlack, 0);
    // Just inside the border the box's own background shows.
    const QRgb base = edit1->Widget()->palette().color(QPalette::Base).rgb();
    for (const QPoint p : {QPoint(1, 1), QPoint(w - 2, 1), QPoint(1, h - 2), QPoint(w - 2, h - 2)})
        EXPECT_EQ(look.pixel(p), base) << p.x() << "," << p.y();
}

// A dark scheme, as a desktop theme hands it to the program.
QPalette DarkScheme() {
    QPalette scheme(QColor(0x32, 0x32, 0x32), QColor(0x32, 0x32, 0x32));
    scheme.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        scheme.setColor(role, QColor(0xf0, 0xf0, 0xf0));
    return scheme;
}

// Text in a fixed colour stands on white in every scheme, also when a theme gives the box the
// scheme's palette as one of its own (qt6ct does on a change); text in a system colour is the
// scheme's own text on the scheme's own text background, and follows a change of scheme.
TEST_F(EditTest, BoxTextStaysReadableWhateverPaletteTheBoxIsGiven) {
    const QPalette was = QGuiApplication::palette();
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{was};
    edit1->SetFont({QStringLiteral("Arial"), 9, TFontStyle::fsBold, clBlack});
    edit2->SetFont(TFont{});
    QApplication::setPalette(DarkScheme());
    edit1->Widget()->setPalette(DarkScheme());
    // Qt hands the application's new palette to its widgets from the event loop.
    QCoreApplication::processEvents();
    for (const auto& [box, text, base] :
         {std::tuple{edit1, QColor(Qt::black), QColor(Qt::white)},
          std::tuple{edit2, QColor(0xf0, 0xf0, 0xf0), QColor(0x24, 0x24, 0x24)}}) {
        SCOPED_TRACE(box == edit1 ? "fixed colour" : "system colour");
        EXPECT_EQ(box->Widget()->palette().color(QPalette::Text), text);
        EXPECT_EQ(box->Widget()->palette().color(QPalette::Base), base);
        box->SetText(QStringLiteral("128"));
        const QImage shown = box->Widget()->grab().toImage();
        EXPECT_EQ(shown.pixelColor(1, 1), base) << "just inside the border";
        // Smoothed text: its stems come close to the text's colour.
        int ink = 0;
        for (int y = 1; y < shown.height() - 1; ++y)
            for (int x = 1; x < shown.width() - 1; ++x) {
                const QColor p = shown.pixelColor(x, y);
                ink += std::abs(p.red() - text.red()) < 40 && std::abs(p.green() - text.green()) < 40 &&
                       std::abs(p.blue() - text.blue()) < 40;
            }
        EXPECT_GT(ink, 5) << "pixels of the text's colour";
    }
}

// A box built in its font looks exactly like one given that font afterwards, its colour
// included, whatever font the panel it sits on carries.
TEST_F(EditTest, BoxBuiltInItsFontLooksLikeOneGivenItLater) {
    const TFont font{QStringLiteral("Arial"), 9, TFontStyle::fsBold, clRed};
    for (const TFont& panelFont :
         {TFont{}, TFont{QStringLiteral("Arial"), 20, TFontStyle::fsRegular, clBlue}}) {
        SCOPED_TRACE(panelFont.Name.toStdString() + " " + std::to_string(panelFont.Height));
        panel->SetFont(panelFont);
        auto* built = new TEdit(panel, font);
        auto* later = new TEdit(panel);
        later->SetFont(font);
        for (TEdit* e : {built, later}) {
            e->SetBounds(150, 150, 40, 14);
            e->SetText(QStringLiteral("128"));
            e->Widget()->setCursorPosition(0);
            e->Widget()->show();
        }
        EXPECT_EQ(built->Font(), font);
        const QImage a = built->Widget()->grab().toImage();
        const QImage b = later->Widget()->grab().toImage();
        EXPECT_TRUE(a == b);
        // The text is drawn in the font's colour.
        bool red = false;
        for (int y = 0; y < a.height() && !red; ++y)
            for (int x = 0; x < a.width() && !red; ++x)
                red = a.pixelColor(x, y).red() > 200 && a.pixelColor(x, y).green() < 60;
        EXPECT_TRUE(red);
        delete built;
        delete later;
    }
}

// A box on a panel that has not been shown yet takes its face only when it is first seen; until
// then nothing of its look may be lost. Drawn before it was ever shown, shown later, or given its
// font while hidden, it looks like a box that was shown in that font from the start.
TEST_F(EditTest, BoxOnAHiddenPanelLooksTheSameWhenFirstSeen) {
    const TFont font{QStringLiteral("Arial"), 9, TFontStyle::fsBold, clRed};
    const auto newBox = [](QWidget* parent, const TFont& f) {
        auto* box = new TEdit(parent, f);
        box->SetBounds(10, 10, 40, 14);
        box->SetText(QStringLiteral("128"));
        box->Widget()->setCursorPosition(0);
        return box;
    };
    auto* shownPanel = new TPanel(form->Client());
    shownPanel->SetBounds(10, 220, 80, 40);
    shownPanel->SetFont({QStringLiteral("Arial"), 20, TFontStyle::fsRegular, clBlue});
    shownPanel->show();
    TEdit* reference = newBox(shownPanel, font);
    reference->Widget()->show();
    const QImage expected = reference->Widget()->grab().toImage();

    auto* hidden = new TPanel(form->Client());
    hidden->setVisible(false);
    hidden->SetBounds(100, 220, 80, 40);
    hidden->SetFont({QStringLiteral("Arial"), 20, TFontStyle::fsRegular, clBlue});
    TEdit* drawnFirst = newBox(hidden, font);
    TEdit* shownLater = newBox(hidden, font);
    TEdit* fontWhileHidden = newBox(hidden, TFont{});
    fontWhileHidden->SetFont(font);
    EXPECT_EQ(fontWhileHidden->Font(), font);

    {
        SCOPED_TRACE("drawn before it was shown");
        EXPECT_TRUE(drawnFirst->Widget()->grab().toImage() == expected);
    }
    hidden->setVisible(true);
    for (TEdit* e : {drawnFirst, shownLater, fontWhileHidden}) {
        SCOPED_TRACE("shown with its panel");
        EXPECT_EQ(e->Widget()->font(), reference->Widget()->font());
        EXPECT_TRUE(e->Widget()->grab().toImage() == expected);
    }
    delete shownPanel;
    delete hidden;
}
