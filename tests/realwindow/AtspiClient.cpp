// The AT-SPI client calls of the assistive suite.

#include "AtspiClient.h"

#include <gio/gio.h>

#include <algorithm>

namespace assistive {

// Each call on an accessible object asks it for the interface it needs, makes one library call
// with an Error, and turns the outcome into a plain value: an empty optional, false, -1 or an
// empty rectangle stands for a missing interface or a failed call. Strings pass through Take and
// rectangles through TakeRect, which free what the library allocated. Objects passed in are
// borrowed, while the nodes that Walk collects own their references. SetAccessibilityStatus alone
// needs no object, as it talks to the session bus directly.
std::string Take(gchar* s) {
    std::string r = s ? s : "";
    g_free(s);
    return r;
}

// Handles what is ready on the default main context and returns without blocking, so waiting for
// an event takes repeated calls. Listeners' callbacks run inside it.
void Pump() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Appends the descendants depth first, each object before its own children; the parent itself is
// left out and what out already holds stays.
void Walk(AtspiAccessible* parent, std::vector<Node>& out) {
    Error err;
    const int n = atspi_accessible_get_child_count(parent, &err);
    // Taking the Error's address clears it, so the condition sees only the latest call's failure.
    // A null child with an error ends this level; one without is skipped.
    for (int i = 0; i < n && !err.Failed(); ++i) {
        Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(parent, i, &err));
        if (!child)
            continue;
        Node node;
        node.name = Take(atspi_accessible_get_name(child.get(), &err));
        node.role = atspi_accessible_get_role(child.get(), &err);
        // The plain pointer is taken before the move empties child. It stays valid when the
        // recursion makes out reallocate, since that moves the owning references and not the
        // object.
        AtspiAccessible* raw = child.get();
        node.acc = std::move(child);
        out.push_back(std::move(node));
        Walk(raw, out);
    }
}

std::string Description(AtspiAccessible* a) {
    atspi_accessible_clear_cache(a);
    Error err;
    return Take(atspi_accessible_get_description(a, &err));
}

std::vector<std::string> ActionNames(AtspiAccessible* a) {
    std::vector<std::string> names;
    Ref<AtspiAction> action(atspi_accessible_get_action_iface(a));
    if (!action)
        return names;
    Error err;
    const int n = atspi_action_get_n_actions(action.get(), &err);
    // A name that can't be read is kept as an empty string, so that a name's position stays the
    // action's index, which Do relies on.
    for (int i = 0; i < n; ++i)
        names.push_back(Take(atspi_action_get_action_name(action.get(), i, &err)));
    return names;
}

bool Do(AtspiAccessible* a, const std::string& name) {
    const std::vector<std::string> names = ActionNames(a);
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end())
        return false;
    Ref<AtspiAction> action(atspi_accessible_get_action_iface(a));
    Error err;
    // The position found is the index the library wants: with the names "SetFocus" and "Press",
    // "Press" gives 1. Of equal names the first is performed.
    return atspi_action_do_action(action.get(), static_cast<int>(at - names.begin()), &err) && !err.Failed();
}

std::optional<double> ValueOf(AtspiAccessible* a) {
    Ref<AtspiValue> value(atspi_accessible_get_value_iface(a));
    if (!value)
        return std::nullopt;
    Error err;
    const double v = atspi_value_get_current_value(value.get(), &err);
    // A failed read gives no value, which keeps it apart from a genuine 0.
    return err.Failed() ? std::nullopt : std::optional<double>(v);
}

bool SetValue(AtspiAccessible* a, double v) {
    Ref<AtspiValue> value(atspi_accessible_get_value_iface(a));
    if (!value)
        return false;
    Error err;
    return atspi_value_set_current_value(value.get(), v, &err) && !err.Failed();
}

std::optional<std::string> TextOf(AtspiAccessible* a) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    if (!text)
        return std::nullopt;
    Error err;
    // The end offset -1 asks for the text to its end. Take frees the string before the error is
    // looked at, so a failure leaks nothing.
    std::string s = Take(atspi_text_get_text(text.get(), 0, -1, &err));
    return err.Failed() ? std::nullopt : std::optional<std::string>(s);
}

bool SetText(AtspiAccessible* a, const std::string& s) {
    Ref<AtspiEditableText> text(atspi_accessible_get_editable_text_iface(a));
    if (!text)
        return false;
    Error err;
    return atspi_editable_text_set_text_contents(text.get(), s.c_str(), &err) && !err.Failed();
}

bool GrabFocus(AtspiAccessible* a) {
    Ref<AtspiComponent> component(atspi_accessible_get_component_iface(a));
    if (!component)
        return false;
    Error err;
    return atspi_component_grab_focus(component.get(), &err) && !err.Failed();
}

bool Showing(AtspiAccessible* a) {
    // Drops the cached states, so that the set is asked of the program again.
    atspi_accessible_clear_cache(a);
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(a));
    return states && atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING);
}

Rect TakeRect(AtspiRect* r, const Error& err) {
    const Rect found = r && !err.Failed() ? Rect{r->x, r->y, r->width, r->height} : Rect{};
    // Freed on failure too; g_free accepts null.
    g_free(r);
    return found;
}

Rect Extents(AtspiAccessible* a) {
    Ref<AtspiComponent> component(atspi_accessible_get_component_iface(a));
    if (!component)
        return {};
    Error err;
    // The error goes in by reference and is read only inside TakeRect, after the call has filled
    // it, so the order in which the arguments are evaluated doesn't matter.
    return TakeRect(atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, &err), err);
}

Rect CharacterExtents(AtspiAccessible* a, int offset) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    if (!text)
        return {};
    Error err;
    return TakeRect(atspi_text_get_character_extents(text.get(), offset, ATSPI_COORD_TYPE_SCREEN, &err), err);
}

int OffsetAt(AtspiAccessible* a, Point p) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    if (!text)
        return -1;
    Error err;
    const int offset = atspi_text_get_offset_at_point(text.get(), p.x, p.y, ATSPI_COORD_TYPE_SCREEN, &err);
    return err.Failed() ? -1 : offset;
}

int CaretOffset(AtspiAccessible* a) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    if (!text)
        return -1;
    Error err;
    const int offset = atspi_text_get_caret_offset(text.get(), &err);
    return err.Failed() ? -1 : offset;
}

bool Focused(AtspiAccessible* a) {
    atspi_accessible_clear_cache(a);
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(a));
    return states && atspi_state_set_contains(states.get(), ATSPI_STATE_FOCUSED);
}

std::vector<std::string> RelationTargets(AtspiAccessible* a, AtspiRelationType type) {
    std::vector<std::string> names;
    Error err;
    GArray* relations = atspi_accessible_get_relation_set(a, &err);
    if (!relations)
        return names;
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation* r = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(r) == type)
            for (gint t = 0; t < atspi_relation_get_n_targets(r); ++t) {
                Ref<AtspiAccessible> target(atspi_relation_get_target(r, t));
                names.push_back(Take(atspi_accessible_get_name(target.get(), &err)));
            }
        g_object_unref(r);
    }
    // Frees the array and its pointers but not the relations they point to, hence the unref of
    // each in the loop.
    g_array_free(relations, TRUE);
    return names;
}

bool SetAccessibilityStatus(bool on) {
    Error err;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
    if (!bus)
        return false;
    // Waits for the reply for at most 5000 milliseconds. The call takes over the floating variants
    // built here, so only the reply needs releasing.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(on)), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err);
    if (reply)
        g_variant_unref(reply);
    g_object_unref(bus);
    // The reply is already released; its pointer is only compared with null.
    return reply != nullptr;
}

} // namespace assistive
