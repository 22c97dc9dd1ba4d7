#include "TAccessible.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "TBevel.h"
#include "TEdit.h"
#include "TForm.h"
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

QAccessible::Role DefaultRole(const QWidget* w) {
    if (dynamic_cast<const TSpeedButton*>(w))
        return QAccessible::Button;
    if (dynamic_cast<const TLabel*>(w))
        return QAccessible::StaticText;
    if (dynamic_cast<const TImage*>(w))
        return QAccessible::Graphic;
    if (dynamic_cast<const TPanel*>(w))
        return QAccessible::Pane;
    if (dynamic_cast<const TBevel*>(w))
        return QAccessible::Separator;
    if (dynamic_cast<const TScrollBar*>(w))
        return QAccessible::ScrollBar;
    if (dynamic_cast<const TEdit*>(w))
        return QAccessible::EditableText;
    if (dynamic_cast<const TForm*>(w))
        return QAccessible::Window;
    return QAccessible::Client;
}

// What a user can see and reach, a user can act on; nothing else.
bool Reachable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

QWidget* Linked(const QWidget* w, const char* property) {
    return qobject_cast<QWidget*>(w->property(property).value<QObject*>());
}

// A left click at p (control coordinates), delivered to the control as the pointer's would be.
void ClickAt(QWidget* control, QPoint p) {
    const QPointF local(p);
    const QPointF global(control->mapToGlobal(p));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(control, &release);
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

TAreaList* AreasOf(const QWidget* w) {
    if (!w)
        return nullptr;
    for (QObject* o : w->children())
        if (auto* list = dynamic_cast<TAreaList*>(o))
            return list;
    return nullptr;
}

int AreaCount(const QWidget* w) {
    const TAreaList* list = AreasOf(w);
    return list ? static_cast<int>(list->areas.size()) : 0;
}

// One area of a picture: a button whose press is a click at the area's middle.
class TAreaAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TAreaAccessible(TImage* picture, int index) : picture_(picture), index_(index) {}

    int Index() const { return index_; }
    const QWidget* Picture() const { return picture_; }

    bool isValid() const override { return Area() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return picture_ ? picture_->window()->windowHandle() : nullptr; }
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
        if (!a)
            return {};
        return {picture_->mapToGlobal(a->area.topLeft()), a->area.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!Reachable(picture_)) {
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
        if (!Reachable(picture_))
            return {};
        return {pressAction()};
    }
    void doAction(const QString& action) override {
        const TAccessibleArea* a = Area();
        if (a && action == pressAction() && Reachable(picture_))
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

// What every control of the layer shares: its own role, its caption as the name unless the
// program gave it one, the caption relations, and the focus for the controls that take it.
class TAccessibleBase : public QAccessibleWidget {
public:
    explicit TAccessibleBase(QWidget* w) : QAccessibleWidget(w, DefaultRole(w)) {}

    // Read each time: Qt may create the interface before the program has given the role.
    QAccessible::Role role() const override {
        const QVariant given = widget()->property(kRoleProperty);
        return given.isValid() ? static_cast<QAccessible::Role>(given.toInt()) : DefaultRole(widget());
    }

    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty()) {
            if (auto* label = dynamic_cast<TLabel*>(widget()))
                s = label->Caption().trimmed();
            else if (auto* button = dynamic_cast<TSpeedButton*>(widget()))
                s = button->Caption();
        }
        return s;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        if (match & QAccessible::Label)
            if (QWidget* caption = Linked(widget(), kLabelProperty))
                found.append({QAccessible::queryAccessibleInterface(caption), QAccessible::Label});
        if (match & QAccessible::Labelled)
            if (QWidget* control = Linked(widget(), kLabelForProperty))
                found.append({QAccessible::queryAccessibleInterface(control), QAccessible::Labelled});
        return found;
    }

    QStringList actionNames() const override {
        if (Focusable())
            return {setFocusAction()};
        return {};
    }

    void doAction(const QString& action) override {
        // As Tab brings the focus to the control; a box that gives it up reports its exit.
        if (action == setFocusAction() && Focusable())
            widget()->setFocus(Qt::OtherFocusReason);
    }

protected:
    bool Focusable() const { return Reachable(widget()) && widget()->focusPolicy() != Qt::NoFocus; }
};

