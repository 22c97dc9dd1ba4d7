#include "TEdit.h"

#include <QKeyEvent>
#include <QPainter>

TEdit::TEdit(QWidget* parent) : TControlOf<QLineEdit>(parent) {
    setFrame(false);
    setTextMargins(1, 0, 1, 0);
    setFocusPolicy(Qt::StrongFocus);
    setFont(ToQFont(font_));
}

void TEdit::SetText(const QString& text) {
    if (this->text() == text)
        return;
    setText(text);
}

void TEdit::SetFont(const TFont& font) {
    if (font_ == font)
        return;
    font_ = font;
    setFont(ToQFont(font_));
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ToQColor(font_.Color, pal));
    setPalette(pal);
}

void TEdit::keyPressEvent(QKeyEvent* e) {
    // Tab and Shift+Tab move the focus; they are not characters typed into the box.
    if (OnKeyPress && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        const QString typed = e->text();
        for (const QChar ch : typed) {
            char16_t key = ch.unicode();
            OnKeyPress(this, key);
            if (key == 0) {
                e->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TEdit::keyReleaseEvent(QKeyEvent* e) {
    // Qt's box restarts its caret on every key release, repainting it; Enter edits nothing, so its
    // release need not touch the box.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    QLineEdit::keyReleaseEvent(e);
}

void TEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Entering the box leaves its text unselected, with the caret where the box put it.
    if (hasSelectedText() && e->reason() != Qt::PopupFocusReason &&
        e->reason() != Qt::ActiveWindowFocusReason)
        deselect();
}

void TEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    const Qt::FocusReason reason = e->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (OnExit)
        OnExit(this);
}

void TEdit::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    QPainter p(this);
    p.setPen(ToQColor(clBlack, palette()));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
