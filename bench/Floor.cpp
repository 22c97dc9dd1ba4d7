// The floor: what any Qt Widgets program of this size pays at least. One window with one label,
// the program's window size and place, the same style, nothing else. A press on the label turns
// its text red or back to black: the smallest answer to input that any such program can give.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
#include "QuitAfterFirstFrame.h"
#endif

namespace {

class FloorLabel : public QLabel {
public:
    FloorLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

protected:
    void mousePressEvent(QMouseEvent* e) override {
        red_ = !red_;
        QPalette p = palette();
        p.setColor(QPalette::WindowText, red_ ? Qt::red : Qt::black);
        setPalette(p);
        e->accept();
    }

private:
    bool red_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Windows"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.move(199, 100);
    window.resize(509, 273);
    FloorLabel label(QStringLiteral("Seletor de cores"), &window);
    label.move(10, 10);
#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
    QuitAfterFirstFrame quit(window);
#endif
    window.show();
    return QApplication::exec();
}
