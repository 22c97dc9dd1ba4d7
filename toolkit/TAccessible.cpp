#include "TAccessible.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "TBevel.h"
#include "TEdit.h"
#include "TForm.h"
#include "TGraphicControl.h"
#include "TImage.h"
#include "TLabel.h"
#include "TPanel.h"
#include "TScrollBar.h"
#include "TSpeedButton.h"

namespace {

const char* const kRoleProperty = "mivelo_accessible_role";
const char* const kLabelProperty = "mivelo_accessible_label";        // on a control: its caption
const char* const kLabelForProperty = "mivelo_accessible_label_for"; // on a caption: its control
const QString kActivateAction = QStringLiteral("Activate");

QAccessible::Role DefaultRole(const QObject* o) {
    if (dynamic_cast<const TSpeedButton*>(o))
        return QAccessible::Button;
    if (dynamic_cast<const TLabel*>(o))
        return QAccessible::StaticText;
    if (dynamic_cast<const TImage*>(o))
        return QAccessible::Graphic;
    if (dynamic_cast<const TPanel*>(o))
        return QAccessible::Pane;
    if (dynamic_cast<const TBevel*>(o))
        return QAccessible::Separator;
    if (dynamic_cast<const TScrollBar*>(o))
        return QAccessible::ScrollBar;
    if (dynamic_cast<const TEdit*>(o))
        return QAccessible::EditableText;
    if (dynamic_cast<const TForm*>(o))
        return QAccessible::Window;
    return QAccessible::Client;
}

QAccessible::Role RoleOf(const QObject* o) {
    const QVariant given = o->property(kRoleProperty);
    return given.isValid() ? static_cast<QAccessible::Role>(given.toInt()) : DefaultRole(o);
}

// What a user can see and reach, a user can act on; nothing else.
bool Reachable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

bool Reachable(const TGraphicControl* c) {
    return c && c->Showing() && c->Parent()->isEnabled();
}

QObject* Linked(const QObject* o, const char* property) {
    return o->property(property).value<QObject*>();
}

// The relations that a caption and the control it names have with each other.
QList<QPair<QAccessibleInterface*, QAccessible::Relation>> CaptionRelations(const QObject* o,
                                                                            QAccessible::Relation match) {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
    if (match & QAccessible::Label)
        if (QObject* caption = Linked(o, kLabelProperty))
            found.append({QAccessible::queryAccessibleInterface(caption), QAccessible::Label});
    if (match & QAccessible::Labelled)
        if (QObject* control = Linked(o, kLabelForProperty))
            found.append({QAccessible::queryAccessibleInterface(control), QAccessible::Labelled});
    return found;
}

// The part of all from start to end as a client asks for it: both kept within the text, an end
// of -1 meaning its end.
QString TextRange(const QString& all, int start, int end) {
    const int n = static_cast<int>(all.size());
    start = std::clamp(start, 0, n);
    end = end < 0 ? n : std::clamp(end, start, n);
    return all.mid(start, end - start);
}

// Text's attributes as Qt's bridge hands them on: the face that draws it, its size in points at
// the layout's 96 pixels per inch, its weight and slant, and its colour and background.
QString TextAttributes(const QFont& drawn, int pixelHeight, const QColor& ink, const QColor& paper) {
    const QFontInfo face(drawn);
    const auto rgb = [](const QColor& c) {
        return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
    };
    return QStringLiteral("font-family:%1;font-size:%2pt;font-weight:%3;font-style:%4;color:%5;"
                          "background-color:%6;")
        .arg(face.family())
        .arg(pixelHeight * 72.0 / 96.0)
        .arg(face.weight())
        .arg(face.italic() ? QStringLiteral("italic") : QStringLiteral("normal"))
        .arg(rgb(ink))
        .arg(rgb(paper));
}

// A left click at p (control coordinates), delivered to the control as the pointer's would be.
void ClickAt(TGraphicControl* control, QPoint p) {
    TGraphicHost::Of(control->Parent())->ClickAt(control, p);
}

// One key typed into the control, press and release, as the keyboard delivers it.
void TypeKey(QWidget* control, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control, &release);
}

