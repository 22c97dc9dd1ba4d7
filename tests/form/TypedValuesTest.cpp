// Values typed into the red, green and blue boxes, through real key events.

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>

#include "FormFixture.h"

namespace {

class TypedValuesTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        OpenPanel();
    }

    // Clicks into the box and replaces its text by typing.
    void TypeInto(TEdit* box, const std::string& text) {
        ui::Click(box);
        ASSERT_TRUE(box->Widget()->hasFocus());
        ui::Key(box, Qt::Key_A, Qt::ControlModifier);
        ui::Key(box, Qt::Key_Backspace);
        ui::Type(box, text.c_str());
    }
};

} // namespace

TEST_F(TypedValuesTest, EnterCommitsWhatTheRedBoxHolds) {
    struct Case {
        std::string typed;
        Shown expected;
    };
    const Case cases[] = {
        {"128", {128, 0, 0}},
        {" 12", {12, 0, 0}},
        {"12 ", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"$ff", {255, 0, 0}},
        {"$FF", {255, 0, 0}},
        {"$100", {0, 1, 0}},
        {"300", {44, 1, 0}},
        {"-1", {255, 255, 255}},
        {"2147483648", {0, 0, 0}},
        {"$100000000", {0, 0, 0}},
        {"0x10", {0, 0, 0}},
        {"12.0", {0, 0, 0}},
        {"1e3", {0, 0, 0}},
        {"1,000", {0, 0, 0}},
        {"- 12", {0, 0, 0}},
        {"+", {0, 0, 0}},
        {"0012", {12, 0, 0}},
        {std::string(255, '0') + "7", {0, 0, 0}},
        {std::string(254, '0') + "7", {7, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        ResetColorState();
        form->ShowInk();
        TypeInto(form->EdtRed, c.typed);
        ui::Key(form->EdtRed, Qt::Key_Return);
        EXPECT_EQ(Boxes(), c.expected);
        // The box shows plain decimal once applied.
        EXPECT_EQ(form->EdtRed->Text(), QString::number(c.expected.red));
        EXPECT_TRUE(form->EdtRed->Widget()->hasFocus());
    }
}

// Enter commits the box it is typed in, and only that box's component, in each of the three:
// from a gray ink, the other two components keep 128 unless the value carries into them.
TEST_F(TypedValuesTest, EnterInEachBoxCommitsThatBoxsComponent) {
    struct Case {
        const char* box;
        TEdit* edit;
        std::string typed;
        Shown expected;
        TColor ink;
    };
    const Case cases[] = {
        {"red", form->EdtRed, "200", {200, 128, 128}, 0x008080C8},
        {"green", form->EdtGreen, "$FF", {128, 255, 128}, 0x0080FF80},
        {"blue", form->EdtBlue, "7", {128, 128, 7}, 0x00078080},
        {"red", form->EdtRed, "300", {44, 129, 128}, 0x0080812C},
        {"green", form->EdtGreen, "256", {128, 0, 129}, 0x00810080},
        {"blue", form->EdtBlue, "-1", {128, 128, 255}, 0x00FF8080},
        {"blue", form->EdtBlue, "300", {128, 128, 44}, 0x012C8080},
        {"green", form->EdtGreen, "x", {128, 0, 128}, 0x00800080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\" in the " + c.box + " box");
        PickCell(0, 2); // gray: 128, 128, 128
        TypeInto(c.edit, c.typed);
        ui::Key(c.edit, Qt::Key_Return);
        EXPECT_EQ(Ink, c.ink);
        EXPECT_EQ(Boxes(), c.expected);
        EXPECT_EQ(form->QueInk->Color(), c.ink);
        EXPECT_TRUE(c.edit->Widget()->hasFocus()) << "Enter moved the focus";
    }
}

TEST_F(TypedValuesTest, BlueOf256LeavesTheTopByteSetAndShowsZeros) {
    TypeInto(form->EdtBlue, "256");
    ui::Key(form->EdtBlue, Qt::Key_Return);
    EXPECT_EQ(Ink, 0x01000000);
    EXPECT_EQ(Boxes(), (Shown{0, 0, 0}));
    // The next join, from a value bar, clears the top byte.
    form->BarRed->Widget()->setFocus();
    ui::Key(form->BarRed, Qt::Key_Right);
    EXPECT_EQ(Ink, 0x00000001);
}

TEST_F(TypedValuesTest, OtherCharactersChangeNothingUntilTheBoxIsLeft) {
    TypeInto(form->EdtGreen, "77");
    EXPECT_EQ(Ink, clBlack);
    EXPECT_EQ(form->EdtGreen->Text(), QStringLiteral("77"));
    EXPECT_EQ(form->BarGre->Position(), 0);
    ui::Key(form->EdtGreen, Qt::Key_Tab);
    EXPECT_EQ(Boxes(), (Shown{0, 77, 0}));
    EXPECT_TRUE(form->EdtBlue->Widget()->hasFocus());
}

TEST_F(TypedValuesTest, LeavingByAnyRouteCommits) {
    TypeInto(form->EdtRed, "10");
    ui::Key(form->EdtRed, Qt::Key_Tab);
    TypeInto(form->EdtGreen, "20");
    ui::Key(form->EdtGreen, Qt::Key_Backtab);
    EXPECT_EQ(Boxes(), (Shown{10, 20, 0}));
    TypeInto(form->EdtRed, "30");
    ui::Click(form->EdtBlue);
    EXPECT_EQ(Boxes(), (Shown{30, 20, 0}));
    TypeInto(form->EdtBlue, "40");
    ui::Click(form->BarRed, QPoint(35, 5));
    EXPECT_EQ(form->EdtBlue->Text(), QStringLiteral("40"));
    EXPECT_EQ(Blue, 40);
}

TEST_F(TypedValuesTest, EmptyBoxLeftByTabShowsZero) {
    PickCell(3, 3);
    TypeInto(form->EdtGreen, "");
    ui::Key(form->EdtGreen, Qt::Key_Tab);
    EXPECT_EQ(form->EdtGreen->Text(), QStringLiteral("0"));
    EXPECT_EQ(Boxes(), (Shown{255, 0, 255}));
}

TEST_F(TypedValuesTest, OkWithoutEnterAppliesTheTypedValue) {
    TypeInto(form->EdtRed, "50");
    ui::Click(form->OkCor);
    EXPECT_FALSE(form->Mivelo->isVisible());
    EXPECT_EQ(form->LabTest->Font().Color, RGBColor(50, 0, 0));
    EXPECT_EQ(form->LabTest->Color(), clWhite);
}

TEST_F(TypedValuesTest, CloseMarkWithoutEnterAppliesTheTypedValue) {
    TypeInto(form->EdtBlue, "$80");
    ui::Click(form->FecCor);
    EXPECT_EQ(form->LabTest->Font().Color, RGBColor(0, 0, 128));
}

TEST_F(TypedValuesTest, APickOrReopeningLosesTheTypedText) {
    TypeInto(form->EdtRed, "50");
    PickCell(1, 0);
    EXPECT_EQ(form->EdtRed->Text(), QStringLiteral("0"));
    EXPECT_EQ(form->EdtRed->Widget()->hasFocus(), true);
    // Leaving the box afterwards applies what it shows now, not the lost 50.
    ui::Key(form->EdtRed, Qt::Key_Tab);
    EXPECT_EQ(Boxes(), (Shown{0, 0, 128}));

    TypeInto(form->EdtGreen, "99");
    ui::Click(form->SpeedButton1);
    EXPECT_EQ(form->EdtGreen->Text(), QStringLiteral("0"));
}

TEST_F(TypedValuesTest, SwitchingToAnotherWindowDoesNotCommit) {
    TypeInto(form->EdtRed, "60");
    QWidget other;
    ASSERT_TRUE(ui::ShowAndActivate(&other));
    ASSERT_TRUE(ui::ShowAndActivate(form.get()));
    EXPECT_EQ(Ink, clBlack);
    EXPECT_EQ(form->EdtRed->Text(), QStringLiteral("60"));
    EXPECT_TRUE(form->EdtRed->Widget()->hasFocus());
}

// Text dragged from elsewhere and dropped into a box, at the box's start.
void DropText(TEdit* box, const QString& text) {
    QMimeData mime;
    mime.setText(text);
    const QPoint at(2, box->Widget()->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->Widget(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->Widget(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->Widget(), &drop);
}

// A dropped text is typed text: the box it lands in takes the focus (committing the box left, as a
// click would), and leaving it by any route commits what it shows, also when the drop comes while
// another box holds the focus.
TEST_F(TypedValuesTest, TextDroppedIntoABoxIsCommittedWhenTheBoxIsLeft) {
    TypeInto(form->EdtGreen, "20");
    DropText(form->EdtRed, QStringLiteral("5"));
    EXPECT_TRUE(form->EdtRed->Widget()->hasFocus());
    EXPECT_EQ(Green, 20) << "the box left for the drop was not committed";
    EXPECT_EQ(form->EdtRed->Text(), QStringLiteral("50"));
    ui::Click(form->OkCor);
    EXPECT_EQ(form->LabTest->Font().Color, RGBColor(50, 20, 0));

    OpenPanel();
    DropText(form->EdtBlue, QStringLiteral("7"));
    ui::Key(form->EdtBlue, Qt::Key_Tab);
    EXPECT_EQ(Boxes(), (Shown{50, 20, 70}));
}

TEST_F(TypedValuesTest, TextIsRewrittenOnlyWhereItDiffers) {
    TypeInto(form->EdtRed, "012");
    ui::Key(form->EdtRed, Qt::Key_Return);
    EXPECT_EQ(form->EdtRed->Text(), QStringLiteral("12"));
    // A box already showing the right number keeps its caret where the user left it.
    ui::Key(form->EdtRed, Qt::Key_Home);
    ui::Key(form->EdtRed, Qt::Key_Return);
    EXPECT_EQ(form->EdtRed->Widget()->cursorPosition(), 0);
}

TEST_F(TypedValuesTest, AHugePasteIsReadAtOnce) {
    QApplication::clipboard()->setText(QStringLiteral("9") + QString(1 << 20, QLatin1Char('0')));
    ui::Click(form->EdtRed);
    ui::Key(form->EdtRed, Qt::Key_A, Qt::ControlModifier);
    QElapsedTimer timer;
    timer.start();
    ui::Key(form->EdtRed, Qt::Key_V, Qt::ControlModifier);
    ASSERT_GT(form->EdtRed->Text().size(), 1000);
    ui::Key(form->EdtRed, Qt::Key_Return);
    // Pasting and reading take under a second even with the sanitizers; a reading that went back
    // over the text for each character would take minutes. The bound leaves room for a loaded
    // machine.
    EXPECT_LT(timer.elapsed(), 10000);
    // Nine followed by 254 zeros does not fit 32 bits: the value fails and becomes 0.
    EXPECT_EQ(Boxes(), (Shown{0, 0, 0}));
}
