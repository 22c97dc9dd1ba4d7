// The window as assistive technology sees it and uses it: a walk of Qt's accessibility tree, and
// the changes made through it, which must take the user's way through the handlers.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleValueInterface>
#include <functional>
#include <map>

#include "FormFixture.h"
#include "TAccessible.h"

namespace {

struct Node {
    QAccessible::Role role;
    QString description;
};

// Every named node below the window, by name; Tree adds the window itself.
void Walk(QAccessibleInterface* iface, std::map<QString, Node>& out) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child)
            continue;
        const QString name = child->text(QAccessible::Name);
        if (!name.isEmpty())
            out[name] = {child->role(), child->text(QAccessible::Description)};
        Walk(child, out);
    }
}

std::map<QString, Node> Tree(QWidget* window) {
    std::map<QString, Node> nodes;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    nodes[root->text(QAccessible::Name)] = {root->role(), root->text(QAccessible::Description)};
    Walk(root, nodes);
    return nodes;
}

QAccessibleInterface* Face(QObject* control) {
    return AccessibleInterfaceOf(control);
}

void Press(QAccessibleInterface* iface) {
    ASSERT_NE(iface, nullptr);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void SetValue(QWidget* bar, double value) {
    QAccessibleValueInterface* v = Face(bar)->valueInterface();
    ASSERT_NE(v, nullptr);
    v->setCurrentValue(value);
}

void Act(QWidget* w, const QString& action) {
    ASSERT_TRUE(Face(w)->actionInterface()->actionNames().contains(action));
    Face(w)->actionInterface()->doAction(action);
}

} // namespace

TEST_F(FormTest, EveryControlHasANameAndARole) {
    OpenPanel();
    const std::map<QString, Node> nodes = Tree(form.get());
    const std::pair<const char*, QAccessible::Role> expected[] = {
        {"Seletor de cores", QAccessible::Pane},
        {"Form1", QAccessible::Window},
        {"Barra de título do seletor", QAccessible::StaticText},
        {"Fechar e aplicar", QAccessible::Button},
        {"OK, aplicar", QAccessible::Button},
        {"Liga Seletor", QAccessible::Button},
        {"Paleta de cores básicas", QAccessible::ColorChooser},
        {"Espectro de cores", QAccessible::ColorChooser},
        {"Trocar tinta e papel", QAccessible::Button},
        {"Red", QAccessible::EditableText},
        {"Green", QAccessible::EditableText},
        {"Blue", QAccessible::EditableText},
        {"Azul-marinho: vermelho 0, verde 0, azul 128", QAccessible::Button},
        {"Barra do vermelho", QAccessible::ScrollBar},
        {"Barra do verde", QAccessible::ScrollBar},
        {"Barra do azul", QAccessible::ScrollBar},
        {"Brilho", QAccessible::ScrollBar},
        {"Cor do papel: vermelho 255, verde 255, azul 255", QAccessible::Graphic},
        {"Cor da tinta: vermelho 0, verde 0, azul 0", QAccessible::Graphic},
        {"Texto de teste", QAccessible::Paragraph},
        {"Elvarno (97)", QAccessible::StaticText},
        {"VOXA disquete número 5", QAccessible::StaticText},
        {"Red:", QAccessible::StaticText},
    };
    for (const auto& [name, role] : expected) {
        SCOPED_TRACE(name);
        const auto it = nodes.find(QString::fromUtf8(name));
        ASSERT_NE(it, nodes.end());
        EXPECT_EQ(it->second.role, role);
    }
}

TEST_F(FormTest, SwatchesAndTestTextDescribeTheirColours) {
    OpenPanel();
    PickCell(1, 0); // navy ink on white paper
    // A screen reader's pointer speaks a swatch's name alone: the name holds the colour too.
    auto nodes = Tree(form.get());
    EXPECT_EQ(nodes[QStringLiteral("Cor da tinta: vermelho 0, verde 0, azul 128")].description,
              QStringLiteral("vermelho 0, verde 0, azul 128"));
    EXPECT_EQ(nodes[QStringLiteral("Cor do papel: vermelho 255, verde 255, azul 255")].description,
              QStringLiteral("vermelho 255, verde 255, azul 255"));
    EXPECT_EQ(Face(form->QueInk)->text(QAccessible::Name),
              QStringLiteral("Cor da tinta: vermelho 0, verde 0, azul 128"));

    ui::Click(form->GiroCor);
    PickCell(2, 3); // yellow ink on navy paper
    ui::Click(form->OkCor);
    nodes = Tree(form.get());
    EXPECT_EQ(nodes[QStringLiteral("Texto de teste")].description,
              QStringLiteral("\"Teste aqui a cor selecionada!\": tinta vermelho 255, verde 255, azul 0; "
                             "papel vermelho 0, verde 0, azul 128; contraste 14,9:1"));
}

