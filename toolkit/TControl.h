#pragma once
// Position, size and visibility shared by every windowed control, laid over whichever Qt widget
// the control is built on (the windowless ones have their own, in TGraphicControl). Positions are pixels
// relative to the parent's client area, used exactly as given: negative values and values beyond the parent
// are allowed.

#include <QWidget>
#include <cstdint>

#include "TAccessibleKind.h"
#include "TBoundsSetters.h"

// Gives the keyboard focus to the window itself when the focus lies inside w, so that an edit box
// about to be hidden is left (and reports it) before it disappears.
void MoveFocusOutOf(QWidget* w);

// Each windowed kind says its own role to assistive technology (TAccessibleKind).
template <class QtBase>
class TControlOf : public QtBase, public TBoundsSetters<TControlOf<QtBase>>, public TAccessibleKind {
public:
    explicit TControlOf(QWidget* parent) : QtBase(parent) {}

    int Left() const { return this->x(); }
    int Top() const { return this->y(); }
    int Width() const { return this->width(); }
    int Height() const { return this->height(); }
    bool Visible() const { return this->isVisibleTo(this->parentWidget()); }

    void SetBounds(std::int16_t left, std::int16_t top, int width, int height) {
        if (this->geometry() == QRect(left, top, width, height))
            return;
        this->setGeometry(left, top, width, height);
    }

    void SetVisible(bool v) {
        if (Visible() == v)
            return;
        if (!v)
            MoveFocusOutOf(this);
        this->setVisible(v);
    }
};
