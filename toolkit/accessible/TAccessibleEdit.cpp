// An edit box as assistive technology sees it: its text as a client reads it, and edits that
// reach the box as typed keys.

#include <QPointer>
#include <algorithm>

#include "AccessibleParts.h"
#include "TAccessible.h"
#include "TAccessibleBase.h"
#include "TEdit.h"

namespace {

const QString kActivateAction = QStringLiteral("Activate");
const char* const kCommitDescriptionProperty = "toolkit_accessible_commit_description";

// An edit box: its text as assistive technology reads it, and edits that reach the box as typed
// keys, into the box with the focus, so that a carriage return commits as Enter does.
class TAccessibleEdit : public TAccessibleBase,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit TAccessibleEdit(TEditWidget* box) : TAccessibleBase(box) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return TAccessibleBase::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return Box()->Box().Text();
        return TAccessibleBase::text(t);
    }

    void setText(QAccessible::Text t, const QString& s) override {
        if (t == QAccessible::Value)
            replaceText(0, characterCount(), s);
        else
            TAccessibleBase::setText(t, s);
    }

    QAccessible::State state() const override {
        QAccessible::State s = TAccessibleBase::state();
        s.editable = true;
        s.selectableText = true;
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = TAccessibleBase::actionNames();
        if (Reachable(Box()))
            names << kActivateAction;
        return names;
    }

    QString localizedActionDescription(const QString& action) const override {
        if (action == kActivateAction)
            return ControlProperty(Box(), kCommitDescriptionProperty).toString();
        return TAccessibleBase::localizedActionDescription(action);
    }

    void doAction(const QString& action) override {
        if (action == kActivateAction) {
            if (Focus())
                TypeKey(Box(), Qt::Key_Return, QStringLiteral("\r"));
            return;
        }
        TAccessibleBase::doAction(action);
    }

    // Text
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && Box()->hasSelectedText()) {
            *start = Box()->selectionStart();
            *end = *start + static_cast<int>(Box()->selectedText().size());
        }
    }
    int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Box()->deselect(); }
    void setSelection(int, int start, int end) override {
        const int n = characterCount();
        start = std::clamp(start, 0, n);
        end = std::clamp(end, 0, n);
        Box()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return Box()->cursorPosition(); }
    void setCursorPosition(int position) override {
        Box()->setCursorPosition(std::clamp(position, 0, characterCount()));
    }
    QString text(int start, int end) const override { return TextRange(Box()->Box().Text(), start, end); }
    int characterCount() const override { return static_cast<int>(Box()->Box().Text().size()); }
    // Where the box draws the character, its text scrolled as it is now: from the caret's column
    // before it to the one after it; past the last character, the caret's own column. Nowhere while
    // the box is hidden.
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset > characterCount() || !Box()->isVisible())
            return {};
        const QRect inside = Box()->contentsRect().marginsRemoved(Box()->textMargins());
        const int x = Box()->Box().CaretX(offset);
        const int w = offset < characterCount() ? Box()->Box().CaretX(offset + 1) - x : 1;
        return {Box()->mapToGlobal(QPoint(x, inside.top())), QSize(std::max(w, 1), inside.height())};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int) override { setCursorPosition(start); }
    // One run over the whole text, in the box's font and colours.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        const QPalette& colours = Box()->palette();
        return TextAttributes(Box()->font(), Box()->Box().Font().Height, colours.color(QPalette::Text),
                              colours.color(QPalette::Base));
    }

    // Editable text
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        const int before = characterCount();
        if (!Focus())
            return;
        // Focusing may have committed another box and rewritten this one: the range is taken on
        // the text the box holds now; a range that reached the end of the text still does, and one
        // from its start still starts there.
        QPointer<TEditWidget> box = Box();
        const int n = characterCount();
        start = start > 0 && start >= before ? n : std::clamp(start, 0, n);
        end = end < 0 || end >= before ? n : std::clamp(end, start, n);
        box->setSelection(start, end - start);
        if (text.isEmpty() && end > start)
            TypeKey(box, Qt::Key_Delete, {});
        for (qsizetype i = 0; i < text.size() && box; ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                TypeKey(box, Qt::Key_Return, QStringLiteral("\r"));
            } else if (c.isHighSurrogate() && i + 1 < text.size()) {
                TypeKey(box, Qt::Key_unknown, text.mid(i, 2));
                ++i;
            } else {
                const char16_t u = c.unicode();
                const bool ascii = u >= 0x20 && u < 0x7f;
                TypeKey(box, ascii ? c.toUpper().unicode() : int(Qt::Key_unknown), QString(c));
            }
        }
    }

private:
    TEditWidget* Box() const { return static_cast<TEditWidget*>(widget()); }

    // The box takes the focus as a click into it gives it; false when it cannot be reached.
    bool Focus() {
        if (!Reachable(Box()))
            return false;
        // A click into the box of an inactive window activates the window too.
        if (!Box()->isActiveWindow())
            Box()->activateWindow();
        if (!Box()->hasFocus())
            TEdit::GiveFocus(Box());
        return true;
    }
};

} // namespace

QAccessibleInterface* NewEditInterface(QWidget* box) {
    auto* b = dynamic_cast<TEditWidget*>(box);
    return b ? new TAccessibleEdit(b) : nullptr;
}

void SetAccessibleCommitDescription(QObject* box, const QString& description) {
    box->setProperty(kCommitDescriptionProperty, description);
}
