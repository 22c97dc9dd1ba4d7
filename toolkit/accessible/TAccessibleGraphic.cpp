// A windowless control as assistive technology sees it: a child of its parent's interface, and a
// label's caption as text that a review reads line by line, as it is drawn.

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <tuple>

#include "AccessibleParts.h"
#include "TGraphicControl.h"
#include "TLabel.h"

namespace {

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
        return control_ ? AreaInterface(control_, index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return AreaIndex(child, control_); }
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
        return control_->AccessibleDefaultName();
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
        if (KindRole(control_) == QAccessible::Button && action == pressAction() &&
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

} // namespace

QAccessibleInterface* NewGraphicInterface(TGraphicControl* control) {
    return new TAccessibleGraphic(control);
}
