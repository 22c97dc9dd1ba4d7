#pragma once
// What assistive technology learns about the controls and what it may do with them. Each control
// reports a role that fits what it does (a speed button is a button, the window a frame) and its
// name, which defaults to its caption. Whatever assistive technology does to a control takes the
// way the same change takes by mouse or keyboard: a button's press is its click, a bar's new value
// or step is the user's scroll action, a box's new text is typed into it. A control offers only
// what a user could do to it at that moment: nothing while it is hidden. Every text it tells
// beyond a caption (names, descriptions, an action's description) is the program's to give. The
// interfaces behind it live in accessible/, one file per kind of interface.

#include <QAccessible>
#include <QRect>
#include <QString>
#include <vector>

class QWidget;
class TImage;

// The interface through which assistive technology sees the control: a windowed control's is its
// widget's, which is made for it if need be.
QAccessibleInterface* AccessibleInterfaceOf(QObject* control);

// Gives the control (windowed or windowless) a role of its own instead of its class's default.
void SetAccessibleRole(QObject* control, QAccessible::Role role);

// What assistive technology calls the control and what it tells of it; a change is announced.
void SetAccessibleName(QObject* control, const QString& name);
void SetAccessibleDescription(QObject* control, const QString& description);

// What assistive technology tells of the edit box's action that commits its value, as Enter does.
void SetAccessibleCommitDescription(QObject* box, const QString& description);

// Links a caption to the control that it names: the control is labelled by the caption, the
// caption is the label for the control.
void SetAccessibleLabel(QObject* control, QObject* caption);

// One area of a picture that assistive technology sees as a child of the picture.
struct TAccessibleArea {
    QRect area; // in the picture control's coordinates
    QString name;
    QString description;
};

// Gives the picture one accessible child per area. Pressing a child does what a left click at
// the middle of its area does.
void SetAccessibleAreas(TImage* picture, std::vector<TAccessibleArea> areas);

// Tells assistive technology what an action changed where no control that holds the focus tells
// it (the colours a click picked, a panel opened): a notification of the control's window, which a
// screen reader speaks as it appears. Each one replaces the one before. Nothing is sent while no
// assistive technology is listening.
void AnnounceToAssistiveTechnology(QWidget* control, const QString& message);

// Tells assistive technology that a windowless control has appeared on the screen or gone from it,
// and with it the areas it holds. Windowed controls are told of by the layer itself.
void AnnounceShowing(QObject* control, bool showing);

// Registers the layer's accessibility interfaces with Qt, and has every control that appears or
// disappears told of as showing and visible at once; done once by the application.
void InstallAccessibility();
