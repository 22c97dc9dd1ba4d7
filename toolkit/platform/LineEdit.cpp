/*
 * Supplies a line edit's caret column (rectangle left 20 gives 25) and direction key.
 */
#include "LineEdit.h"

int CaretColumn(const QRect& cursorRect) {
    constexpr int kRoomBeforeCaret = 5;
    return cursorRect.left() + kRoomBeforeCaret;
}

QKeyEvent LeftToRightKey() {
    return QKeyEvent(QEvent::KeyPress, Qt::Key_Direction_L, Qt::NoModifier);
}
