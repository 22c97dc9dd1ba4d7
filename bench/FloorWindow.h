#pragma once
// The floor's window: what any Qt Widgets program of this size pays at least. One window with one
// label, the program's window size and place, nothing else. A press on a label turns the text of
// every label red or back to black: the smallest answer to input that any such program can give,
// and with N labels, what the toolkit itself takes to repaint N separate controls at once.

#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <vector>

class FloorWindow : public QWidget {
public:
    explicit FloorWindow(int labels) {
        setWindowTitle(QStringLiteral("Floor"));
        move(199, 100);
        resize(509, 273);
        // Any further labels in two columns below the first, apart from each other.
        for (int i = 0; i < std::clamp(labels, 1, kMostLabels); ++i) {
            auto* label = new Label(this);
            label->move(i == 0 ? 10 : 10 + (i % 2) * 250, i == 0 ? 10 : 20 + ((i + 1) / 2) * 20);
            labels_.push_back(label);
        }
    }

    static constexpr int kMostLabels = 24;

    QWidget* FirstLabel() const { return labels_.front(); }
    // Whether every label shows the colour of the last press.
    bool AllRed(bool red) const {
        return std::all_of(labels_.begin(), labels_.end(), [red](QLabel* l) {
            return l->palette().color(QPalette::WindowText) == (red ? Qt::red : Qt::black);
        });
    }
    bool Red() const { return red_; }

private:
    class Label : public QLabel {
    public:
        explicit Label(FloorWindow* window)
            : QLabel(QStringLiteral("Seletor de cores"), window), window_(window) {}

    protected:
        void mousePressEvent(QMouseEvent* e) override {
            window_->Toggle();
            e->accept();
        }

    private:
        FloorWindow* window_;
    };

    void Toggle() {
        red_ = !red_;
        for (QLabel* label : labels_) {
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, red_ ? Qt::red : Qt::black);
            label->setPalette(p);
        }
    }

    std::vector<QLabel*> labels_;
    bool red_ = false;
};
