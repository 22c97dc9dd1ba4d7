// What the accessibility interfaces share, and the program's setters of names, roles and labels.

#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

#include "AccessibleParts.h"
#include "TAccessible.h"
#include "TGraphicControl.h"
#include "TWinControl.h"

namespace {

// Each name is read only through Holder. A property never set comes back as an invalid QVariant,
// which is how a role that was not given is told from one that was.
const char* const kRoleProperty = "toolkit_accessible_role";
const char* const kLabelProperty = "toolkit_accessible_label";        // on a control: its caption
const char* const kLabelForProperty = "toolkit_accessible_label_for"; // on a caption: its control

// What the program gives a windowed control for assistive technology (role, caption, the commit
// action's description) the control holds, whether its widget is made yet or not.
const QObject* Holder(const QObject* o) {
    // Of answers null for anything but the widget of a windowed control, so a windowed control
    // passed in itself, a windowless control and a plain widget all come back unchanged.
    if (const TWinControl* control = TWinControl::Of(o))
        return control;
    return o;
}

// The object whose interface assistive technology sees: a windowed control's widget.
QObject* Seen(QObject* o) {
    // Asking for the widget makes it if it is still waiting, so merely looking up an interface can
    // create widgets.
    if (auto* control = dynamic_cast<TWinControl*>(o))
        return control->Widget();
    return o;
}

QObject* Linked(const QObject* o, const char* property) {
    // Null when the link was never set.
    return Holder(o)->property(property).value<QObject*>();
}

} // namespace

QAccessible::Role KindRole(const QObject* o) {
    // A cast across to TAccessibleKind, which is no QObject. It has to start from the holder,
    // because the control carries the kind, not the widget made for it.
    const auto* kind = dynamic_cast<const TAccessibleKind*>(Holder(o));
    return kind ? kind->AccessibleRole() : QAccessible::Client;
}

bool HasGivenRole(const QObject* o) {
    return Holder(o)->property(kRoleProperty).isValid();
}

QAccessible::Role RoleOf(const QObject* o) {
    // The property's presence decides, not its value: a given role wins even when it equals the
    // plain client role.
    const QVariant given = Holder(o)->property(kRoleProperty);
    return given.isValid() ? static_cast<QAccessible::Role>(given.toInt()) : KindRole(o);
}

bool Reachable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

bool Reachable(const TGraphicControl* c) {
    // Whether a windowless control is enabled is read from its parent widget.
    return c && c->Showing() && c->Parent()->isEnabled();
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> CaptionRelations(const QObject* o,
                                                                            QAccessible::Relation match) {
    // The match is a set of flags, so one call may answer both ways. The relation says what the
    // found object is to o: asked about a box, its caption comes back as Label; asked about the
    // caption, the box comes back as Labelled.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
    if (match & QAccessible::Label)
        if (QObject* caption = Linked(o, kLabelProperty))
            found.append({AccessibleInterfaceOf(caption), QAccessible::Label});
    if (match & QAccessible::Labelled)
        if (QObject* control = Linked(o, kLabelForProperty))
            found.append({AccessibleInterfaceOf(control), QAccessible::Labelled});
    return found;
}

QString TextRange(const QString& all, int start, int end) {
    const int n = static_cast<int>(all.size());
    // The start is clamped first because it is the lower bound for the end. In a text of 5
    // characters, 2 to 9 gives the last three, 3 to 1 becomes 3 to 3 and gives an empty text, and
    // 2 to -1 runs to the end.
    start = std::clamp(start, 0, n);
    end = end < 0 ? n : std::clamp(end, start, n);
    return all.mid(start, end - start);
}

QString TextAttributes(const QFont& drawn, int pixelHeight, const QColor& ink, const QColor& paper) {
    // QFontInfo tells of the font actually matched, which may differ from the one asked for in
    // family, weight or slant. The size comes from pixelHeight instead: 16 pixels give 16 * 72 /
    // 96 = 12 points.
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

void ClickAt(TGraphicControl* control, QPoint p) {
    TGraphicHost::Of(control->Parent())->ClickAt(control, p);
}

void TypeKey(QWidget* control, int key, const QString& text) {
    // sendEvent delivers at once and does not take ownership, so both events can live on the
    // stack, and the press is fully handled before the release is sent.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control, &release);
}

QAccessibleInterface* AccessibleInterfaceOf(QObject* control) {
    // Qt keeps the interface and hands out the same one while it lives; callers must not delete
    // it.
    return QAccessible::queryAccessibleInterface(Seen(control));
}

void SetAccessibleRole(QObject* control, QAccessible::Role role) {
    // Stored on the very object passed in. For a windowed control that must be the control and not
    // its widget, since the readers above go to the holder.
    control->setProperty(kRoleProperty, static_cast<int>(role));
}

QVariant ControlProperty(const QObject* o, const char* name) {
    return Holder(o)->property(name);
}

// Qt announces every call of a widget's setters, also one that changes nothing; a refresh that
// leaves a text as it was announces nothing.
void SetAccessibleName(QObject* control, const QString& name) {
    if (auto* c = dynamic_cast<TGraphicControl*>(control))
        c->SetAccessibleName(name);
    else if (auto* windowed = dynamic_cast<TWinControl*>(control))
        windowed->SetAccessibleName(name);
    else if (auto* w = qobject_cast<QWidget*>(control); w && w->accessibleName() != name)
        w->setAccessibleName(name);
}

void SetAccessibleDescription(QObject* control, const QString& description) {
    // The layer's own controls take the text themselves, so a windowed one can keep it before its
    // widget exists. Only a plain widget is compared and set here; any other object is ignored.
    if (auto* c = dynamic_cast<TGraphicControl*>(control))
        c->SetAccessibleDescription(description);
    else if (auto* windowed = dynamic_cast<TWinControl*>(control))
        windowed->SetAccessibleDescription(description);
    else if (auto* w = qobject_cast<QWidget*>(control); w && w->accessibleDescription() != description)
        w->setAccessibleDescription(description);
}

void SetAccessibleLabel(QObject* control, QObject* caption) {
    // The link is stored at both ends, so that either one can report the relation when asked.
    // Neither object may be null.
    control->setProperty(kLabelProperty, QVariant::fromValue<QObject*>(caption));
    caption->setProperty(kLabelForProperty, QVariant::fromValue<QObject*>(control));
}
