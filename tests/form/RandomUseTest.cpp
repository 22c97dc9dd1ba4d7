// A long run of random user actions on the window. After every action the panel must show exactly
// what the colour state holds. The seed is printed; MIVELO_RANDOM_SEED=<n> replays a run.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdlib>
#include <random>

#include "FormFixture.h"

namespace {

constexpr int kEvents = 100000;

// Performs one random user action per Step and compares the panel with the colour state in
// Consistent. Its random choices come from one generator, so a seed replays the run as long as the
// draws stay the same in number and order. It holds a reference to the form, which must not be
// replaced while the object is in use.
class RandomUse {
public:
    RandomUse(TForm1& form, std::uint64_t seed) : f_(form), rng_(seed) {}

    // What the last step did, for the failure message.
    const std::string& Last() const { return last_; }

    // One roll from 0 to 99 picks the action, so each threshold minus the one before is a
    // percentage: 30 for a click anywhere, 25 for typing, 2 for a paste. The panel is opened on 87
    // to 92 and closed on 93 to 99, which keeps both states coming round. Thresholds must rise, as
    // the first match wins.
    void Step() {
        const int roll = Pick(0, 99);
        last_ = "roll " + std::to_string(roll);
        if (roll < 30)
            ClickAnywhere();
        else if (roll < 40)
            ClickOn(RandomTarget());
        else if (roll < 45)
            DragTitleBar();
        else if (roll < 50)
            DragThumb(RandomBar());
        else if (roll < 75)
            TypeCharacter();
        else if (roll < 85)
            PressKey();
        else if (roll < 87)
            Paste();
        else if (roll < 93)
            ui::Click(f_.SpeedButton1);
        else
            ui::Click(Pick(0, 1) ? f_.OkCor : f_.FecCor);
    }

