#include <QKeySequence>
#include <QScrollBar>
#include <functional>

#include "TApplication.h"
#include "platform/StartUp.h"

#include "ToolkitFixture.h"

TEST_F(ToolkitTest, FormShowsScrollBarsOnlyWhileAControlReachesBeyond) {
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->verticalScrollBar()->isVisible());

    panel->SetLeft(350);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->verticalScrollBar()->isVisible());
    EXPECT_EQ(form->Client()->width(), 350 + panel->Width());

    // Scrolling brings the control back into view.
    form->horizontalScrollBar()->setValue(form->horizontalScrollBar()->maximum());
    EXPECT_EQ(panel->mapTo(form.get(), QPoint(panel->Width(), 0)).x(), form->ClientWidth());

    panel->SetTop(250);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->verticalScrollBar()->isVisible());

    panel->SetBounds(-50, -20, 300, 200);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->verticalScrollBar()->isVisible());
    EXPECT_EQ(panel->Left(), -50);

    panel->SetLeft(350);
    panel->SetVisible(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
}

TEST_F(ToolkitTest, ResizingTheWindowSmallerThanItsContentShowsScrollBars) {
    form->SetClientSize(200, 100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(form->verticalScrollBar()->isVisible());
    form->SetClientSize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->verticalScrollBar()->isVisible());
}

// A control moved back while a button is held, as a dragged one is, with the window scrolled to
// its end: the content keeps the part scrolled out of view, so nothing shifts under the pointer.
// Once the button is up, or the pointer moves bare after a release the window never saw, the
// content shrinks to what reaches out. Each button holds it alike, since each drags the panel.
TEST_F(ToolkitTest, WhileAButtonIsHeldTheContentKeepsWhatIsScrolledOutOfView) {
    struct Case {
        const char* name;
        std::function<void(Qt::MouseButton)> letGo;
    };
    const Case cases[] = {
        {"released", [&](Qt::MouseButton b) { ui::Release(panel, QPoint(150, 150), b); }},
        {"released unseen, then a bare movement",
         [&](Qt::MouseButton b) {
             ui::LoseRelease(b);
             ui::MoveTo(panel, QPoint(140, 150));
         }},
    };
    QScrollBar* h = form->horizontalScrollBar();
    const struct {
        const char* name;
        Qt::MouseButton button;
    } buttons[] = {{"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};
    for (const auto& [which, b] : buttons) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << which << " button");
            panel->SetLeft(350);
            QCoreApplication::processEvents();
            ASSERT_TRUE(h->isVisible());
            h->setValue(h->maximum());
            const QPoint seen = panel->mapTo(form.get(), QPoint());

            ui::Press(panel, QPoint(150, 150), b);
            panel->SetLeft(300);
            QCoreApplication::processEvents();
            EXPECT_EQ(panel->mapTo(form.get(), QPoint()), seen - QPoint(50, 0)) << "the content shifted";

            c.letGo(b);
            QCoreApplication::processEvents();
            ASSERT_TRUE(h->isVisible());
            EXPECT_EQ(h->value(), h->maximum());
            EXPECT_EQ(panel->mapTo(form.get(), QPoint(panel->Width(), 0)).x(), form->ClientWidth())
                << "the content kept the part the panel left";
            panel->SetLeft(10);
            QCoreApplication::processEvents();
        }
    }
}

// Keys scroll no window: neither one that the focused control leaves alone nor one typed while
// the window itself holds the focus.
TEST_F(ToolkitTest, NoKeyScrollsTheWindow) {
    form->SetClientSize(200, 100);
    QCoreApplication::processEvents();
    QScrollBar* h = form->horizontalScrollBar();
    QScrollBar* v = form->verticalScrollBar();
    ASSERT_TRUE(h->isVisible() && v->isVisible());
    h->setValue(h->maximum() / 2);
    v->setValue(v->maximum() / 2);
    const QPoint scrolled(h->value(), v->value());
    const struct {
        const char* who;
        QWidget* focus;
    } holders[] = {{"a scroll bar", bar->Widget()}, {"the window", form.get()}};
    for (const auto& holder : holders) {
        holder.focus->setFocus();
        ASSERT_TRUE(holder.focus->hasFocus()) << holder.who;
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp,
                                  Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Space}) {
            SCOPED_TRACE(testing::Message()
                         << holder.who << ", " << QKeySequence(key).toString().toStdString());
            ui::Key(form.get(), key);
            EXPECT_EQ(QPoint(h->value(), v->value()), scrolled);
        }
    }
}

// System colours come out as the window's scheme shows them, in plain channels that a program
// can compare and describe; fixed colours keep their channels and lose the top byte.
TEST_F(ToolkitTest, ColorToRGBResolvesSystemColoursAgainstTheWindowsScheme) {
    QPalette scheme = form->palette();
    scheme.setColor(QPalette::Button, QColor(12, 34, 56));
    scheme.setColor(QPalette::WindowText, QColor(200, 100, 50));
    form->setPalette(scheme);
    const struct {
        TColor given, expected;
    } cases[] = {
        {clBtnFace, RGBColor(12, 34, 56)},      {clWindowText, RGBColor(200, 100, 50)}, {clTeal, clTeal},
        {RGBColor(1, 2, 3), RGBColor(1, 2, 3)}, {0x12030201, RGBColor(1, 2, 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(form->ColorToRGB(c.given), c.expected) << std::hex << c.given;
}

TEST(DisplayName, TellsANetworkDisplayFromALocalOne) {
    const struct {
        const char* display;
        bool network;
    } cases[] = {
        {":0", false},
        {":1.0", false},
        {"unix:0", false},
        {"unix/:0", false},
        {"unix/host:0", false},
        {"/tmp/.X11-unix/X0", false},
        {"", false},
        {"localhost:10.0", true},
        {"host.example:0", true},
        {"tcp/localhost:11", true},
        {"[::1]:12", true},
        {"10.0.0.2:0.1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNetworkDisplay(QString::fromLatin1(c.display)), c.network) << c.display;
}

TEST(ApplicationTitle, ComesFromTheProgramFileName) {
    EXPECT_EQ(TitleFromProgramPath(QStringLiteral("/usr/bin/mivelo")), QStringLiteral("Mivelo"));
    EXPECT_EQ(TitleFromProgramPath(QStringLiteral("/opt/MIVELO.bin")), QStringLiteral("Mivelo"));
    EXPECT_EQ(TitleFromProgramPath(QStringLiteral("x")), QStringLiteral("X"));
}
