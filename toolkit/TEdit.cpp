#include "TEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "TBevel.h"
#include "platform/LineEdit.h"

namespace {
// The box that lost the focus with its window's activation and is still the window's focus
// widget. At most one: only the active window's box can lose the focus that way.
QPointer<TEditWidget> boxAway;
} // namespace

// Qt moves the focus of an inactive window quietly: a press gives the focus to the control under
// the pointer before anything else sees the press, and the box learns nothing. While a box is
// away, the watcher looks at each press and reports the box's exit before the press is delivered;
// the rest of the time it sees no events at all.
class TEditWidget::AwayWatcher : public QObject {
public:
    static AwayWatcher* Instance() {
        static QPointer<AwayWatcher> watcher;
        if (!watcher)
            watcher = new AwayWatcher;
        return watcher;
    }

    static void SetAway(TEditWidget* box) {
        boxAway = box;
        if (box)
            QCoreApplication::instance()->installEventFilter(Instance());
        else if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(Instance());
    }

    // The box is no longer away, if it was.
    static void Forget(const TEditWidget* box) {
        if (boxAway == box)
            SetAway(nullptr);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (boxAway && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) &&
            o->isWidgetType()) {
            QWidget* window = static_cast<QWidget*>(o)->window();
            if (window == boxAway->window() && window->focusWidget() != boxAway)
                boxAway->ExitWhileAway();
        }
        return false;
    }

private:
    AwayWatcher() : QObject(QCoreApplication::instance()) {
        // Any other way the focus reaches another control of the window is caught when it arrives.
        connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
            if (boxAway && now && now != boxAway && now->window() == boxAway->window())
                boxAway->ExitWhileAway();
        });
    }
};

TEdit::TEdit(QWidget* parent, const TFont& font) : TWinControl(parent), font_(font) {
    Created();
}

TEdit::~TEdit() {
    DestroyWidget();
}

TEditWidget* TEdit::Made() const {
    return static_cast<TEditWidget*>(MadeWidget());
}

TEditWidget* TEdit::Widget() {
    return static_cast<TEditWidget*>(TWinControl::Widget());
}

QWidget* TEdit::NewWidget(QWidget* parent) {
    auto* w = new TEditWidget(*this, parent);
    w->setText(text_);
    text_.clear();
    return w;
}

QString TEdit::Text() const {
    return Made() ? Made()->text() : text_;
}

void TEdit::SetText(const QString& text) {
    if (Text() == text)
        return;
    if (Made())
        Made()->setText(text);
    else
        text_ = text;
}

void TEdit::SetFont(const TFont& font) {
    if (font_ == font)
        return;
    font_ = font;
    if (Made())
        Made()->ApplyFont();
}

TEditWidget::TEditWidget(TEdit& box, QWidget* parent) : QLineEdit(parent), box_(box) {
    AwayWatcher::Instance();
    setFrame(false);
    setTextMargins(1, 0, 1, 0);
    // The box's text reads left to right, as the window does, whatever script it is in. Qt would
    // take the direction from the text's first letter: a Hebrew or Arabic one would align the line
    // to the right and draw it before the digits typed ahead of it.
    QKeyEvent leftToRight = LeftToRightKey();
    QLineEdit::keyPressEvent(&leftToRight);
    setFocusPolicy(Qt::StrongFocus);
    ApplyFont();
    // The box fills its whole rectangle: nothing beneath it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TEditWidget::~TEditWidget() {
    // Qt goes on moving the focus while the widget underneath is destroyed; by then this is no
    // longer a box to report.
    AwayWatcher::Forget(this);
}

void TEditWidget::ApplyFont() {
    setFont(ToQFont(box_.Font()));
    // Text in a system colour is the scheme's own text on the scheme's own text background, as
    // the box inherits them, and follows the scheme when it changes.
    setPalette(QPalette());
    ApplyColours();
}

