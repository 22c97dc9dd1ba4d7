#pragma once
// A single-line edit box with a plain one-pixel border. Besides the platform's ordinary editing
// it reports each typed character before the box processes it, and its exit: the focus leaving
// it for another control of the window, or for the window itself when the box is hidden. Leaving
// for another application or for the box's own context menu is not an exit. A click that moves
// the focus out of the box while the window is inactive is an exit too, reported before the click
// acts, as if the window had been activated first. Text dropped into the box is typed text: the
// box takes the focus for it, as a click would. Shift+F10 opens the box's menu, as the Menu key
// does. Text in a fixed colour stands on white, whatever palette the box is given; text in the
// colour scheme's colour is the scheme's text on the scheme's text background. Its widget, a Qt
// line edit, is made when TWinControl says; until then the box holds its text and font itself.

#include <QLineEdit>

#include "TAccessibleKind.h"
#include "TGraphics.h"
#include "TTypes.h"
#include "TWinControl.h"

class TEditWidget;

class TEdit : public TWinControl {
public:
    explicit TEdit(QWidget* parent, const TFont& font = TFont{});
    ~TEdit() override;

    QString Text() const;
    void SetText(const QString& text);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);

    QAccessible::Role AccessibleRole() const override { return QAccessible::EditableText; }

    // The column, in the box's coordinates, where the box draws its caret when the caret stands
    // before character offset of its text, the text scrolled as it is now.
    int CaretX(int offset);

    // The box's widget, made now if it is not there yet.
    TEditWidget* Widget();

    // Gives w, a control that takes the focus, the focus as a click on it would. Qt moves the focus
    // of an inactive window silently: the box that holds it there reports its exit first, and a
    // box given it there is the one to report its exit next.
    static void GiveFocus(QWidget* w);

    // Fires for each character typed in the box (Enter gives 13), before the box sees it.
    TKeyPressEvent OnKeyPress;
    // Fires when the box loses the focus to another control of the window or to the window.
    TNotifyEvent OnExit;

protected:
    QWidget* NewWidget(QWidget* parent) override;

private:
    TEditWidget* Made() const;

    QString text_; // until the widget is made
    TFont font_;
};

// The box's widget: Qt's line edit with the box's border, colours and reports.
class TEditWidget : public QLineEdit, public TAccessibleKind {
public:
    TEditWidget(TEdit& box, QWidget* parent);
    ~TEditWidget() override;

    TEdit& Box() const { return box_; }
    QAccessible::Role AccessibleRole() const override { return box_.AccessibleRole(); }

    // The box's font changed.
    void ApplyFont();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    friend class TEdit;
    class AwayWatcher;
    // The focus left with the window's activation and has now gone to another control.
    void ExitWhileAway();
    // Text in a fixed colour on white, whatever palette the box has been given.
    void ApplyColours();

    TEdit& box_;
};
