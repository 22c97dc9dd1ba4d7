// A scroll bar as assistive technology sees it: its value and its steps are scroll actions of the
// user, reported as such.

#include <algorithm>
#include <cmath>

#include "AccessibleParts.h"
#include "TAccessibleBase.h"
#include "TScrollBar.h"

namespace {

// A scroll bar: its value and its steps are scroll actions of the user, reported as such.
class TAccessibleScrollBar : public TAccessibleBase, public QAccessibleValueInterface {
public:
    explicit TAccessibleScrollBar(TScrollBarWidget* bar) : TAccessibleBase(bar) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return TAccessibleBase::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QString::number(Bar()->Bar().Position());
        return TAccessibleBase::text(t);
    }

    QVariant currentValue() const override { return Bar()->Bar().Position(); }
    QVariant maximumValue() const override { return Bar()->Bar().Max(); }
    QVariant minimumValue() const override { return Bar()->Bar().Min(); }
    QVariant minimumStepSize() const override { return Bar()->Bar().SmallChange(); }

    void setCurrentValue(const QVariant& value) override {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        if (!ok || std::isnan(wanted) || !Reachable(Bar()))
            return;
        // Clamped before it becomes an integer, so that no value is out of an int's range.
        const double clamped = std::clamp(wanted, double(Bar()->Bar().Min()), double(Bar()->Bar().Max()));
        Bar()->DragThumbAsUser(static_cast<int>(std::lround(clamped)));
    }

    QStringList actionNames() const override {
        QStringList names = TAccessibleBase::actionNames();
        if (Reachable(Bar()))
            names << increaseAction() << decreaseAction();
        return names;
    }

    void doAction(const QString& action) override {
        // The steps of the arrow keys.
        if (action == increaseAction() || action == decreaseAction()) {
            if (Reachable(Bar()))
                Bar()->ActAsUser(action == increaseAction() ? QAbstractSlider::SliderSingleStepAdd
                                                            : QAbstractSlider::SliderSingleStepSub);
            return;
        }
        TAccessibleBase::doAction(action);
    }

private:
    TScrollBarWidget* Bar() const { return static_cast<TScrollBarWidget*>(widget()); }
};

} // namespace

QAccessibleInterface* NewScrollBarInterface(QWidget* bar) {
    auto* b = dynamic_cast<TScrollBarWidget*>(bar);
    return b ? new TAccessibleScrollBar(b) : nullptr;
}