// The areas a picture shows as accessible children, and the interfaces made for them so far. The
// list is a child of the picture and goes with it, and the interfaces with the list.
class TAreaList : public QObject {
public:
    TAreaList(QObject* picture, std::vector<TAccessibleArea> a)
        : QObject(picture), areas(std::move(a)), ids(areas.size(), 0) {}
    ~TAreaList() override {
        for (const QAccessible::Id id : ids)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
    }

    std::vector<TAccessibleArea> areas;
    std::vector<QAccessible::Id> ids;
};

TAreaList* AreasOf(const QObject* o) {
    if (!o)
        return nullptr;
    for (QObject* child : o->children())
        if (auto* list = dynamic_cast<TAreaList*>(child))
            return list;
    return nullptr;
}

int AreaCount(const QObject* o) {
    const TAreaList* list = AreasOf(o);
    return list ? static_cast<int>(list->areas.size()) : 0;
}

// One area of a picture: a button whose press is a click at the area's middle.
class TAreaAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TAreaAccessible(TImage* picture, int index) : picture_(picture), index_(index) {}

    int Index() const { return index_; }
    const TImage* Picture() const { return picture_; }

    bool isValid() const override { return Area() != nullptr; }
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
        if (a && action == pressAction() && Reachable(picture_.data()))
            ClickAt(picture_, {a->area.x() + a->area.width() / 2, a->area.y() + a->area.height() / 2});
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const TAccessibleArea* Area() const {
        const TAreaList* list = AreasOf(picture_);
        if (!list || index_ >= static_cast<int>(list->areas.size()))
            return nullptr;
        return &list->areas[static_cast<std::size_t>(index_)];
    }

    QPointer<TImage> picture_;
    int index_;
};

