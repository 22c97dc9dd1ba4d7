#pragma once
// Drives controls the way a user does: mouse and key events enter through the window, so Qt's own
// routing (pointer grabs, focus on click, the focus chain) and the windowed parents of windowless
// controls decide who receives them.

#include <QPoint>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "TGraphicControl.h"
#include "TLabel.h"
#include "TSpeedButton.h"
#include "TWinControl.h"

namespace ui {

inline QWindow* WindowOf(QWidget* w) {
    return w->window()->windowHandle();
}

inline QWindow* WindowOf(const TGraphicControl* c) {
    return WindowOf(c->Parent());
}

inline QPoint InWindow(QWidget* w, QPoint local) {
    return w->mapTo(w->window(), local);
}

// A windowed control through its widget, made for it if need be.
inline QWindow* WindowOf(TWinControl* c) {
    return WindowOf(c->Widget());
}

inline QPoint InWindow(TWinControl* c, QPoint local) {
    return InWindow(c->Widget(), local);
}

inline QPoint InWindow(const TGraphicControl* c, QPoint local) {
    return InWindow(c->Parent(), local + c->BoundsRect().topLeft());
}

// A windowed or a windowless control, for tables that hold both kinds.
class Control {
public:
    Control(QWidget* w) : widget_(w) {}
    Control(TWinControl* c) : widget_(c->Widget()) {}
    Control(TGraphicControl* c) : graphic_(c) {}

    QWidget* Widget() const { return widget_; }
    TGraphicControl* Graphic() const { return graphic_; }
    QWidget* Parent() const { return widget_ ? widget_->parentWidget() : graphic_->Parent(); }
    bool Visible() const {
        return widget_ ? widget_->isVisibleTo(widget_->parentWidget()) : graphic_->Visible();
    }
    void SetVisible(bool v) const {
        if (widget_)
            widget_->setVisible(v);
        else
            graphic_->SetVisible(v);
    }
    // Shown on the screen: visible, and its parent too.
    bool Showing() const { return widget_ ? widget_->isVisible() : graphic_->Showing(); }
    // The control's font as Qt draws its text.
    QFont Font() const;
    // The control's class, for messages.
    const char* Kind() const;

private:
    QWidget* widget_ = nullptr;
    TGraphicControl* graphic_ = nullptr;
};

inline QWindow* WindowOf(const Control& c) {
    return c.Widget() ? WindowOf(c.Widget()) : WindowOf(c.Graphic());
}

inline QPoint InWindow(const Control& c, QPoint local) {
    return c.Widget() ? InWindow(c.Widget(), local) : InWindow(c.Graphic(), local);
}

// The control's own area, in its coordinates.
inline QRect AreaOf(const QWidget* w) {
    return w->rect();
}

inline QRect AreaOf(const TGraphicControl* c) {
    return c->ClientRect();
}

inline QRect AreaOf(TWinControl* c) {
    return AreaOf(c->Widget());
}

inline QRect AreaOf(const Control& c) {
    return c.Widget() ? AreaOf(c.Widget()) : AreaOf(c.Graphic());
}

// The control's rectangle in the window's client area.
inline QRect InClient(QWidget* client, QWidget* w) {
    return {w->mapTo(client, QPoint()), w->size()};
}

inline QRect InClient(QWidget* client, TWinControl* c) {
    return InClient(client, c->Widget());
}

inline QRect InClient(QWidget* client, const TGraphicControl* c) {
    return {c->Parent()->mapTo(client, c->BoundsRect().topLeft()), c->BoundsRect().size()};
}

inline QRect InClient(QWidget* client, const Control& c) {
    return c.Widget() ? InClient(client, c.Widget()) : InClient(client, c.Graphic());
}

template <class C> void Press(const C& w, QPoint local, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(WindowOf(w), b, {}, InWindow(w, local));
}

template <class C> void Release(const C& w, QPoint local, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(WindowOf(w), b, {}, InWindow(w, local));
}

template <class C> void MoveTo(const C& w, QPoint local) {
    QTest::mouseMove(WindowOf(w), InWindow(w, local));
}

// The button goes up where the window never hears of it, as when the window was unmapped and the
// button let go elsewhere: no release is delivered, and later events show the button up.
inline void LoseRelease(Qt::MouseButton b = Qt::LeftButton) {
    QTestPrivate::qtestMouseButtons.setFlag(b, false);
}

template <class C> void Click(const C& w, QPoint local, Qt::MouseButton b = Qt::LeftButton) {
    Press(w, local, b);
    Release(w, local, b);
}

template <class C> void Click(const C& w, Qt::MouseButton b = Qt::LeftButton) {
    Click(w, AreaOf(w).center(), b);
}

template <class C> void Key(const C& anyInWindow, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(WindowOf(anyInWindow), key, mods);
}

template <class C> void Type(const C& anyInWindow, const char* text) {
    for (const char* c = text; *c; ++c)
        QTest::keyClick(WindowOf(anyInWindow), *c);
}

// Delivers what the input posted, the repaint among it.
inline void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Shows a top-level widget and waits until it can take input.
inline bool ShowAndActivate(QWidget* top) {
    top->show();
    top->activateWindow();
    return QTest::qWaitForWindowExposed(top) && QTest::qWaitForWindowActive(top);
}

// Where a part of a scroll bar (thumb, arrows, trough halves) is drawn, in the bar's coordinates.
inline QRect ScrollBarPart(const QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// A point in a horizontal bar's trough, right of its thumb or left of it.
inline QPoint TroughPoint(const QScrollBar* bar, bool rightOfThumb) {
    const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const int x = rightOfThumb ? (thumb.right() + ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).left()) / 2
                               : (ScrollBarPart(bar, QStyle::SC_ScrollBarSubLine).right() + thumb.left()) / 2;
    return QPoint(x, bar->height() / 2);
}

// What the control shows, as drawn; a windowless one as its parent draws it there.
inline QImage Grab(QWidget* w) {
    return w->grab().toImage();
}

inline QImage Grab(const TGraphicControl* c) {
    return c->Parent()->grab(c->BoundsRect()).toImage();
}

inline const char* Control::Kind() const {
    if (widget_)
        return widget_->metaObject()->className();
    if (dynamic_cast<const TLabel*>(graphic_))
        return "TLabel";
    if (dynamic_cast<const TSpeedButton*>(graphic_))
        return "TSpeedButton";
    return "windowless control";
}

inline QFont Control::Font() const {
    if (widget_)
        return widget_->font();
    if (const auto* label = dynamic_cast<const TLabel*>(graphic_))
        return ToQFont(label->Font());
    if (const auto* button = dynamic_cast<const TSpeedButton*>(graphic_))
        return ToQFont(button->Font());
    return graphic_->Parent()->font();
}

} // namespace ui
