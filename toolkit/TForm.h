#pragma once
// A top-level window whose client area holds the program's controls. It scrolls its whole content
// automatically: when a visible control reaches beyond the right or bottom edge of the client area
// a scroll bar for that direction appears, and it goes again when nothing reaches beyond.
// While a mouse button is held the content does not shrink past what is scrolled out of view, so
// that nothing shifts under the pointer; it shrinks once the buttons are up.
// It scrolls by its scroll bars only, never by keys. It is laid out left to right in every
// language. Minimised, and in task lists that show icon
// names, the window is named after the application's title, whatever its caption.
// Its controls take their colours from the window, which follows the user's colour scheme, or
// shows Qt's own light palette where the program's face test finds the scheme's face unreadable;
// a change of scheme while it is open is followed.

#include <QPointer>
#include <QScrollArea>
#include <QWindow>
#include <functional>
#include <memory>

#include "TControl.h"
#include "TGraphics.h"

struct FrameRequest;

class TForm : public QScrollArea, public TAccessibleKind {
public:
    TForm();
    ~TForm() override;

    QAccessible::Role AccessibleRole() const override { return QAccessible::Window; }

    // The widget that the form's controls are created in; positions are relative to it.
    QWidget* Client() const { return client_; }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // Puts the window on the screen, where its position places it as far as its frame fits there.
    void Show();
    // Asks the window manager now for the frame it will add, which Show() needs, so that the
    // answer can come while the program goes on building the window. Makes the native window.
    void AskForFrame();

    // Places the window so that its frame's top-left corner is at (left, top) on the screen.
    void SetPosition(int left, int top) { move(left, top); }

    int ClientWidth() const { return viewport()->width(); }
    int ClientHeight() const { return viewport()->height(); }
    void SetClientSize(int width, int height) { resize(width, height); }

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);

    // The colour as the window shows it, in plain red, green and blue: a system colour resolved
    // against the window's colour scheme, any other colour by its low 24 bits.
    TColor ColorToRGB(TColor color) const;

    // Whether the window's content can be read on a face colour (clBtnFace as a colour scheme
    // gives it). Where the user's scheme gives a face it cannot be read on, the window and all
    // its controls take Qt's own light palette instead, the one Qt gives programs where no
    // desktop theme sets one; the test is asked at once and again whenever the scheme changes.
    // Without a test the window follows every scheme.
    void SetFaceTest(std::function<bool(TColor face)> readable);
    // Whether the window shows Qt's own light palette in place of the scheme's.
    bool ShowsLightFace() const { return lightFace_; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // buttonsUp: the last mouse button has just come up, whatever the application counts yet.
    void UpdateRange(bool buttonsUp = false);
    // Names the native window after the application for desktops that show icon names.
    void ApplyIconName();
    // Takes the scheme's palette or Qt's own light one, as the face test says.
    void FollowScheme();
    // Once a new scheme has reached every widget: the controls' colours come from the window.
    void SchemeChanged();

    QWidget* client_;
    // The native window watched for the buttons to come up, while the content keeps its size for
    // a held pointer.
    QPointer<QWindow> watchedWindow_;
    TColor color_ = clBtnFace;
    TFont font_;
    std::function<bool(TColor face)> faceReadable_;
    bool lightFace_ = false;
    bool settlePending_ = false;
    // The frame request sent ahead of Show(), until Show() reads its answer.
    std::unique_ptr<FrameRequest> frameRequest_;
};