QAccessibleInterface* AreaInterface(TImage* picture, int index) {
    TAreaList* list = AreasOf(picture);
    if (!list || index < 0 || index >= static_cast<int>(list->areas.size()))
        return nullptr;
    QAccessible::Id& id = list->ids[static_cast<std::size_t>(index)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(new TAreaAccessible(picture, index));
    return QAccessible::accessibleInterface(id);
}

// What a window last announced to assistive technology: a notification, the window's last
// accessible child while it is current. Each announcement is a new object, so that a client holds
// no old text of it: the one before is hidden and destroyed first.
class TNoticeAccessible : public QAccessibleInterface {
public:
    TNoticeAccessible(QWidget* window, QString message) : window_(window), message_(std::move(message)) {}

    bool isValid() const override { return window_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? message_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    // Nowhere on the screen: it is heard, not seen, and no review or pointer finds it.
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> window_;
    QString message_;
};

class TNotice : public QObject {
public:
    explicit TNotice(QWidget* window) : QObject(window), window_(window) {}
    // The window is going: its notification goes with it, untold.
    ~TNotice() override {
        if (id_ != 0)
            QAccessible::deleteAccessibleInterface(id_);
    }

    QAccessibleInterface* Current() const {
        return id_ != 0 ? QAccessible::accessibleInterface(id_) : nullptr;
    }

    void Replace(const QString& message) {
        Withdraw();
        id_ = QAccessible::registerAccessibleInterface(new TNoticeAccessible(window_, message));
        QAccessibleInterface* notice = Current();
        QAccessibleEvent created(notice, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&created);
        QAccessibleEvent shown(notice, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    void Withdraw() {
        if (id_ == 0)
            return;
        QAccessibleInterface* old = Current();
        const QAccessible::Id id = id_;
        id_ = 0;
        QAccessibleEvent hidden(old, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&hidden);
        QAccessibleEvent destroyed(old, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&destroyed);
        QAccessible::deleteAccessibleInterface(id);
    }

    QWidget* window_;
    QAccessible::Id id_ = 0;
};

TNotice* NoticeOf(const QObject* window) {
    for (QObject* child : window->children())
        if (auto* notice = dynamic_cast<TNotice*>(child))
            return notice;
    return nullptr;
}

QAccessibleInterface* CurrentNotice(const QObject* window) {
    const TNotice* notice = NoticeOf(window);
    return notice ? notice->Current() : nullptr;
}

// A windowless control: a child of its parent's interface, named by its caption unless the
// program gave it a name. A button's press is its click; a picture with areas has them as its
// children. It never takes the focus.
class TAccessibleGraphic : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleTextInterface {
public:
    explicit TAccessibleGraphic(TGraphicControl* control) : control_(control) {}

    bool isValid() const override { return control_ != nullptr; }
    QObject* object() const override { return control_; }
    QWindow* window() const override {
        return control_ ? control_->Parent()->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        return control_ ? QAccessible::queryAccessibleInterface(control_->Parent()) : nullptr;
    }
    int childCount() const override { return AreaCount(control_); }
    QAccessibleInterface* child(int index) const override {
        auto* picture = dynamic_cast<TImage*>(control_.data());
        return picture ? AreaInterface(picture, index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* area = dynamic_cast<const TAreaAccessible*>(child);
        return area && area->Picture() == control_ ? area->Index() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* area = child(i);
            if (area && area->rect().contains(x, y))
                return area;
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (!control_)
            return {};
        if (t == QAccessible::Description)
            return control_->AccessibleDescription();
        if (t != QAccessible::Name)
            return {};
        if (!control_->AccessibleName().isEmpty())
            return control_->AccessibleName();
        if (auto* label = dynamic_cast<TLabel*>(control_.data()))
            return label->Caption().trimmed();
        if (auto* button = dynamic_cast<TSpeedButton*>(control_.data()))
            return button->Caption();
        return {};
    }
    void setText(QAccessible::Text t, const QString& s) override {
        if (!control_)
            return;
        if (t == QAccessible::Name)
            control_->SetAccessibleName(s);
        else if (t == QAccessible::Description)
            control_->SetAccessibleDescription(s);
    }

    // Nowhere on the screen while hidden, as Qt reports a hidden widget.
    QRect rect() const override {
        if (!control_ || !control_->Showing())
            return {};
        return {control_->ClientToScreen(QPoint()), control_->BoundsRect().size()};
    }
    // Read each time: the interface may be made before the program has given the role.
    QAccessible::Role role() const override { return control_ ? RoleOf(control_) : QAccessible::NoRole; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!control_ || !control_->Showing()) {
            s.invisible = true;
            s.offscreen = true;
        }
        if (control_ && !control_->Parent()->isEnabled())
            s.disabled = true;
        return s;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return control_ ? CaptionRelations(control_, match) : decltype(relations(match)){};
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        // A label's caption is text a review reads, as it is drawn.
        if (t == QAccessible::TextInterface && Label())
            return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override {
        if (role() == QAccessible::Button && Reachable(control_.data()))
            return {pressAction()};
        return {};
    }
    void doAction(const QString& action) override {
        if (dynamic_cast<TSpeedButton*>(control_.data()) && action == pressAction() &&
            Reachable(control_.data()))
            ClickAt(control_, control_->ClientRect().center());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Text: a label's caption, which has no caret and no selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

    QString text(int start, int end) const override { return TextRange(Caption(), start, end); }
    int characterCount() const override { return static_cast<int>(Caption().size()); }

    // Lines are the lines the label breaks its caption into; the rest as Qt finds it in the text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        if (boundary != QAccessible::LineBoundary || !Label())
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        *start = *end = -1;
        if (offset < 0 || offset > characterCount())
            return {};
        std::tie(*start, *end) = Label()->LineOf(offset);
        return text(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        if (boundary != QAccessible::LineBoundary || !Label())
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
        *start = *end = -1;
        if (offset < 0 || offset > characterCount())
            return {};
        const int lineStart = Label()->LineOf(offset).first;
        return lineStart > 0 ? textAtOffset(lineStart - 1, boundary, start, end) : QString();
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        if (boundary != QAccessible::LineBoundary || !Label())
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
        *start = *end = -1;
        if (offset < 0 || offset > characterCount())
            return {};
        const int lineEnd = Label()->LineOf(offset).second;
        return lineEnd < characterCount() ? textAtOffset(lineEnd, boundary, start, end) : QString();
    }

    // Where the label draws the character; nowhere while it is hidden.
    QRect characterRect(int offset) const override {
        const TLabel* label = Label();
        if (!label || !label->Showing())
            return {};
        const QRect r = label->CharacterRect(offset);
        return r.isEmpty() ? QRect() : QRect(label->ClientToScreen(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const TLabel* label = Label();
        if (!label || !label->Showing())
            return -1;
        return label->OffsetAt(point - label->ClientToScreen(QPoint()));
    }

    // One run over the whole caption, in the font and colours it is drawn in.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        const TLabel* label = Label();
        if (!label)
            return {};
        return TextAttributes(label->DrawnFont(), label->Font().Height,
                              ToQColor(label->Font().Color, label->Palette()),
                              ToQColor(label->Color(), label->Palette()));
    }

private:
    const TLabel* Label() const { return dynamic_cast<const TLabel*>(control_.data()); }
    QString Caption() const { return Label() ? Label()->Caption() : QString(); }

    QPointer<TGraphicControl> control_;
};

// What every windowed control of the layer shares: its own role, the caption relations, the
// focus for the controls that take it, and the windowless controls it holds as its children,
// after its windowed ones.
class TAccessibleBase : public QAccessibleWidget {
public:
    explicit TAccessibleBase(QWidget* w) : QAccessibleWidget(w, DefaultRole(w)) {}

    // Read each time: Qt may create the interface before the program has given the role.
    QAccessible::Role role() const override { return RoleOf(widget()); }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        found.append(CaptionRelations(widget(), match));
        return found;
    }

    // The controls, then the window's current notification, if any.
    int childCount() const override { return ControlCount() + (CurrentNotice(widget()) ? 1 : 0); }

    QAccessibleInterface* child(int index) const override {
        const int controls = ControlCount();
        if (index == controls)
            return CurrentNotice(widget());
        if (!TGraphicHost::Find(widget()))
            return QAccessibleWidget::child(index);
        const std::vector<QObject*> all = Children();
        if (index < 0 || index >= static_cast<int>(all.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(all[static_cast<std::size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && child == CurrentNotice(widget()))
            return ControlCount();
        if (!TGraphicHost::Find(widget()))
            return QAccessibleWidget::indexOfChild(child);
        const std::vector<QObject*> all = Children();
        const auto it = std::find(all.begin(), all.end(), child ? child->object() : nullptr);
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    }

    // What a click at the point reaches: a visible windowed child, the topmost, above the
    // windowless ones, of which the topmost visible one that is more than a frame.
    QAccessibleInterface* childAt(int x, int y) const override {
        const TGraphicHost* host = TGraphicHost::Find(widget());
        if (!host)
            return QAccessibleWidget::childAt(x, y);
        if (!widget()->isVisible())
            return nullptr;
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        if (QWidget* w = widget()->childAt(local)) {
            while (w->parentWidget() != widget())
                w = w->parentWidget();
            return QAccessible::queryAccessibleInterface(w);
        }
        const std::vector<TGraphicControl*>& controls = host->Controls();
        for (auto it = controls.rbegin(); it != controls.rend(); ++it)
            if ((*it)->Visible() && (*it)->BoundsRect().contains(local) && !dynamic_cast<TBevel*>(*it))
                return QAccessible::queryAccessibleInterface(*it);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (Focusable())
            return {setFocusAction()};
        return {};
    }

    void doAction(const QString& action) override {
        // As Tab brings the focus to the control; a box that gives it up reports its exit.
        if (action == setFocusAction() && Focusable())
            TEdit::GiveFocus(widget());
    }

protected:
    bool Focusable() const { return Reachable(widget()) && widget()->focusPolicy() != Qt::NoFocus; }

private:
    int ControlCount() const {
        if (!TGraphicHost::Find(widget()))
            return QAccessibleWidget::childCount();
        return static_cast<int>(Children().size());
    }

    // The windowed and windowless children in order of creation, but that of two which overlap,
    // the one drawn above comes first: a client that takes the first child holding a point (as
    // Orca's mouse review does) finds the control the user sees there. A bevel is only a frame
    // drawn around other controls and is left out.
    std::vector<QObject*> Children() const {
        struct Entry {
            QObject* object;
            QRect bounds;
            bool windowed;
        };
        std::vector<Entry> left;
        for (QObject* o : widget()->children()) {
            if (auto* c = dynamic_cast<TGraphicControl*>(o)) {
                if (!dynamic_cast<TBevel*>(c))
                    left.push_back({o, c->BoundsRect(), false});
            } else if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) {
                left.push_back({o, w->geometry(), true});
            }
        }
        // Windowed controls are drawn above the windowless ones, and each kind in its order.
        const auto drawnOver = [&](std::size_t above, std::size_t below) {
            const Entry& a = left[above];
            const Entry& b = left[below];
            return (a.windowed != b.windowed ? a.windowed : above > below) && a.bounds.intersects(b.bounds);
        };
        std::vector<QObject*> all;
        std::vector<bool> taken(left.size(), false);
        while (all.size() < left.size()) {
            for (std::size_t i = 0; i < left.size(); ++i) {
                if (taken[i])
                    continue;
                bool covered = false;
                for (std::size_t j = 0; j < left.size() && !covered; ++j)
                    covered = !taken[j] && j != i && drawnOver(j, i);
                if (!covered) {
                    taken[i] = true;
                    all.push_back(left[i].object);
                    break;
                }
            }
        }
        return all;
    }
};

// A scroll bar: its value and its steps are scroll actions of the user, reported as such.
class TAccessibleScrollBar : public TAccessibleBase, public QAccessibleValueInterface {
public:
    explicit TAccessibleScrollBar(TScrollBar* bar) : TAccessibleBase(bar) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return TAccessibleBase::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QString::number(Bar()->Position());
        return TAccessibleBase::text(t);
    }

    QVariant currentValue() const override { return Bar()->Position(); }
    QVariant maximumValue() const override { return Bar()->Max(); }
    QVariant minimumValue() const override { return Bar()->Min(); }
    QVariant minimumStepSize() const override { return Bar()->SmallChange(); }

    void setCurrentValue(const QVariant& value) override {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        if (!ok || std::isnan(wanted) || !Reachable(Bar()))
            return;
        // Clamped before it becomes an integer, so that no value is out of an int's range.
        const double clamped = std::clamp(wanted, double(Bar()->Min()), double(Bar()->Max()));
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
    TScrollBar* Bar() const { return static_cast<TScrollBar*>(widget()); }
};

// An edit box: its text as assistive technology reads it, and edits that reach the box as typed
// keys, into the box with the focus, so that a carriage return commits as Enter does.
class TAccessibleEdit : public TAccessibleBase,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit TAccessibleEdit(TEdit* box) : TAccessibleBase(box) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return TAccessibleBase::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return Box()->Text();
        return TAccessibleBase::text(t);
    }

    void setText(QAccessible::Text t, const QString& s) override {
        if (t == QAccessible::Value)
            replaceText(0, characterCount(), s);
        else
            TAccessibleBase::setText(t, s);
    }

    QAccessible::State state() const override {
        QAccessible::State s = TAccessibleBase::state();
        s.editable = true;
        s.selectableText = true;
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = TAccessibleBase::actionNames();
        if (Reachable(Box()))
            names << kActivateAction;
        return names;
    }

    QString localizedActionDescription(const QString& action) const override {
        if (action == kActivateAction)
            return QStringLiteral("Confirma o valor, como a tecla Enter");
        return TAccessibleBase::localizedActionDescription(action);
    }

    void doAction(const QString& action) override {
        if (action == kActivateAction) {
            if (Focus())
                TypeKey(Box(), Qt::Key_Return, QStringLiteral("\r"));
            return;
        }
        TAccessibleBase::doAction(action);
    }

    // Text
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && Box()->hasSelectedText()) {
            *start = Box()->selectionStart();
            *end = *start + static_cast<int>(Box()->selectedText().size());
        }
    }
    int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Box()->deselect(); }
    void setSelection(int, int start, int end) override {
        const int n = characterCount();
        start = std::clamp(start, 0, n);
        end = std::clamp(end, 0, n);
        Box()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return Box()->cursorPosition(); }
    void setCursorPosition(int position) override {
        Box()->setCursorPosition(std::clamp(position, 0, characterCount()));
    }
    QString text(int start, int end) const override { return TextRange(Box()->Text(), start, end); }
    int characterCount() const override { return static_cast<int>(Box()->Text().size()); }
    // Where the box draws the character, its text scrolled as it is now: from the caret's column
    // before it to the one after it; past the last character, the caret's own column. Nowhere while
    // the box is hidden.
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset > characterCount() || !Box()->isVisible())
            return {};
        const QRect inside = Box()->contentsRect().marginsRemoved(Box()->textMargins());
        const int x = Box()->CaretX(offset);
        const int w = offset < characterCount() ? Box()->CaretX(offset + 1) - x : 1;
        return {Box()->mapToGlobal(QPoint(x, inside.top())), QSize(std::max(w, 1), inside.height())};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int) override { setCursorPosition(start); }
    // One run over the whole text, in the box's font and colours.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        const QPalette& colours = Box()->palette();
        return TextAttributes(Box()->font(), Box()->Font().Height, colours.color(QPalette::Text),
                              colours.color(QPalette::Base));
    }

    // Editable text
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        const int before = characterCount();
        if (!Focus())
            return;
        // Focusing may have committed another box and rewritten this one: the range is taken on
        // the text the box holds now; a range that reached the end of the text still does, and one
        // from its start still starts there.
        QPointer<TEdit> box = Box();
        const int n = characterCount();
        start = start > 0 && start >= before ? n : std::clamp(start, 0, n);
        end = end < 0 || end >= before ? n : std::clamp(end, start, n);
        box->setSelection(start, end - start);
        if (text.isEmpty() && end > start)
            TypeKey(box, Qt::Key_Delete, {});
        for (qsizetype i = 0; i < text.size() && box; ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                TypeKey(box, Qt::Key_Return, QStringLiteral("\r"));
            } else if (c.isHighSurrogate() && i + 1 < text.size()) {
                TypeKey(box, Qt::Key_unknown, text.mid(i, 2));
                ++i;
            } else {
                const char16_t u = c.unicode();
                const bool ascii = u >= 0x20 && u < 0x7f;
                TypeKey(box, ascii ? c.toUpper().unicode() : int(Qt::Key_unknown), QString(c));
            }
        }
    }

