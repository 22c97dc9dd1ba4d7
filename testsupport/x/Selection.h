#pragma once
// Another program's selection on an X server: PRIMARY (text selected there, pasted with the middle
// button) or CLIPBOARD (text copied there), owned on a connection of its own and handed to whoever
// asks until this object is destroyed or another client takes the selection over.

#include <memory>
#include <string>
#include <string_view>

namespace xsupport {

class SelectionOwner {
public:
    SelectionOwner();
    ~SelectionOwner();
    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

    // Takes the selection named selection ("PRIMARY" or "CLIPBOARD") with this text, in UTF-8.
    bool Own(const std::string& display, std::string_view selection, std::string text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace xsupport
