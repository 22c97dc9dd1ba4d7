#pragma once
// A single-line edit box with a plain one-pixel border. Besides the platform's ordinary editing
// it reports each typed character before the box processes it, and its exit: the focus leaving
// it for another control of the window, or for the window itself when the box is hidden. Leaving
// for another application or for the box's own context menu is not an exit. A click that moves
// the focus out of the box while the window is inactive is an exit too, reported before the click
// acts, as if the window had been activated first. Text dropped into the box is typed text: the
// box takes the focus for it, as a click would. Shift+F10 opens the box's menu, as the Menu key
// does. Text in a fixed colour stands on white, whatever palette the box is given; text in the
// colour scheme's colour is the scheme's text on the scheme's text background.

#include <QLineEdit>

#include "TControl.h"
#include "TGraphics.h"
#include "TTabOrder.h"
#include "TTypes.h"

class TEdit : public TControlOf<QLineEdit> {
public:
    explicit TEdit(QWidget* parent, const TFont& font = TFont{});
    ~TEdit() override;

    QString Text() const { return text(); }
    void SetText(const QString& text);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);

    int TabOrder() const { return TabOrderOf(this); }
    void SetTabOrder(int order) { SetTabOrderOf(this, order); }

    QAccessible::Role AccessibleRole() const override { return QAccessible::EditableText; }

    // The column, in the box's coordinates, where the box draws its caret when the caret stands
    // before character offset of its text, the text scrolled as it is now.
    int CaretX(int offset) const;

    // Gives w, a control that takes the focus, the focus as a click on it would. Qt moves the focus
    // of an inactive window silently: the box that holds it there reports its exit first, and a
    // box given it there is the one to report its exit next.
    static void GiveFocus(QWidget* w);

    // Fires for each character typed in the box (Enter gives 13), before the box sees it.
    TKeyPressEvent OnKeyPress;
    // Fires when the box loses the focus to another control of the window or to the window.
    TNotifyEvent OnExit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    class AwayWatcher;
    // The focus left with the window's activation and has now gone to another control.
    void ExitWhileAway();
    void ApplyFont();
    // Text in a fixed colour on white, whatever palette the box has been given.
    void ApplyColours();

    TFont font_;
};
