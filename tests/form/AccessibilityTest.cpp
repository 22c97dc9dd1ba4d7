// The window as assistive technology sees it: a walk of Qt's accessibility tree.

#include <QAccessible>
#include <map>

#include "FormFixture.h"

namespace {

struct Node {
    QAccessible::Role role;
    QString description;
};

// Every named node below the window, by name.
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
    Walk(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

} // namespace

TEST_F(FormTest, EveryControlHasANameAndARole) {
    OpenPanel();
    const std::map<QString, Node> nodes = Tree(form.get());
    const std::pair<const char*, QAccessible::Role> expected[] = {
        {"Seletor de cores", QAccessible::Pane},
        {"Barra de título do seletor", QAccessible::TitleBar},
        {"Fechar e aplicar", QAccessible::Button},
        {"OK, aplicar", QAccessible::Button},
        {"Liga Seletor", QAccessible::Button},
        {"Paleta de cores básicas", QAccessible::ColorChooser},
        {"Espectro de cores", QAccessible::ColorChooser},
        {"Trocar tinta e papel", QAccessible::Button},
        {"Vermelho", QAccessible::EditableText},
        {"Verde", QAccessible::EditableText},
        {"Azul", QAccessible::EditableText},
        {"Barra do vermelho", QAccessible::ScrollBar},
        {"Barra do verde", QAccessible::ScrollBar},
        {"Barra do azul", QAccessible::ScrollBar},
        {"Brilho", QAccessible::ScrollBar},
        {"Cor do papel", QAccessible::Graphic},
        {"Cor da tinta", QAccessible::Graphic},
        {"Texto de teste", QAccessible::StaticText},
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
    auto nodes = Tree(form.get());
    EXPECT_EQ(nodes[QStringLiteral("Cor da tinta")].description,
              QStringLiteral("vermelho 0, verde 0, azul 128"));
    EXPECT_EQ(nodes[QStringLiteral("Cor do papel")].description,
              QStringLiteral("vermelho 255, verde 255, azul 255"));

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