private:
    TEdit* Box() const { return static_cast<TEdit*>(widget()); }

    // The box takes the focus as a click into it gives it; false when it cannot be reached.
    bool Focus() {
        if (!Reachable(Box()))
            return false;
        // A click into the box of an inactive window activates the window too.
        if (!Box()->isActiveWindow())
            Box()->activateWindow();
        if (!Box()->hasFocus())
            TEdit::GiveFocus(Box());
        return true;
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* control = dynamic_cast<TGraphicControl*>(object))
        return new TAccessibleGraphic(control);
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    if (auto* bar = dynamic_cast<TScrollBar*>(w))
        return new TAccessibleScrollBar(bar);
    if (auto* box = dynamic_cast<TEdit*>(w))
        return new TAccessibleEdit(box);
    // Qt's own interfaces serve the window's inner areas and its scroll bars, but for the area
    // that holds windowless controls.
    if (!w->property(kRoleProperty).isValid() && DefaultRole(w) == QAccessible::Client &&
        !TGraphicHost::Find(w))
        return nullptr;
    // Panels, the window and its client area.
    return new TAccessibleBase(w);
}

} // namespace

void SetAccessibleRole(QObject* control, QAccessible::Role role) {
    control->setProperty(kRoleProperty, static_cast<int>(role));
}

