#include "TAccessible.h"

#include <QAccessibleWidget>

#include "TBevel.h"
#include "TImage.h"
#include "TLabel.h"
#include "TPanel.h"
#include "TSpeedButton.h"

namespace {

const char* const kRoleProperty = "mivelo_accessible_role";

QAccessible::Role DefaultRole(const QWidget* w) {
    if (dynamic_cast<const TSpeedButton*>(w))
        return QAccessible::Button;
    if (dynamic_cast<const TLabel*>(w))
        return QAccessible::StaticText;
    if (dynamic_cast<const TImage*>(w))
        return QAccessible::Graphic;
    if (dynamic_cast<const TPanel*>(w))
        return QAccessible::Pane;
    if (dynamic_cast<const TBevel*>(w))
        return QAccessible::Separator;
    return QAccessible::Client;
}

// A control's accessible face: its own role, and its caption as the name unless the program gave
// it one.
class TAccessibleControl : public QAccessibleWidget {
public:
    explicit TAccessibleControl(QWidget* w) : QAccessibleWidget(w, DefaultRole(w)) {}

    // Read each time: Qt may create the interface before the program has given the role.
    QAccessible::Role role() const override {
        const QVariant given = widget()->property(kRoleProperty);
        return given.isValid() ? static_cast<QAccessible::Role>(given.toInt()) : DefaultRole(widget());
    }

    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty()) {
            if (auto* label = dynamic_cast<TLabel*>(widget()))
                s = label->Caption().trimmed();
            else if (auto* button = dynamic_cast<TSpeedButton*>(widget()))
                s = button->Caption();
        }
        return s;
    }

    QStringList actionNames() const override {
        if (role() == QAccessible::Button)
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        auto* button = dynamic_cast<TSpeedButton*>(widget());
        if (button && action == pressAction() && button->OnClick)
            button->OnClick(button);
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    if (!w->property(kRoleProperty).isValid() && DefaultRole(w) == QAccessible::Client)
        return nullptr; // Qt's own interfaces serve the edit boxes, scroll bars and windows
    return new TAccessibleControl(w);
}

} // namespace

void SetAccessibleRole(QWidget* control, QAccessible::Role role) {
    control->setProperty(kRoleProperty, static_cast<int>(role));
}

void InstallAccessibility() {
    QAccessible::installFactory(&Factory);
}
