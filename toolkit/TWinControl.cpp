#include "TWinControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <vector>

#include "TControl.h"
#include "TTabOrder.h"

namespace {
// On a control's widget: the control.
const char* const kControlProperty = "toolkit_control";
} // namespace

// What is still to be done for the controls without a widget, in the order the program asked for
// it: each control's widget to make, and each tab order change of one of them. Replayed in that
// order, the tab order comes out as it would have with every widget made with its control.
class TWinControlQueue : public QObject {
public:
    static TWinControlQueue& Instance() {
        static auto* queue = new TWinControlQueue;
        return *queue;
    }

    void Add(TWinControl* control) {
        steps_.push_back({control, false, 0});
        Watch(control->Parent());
    }
    void AddTabOrder(TWinControl* control, int order) { steps_.push_back({control, true, order}); }

    void Forget(const TWinControl* control) {
        std::erase_if(steps_, [control](const Step& s) { return s.control == control; });
    }

    bool Waits(const TWinControl* control) const {
        return std::any_of(steps_.begin(), steps_.end(),
                           [control](const Step& s) { return s.control == control && !s.tabOrder; });
    }
    bool WaitsOn(const QWidget* parent) const {
        return std::any_of(steps_.begin(), steps_.end(),
                           [parent](const Step& s) { return !s.tabOrder && s.control->Parent() == parent; });
    }

    void Run() {
        // A widget made here may ask for another's (a parent's show): each step is taken off
        // before it is done.
        while (!steps_.empty()) {
            const Step step = steps_.front();
            steps_.erase(steps_.begin());
            if (step.tabOrder)
                SetTabOrderOf(step.control->Widget(), step.order);
            else
                step.control->Make();
        }
    }

protected:
    // A parent about to be shown needs its controls' widgets first; the first paint of a window
    // means its first frame is being drawn, and the rest follow as soon as it is on the screen.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && WaitsOn(static_cast<QWidget*>(watched)))
            Run();
        else if (e->type() == QEvent::Paint && !steps_.empty() && !runPosted_) {
            runPosted_ = true;
            // Posted now, run once the paint under way has reached the screen.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    runPosted_ = false;
                    Run();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    struct Step {
        TWinControl* control;
        bool tabOrder; // a tab order change, else the widget to make
        int order;
    };

    TWinControlQueue() : QObject(QCoreApplication::instance()) {}

    // The parent's show is the last moment for its controls' widgets; the window's first paint
    // is the sign that the first frame is under way.
    void Watch(QWidget* parent) {
        if (watched_.contains(parent))
            return;
        watched_.append(parent);
        parent->installEventFilter(this);
        QWidget* window = parent->window();
        if (!watched_.contains(window)) {
            watched_.append(window);
            window->installEventFilter(this);
        }
        connect(parent, &QObject::destroyed, this, [this, parent] { watched_.removeAll(parent); });
        connect(window, &QObject::destroyed, this, [this, window] { watched_.removeAll(window); });
    }

    std::vector<Step> steps_;
    QList<QWidget*> watched_;
    bool runPosted_ = false;
};

TWinControl::TWinControl(QWidget* parent) : QObject(parent), parent_(parent) {
    static std::uint64_t created = 0;
    serial_ = ++created;
}

void TWinControl::Created() {
    if (parent_->isVisible()) {
        // Widgets are made in order: the waiting ones first.
        TWinControlQueue::Instance().Run();
        Make();
        return;
    }
    TWinControlQueue::Instance().Add(this);
}

TWinControl::~TWinControl() {
    TWinControlQueue::Instance().Forget(this);
    DestroyWidget();
}

void TWinControl::DestroyWidget() {
    if (!widget_)
        return;
    QWidget* w = widget_;
    widget_ = nullptr;
    w->setProperty(kControlProperty, QVariant());
    delete w;
}

bool TWinControl::Visible() const {
    return widget_ ? widget_->isVisibleTo(parent_) : visible_;
}

void TWinControl::SetBounds(std::int16_t left, std::int16_t top, int width, int height) {
    const QRect bounds(left, top, width, height);
    if (!widget_) {
        bounds_ = bounds;
        return;
    }
    if (widget_->geometry() != bounds)
        widget_->setGeometry(bounds);
}

void TWinControl::SetVisible(bool v) {
    if (!widget_) {
        visible_ = v;
        return;
    }
    if (Visible() == v)
        return;
    if (!v)
        MoveFocusOutOf(widget_);
    widget_->setVisible(v);
}

int TWinControl::TabOrder() {
    return TabOrderOf(Widget());
}

void TWinControl::SetTabOrder(int order) {
    TWinControlQueue& queue = TWinControlQueue::Instance();
    if (!widget_) {
        queue.AddTabOrder(this, order);
        return;
    }
    // Among controls still waiting the change would come before theirs; they are made first.
    if (queue.WaitsOn(parent_))
        queue.Run();
    SetTabOrderOf(widget_, order);
}

void TWinControl::SetAccessibleName(const QString& name) {
    accessibleName_ = name;
    // Qt announces every call of the widget's setter, also one that changes nothing.
    if (widget_ && widget_->accessibleName() != name)
        widget_->setAccessibleName(name);
}

void TWinControl::SetAccessibleDescription(const QString& description) {
    accessibleDescription_ = description;
    if (widget_ && widget_->accessibleDescription() != description)
        widget_->setAccessibleDescription(description);
}

QWidget* TWinControl::Widget() {
    if (!widget_)
        TWinControlQueue::Instance().Run();
    return widget_;
}

TWinControl* TWinControl::Of(const QObject* w) {
    if (!w || !w->isWidgetType())
        return nullptr;
    return dynamic_cast<TWinControl*>(w->property(kControlProperty).value<QObject*>());
}

void TWinControl::MakeWidgets() {
    TWinControlQueue::Instance().Run();
}

bool TWinControl::Waiting(const QWidget* parent) {
    return TWinControlQueue::Instance().WaitsOn(parent);
}

void TWinControl::Make() {
    if (widget_)
        return;
    QWidget* w = NewWidget(parent_);
    widget_ = w;
    w->setProperty(kControlProperty, QVariant::fromValue<QObject*>(this));
    if (!accessibleName_.isEmpty())
        w->setAccessibleName(accessibleName_);
    if (!accessibleDescription_.isEmpty())
        w->setAccessibleDescription(accessibleDescription_);
    w->setGeometry(bounds_);
    // Below the widgets created after the control, as if made with it: the parent's children
    // stand in the order of creation, a control where it was created and not where its widget is.
    const QObjectList& siblings = parent_->children();
    for (auto it = std::find(siblings.begin(), siblings.end(), this) + 1; it < siblings.end(); ++it) {
        QWidget* later = nullptr;
        if (auto* control = dynamic_cast<TWinControl*>(*it))
            later = control->widget_;
        else if ((*it)->isWidgetType() && !Of(*it))
            later = static_cast<QWidget*>(*it);
        if (later && !later->isWindow()) {
            w->stackUnder(later);
            break;
        }
    }
    w->setVisible(visible_);
}