    // Everything the panel shows against the state; a box that holds the focus may hold text that
    // is not committed yet.
    ::testing::AssertionResult Consistent() const {
        const int red = RedOf(Ink), green = GreenOf(Ink), blue = BlueOf(Ink);
        if (f_.QueInk->Color() != Ink)
            return ::testing::AssertionFailure() << "ink swatch " << f_.QueInk->Color() << " vs " << Ink;
        if (f_.QuePap->Color() != Paper)
            return ::testing::AssertionFailure() << "paper swatch " << f_.QuePap->Color() << " vs " << Paper;
        // Ties each component's box and bar to the value taken from Ink, so that one loop checks
        // the three rows alike.
        const struct {
            TEdit* box;
            TScrollBar* bar;
            int value;
        } rows[] = {
            {f_.EdtRed, f_.BarRed, red}, {f_.EdtGreen, f_.BarGre, green}, {f_.EdtBlue, f_.BarBlu, blue}};
        for (const auto& row : rows) {
            if (row.bar->Position() != row.value)
                return ::testing::AssertionFailure() << "bar " << row.bar->Position() << " vs " << row.value;
            // The comparison is on text, not on the number: with a value of 7, a box left at "007"
            // fails once the focus is elsewhere. The message below cuts the text to 20 characters
            // because pastes can be very long.
            if (f_.focusWidget() != row.box->Widget() && row.box->Text() != QString::number(row.value))
                return ::testing::AssertionFailure()
                       << "box \"" << row.box->Text().left(20).toStdString() << "\" vs " << row.value
                       << ", focus on "
                       << (f_.focusWidget() ? f_.focusWidget()->metaObject()->className() : "nothing");
        }
        if (f_.GrayBar->Position() != GrayLast)
            return ::testing::AssertionFailure()
                   << "brightness bar " << f_.GrayBar->Position() << " vs " << GrayLast;
        return ::testing::AssertionSuccess();
    }

private:
    // Both ends are included, so callers that index an array pass its size minus one. Adding or
    // removing a call changes what existing seeds replay.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    Qt::MouseButton RandomButton() {
        // The left button is listed twice and so comes up in half of the draws.
        static constexpr Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                                      Qt::MiddleButton};
        return buttons[Pick(0, 3)];
    }

    void ClickAnywhere() {
        // The range reaches five pixels beyond the window's edges, so clicks on and just outside
        // the border occur too.
        const QPoint at(Pick(-5, f_.width() + 5), Pick(-5, f_.height() + 5));
        const Qt::MouseButton b = RandomButton();
        last_ +=
            " click " + std::to_string(b) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y());
        QTest::mouseClick(ui::WindowOf(&f_), b, {}, at);
    }

    ui::Control RandomTarget() {
        const ui::Control targets[] = {f_.CorBas,  f_.TruCor, f_.GiroCor, f_.EdtRed, f_.EdtGreen, f_.EdtBlue,
                                       f_.GrayBar, f_.BarRed, f_.BarGre,  f_.BarBlu, f_.BarCor,   f_.QueInk};
        return targets[Pick(0, static_cast<int>(std::size(targets)) - 1)];
    }

    TScrollBar* RandomBar() {
        TScrollBar* const bars[] = {f_.GrayBar, f_.BarRed, f_.BarGre, f_.BarBlu};
        return bars[Pick(0, 3)];
    }

    void ClickOn(const ui::Control& w) {
        // Nothing is clicked when the control is not showing, as with the panel's controls while
        // it is closed. The step still counts as an event, and its description then holds just the
        // roll.
        if (!w.Showing())
            return;
        last_ += std::string(" click on ") + w.Kind();
        const QRect area = ui::AreaOf(w);
        ui::Click(w, QPoint(Pick(0, area.width() - 1), Pick(0, area.height() - 1)), RandomButton());
    }

    void DragTitleBar() {
        if (!f_.BarCor->Showing())
            return;
        const Qt::MouseButton b = RandomButton();
        // The starting point is converted to window coordinates once, and the moves add to it
        // there. They are not tied to the title bar, so the pointer may wander off it or out of
        // the window before the release.
        QPoint p = ui::InWindow(f_.BarCor, QPoint(Pick(0, f_.BarCor->Width() - 1), Pick(0, 14)));
        QTest::mousePress(ui::WindowOf(&f_), b, {}, p);
        for (int i = Pick(1, 6); i > 0; --i) {
            p += QPoint(Pick(-40, 40), Pick(-30, 30));
            QTest::mouseMove(ui::WindowOf(&f_), p);
        }
        QTest::mouseRelease(ui::WindowOf(&f_), b, {}, p);
    }

    void DragThumb(TScrollBar* bar) {
        if (!bar->Widget()->isVisible())
            return;
        // The style is asked where the thumb is at this moment, since its place depends on the
        // bar's position. Pressing its centre starts a drag rather than a step in the trough.
        const QRect thumb = ui::ScrollBarPart(bar->Widget(), QStyle::SC_ScrollBarSlider);
        QPoint p = ui::InWindow(bar, thumb.center());
        QTest::mousePress(ui::WindowOf(&f_), Qt::LeftButton, {}, p);
        for (int i = Pick(1, 5); i > 0; --i) {
            p += QPoint(Pick(-60, 60), Pick(-10, 10));
            QTest::mouseMove(ui::WindowOf(&f_), p);
        }
        QTest::mouseRelease(ui::WindowOf(&f_), Qt::LeftButton, {}, p);
    }

    void TypeCharacter() {
        // Beside digits, signs and letters, the set holds an accented letter and two digits from
        // outside ASCII, an Arabic-Indic one and a fullwidth one. A test for "is a digit" in the
        // Unicode sense accepts these two although they are not '0' to '9'.
        static const QString chars = QStringLiteral("0123456789$+- aFfx.,\u00e9\u0661\uff11");
        const QChar c = chars[Pick(0, static_cast<int>(chars.size()) - 1)];
        last_ += " type " + QString(c).toStdString();
        // The text carries the character, so no key code is needed. It is sent to the window and
        // not to a chosen box, so it may arrive where no text is expected.
        QTest::sendKeyEvent(QTest::Click, ui::WindowOf(&f_), Qt::Key_unknown, QString(c), {});
    }

    void PressKey() {
        static constexpr Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Return,   Qt::Key_Tab,   Qt::Key_Backspace,
                                           Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Home,  Qt::Key_End,
                                           Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Delete};
        // The upper end is deliberately the array's size: with 11 entries, the draw 11 lies past
        // the last key and stands for Shift+Tab. Return is listed twice and is therefore twice as
        // likely as any other.
        const int i = Pick(0, static_cast<int>(std::size(keys)));
        last_ += " key " + std::to_string(i);
        if (i == static_cast<int>(std::size(keys)))
            QTest::keyClick(ui::WindowOf(&f_), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(ui::WindowOf(&f_), keys[i]);
    }

    void Paste() {
        QString text = QString::number(Pick(-300, 300));
        // One paste in four gets 200 to 300 zeros in front, which also puts them before a minus
        // sign, as in "000-5". Independently, one in eight gets 100000 fives behind, far beyond
        // what an int can hold.
        if (Pick(0, 3) == 0)
            text = QString(Pick(200, 300), QLatin1Char('0')) + text;
        if (Pick(0, 7) == 0)
            text += QString(100000, QLatin1Char('5'));
        QApplication::clipboard()->setText(text);
        QTest::keyClick(ui::WindowOf(&f_), Qt::Key_V, Qt::ControlModifier);
    }

    TForm1& f_;
    std::mt19937_64 rng_;
    std::string last_;
};

