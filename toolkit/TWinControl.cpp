#include "TWinControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <vector>

#include "TControl.h"
#include "TTabOrder.h"
#include "platform/Repaint.h"

namespace {

// On a control's widget: the control.
const char* const kControlProperty = "toolkit_control";

// Whether w is parent or lies inside it.
bool Within(const QWidget* w, const QWidget* parent) {
    return w == parent || parent->isAncestorOf(w);
}

} // namespace

// What is still to be done for the controls without a widget, in the order the program asked for
// it: each control's widget to make, and each tab order change of one of them. Replayed in that
// order, each parent's tab order comes out as it would have with every widget made with its
// control.
class TWinControlQueue : public QObject {
public:
    static TWinControlQueue& Instance() {
        // Goes with the application.
        static QPointer<TWinControlQueue> queue;
        if (!queue)
            queue = new TWinControlQueue;
        return *queue;
    }

    void Add(TWinControl* control) {
        steps_.push_back({control, false, 0});
        // Events are watched only while a control waits.
        if (!watching_) {
            watching_ = true;
            QCoreApplication::instance()->installEventFilter(this);
        }
    }
    void AddTabOrder(TWinControl* control, int order) { steps_.push_back({control, true, order}); }

    void Forget(const TWinControl* control) {
        for (Step& s : steps_)
            if (s.control == control)
                s.done = true;
        Sweep();
    }

    bool WaitsOn(const QWidget* parent) const {
        return std::any_of(steps_.begin(), steps_.end(),
                           [parent](const Step& s) { return !s.done && s.control->Parent() == parent; });
    }

    // Every step still to do.
    void RunAll() {
        Run([](const TWinControl*) { return true; });
    }
    // The steps of the controls on parent.
    void RunOn(const QWidget* parent) {
        Run([parent](const TWinControl* c) { return c->Parent() == parent; });
    }
    // The steps of the controls on parent or inside it, as the tab places among parent's
    // controls count the controls inside each container.
    void RunWithin(const QWidget* parent) {
        Run([parent](const TWinControl* c) { return Within(c->Parent(), parent); });
    }
    // The steps of the window's controls before the control's own widget is made.
    void RunEarlier(const TWinControl* control) {
        const QWidget* window = control->Parent()->window();
        std::size_t own = 0;
        while (own < steps_.size() && !(steps_[own].control == control && !steps_[own].tabOrder))
            ++own;
        ++running_;
        for (std::size_t i = 0; i < own && i < steps_.size(); ++i)
            if (!steps_[i].done && steps_[i].control->Parent()->window() == window)
                Take(i);
        --running_;
        Sweep();
    }

protected:
    // A parent about to be shown needs its controls' widgets first. The first paint of any widget
    // means a window's first frame is being drawn (a window covered by its own widgets gets no
    // paint itself), and the rest follow as soon as it is on the screen.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!watched->isWidgetType())
            return false;
        if (e->type() == QEvent::Show && WaitsOn(static_cast<QWidget*>(watched)))
            RunOn(static_cast<QWidget*>(watched));
        else if (e->type() == QEvent::Paint && !steps_.empty() && !runPosted_) {
            runPosted_ = true;
            AfterRepaint(this, [this] {
                runPosted_ = false;
                RunAll();
            });
        }
        return false;
    }

private:
    struct Step {
        TWinControl* control;
        bool tabOrder; // a tab order change, else the widget to make
        int order;
        bool done = false;
    };

    TWinControlQueue() : QObject(QCoreApplication::instance()) {}

    // Takes the steps that which picks, in order. A widget made here may need others first (a
    // parent's show, a tab order change that counts the controls inside containers): each step
    // is marked done before it is taken, and nested runs skip it.
    template <class Which> void Run(const Which& which) {
        ++running_;
        for (std::size_t i = 0; i < steps_.size(); ++i)
            if (!steps_[i].done && which(steps_[i].control))
                Take(i);
        --running_;
        Sweep();
    }

    void Take(std::size_t i) {
        const Step step = steps_[i];
        steps_[i].done = true;
        if (!step.tabOrder) {
            step.control->Make();
            return;
        }
        // The change counts the parent's places as they were: with the widgets of the controls
        // created before it inside the parent's containers.
        const QWidget* parent = step.control->Parent();
        for (std::size_t j = 0; j < i; ++j)
            if (!steps_[j].done && Within(steps_[j].control->Parent(), parent))
                Take(j);
        SetTabOrderOf(step.control->Widget(), step.order);
    }

    void Sweep() {
        if (running_ != 0)
            return;
        std::erase_if(steps_, [](const Step& s) { return s.done; });
        if (steps_.empty() && watching_) {
            watching_ = false;
            QCoreApplication::instance()->removeEventFilter(this);
        }
    }

    std::vector<Step> steps_;
    int running_ = 0;
    bool watching_ = false;
    bool runPosted_ = false;
};

TWinControl::TWinControl(QWidget* parent) : QObject(parent), parent_(parent) {}

void TWinControl::Created() {
    if (parent_->isVisible())
        Make();
    else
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
    // Counted among the parent's places, each container's controls with their widgets.
    TWinControlQueue::Instance().RunWithin(parent_);
    return TabOrderOf(Widget());
}

void TWinControl::SetTabOrder(int order) {
    TWinControlQueue& queue = TWinControlQueue::Instance();
    if (!widget_) {
        queue.AddTabOrder(this, order);
        return;
    }
    // The change counts the parent's places as they are now, the waiting ones among them.
    queue.RunWithin(parent_);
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
    // With the parent's other waiting controls, in order, and their tab order changes.
    if (!widget_)
        TWinControlQueue::Instance().RunOn(parent_);
    return widget_;
}

TWinControl* TWinControl::Of(const QObject* w) {
    if (!w || !w->isWidgetType())
        return nullptr;
    return dynamic_cast<TWinControl*>(w->property(kControlProperty).value<QObject*>());
}

void TWinControl::MakeWidgets() {
    TWinControlQueue::Instance().RunAll();
}

void TWinControl::MakeWidgetsOn(const QWidget* parent) {
    TWinControlQueue::Instance().RunOn(parent);
}

void TWinControl::Make() {
    if (widget_)
        return;
    // A widget joins the end of its window's focus chain: the window's controls created before
    // this one get theirs first, so that the chain keeps the order of creation.
    TWinControlQueue::Instance().RunEarlier(this);
    QWidget* w = NewWidget(parent_);
    widget_ = w;
    w->setProperty(kControlProperty, QVariant::fromValue<QObject*>(this));
    if (!accessibleName_.isEmpty())
        w->setAccessibleName(accessibleName_);
    if (!accessibleDescription_.isEmpty())
        w->setAccessibleDescription(accessibleDescription_);
    w->setGeometry(bounds_);
    // Below the widgets created after the control (panels, which have theirs from the start), as
    // if made with it: the parent's children stand in the order of creation, a control where it
    // was created and not where its widget is.
    const QObjectList& siblings = parent_->children();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    for (it = it == siblings.end() ? it : it + 1; it != siblings.end(); ++it) {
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
    // A window polishes its widgets when it is first shown, hidden ones too; one made later is
    // polished now, and not on its first show.
    if (parent_->window()->testAttribute(Qt::WA_WState_Polished))
        w->ensurePolished();
}
