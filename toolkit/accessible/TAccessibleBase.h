#pragma once
// What every windowed control of the layer shares as assistive technology sees it: its own role,
// the caption relations, the focus for the controls that take it, and the windowless controls it
// holds as its children, after its windowed ones. The scroll bar and the edit box build on it.

#include <QAccessibleWidget>
#include <vector>

class TAccessibleBase : public QAccessibleWidget {
public:
    explicit TAccessibleBase(QWidget* w);

    // Read each time: Qt may create the interface before the program has given the role.
    QAccessible::Role role() const override;

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;

    // The controls, then the window's current notification, if any.
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // What a click at the point reaches: a visible windowed child, the topmost, above the
    // windowless ones, of which the topmost visible one that is more than a frame.
    QAccessibleInterface* childAt(int x, int y) const override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;

protected:
    bool Focusable() const;

private:
    int ControlCount() const;

    // The windowed and windowless children in order of creation, but that of two which overlap,
    // the one drawn above comes first: a client that takes the first child holding a point (as
    // Orca's mouse review does) finds the control the user sees there. A bevel is only a frame
    // drawn around other controls and is left out.
    std::vector<QObject*> Children() const;
};
