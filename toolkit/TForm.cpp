#include "TForm.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "TGraphicControl.h"
#include "TScrollBar.h"
#include "platform/Look.h"
#include "platform/X11Window.h"

namespace {

// The client area paints the form's colour behind its controls.
class TClientArea : public QWidget {
public:
    explicit TClientArea(const TColor& color) : color_(color) {
        // The form's colour fills the whole area: the scroll area's viewport beneath need not be
        // painted.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(color_, palette()));
        if (const TGraphicHost* host = TGraphicHost::Find(this))
            host->PaintControls(p, e->region());
    }

private:
    const TColor& color_;
};

} // namespace

void TForm::Show() {
    // The window stands where it was placed as far as its frame fits in the free part of the
    // screen that holds that point (the screen without the panels that the window manager keeps
    // clear); otherwise it moves left and up by as much as needed, never past that part's left or
    // top edge. A Wayland compositor places windows itself.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        const QPoint at = pos();
        const QScreen* screen = QGuiApplication::screenAt(at);
        if (!screen)
            screen = this->screen();
        const QRect area = screen->availableGeometry();
        const QSize frame =
            frameRequest_ ? AnswerToFrameRequest(*frameRequest_, *this) : AnnouncedFrame(*this);
        frameRequest_.reset();
        const QSize outer = size() + frame;
        const QPoint fit(std::max(area.left(), std::min(at.x(), area.x() + area.width() - outer.width())),
                         std::max(area.top(), std::min(at.y(), area.y() + area.height() - outer.height())));
        if (fit != at) {
            move(fit);
            // Once the native window exists, Qt moves it by its inside; the frame's corner is
            // asked for again, as Qt asks for it for a window moved before it was created.
            if (QWindow* window = windowHandle())
                window->setFramePosition(fit);
        }
    }
    show();
}

void TForm::AskForFrame() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        frameRequest_ = std::make_unique<FrameRequest>(RequestFrame(*this));
}

TColor TForm::ColorToRGB(TColor color) const {
    const QColor c = ToQColor(color, palette());
    return RGBColor(c.red(), c.green(), c.blue());
}

TForm::TForm() : client_(new TClientArea(color_)) {
    setFrameShape(QFrame::NoFrame);
    // The window's controls stand where the program puts them and its texts read left to right,
    // whatever the user's language: Qt would mirror them for a right-to-left one. Menus that the
    // controls open are windows of their own and still follow the language.
    setLayoutDirection(Qt::LeftToRight);
    // Neither the window nor its client area takes the focus from a control on a click; the
    // window is given the focus at first and when a hidden control gives it up.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    // Until a control takes it, the window itself holds the focus. Qt hands a window that the
    // window manager activates with no focus of its own to its first control in tab order, so
    // keys typed after coming back from another program would land in a box the user never
    // entered.
    setFocus(Qt::OtherFocusReason);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    UseBarStyle(horizontalScrollBar());
    UseBarStyle(verticalScrollBar());
    setWidgetResizable(false);
    setWidget(client_);
    client_->installEventFilter(this);
    TGraphicHost::Of(client_)->OnLayoutChanged = [this] { UpdateRange(); };
    client_->setFont(ToQFont(font_));
    // The application object names the application after the program file.
    setWindowIconText(QCoreApplication::applicationName());
}

TForm::~TForm() = default;

void TForm::ApplyIconName() {
    // Qt writes the icon text as _NET_WM_ICON_NAME; desktops that read only the older WM_ICON_NAME
    // are given it too.
    WriteOlderIconName(*this);
}

void TForm::SetColor(TColor color) {
    if (color_ == color)
        return;
    color_ = color;
    client_->update();
}

void TForm::SetFont(const TFont& font) {
    if (font_ == font)
        return;
    font_ = font;
    client_->setFont(ToQFont(font_));
}

void TForm::SetFaceTest(std::function<bool(TColor face)> readable) {
    faceReadable_ = std::move(readable);
    FollowScheme();
}

void TForm::FollowScheme() {
    if (!faceReadable_)
        return;
    // The scheme's face, as the window shows it while it holds no palette of its own, both while
    // the window is active and while another one is.
    const QPalette scheme = QApplication::palette(this);
    bool light = false;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor face = scheme.color(group, QPalette::Button);
        light = light || !faceReadable_(RGBColor(face.red(), face.green(), face.blue()));
    }
    if (light == lightFace_)
        return;
    lightFace_ = light;
    // Every role is the light palette's, so that the bevels' light and shadow, the bars' arrows
    // and troughs and the boxes' selection go with the light face. Without a palette of its own
    // the window follows the scheme again, now and with each change.
    setPalette(light ? QtLightPalette() : QPalette());
}

