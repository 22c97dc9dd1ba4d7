#pragma once
// What the edit box relies on of Qt's line edit beyond its documented interface: where it says its
// caret is, and the one way to fix its text's reading order.

#include <QKeyEvent>
#include <QRect>

// The caret's column in the box, from the rectangle the line edit gives for it (cursorRect()).
// Qt: that rectangle starts five pixels before the caret's column. Pinned by
// AssistiveClient.AMagnifierFindsTheFocusAndTheCaretWhereTheyAreDrawn.
int CaretColumn(const QRect& cursorRect);

// The key that sets a line edit's text to read left to right, for its own keyPressEvent: Qt would
// take the direction from the text's first letter.
// Qt: the line edit takes Qt::Key_Direction_L as that setting, and offers no other way. Pinned by
// RealWindow.OtherScriptsTypedAfterDigitsFollowThemInTheBox.
QKeyEvent LeftToRightKey();
