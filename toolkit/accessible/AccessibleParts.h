#pragma once
// What the layer's accessibility interfaces share, one file per interface kind: the role a
// control reports, what a user can reach, the caption relations, text as clients ask for it, the
// click and the keys that actions deliver; and how each file's interfaces are found by the others.

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;
class TGraphicControl;

// The role the program gave the control, or else its kind's own (TAccessibleKind), or a plain
// client area for a widget of no kind of the layer's.
QAccessible::Role RoleOf(const QObject* o);
// The kind's own role alone.
QAccessible::Role KindRole(const QObject* o);
// Whether the program gave the control a role of its own.
bool HasGivenRole(const QObject* o);

// A property the program gave a control for assistive technology, read from the control or its
// widget: a windowed control holds it, not its widget.
QVariant ControlProperty(const QObject* o, const char* name);

// What a user can see and reach, a user can act on; nothing else.
bool Reachable(const QWidget* w);
bool Reachable(const TGraphicControl* c);

// The relations that a caption and the control it names have with each other.
QList<QPair<QAccessibleInterface*, QAccessible::Relation>> CaptionRelations(const QObject* o,
                                                                            QAccessible::Relation match);

// The part of all from start to end as a client asks for it: both kept within the text, an end
// of -1 meaning its end.
QString TextRange(const QString& all, int start, int end);

// Text's attributes as Qt's bridge hands them on: the face that draws it, its size in points at
// the layout's 96 pixels per inch, its weight and slant, and its colour and background.
QString TextAttributes(const QFont& drawn, int pixelHeight, const QColor& ink, const QColor& paper);

// A left click at p (control coordinates), delivered to the control as the pointer's would be.
void ClickAt(TGraphicControl* control, QPoint p);

// One key typed into the control, press and release, as the keyboard delivers it.
void TypeKey(QWidget* control, int key, const QString& text);

// A picture's areas (TAreaAccessible.cpp): how many it has, the interface of one, and the index
// of a child among the picture's areas (-1 if it is none of them).
int AreaCount(const QObject* picture);
QAccessibleInterface* AreaInterface(TGraphicControl* picture, int index);
int AreaIndex(const QAccessibleInterface* child, const QObject* picture);

// The window's current notification (TNoticeAccessible.cpp), if any.
QAccessibleInterface* CurrentNotice(const QObject* window);

// Tells of a windowed control shown or hidden by the program by the visible state too
// (AccessibleShowing.cpp); installed once on the application.
void WatchShowing();

// The interfaces of each kind, made by the factory (AccessibleFactory.cpp).
QAccessibleInterface* NewGraphicInterface(TGraphicControl* control);
QAccessibleInterface* NewScrollBarInterface(QWidget* bar);
QAccessibleInterface* NewEditInterface(QWidget* box);
QAccessibleInterface* NewWindowedInterface(QWidget* w);
