// Starts the application object as the program does, in whatever locale the environment gives,
// and prints the entries of an edit box's standard menu, one a line, and which way the menu and
// the window that holds the box are laid out.

#include <QAction>
#include <QMenu>
#include <cstdio>
#include <memory>

#include "TApplication.h"
#include "TEdit.h"
#include "TForm.h"

namespace {

const char* Direction(const QWidget& w) {
    return w.layoutDirection() == Qt::RightToLeft ? "right-to-left" : "left-to-right";
}

} // namespace

int main() {
    TApplication application("menu_language_probe", "menu_language_probe");
    TForm form;
    auto* box = new TEdit(form.Client());
    const std::unique_ptr<QMenu> menu(box->Widget()->createStandardContextMenu());
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            std::printf("entry: %s\n", action->text().toUtf8().constData());
    std::printf("menu: %s\n", Direction(*menu));
    std::printf("window: %s\n", Direction(*box->Widget()));
    return 0;
}
