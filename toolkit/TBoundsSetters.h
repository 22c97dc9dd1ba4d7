#pragma once
// The setters of one side of a control's rectangle, each a SetBounds that keeps the other three.
// Windowed and windowless controls share them; Derived gives Left, Top, Width, Height and
// SetBounds.

#include <cstdint>

template <class Derived> class TBoundsSetters {
public:
    void SetLeft(std::int16_t v) { Self().SetBounds(v, Top16(), Self().Width(), Self().Height()); }
    void SetTop(std::int16_t v) { Self().SetBounds(Left16(), v, Self().Width(), Self().Height()); }
    void SetWidth(int v) { Self().SetBounds(Left16(), Top16(), v, Self().Height()); }
    void SetHeight(int v) { Self().SetBounds(Left16(), Top16(), Self().Width(), v); }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    std::int16_t Left16() { return static_cast<std::int16_t>(Self().Left()); }
    std::int16_t Top16() { return static_cast<std::int16_t>(Self().Top()); }
};