// Qt announces every call of a widget's setters, also one that changes nothing; a refresh that
// leaves a text as it was announces nothing.
void SetAccessibleName(QObject* control, const QString& name) {
    if (auto* c = dynamic_cast<TGraphicControl*>(control))
        c->SetAccessibleName(name);
    else if (auto* w = qobject_cast<QWidget*>(control); w && w->accessibleName() != name)
        w->setAccessibleName(name);
}

void SetAccessibleDescription(QObject* control, const QString& description) {
    if (auto* c = dynamic_cast<TGraphicControl*>(control))
        c->SetAccessibleDescription(description);
    else if (auto* w = qobject_cast<QWidget*>(control); w && w->accessibleDescription() != description)
        w->setAccessibleDescription(description);
}

void SetAccessibleLabel(QObject* control, QObject* caption) {
    control->setProperty(kLabelProperty, QVariant::fromValue<QObject*>(caption));
    caption->setProperty(kLabelForProperty, QVariant::fromValue<QObject*>(control));
}

void SetAccessibleAreas(TImage* picture, std::vector<TAccessibleArea> areas) {
    delete AreasOf(picture);
    new TAreaList(picture, std::move(areas));
}

void AnnounceToAssistiveTechnology(QWidget* control, const QString& message) {
    if (!control || !QAccessible::isActive())
        return;
    QWidget* window = control->window();
    TNotice* notice = NoticeOf(window);
    if (!notice)
        notice = new TNotice(window);
    notice->Replace(message);
}