void TEditWidget::ApplyColours() {
    // Text in a fixed colour stands on white, the classic window colour, whatever the colour
    // scheme: a dark scheme's text background would hide dark text.
    if (IsSystemColor(box_.Font().Color))
        return;
    const QColor text = ToQColor(box_.Font().Color, palette());
    const QColor white = ToQColor(clWhite, palette());
    if (palette().color(QPalette::Text) == text && palette().color(QPalette::Base) == white)
        return;
    // These two roles alone are the box's own; the rest comes from the window.
    QPalette pal;
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Base, white);
    setPalette(pal);
}

void TEditWidget::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    // A palette given to the box wholesale (a desktop theme's new scheme) would carry the
    // scheme's text background.
    if (e->type() == QEvent::PaletteChange)
        ApplyColours();
}

void TEditWidget::keyPressEvent(QKeyEvent* e) {
    // Shift+F10 opens the box's menu at the caret, as the Menu key does: the way to it for
    // keyboards without that key.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
        const QPoint at = cursorRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at), e->modifiers());
        QCoreApplication::sendEvent(this, &menu);
        e->accept();
        return;
    }
    // Tab and Shift+Tab move the focus; they are not characters typed into the box.
    if (box_.OnKeyPress && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        const QString typed = e->text();
        for (const QChar ch : typed) {
            char16_t key = ch.unicode();
            box_.OnKeyPress(&box_, key);
            if (key == 0) {
                e->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TEditWidget::keyReleaseEvent(QKeyEvent* e) {
    // Qt's box restarts its caret on every key release, repainting it; Enter edits nothing, so its
    // release need not touch the box.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    QLineEdit::keyReleaseEvent(e);
}

void TEditWidget::focusInEvent(QFocusEvent* e) {
    AwayWatcher::Forget(this);
    QLineEdit::focusInEvent(e);
    // Entering the box leaves its text unselected, with the caret where the box put it.
    if (hasSelectedText() && e->reason() != Qt::PopupFocusReason &&
        e->reason() != Qt::ActiveWindowFocusReason)
        deselect();
}

void TEditWidget::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    const Qt::FocusReason reason = e->reason();
    if (reason == Qt::ActiveWindowFocusReason) {
        AwayWatcher::SetAway(this);
        return;
    }
    AwayWatcher::Forget(this);
    if (reason == Qt::PopupFocusReason)
        return;
    if (box_.OnExit)
        box_.OnExit(&box_);
}

int TEdit::CaretX(int offset) {
    // Qt's box says where its caret is, as the rectangle it repaints around it, the text scrolled
    // as the box shows it. Another offset's column lies as far from it as the text between them is
    // wide, each rounded as the box rounds.
    TEditWidget* w = Widget();
    const QString all = w->text();
    const QFontMetricsF fm(w->font());
    const auto to = [&](int i) { return qRound(fm.horizontalAdvance(all.left(i))); };
    return CaretColumn(w->cursorRect()) + to(offset) - to(w->cursorPosition());
}

void TEdit::GiveFocus(QWidget* w) {
    if (w->isActiveWindow()) {
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (boxAway && boxAway != w && boxAway->window() == w->window())
        boxAway->ExitWhileAway();
    w->setFocus(Qt::OtherFocusReason);
    if (auto* box = dynamic_cast<TEditWidget*>(w); box && box->window()->focusWidget() == box)
        TEditWidget::AwayWatcher::SetAway(box);
}

void TEditWidget::dropEvent(QDropEvent* e) {
    // The program reads a box's text when the box is left; a box that never held the focus is
    // never left. Taking the focus first commits the box left and lets it rewrite this one before
    // the dropped text goes in.
    if (!hasFocus() && !isReadOnly())
        TEdit::GiveFocus(this);
    QLineEdit::dropEvent(e);
}

void TEditWidget::ExitWhileAway() {
    AwayWatcher::SetAway(nullptr);
    if (box_.OnExit)
        box_.OnExit(&box_);
}

void TEditWidget::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    // The one-pixel black border.
    QPainter p(this);
    const QColor black = ToQColor(clBlack, palette());
    DrawEdges(p, rect(), black, black);
}
