#pragma once
// What a screen reader, magnifier or on-screen keyboard does through the AT-SPI client library,
// in a few calls of the suite's own: the program's tree of objects, their actions, values, texts,
// states, places and relations, the events they send, and the switch that turns assistive
// technology on. Each call reads afresh, never from the library's cache.

#include <atspi/atspi.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XSession.h"

namespace assistive {

using xsupport::Point;
using xsupport::PollUntil;
using xsupport::Rect;

struct Unref {
    void operator()(void* p) const {
        if (p)
            g_object_unref(p);
    }
};
template <class T> using Ref = std::unique_ptr<T, Unref>;

// Takes a string the library allocated; empty when there is none.
std::string Take(gchar* s);

// Collects a call's error; a test reads it with Failed().
class Error {
public:
    ~Error() { Clear(); }
    GError** operator&() {
        Clear();
        return &e_;
    }
    bool Failed() const { return e_ != nullptr; }
    std::string Message() const { return e_ ? e_->message : "no error"; }

private:
    void Clear() {
        if (e_)
            g_error_free(e_);
        e_ = nullptr;
    }
    GError* e_ = nullptr;
};

// Lets the library take in what the buses have sent meanwhile (registrations, cache updates).
void Pump();

// One accessible object of the program, as the client sees it now (nothing cached).
struct Node {
    Ref<AtspiAccessible> acc;
    std::string name;
    AtspiRole role = ATSPI_ROLE_INVALID;
};

void Walk(AtspiAccessible* parent, std::vector<Node>& out);

std::string Description(AtspiAccessible* a);

std::vector<std::string> ActionNames(AtspiAccessible* a);

// Performs the named action; false when the object does not offer it or the call fails.
bool Do(AtspiAccessible* a, const std::string& name);

std::optional<double> ValueOf(AtspiAccessible* a);

bool SetValue(AtspiAccessible* a, double v);

std::optional<std::string> TextOf(AtspiAccessible* a);

bool SetText(AtspiAccessible* a, const std::string& s);

bool GrabFocus(AtspiAccessible* a);

bool Showing(AtspiAccessible* a);

// The rectangle a call of the client library gave back, which it leaves to the caller to free;
// empty when the call failed.
Rect TakeRect(AtspiRect* r, const Error& err);

// Where the object says it is on the screen.
Rect Extents(AtspiAccessible* a);

// Where the text says the character at offset is drawn; empty when it says nothing.
Rect CharacterExtents(AtspiAccessible* a, int offset);

// The offset of the character drawn at a point of the screen; -1 when none is.
int OffsetAt(AtspiAccessible* a, Point p);

// The caret's offset in the text; -1 when the object has no text.
int CaretOffset(AtspiAccessible* a);

bool Focused(AtspiAccessible* a);

// The names of the targets of the object's relations of one type.
std::vector<std::string> RelationTargets(AtspiAccessible* a, AtspiRelationType type);

// The descriptions announced through property-change events, as a screen reader hears them.
class DescriptionEvents {
public:
    static constexpr const char* kType = "object:property-change:accessible-description";

    bool Register() {
        listener_.reset(atspi_event_listener_new(&DescriptionEvents::Hear, this, nullptr));
        Error err;
        registered_ =
            listener_ && atspi_event_listener_register(listener_.get(), kType, &err) && !err.Failed();
        return registered_;
    }
    void Deregister() {
        Error err;
        if (registered_)
            atspi_event_listener_deregister(listener_.get(), kType, &err);
        registered_ = false;
        listener_.reset();
    }

    void Forget() {
        Pump();
        heard_.clear();
    }
    // Whether an announced description contained text, waiting for it a while.
    bool Heard(const std::string& text, std::chrono::milliseconds timeout) {
        return PollUntil(timeout, [&] {
            Pump();
            for (const std::string& h : heard_)
                if (h.find(text) != std::string::npos)
                    return true;
            return false;
        });
    }

private:
    // The bridge sends the object whose description changed; it is read as it stands now.
    static void Hear(AtspiEvent* e, void* self) {
        if (e->source)
            static_cast<DescriptionEvents*>(self)->heard_.push_back(Description(e->source));
        g_boxed_free(ATSPI_TYPE_EVENT, e);
    }

    Ref<AtspiEventListener> listener_;
    bool registered_ = false;
    std::vector<std::string> heard_;
};

// The events a screen reader listens to for what changes on the screen, in the order heard, with
// the object that sent each.
class EventLog {
public:
    static constexpr const char* kTypes[] = {"object:state-changed:showing",
                                             "object:property-change:accessible-description",
                                             "object:state-changed:focused", "object:text-caret-moved"};

    struct Heard {
        std::string type;
        AtspiAccessible* source; // the library keeps one object per path: compared, never read
        int detail;
    };

    bool Register() {
        listener_.reset(atspi_event_listener_new(&EventLog::Hear, this, nullptr));
        if (!listener_)
            return false;
        for (const char* type : kTypes) {
            Error err;
            if (!atspi_event_listener_register(listener_.get(), type, &err) || err.Failed())
                return false;
        }
        registered_ = true;
        return true;
    }
    void Deregister() {
        if (registered_)
            for (const char* type : kTypes) {
                Error err;
                atspi_event_listener_deregister(listener_.get(), type, &err);
            }
        registered_ = false;
        listener_.reset();
    }

    void Forget() {
        Pump();
        heard_.clear();
    }
    // The events heard so far of the type from the source.
    std::vector<int> From(AtspiAccessible* source, const std::string& type) {
        Pump();
        std::vector<int> details;
        for (const Heard& h : heard_)
            if (h.source == source && h.type == type)
                details.push_back(h.detail);
        return details;
    }

    // The sources of the events heard so far of the type with the detail, in the order heard.
    std::vector<AtspiAccessible*> Sources(const std::string& type, int detail) {
        Pump();
        std::vector<AtspiAccessible*> sources;
        for (const Heard& h : heard_)
            if (h.type == type && h.detail == detail)
                sources.push_back(h.source);
        return sources;
    }

private:
    static void Hear(AtspiEvent* e, void* self) {
        if (e->source && e->type)
            static_cast<EventLog*>(self)->heard_.push_back({e->type, e->source, e->detail1});
        g_boxed_free(ATSPI_TYPE_EVENT, e);
    }

    Ref<AtspiEventListener> listener_;
    bool registered_ = false;
    std::vector<Heard> heard_;
};

// Turns assistive technology on or off for the programs that start from now on, as an on-screen
// keyboard or a screen reader does when it starts: through the accessibility bus's status, which
// the toolkit reads at its start.
bool SetAccessibilityStatus(bool on);

} // namespace assistive
