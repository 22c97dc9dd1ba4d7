// The floor: what any Qt Widgets program of this size pays at least. One window with one label,
// the program's window size and place, the same style, nothing else. A press on the label turns
// its text red or back to black: the smallest answer to input that any such program can give.
//
// With MIVELO_FLOOR_LABELS=N in the environment the window has N labels, and a press on any of
// them recolours them all: what the toolkit itself takes to repaint N separate controls at once.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
#include "QuitAfterFirstFrame.h"
#endif

namespace {

class FloorLabel;

// The labels that a press recolours, together.
struct LabelGroup {
    std::vector<FloorLabel*> labels;
    bool red = false;
    void Toggle();
};

class FloorLabel : public QLabel {
public:
    FloorLabel(const QString& text, QWidget* parent, LabelGroup& group)
        : QLabel(text, parent), group_(group) {}

    void SetRed(bool red) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, red ? Qt::red : Qt::black);
        setPalette(p);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        group_.Toggle();
        e->accept();
    }

private:
    LabelGroup& group_;
};

void LabelGroup::Toggle() {
    red = !red;
    for (FloorLabel* label : labels)
        label->SetRed(red);
}

int LabelCount() {
    const int n = qEnvironmentVariableIntValue("MIVELO_FLOOR_LABELS");
    return std::clamp(n, 1, 24);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Windows"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.move(199, 100);
    window.resize(509, 273);
    LabelGroup group;
    FloorLabel label(QStringLiteral("Seletor de cores"), &window, group);
    label.move(10, 10);
    group.labels.push_back(&label);
    // Any further labels in two columns below the first, apart from each other.
    for (int i = 1; i < LabelCount(); ++i) {
        auto* more = new FloorLabel(QStringLiteral("Seletor de cores"), &window, group);
        more->move(10 + (i % 2) * 250, 20 + ((i + 1) / 2) * 20);
        group.labels.push_back(more);
    }
#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
    QuitAfterFirstFrame quit(window);
#endif
    window.show();
    return QApplication::exec();
}