TEST_F(FormTest, TestTextContrastFollowsEveryApply) {
    OpenPanel();
    ui::Click(form->OkCor);
    EXPECT_TRUE(Tree(form.get())[QStringLiteral("Texto de teste")].description.endsWith(
        QStringLiteral("contraste 21:1")));
    OpenPanel();
    PickCell(3, 3);
    ui::Click(form->FecCor);
    EXPECT_TRUE(Tree(form.get())[QStringLiteral("Texto de teste")].description.endsWith(
        QStringLiteral("contraste 1:1")));
}

// Each box carries its caption in its name and its language's word in its description, and is
// linked with the caption both ways.
TEST_F(FormTest, BoxesAreNamedAndLabelledByTheirCaptions) {
    OpenPanel();
    const struct {
        TEdit* box;
        TLabel* caption;
        const char* word;
    } rows[] = {{form->EdtRed, form->LabRed, "Vermelho"},
                {form->EdtGreen, form->LabGreen, "Verde"},
                {form->EdtBlue, form->LabBlue, "Azul"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        QAccessibleInterface* box = Face(row.box);
        QString caption = row.caption->Caption();
        caption.remove(QLatin1Char(':'));
        EXPECT_TRUE(box->text(QAccessible::Name).contains(caption))
            << box->text(QAccessible::Name).toStdString();
        EXPECT_TRUE(box->text(QAccessible::Description).contains(QString::fromUtf8(row.word)));
        const auto labelledBy = box->relations(QAccessible::Label);
        ASSERT_EQ(labelledBy.size(), 1);
        EXPECT_EQ(labelledBy.front().first, Face(row.caption));
        const auto labelFor = Face(row.caption)->relations(QAccessible::Labelled);
        ASSERT_EQ(labelFor.size(), 1);
        EXPECT_EQ(labelFor.front().first, box);
    }
}

// A value bar set from outside moves the colour with it, as the user's drag of its thumb does:
// the boxes, the other bars, the swatch and, after OK, the test text agree with the bar.
TEST_F(FormTest, ValueBarsSetFromOutsideChangeTheColour) {
    OpenPanel();
    SetValue(form->BarRed->Widget(), 200);
    EXPECT_EQ(Boxes(), (Shown{200, 0, 0}));
    EXPECT_EQ(Ink, RGBColor(200, 0, 0));
    EXPECT_EQ(form->QueInk->Color(), Ink);
    EXPECT_EQ(Face(form->QueInk)->text(QAccessible::Description),
              QStringLiteral("vermelho 200, verde 0, azul 0"));

    SetValue(form->BarGre->Widget(), 300); // clamped as the bar's own range clamps a drag
    SetValue(form->BarBlu->Widget(), 7);
    EXPECT_EQ(Boxes(), (Shown{200, 255, 7}));
    Act(form->BarBlu->Widget(), QAccessibleActionInterface::increaseAction());
    Act(form->BarRed->Widget(), QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(Boxes(), (Shown{199, 255, 8}));

    Press(Face(form->OkCor));
    EXPECT_EQ(form->LabTest->Font().Color, RGBColor(199, 255, 8));
    Press(Face(form->SpeedButton1));
    EXPECT_EQ(Boxes(), (Shown{199, 255, 8}));
}

// The brightness bar set from outside shifts from where it stands, clamping on the way.
TEST_F(FormTest, BrightnessSetFromOutsideShiftsLikeTheUsersDrag) {
    OpenPanel();
    SetValue(form->BarRed->Widget(), 200);
    SetValue(form->BarGre->Widget(), 100);
    SetValue(form->GrayBar->Widget(), 64);
    EXPECT_EQ(Boxes(), (Shown{255, 164, 64}));
    EXPECT_EQ(GrayLast, 64);
    SetValue(form->GrayBar->Widget(), 0);
    EXPECT_EQ(Boxes(), (Shown{191, 100, 0}));
    Act(form->GrayBar->Widget(), QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(Boxes(), (Shown{190, 99, 0}));
    EXPECT_EQ(form->GrayBar->Position(), -1);
    EXPECT_EQ(GrayLast, -1);
}

// Pressing a palette cell from outside gives what a click at its middle gives, brightness bar
// included; each cell is named by its colour and describes the table's numbers.
TEST_F(FormTest, PaletteCellsPressedFromOutsidePickAsAClickDoes) {
    OpenPanel();
    QAccessibleInterface* palette = Face(form->CorBas);
    ASSERT_EQ(palette->childCount(), 16);
    for (int cell = 0; cell < 16; ++cell) {
        SCOPED_TRACE(cell);
        ui::Click(form->GrayBar, ui::TroughPoint(form->GrayBar->Widget(), true));
        PickCell(cell % 4, cell / 4);
        const Shown clicked = Boxes();
        ui::Click(form->GrayBar, ui::TroughPoint(form->GrayBar->Widget(), true));
        PickCell((cell + 5) % 4, (cell / 4 + 1) % 4); // some other colour first
        QAccessibleInterface* child = palette->child(cell);
        ASSERT_NE(child, nullptr);
        Press(child);
        EXPECT_EQ(Boxes(), clicked);
        EXPECT_EQ(Ink, TabBas[static_cast<std::size_t>(cell)]);
        EXPECT_EQ(form->GrayBar->Position(), 0);
        const QString numbers = QStringLiteral("vermelho %1, verde %2, azul %3")
                                    .arg(clicked.red)
                                    .arg(clicked.green)
                                    .arg(clicked.blue);
        EXPECT_EQ(child->text(QAccessible::Description), numbers);
    }
    const char* const names[] = {"Preto",    "Azul-marinho", "Verde",       "Verde-azulado",
                                 "Bordô",    "Roxo",         "Verde-oliva", "Prata",
                                 "Cinza",    "Azul",         "Verde-limão", "Ciano",
                                 "Vermelho", "Fúcsia",       "Amarelo",     "Branco"};
    // The name, which a screen reader speaks wherever it meets the cell, holds the numbers too.
    for (int cell = 0; cell < 16; ++cell)
        EXPECT_EQ(palette->child(cell)->text(QAccessible::Name),
                  QString::fromUtf8(names[cell]) + QStringLiteral(": ") +
                      palette->child(cell)->text(QAccessible::Description));
    EXPECT_TRUE(Face(form->TruCor)
                    ->text(QAccessible::Description)
                    .contains(QStringLiteral("esquerda para a direita")));
}

// The spectrum is a grid of blocks to a screen reader's pointer, row by row: each is where it is
// drawn, named by the spectrum and the colour a click at its middle picks, and a press picks that.
TEST_F(FormTest, SpectrumBlocksNameAndPickTheColourAtTheirMiddle) {
    OpenPanel();
    QAccessibleInterface* spectrum = Face(form->TruCor);
    ASSERT_EQ(spectrum->childCount(), 64);
    const QPoint origin = spectrum->rect().topLeft();
    for (int block = 0; block < 64; ++block) {
        SCOPED_TRACE(block);
        QAccessibleInterface* child = spectrum->child(block);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->rect(), QRect(origin + QPoint(block % 8 * 8, block / 8 * 8), QSize(8, 8)));
        EXPECT_EQ(spectrum->childAt(child->rect().center().x(), child->rect().center().y()), child);
        ui::Click(form->TruCor, QPoint(block % 8 * 8 + 4, block / 8 * 8 + 4));
        const Shown clicked = Boxes();
        const QString numbers = QStringLiteral("vermelho %1, verde %2, azul %3")
                                    .arg(clicked.red)
                                    .arg(clicked.green)
                                    .arg(clicked.blue);
        EXPECT_EQ(child->text(QAccessible::Name), QStringLiteral("Espectro de cores: ") + numbers);
        PickCell(block % 4, 0); // some other colour first
        Press(child);
        EXPECT_EQ(Boxes(), clicked);
    }
}

// Text typed into a box from outside commits as typing does: on a carriage return, or when the
// box is left, also by OK.
TEST_F(FormTest, BoxTextFromOutsideCommitsAsTypedText) {
    OpenPanel();
    QAccessibleEditableTextInterface* red = Face(form->EdtRed)->editableTextInterface();
    ASSERT_NE(red, nullptr);
    red->replaceText(0, 1, QStringLiteral("300\r"));
    EXPECT_EQ(Boxes(), (Shown{44, 1, 0}));

    QAccessibleEditableTextInterface* blue = Face(form->EdtBlue)->editableTextInterface();
    blue->replaceText(0, -1, QStringLiteral("$80"));
    EXPECT_EQ(form->EdtBlue->Text(), QStringLiteral("$80"));
    EXPECT_EQ(Ink, RGBColor(44, 1, 0)) << "nothing is committed before Enter or leaving the box";
    Act(form->EdtGreen->Widget(), QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(Boxes(), (Shown{44, 1, 128}));

    Face(form->EdtGreen)->editableTextInterface()->replaceText(0, 1, QStringLiteral("9"));
    Press(Face(form->FecCor));
    EXPECT_EQ(form->LabTest->Font().Color, RGBColor(44, 9, 128));
}

// A client replaces a box's whole text, with the range it read before; taking the focus commits the
// box left, whose carry lengthens this box's text meanwhile. The whole text is still replaced.
TEST_F(FormTest, BoxTextReplacedWholeFromOutsideStaysWholeWhenFocusingLengthensIt) {
    const struct {
        const char* name;
        std::function<void(QAccessibleInterface*)> replace;
    } ways[] = {
        {"the range read before",
         [](QAccessibleInterface* box) {
             box->editableTextInterface()->replaceText(0, box->textInterface()->characterCount(),
                                                       QStringLiteral("7"));
         }},
        {"the value set",
         [](QAccessibleInterface* box) { box->setText(QAccessible::Value, QStringLiteral("7")); }},
    };
    OpenPanel();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Face(form->EdtGreen)->editableTextInterface()->replaceText(0, -1, QStringLiteral("99\r"));
        Face(form->EdtRed)->editableTextInterface()->replaceText(0, -1, QStringLiteral("300"));
        ASSERT_EQ(form->EdtGreen->Text(), QStringLiteral("99"));
        ASSERT_TRUE(form->EdtRed->Widget()->hasFocus());
        way.replace(Face(form->EdtGreen));
        EXPECT_EQ(form->EdtRed->Text(), QStringLiteral("44"));
        EXPECT_EQ(form->EdtGreen->Text(), QStringLiteral("7"));
    }
}

// The pictures lie over the bevels that frame them: asked what lies at a point of a picture, the
// panel answers with the picture, as a click there reaches it.
TEST_F(FormTest, APointOfAPictureIsThePictureNotItsFrame) {
    OpenPanel();
    QAccessibleInterface* panel = Face(form->Mivelo);
    for (TImage* picture : {form->CorBas, form->TruCor}) {
        const QPoint middle = picture->ClientToScreen(picture->ClientRect().center());
        QAccessibleInterface* found = panel->childAt(middle.x(), middle.y());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->object(), picture) << found->text(QAccessible::Name).toStdString();
    }
}

// While another window is active, a client types into one box while another holds a typed value:
// the box left commits its value first, as a click from box to box does.
TEST_F(FormTest, TextTypedFromOutsideIntoTheInactiveWindowCommitsTheBoxLeftFirst) {
    OpenPanel();
    Face(form->EdtRed)->editableTextInterface()->replaceText(0, -1, QStringLiteral("50"));
    ASSERT_TRUE(form->EdtRed->Widget()->hasFocus());
    QWidget other;
    ASSERT_TRUE(ui::ShowAndActivate(&other));
    Face(form->EdtGreen)->editableTextInterface()->replaceText(0, -1, QStringLiteral("7\r"));
    ui::Settle();
    EXPECT_EQ(Boxes(), (Shown{50, 7, 0}));
    EXPECT_EQ(Ink, RGBColor(50, 7, 0));

    // A box typed into before the window is active again holds its focus, and commits in turn
    // when the client moves on.
    ASSERT_TRUE(ui::ShowAndActivate(&other));
    Face(form->EdtBlue)->editableTextInterface()->replaceText(0, -1, QStringLiteral("30"));
    Act(form->BarRed->Widget(), QAccessibleActionInterface::setFocusAction());
    Face(form->BarRed)->valueInterface()->setCurrentValue(9);
    EXPECT_EQ(Boxes(), (Shown{9, 7, 30}));
    ASSERT_TRUE(ui::ShowAndActivate(form.get()));
    EXPECT_TRUE(form->BarRed->Widget()->hasFocus());
    EXPECT_EQ(Boxes(), (Shown{9, 7, 30}));
}

// Changes the program makes itself report nothing to the handlers, whichever interface reads them.
TEST_F(FormTest, RefreshesFromTheProgramStartNoHandler) {
    OpenPanel();
    SetValue(form->GrayBar->Widget(), 30);
    ASSERT_EQ(GrayLast, 30);
    form->ShowInk();
    form->BarRed->SetPosition(90);
    EXPECT_EQ(Face(form->BarRed)->valueInterface()->currentValue().toInt(), 90);
    EXPECT_EQ(Ink, RGBColor(30, 30, 30));
    EXPECT_EQ(GrayLast, 30);
}