void TForm::SchemeChanged() {
    settlePending_ = false;
    // A desktop theme that hands a running program a new scheme may also give every widget, the
    // window among them, the scheme's palette as one of its own (qt6ct does): the controls take
    // their colours from the window again, and the window from the scheme or the face test.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->isWindow() && w->testAttribute(Qt::WA_SetPalette))
            w->setPalette(QPalette());
    if (faceReadable_) {
        setPalette(QPalette());
        lightFace_ = false;
        FollowScheme();
    }
}

bool TForm::event(QEvent* e) {
    if (e->type() == QEvent::WinIdChange)
        ApplyIconName();
    const bool handled = QScrollArea::event(e);
    // The desktop's theme hands the program a new colour scheme, or has changed otherwise. The
    // window's own palette follows at once; the controls once the theme has reached all of them.
    if (e->type() == QEvent::ApplicationPaletteChange || e->type() == QEvent::ThemeChange) {
        FollowScheme();
        if (!settlePending_) {
            settlePending_ = true;
            QMetaObject::invokeMethod(
                this, [this] { SchemeChanged(); }, Qt::QueuedConnection);
        }
    }
    return handled;
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_) {
        // The last button is up, or was let go unseen and the pointer moves bare: the content may
        // shrink now. The event's own buttons tell, since after an unseen release the application
        // still counts the button as held while this movement is handled.
        const QEvent::Type t = event->type();
        if ((t == QEvent::MouseButtonRelease || t == QEvent::MouseMove) &&
            static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            watchedWindow_->removeEventFilter(this);
            watchedWindow_ = nullptr;
            UpdateRange(true);
        }
        return false;
    }
    if (watched == client_) {
        if (event->type() == QEvent::ChildAdded) {
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        // The scroll area watches its widget through this same filter.
        return QScrollArea::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (static_cast<QWidget*>(watched)->parentWidget() == client_)
            UpdateRange();
        break;
    default:
        break;
    }
    return false;
}

// Keys that no control took go no further: the scroll area would scroll the whole window by the
// arrow and page keys.
void TForm::keyPressEvent(QKeyEvent* e) {
    QWidget::keyPressEvent(e);
}

void TForm::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    UpdateRange();
}

void TForm::UpdateRange(bool buttonsUp) {
    // The content is as large as the client area, or as far as the farthest visible control
    // reaches to the right and below; controls beyond the left or top edge are only clipped.
    int right = 0;
    int bottom = 0;
    for (QObject* o : client_->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isVisibleTo(client_))
            continue;
        right = std::max(right, w->x() + w->width());
        bottom = std::max(bottom, w->y() + w->height());
    }
    for (const TGraphicControl* c : TGraphicHost::Of(client_)->Controls()) {
        if (!c->Visible())
            continue;
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    // While a button is held, a control may be following the pointer: were the content to shrink
    // past the part scrolled out of view, it would shift under the pointer and drag the control
    // along with it. It keeps that part until the buttons are up.
    if (!buttonsUp && QGuiApplication::mouseButtons() != Qt::NoButton) {
        const int scrolledX = horizontalScrollBar()->value();
        const int scrolledY = verticalScrollBar()->value();
        if (scrolledX > 0)
            right = std::max(right, scrolledX + viewport()->width());
        if (scrolledY > 0)
            bottom = std::max(bottom, scrolledY + viewport()->height());
        // Mouse events reach the window's own window first, the release among them.
        if ((scrolledX > 0 || scrolledY > 0) && !watchedWindow_ && windowHandle()) {
            watchedWindow_ = windowHandle();
            watchedWindow_->installEventFilter(this);
        }
    }
    // Scroll bars that appear take room from the client area; measure against the area they leave.
    const QSize full = size();
    const int barW = verticalScrollBar()->sizeHint().width();
    const int barH = horizontalScrollBar()->sizeHint().height();
    bool needH = right > full.width();
    bool needV = bottom > full.height();
    if (needH && !needV)
        needV = bottom > full.height() - barH;
    if (needV && !needH)
        needH = right > full.width() - barW;
    const int viewW = full.width() - (needV ? barW : 0);
    const int viewH = full.height() - (needH ? barH : 0);
    const QSize content(std::max(viewW, right), std::max(viewH, bottom));
    if (client_->size() != content)
        client_->resize(content);
}