// The variable is read as a decimal number, and text that does not start with one gives 0, which
// is still a valid seed. Without the variable each run draws a new seed.
std::uint64_t SeedForThisRun() {
    if (const char* s = std::getenv("MIVELO_RANDOM_SEED"))
        return std::strtoull(s, nullptr, 10);
    return std::random_device{}();
}

} // namespace

TEST_F(FormTest, RandomUseKeepsThePanelInLineWithTheColourState) {
    const std::uint64_t seed = SeedForThisRun();
    std::printf("random use seed: %llu (replay with MIVELO_RANDOM_SEED=%llu)\n",
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
    RecordProperty("seed", std::to_string(seed));
    RandomUse run(*form, seed);
    // The window's own scroll bars open their menu in an event loop of its own; close it from there.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    // With an interval of 0 the timer fires whenever an event loop is idle, including the nested
    // loop of an open menu. Without it, Step would not return until somebody closed that menu.
    closer.start(0);
    OpenPanel();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kEvents; ++i) {
        run.Step();
        // A right click on a box opens its context menu. Close it at once, as a user would, and
        // give the window back its activation, which the offscreen platform does not restore.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // Keys are sent through the window, so the steps that follow need it active again. The run
        // stops here if that fails.
        if (!form->isActiveWindow()) {
            ASSERT_TRUE(ui::ShowAndActivate(form.get()));
        }
        // Just the presence of the variable counts, whatever its value. The line is printed before
        // the check, so the trace includes the step that fails.
        if (std::getenv("MIVELO_RANDOM_TRACE"))
            std::printf("%d %s focus=%p red=%s green=%s blue=%s\n", i, run.Last().c_str(),
                        static_cast<void*>(form->focusWidget()), qPrintable(form->EdtRed->Text().left(10)),
                        qPrintable(form->EdtGreen->Text().left(10)),
                        qPrintable(form->EdtBlue->Text().left(10)));
        // Lets queued events and timers run now and then, the first time right after step 0; doing
        // so at each step would slow the run.
        if (i % 256 == 0)
            QCoreApplication::processEvents();
        // Checking after each step makes the reported event the one that broke the match, and not
        // a later one. The message holds the seed needed to replay it.
        ASSERT_TRUE(run.Consistent()) << "after event " << i << " (" << run.Last() << ") of seed " << seed;
    }
    std::printf("%d events in %lld ms\n", kEvents, static_cast<long long>(timer.elapsed()));
}