// Labels, buttons, pictures, panels, bevels and the window. A button's press is its click; a
// picture with areas has them as its children.
class TAccessibleControl : public TAccessibleBase {
public:
    using TAccessibleBase::TAccessibleBase;

    int childCount() const override { return TAccessibleBase::childCount() + AreaCount(widget()); }

    QAccessibleInterface* child(int index) const override {
        const int widgets = TAccessibleBase::childCount();
        if (index < widgets)
            return TAccessibleBase::child(index);
        auto* picture = dynamic_cast<TImage*>(widget());
        return picture ? AreaInterface(picture, index - widgets) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* area = dynamic_cast<const TAreaAccessible*>(child);
        if (area)
            return area->Picture() == widget() ? TAccessibleBase::childCount() + area->Index() : -1;
        return TAccessibleBase::indexOfChild(child);
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = TAccessibleBase::childCount(); i < childCount(); ++i) {
            QAccessibleInterface* area = child(i);
            if (area && area->rect().contains(x, y))
                return area;
        }
        return TAccessibleBase::childAt(x, y);
    }

    QStringList actionNames() const override {
        if (role() == QAccessible::Button && Reachable(widget()))
            return {pressAction()};
        return TAccessibleBase::actionNames();
    }

    void doAction(const QString& action) override {
        if (dynamic_cast<TSpeedButton*>(widget()) && action == pressAction()) {
            if (Reachable(widget()))
                ClickAt(widget(), widget()->rect().center());
            return;
        }
        TAccessibleBase::doAction(action);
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
    QString text(int start, int end) const override {
        const QString all = Box()->Text();
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = end < 0 ? static_cast<int>(all.size()) : std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Box()->Text().size()); }
    QRect characterRect(int offset) const override {
        // From the start of the text, without the box's own horizontal scrolling: the boxes show
        // three digits and rarely scroll.
        const QString all = Box()->Text();
        if (offset < 0 || offset > all.size())
            return {};
        const QFontMetrics fm(Box()->font());
        const QRect inside = Box()->contentsRect().marginsRemoved(Box()->textMargins());
        const int x = inside.left() + fm.horizontalAdvance(all.left(offset));
        const int w = offset < all.size() ? fm.horizontalAdvance(all.at(offset)) : 1;
        return {Box()->mapToGlobal(QPoint(x, inside.top())), QSize(w, inside.height())};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int) override { setCursorPosition(start); }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Editable text
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (!Focus())
            return;
        // Focusing may have committed another box and rewritten this one: the range is taken on
        // the text the box holds now.
        QPointer<TEdit> box = Box();
        const int n = characterCount();
        start = std::clamp(start, 0, n);
        end = end < 0 ? n : std::clamp(end, start, n);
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
            Box()->setFocus(Qt::OtherFocusReason);
        return true;
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    if (auto* bar = dynamic_cast<TScrollBar*>(w))
        return new TAccessibleScrollBar(bar);
    if (auto* box = dynamic_cast<TEdit*>(w))
        return new TAccessibleEdit(box);
    if (!w->property(kRoleProperty).isValid() && DefaultRole(w) == QAccessible::Client)
        return nullptr; // Qt's own interfaces serve the window's inner areas and its scroll bars
    return new TAccessibleControl(w);
}

} // namespace

void SetAccessibleRole(QWidget* control, QAccessible::Role role) {
    control->setProperty(kRoleProperty, static_cast<int>(role));
}

void SetAccessibleLabel(QWidget* control, QWidget* caption) {
    control->setProperty(kLabelProperty, QVariant::fromValue<QObject*>(caption));
    caption->setProperty(kLabelForProperty, QVariant::fromValue<QObject*>(control));
}

void SetAccessibleAreas(TImage* picture, std::vector<TAccessibleArea> areas) {
    delete AreasOf(picture);
    new TAreaList(picture, std::move(areas));
}

void InstallAccessibility() {
    QAccessible::installFactory(&Factory);
}
