// A picture's areas as assistive technology sees them: each one a button, a child of the picture,
// whose press is a left click at the middle of its area.

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "AccessibleParts.h"
#include "TAccessible.h"
#include "TImage.h"

namespace {

// The areas a picture shows as accessible children, and the interfaces made for them so far. The
// list is a child of the picture and goes with it, and the interfaces with the list.
class TAreaList : public QObject {
public:
    // The count for ids comes from the member areas, not from the parameter, which has already
    // been moved from. This holds because areas is declared before ids and so is initialised
    // first.
    TAreaList(QObject* picture, std::vector<TAccessibleArea> a)
        : QObject(picture), areas(std::move(a)), ids(areas.size(), 0) {}
    ~TAreaList() override {
        for (const QAccessible::Id id : ids)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
    }

    std::vector<TAccessibleArea> areas;
    // Runs parallel to areas: ids[i] belongs to areas[i], and 0 means that no interface has been
    // made for that area yet.
    std::vector<QAccessible::Id> ids;
};

// Looks among the picture's direct children. SetAccessibleAreas deletes the old list before it
// adds another, so there is at most one to find. A null picture gives null, which lets callers
// pass a cleared QPointer.
TAreaList* AreasOf(const QObject* o) {
    if (!o)
        return nullptr;
    for (QObject* child : o->children())
        if (auto* list = dynamic_cast<TAreaList*>(child))
            return list;
    return nullptr;
}

// One area of a picture: a button whose press is a click at the area's middle.
class TAreaAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TAreaAccessible(TGraphicControl* picture, int index) : picture_(picture), index_(index) {}

    int Index() const { return index_; }
    const TGraphicControl* Picture() const { return picture_; }

    bool isValid() const override { return Area() != nullptr; }
    // An area has no QObject of its own, so Qt cannot look its interface up by object;
    // AreaInterface registers it and keeps the id instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return picture_ ? picture_->Parent()->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return picture_ ? QAccessible::queryAccessibleInterface(picture_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        const TAccessibleArea* a = Area();
        if (!a)
            return {};
        if (t == QAccessible::Name)
            return a->name;
        if (t == QAccessible::Description)
            return a->description;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const TAccessibleArea* a = Area();
        // A non-null area also proves that picture_ is alive, since Area() finds nothing for a
        // null picture.
        if (!a || !picture_->Showing())
            return {};
        return {picture_->ClientToScreen(a->area.topLeft()), a->area.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!Reachable(picture_.data())) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (!Reachable(picture_.data()))
            return {};
        return {pressAction()};
    }
    void doAction(const QString& action) override {
        const TAccessibleArea* a = Area();
        // The middle is worked out in the picture's own coordinates, with integer division: an
        // area at x 10 and 25 wide is clicked at 10 + 12 = 22.
        if (a && action == pressAction() && Reachable(picture_.data()))
            ClickAt(picture_, {a->area.x() + a->area.width() / 2, a->area.y() + a->area.height() / 2});
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Looked up on each call instead of keeping a pointer into the vector. Only the upper bound is
    // tested here, because AreaInterface refuses a negative index before it creates the object.
    const TAccessibleArea* Area() const {
        const TAreaList* list = AreasOf(picture_);
        if (!list || index_ >= static_cast<int>(list->areas.size()))
            return nullptr;
        return &list->areas[static_cast<std::size_t>(index_)];
    }

    QPointer<TGraphicControl> picture_;
    int index_;
};

} // namespace

int AreaCount(const QObject* picture) {
    const TAreaList* list = AreasOf(picture);
    return list ? static_cast<int>(list->areas.size()) : 0;
}

QAccessibleInterface* AreaInterface(TGraphicControl* picture, int index) {
    TAreaList* list = AreasOf(picture);
    if (!list || index < 0 || index >= static_cast<int>(list->areas.size()))
        return nullptr;
    // A reference, so that the id assigned below is stored in the list. Later calls for the same
    // index then return the same interface, and the list's destructor can delete it.
    QAccessible::Id& id = list->ids[static_cast<std::size_t>(index)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(new TAreaAccessible(picture, index));
    return QAccessible::accessibleInterface(id);
}

// Gives -1 for a null child, for an interface of another kind and for an area of a different
// picture.
int AreaIndex(const QAccessibleInterface* child, const QObject* picture) {
    const auto* area = dynamic_cast<const TAreaAccessible*>(child);
    return area && area->Picture() == picture ? area->Index() : -1;
}

void SetAccessibleAreas(TImage* picture, std::vector<TAccessibleArea> areas) {
    // The old list must go first, or AreasOf could still find it. Its destructor deletes the
    // interfaces made for the old areas, so a pointer obtained from AreaInterface must not be kept
    // across this call.
    delete AreasOf(picture);
    new TAreaList(picture, std::move(areas));
}
