#pragma once
// The event and enumeration types that the widget layer's controls share. Events are plain
// std::function members: a control calls one only when it is set, and only for a user action,
// never because the program changed a property.

#include <QObject>
#include <functional>

using TObject = QObject;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during a mouse event.
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = unsigned;

// What kind of scroll action a scroll report belongs to.
enum class TScrollCode {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

enum class TBevelCut { bvNone, bvLowered, bvRaised };

enum class TScrollBarKind { sbHorizontal, sbVertical };

// The pointer's shape over a control.
enum class TCursor { crDefault, crCross };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// A character as a key press reports it: one UTF-16 code unit (Enter gives 13).
using TKeyChar = char16_t;

// Key may be changed by the handler; setting it to 0 swallows the keystroke.
using TKeyPressEvent = std::function<void(TObject* Sender, TKeyChar& Key)>;
// ScrollPos is the position the action moves the bar to; the handler may change it.
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;
