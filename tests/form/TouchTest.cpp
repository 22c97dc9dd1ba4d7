// The panel used with a finger on a touch screen: Qt turns touches that no control takes into
// mouse events, and a touch sequence that the system takes back into a cancel.

#include <QPointingDevice>
#include <QTest>
#include <functional>
#include <qpa/qwindowsysteminterface.h>

#include "FormFixture.h"

namespace {

class TouchTest : public FormTest {
protected:
    static QPointingDevice* Screen() {
        static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
        return device;
    }

    // A finger lands on the control at local and stays there.
    template <class C> void Land(const C& c, QPoint local) {
        QWindow* w = ui::WindowOf(c);
        QTest::touchEvent(w, Screen()).press(0, ui::InWindow(c, local), w);
    }

    template <class C> void Lift(const C& c, QPoint local) {
        QWindow* w = ui::WindowOf(c);
        QTest::touchEvent(w, Screen()).release(0, ui::InWindow(c, local), w);
    }

    // The system takes the touch back (a gesture of the desktop, the screen turned off).
    void Cancel() {
        QWindowSystemInterface::handleTouchCancelEvent(ui::WindowOf(form.get()), Screen());
        ui::Settle();
    }

    struct Panel {
        bool visible;
        TColor ink, paper;
        bool operator==(const Panel&) const = default;
    };
    Panel Now() const { return {form->Mivelo->isVisible(), Ink, Paper}; }
    friend std::ostream& operator<<(std::ostream& os, const Panel& p) {
        return os << (p.visible ? "open" : "closed") << std::hex << ", ink " << p.ink << ", paper " << p.paper
                  << std::dec;
    }
};

} // namespace

// A tap on a push button clicks it, as a mouse click does; a touch that is cancelled while the
// finger is on the button clicks nothing, as a press whose release is lost does not. Afterwards no
// hold is left over: the next tap on a palette cell picks that cell.
TEST_F(TouchTest, ATapClicksAButtonAndACancelledTouchDoesNot) {
    struct Case {
        const char* name;
        std::function<TSpeedButton*(TForm1&)> button;
        bool closed;  // the panel is closed before the finger lands
        Panel tapped; // after a tap, from red ink on white paper
    };
    const Case cases[] = {
        {"OK", [](TForm1& f) { return f.OkCor; }, false, {false, clRed, clWhite}},
        {"close mark", [](TForm1& f) { return f.FecCor; }, false, {false, clRed, clWhite}},
        {"swap", [](TForm1& f) { return f.GiroCor; }, false, {true, clWhite, clRed}},
        {"Liga Seletor", [](TForm1& f) { return f.SpeedButton1; }, true, {true, clRed, clWhite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool cancelled : {true, false}) {
            SCOPED_TRACE(cancelled ? "cancelled" : "tapped");
            OpenPanel();
            PickCell(0, 3);
            if (c.closed)
                ui::Click(form->OkCor);
            const Panel before{!c.closed, clRed, clWhite};
            ASSERT_EQ(Now(), before);
            TSpeedButton* button = c.button(*form);
            const QPoint at = button->ClientRect().center();
            Land(button, at);
            if (cancelled)
                Cancel();
            else
                Lift(button, at);
            EXPECT_EQ(Now(), cancelled ? before : c.tapped);

            // The finger goes on to a palette cell: it picks there, and the panel stays open.
            OpenPanel();
            const QPoint cell(1 * 16 + 8, 2 * 16 + 8);
            Land(form->CorBas, cell);
            Lift(form->CorBas, cell);
            EXPECT_EQ(Ink, clBlue);
            EXPECT_TRUE(form->Mivelo->isVisible());
            ResetColorState();
        }
    }
}