namespace {

// --- Appearing and disappearing -------------------------------------------------------------
//
// A screen reader asks for an object's states once and keeps them, changing each only as an
// event of that state tells: hidden, an object is neither showing nor visible. Qt's bridge tells
// of a control that appears or disappears by the showing state alone, so one first met hidden
// would stay invisible to the reader however often it is shown. The layer tells of the visible
// state too, in the same signal the bridge sends, on the bridge's own connection to the
// accessibility bus (Qt names it "a11y"), which is how the reader knows the sender's objects.

// An object's place on the accessibility bus: the program's bus name and the object's path.
struct TBusReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& a, const TBusReference& r) {
    a.beginStructure();
    a << r.service << r.path;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, TBusReference& r) {
    a.beginStructure();
    a >> r.service >> r.path;
    a.endStructure();
    return a;
}

} // namespace

Q_DECLARE_METATYPE(TBusReference)

namespace {

void SendVisible(QAccessibleInterface* iface, bool visible) {
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!iface || !iface->isValid() || !bus.isConnected())
        return;
    static const QMetaType registered = qDBusRegisterMetaType<TBusReference>();
    Q_UNUSED(registered);
    const QString path =
        QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface));
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("StateChanged"));
    signal << QStringLiteral("visible") << (visible ? 1 : 0) << 0 << QVariant::fromValue(QDBusVariant(0))
           << QVariant::fromValue(TBusReference{
                  bus.baseService(), QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))});
    bus.send(signal);
}

// Qt's event first (the bridge's showing state), the visible state beside it; then the same for
// each windowless child the interface holds (a picture's areas).
void Announce(QAccessibleInterface* iface, bool showing) {
    if (!iface || !iface->isValid())
        return;
    SendVisible(iface, showing);
    QAccessibleEvent event(iface, showing ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
    if (iface->object() && AreasOf(iface->object()))
        for (int i = 0; i < iface->childCount(); ++i)
            Announce(iface->child(i), showing);
}

// Qt tells of a windowed control that the program shows or hides, and of each of its windowed
// children, by the showing state; the visible state goes beside it.
class TVisibilityWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && !e->spontaneous() &&
            o->isWidgetType())
            SendVisible(QAccessible::queryAccessibleInterface(o), e->type() == QEvent::Show);
        return false;
    }
};

} // namespace

void AnnounceShowing(QObject* control, bool showing) {
    Announce(QAccessible::queryAccessibleInterface(control), showing);
}

void InstallAccessibility() {
    QAccessible::installFactory(&Factory);
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(new TVisibilityWatch(app));
}
