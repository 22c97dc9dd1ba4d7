// Starts the application object as the program does, in whatever locale the environment gives,
// and prints the entries of an edit box's standard menu, one a line.

#include <QAction>
#include <QMenu>
#include <cstdio>
#include <memory>

#include "TApplication.h"
#include "TEdit.h"

int main() {
    TApplication application;
    TEdit box(nullptr);
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            std::printf("entry: %s\n", action->text().toUtf8().constData());
    return 0;
}
