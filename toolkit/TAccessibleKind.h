#pragma once
// What kind of thing a control of the layer is to assistive technology: each control class says
// its own role (a button, a scroll bar, a window), which a program may change for a single control.

#include <QAccessible>

class TAccessibleKind {
public:
    virtual ~TAccessibleKind() = default;

    // The role that controls of this kind report unless the program gives one another.
    virtual QAccessible::Role AccessibleRole() const = 0;
};
