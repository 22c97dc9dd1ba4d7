// The text floor: the simplest Qt window that shows the program's first frame. One top-level
// widget at the program's place and size that paints the window's texts itself, in the same faces,
// sizes, colours and places, and the button's bevel: no child widget, no style, no title, no
// panel. What these texts cost Qt, without anything of the program's own.

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <qdrawutil.h>

#include "FloorMain.h"

namespace {

// The program asks for its faces this way: a family, a pixel size, bold or not, no kerning; its
// "System" face is the desktop's "Sans Serif".
QFont Face(const char* family, int pixels, bool bold) {
    QFont f;
    f.setFamilies({QString::fromLatin1(family)});
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setKerning(false);
    return f;
}

class TextWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        auto text = [&](const QFont& font, QColor colour, const QRect& box, int flags, const QString& s) {
            p.setFont(font);
            p.setPen(colour);
            p.drawText(box, flags, s);
        };
        const int top = Qt::AlignLeft | Qt::AlignTop;
        const QRect free(0, 0, 499, 100); // room enough for a caption on one line
        const QFont small = Face("Arial", 11, false);
        text(Face("Arial", 24, true), Qt::cyan, free.translated(10, 10), top,
             QStringLiteral("Seletor de cores"));
        text(Face("Sans Serif", 13, true), Qt::yellow, free.translated(10, 45), top,
             QStringLiteral("Elvarno (97)"));
        text(small, Qt::black, free.translated(10, 235), top, QStringLiteral("VOXA online de setembro 97"));
        text(small, Qt::black, free.translated(10, 250), top,
             QString::fromUtf8("VOXA disquete n\u00famero 5"));
        text(Face("Arial", 27, true), Qt::black, QRect(250, 40, 231, 71), top | Qt::TextWordWrap,
             QStringLiteral("Teste aqui a cor selecionada!"));
        const QRect button(10, 90, 86, 16);
        const QBrush face = palette().button();
        qDrawWinButton(&p, button, palette(), false, &face);
        text(Face("Arial", 11, true), Qt::black, button, Qt::AlignCenter, QStringLiteral("Liga Seletor"));
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TextWindow window;
    return ShowAtTheProgramsPlace(window);
}
