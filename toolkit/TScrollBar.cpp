#include "TScrollBar.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>

#include "ScrollArrow.h"
#include "platform/Look.h"
#include "platform/Pointer.h"

// The platform's style draws every part of a bar (arrows, trough halves, thumb) on each repaint,
// whatever the repaint covers; the arrow buttons cost most. This style, over the application's
// own, leaves out the parts that lie wholly outside the region being repainted. Qt's bar keeps
// deciding how each part looks (pressed, focused), so the pixels are the same. It also draws the
// arrows on the arrow buttons itself, and keeps the thumb's shortest length in pixels.
class TScrollBarWidget::PartialStyle : public QProxyStyle {
public:
    explicit PartialStyle(QStyle* base) : QProxyStyle(base) {}

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        const auto* bar = dynamic_cast<const TScrollBarWidget*>(w);
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        const qreal scale = p->device()->devicePixelRatio();
        if (cc == CC_ScrollBar && qobject_cast<const QScrollBar*>(w) && !unscaled_ && scale > 1 &&
            scale == std::floor(scale)) {
            // At a whole scale the bar is its 1x drawing with each pixel a block of device
            // pixels: the base style draws its bevels with lines of a one-pixel pen and its trough
            // in a pattern of device pixels, which would leave edges one device pixel wide and a
            // finer dither.
            // Filled first: a partial repaint leaves parts outside the repainted region undrawn.
            QImage unscaled(opt->rect.size(), QImage::Format_RGB32);
            unscaled.fill(0);
            QPainter at1x(&unscaled);
            at1x.translate(-opt->rect.topLeft());
            unscaled_ = true;
            drawComplexControl(cc, opt, &at1x, w);
            unscaled_ = false;
            at1x.end();
            p->save();
            p->setRenderHint(QPainter::SmoothPixmapTransform, false);
            p->drawImage(opt->rect, unscaled);
            p->restore();
            return;
        }
        if (cc != CC_ScrollBar || !bar || !slider || bar->painting_.isEmpty()) {
            QProxyStyle::drawComplexControl(cc, opt, p, w);
            return;
        }
        // The groove lies under every other part, so it is always drawn. The classic style keeps
        // every other part inside its own rectangle (the partial-repaint test checks this).
        QStyleOptionSlider part(*slider);
        part.subControls = slider->subControls & SC_ScrollBarGroove;
        for (const SubControl sc :
             {SC_ScrollBarSubLine, SC_ScrollBarAddLine, SC_ScrollBarSubPage, SC_ScrollBarAddPage,
              SC_ScrollBarFirst, SC_ScrollBarLast, SC_ScrollBarSlider}) {
            if ((slider->subControls & sc) && bar->painting_.intersects(subControlRect(cc, slider, sc, w)))
                part.subControls |= sc;
        }
        QProxyStyle::drawComplexControl(cc, &part, p, w);
    }

    // The arrow buttons: the base style's face, with the bar's own arrow on it. At the bars'
    // small heights the base style's arrows shrink to a dash or a speck.
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override {
        if ((ce != CE_ScrollBarAddLine && ce != CE_ScrollBarSubLine) ||
            !dynamic_cast<const TScrollBarWidget*>(w)) {
            QProxyStyle::drawControl(ce, opt, p, w);
            return;
        }
        faceOnly_ = true;
        QProxyStyle::drawControl(ce, opt, p, w);
        faceOnly_ = false;
        DrawScrollArrow(*p, *opt, ce == CE_ScrollBarAddLine);
    }

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override {
        if (faceOnly_ && (pe == PE_IndicatorArrowLeft || pe == PE_IndicatorArrowRight ||
                          pe == PE_IndicatorArrowUp || pe == PE_IndicatorArrowDown))
            return;
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }

    // A held trough steps by the large step until the thumb reaches the pointer (the bar does that
    // itself); the style would instead jump the last stretch to the value under the pointer.
    int styleHint(StyleHint sh, const QStyleOption* opt, const QWidget* w,
                  QStyleHintReturn* ret) const override {
        if (sh == SH_Slider_StopMouseOverSlider && dynamic_cast<const TScrollBarWidget*>(w))
            return 0;
        return QProxyStyle::styleHint(sh, opt, w, ret);
    }

    // The thumb's shortest length as the classic style has it at 96 dots per inch. The style would
    // scale it by the screen's logical resolution, which a desktop raises for larger text; the
    // bars are laid out in pixels.
    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
        if (m == PM_ScrollBarSliderMin && dynamic_cast<const TScrollBarWidget*>(w))
            return kClassicThumbMin;
        return QProxyStyle::pixelMetric(m, opt, w);
    }

private:
    mutable bool faceOnly_ = false; // an arrow button's face is being drawn, without its arrow
    mutable bool unscaled_ = false; // a bar is being drawn at one device pixel a pixel
};

void UseBarStyle(QScrollBar* bar) {
    static QPointer<TScrollBarWidget::PartialStyle> partial;
    if (!partial) {
        // Over a fresh instance of the application's style (without one Qt would pick its own
        // default style).
        partial = new TScrollBarWidget::PartialStyle(QStyleFactory::create(QApplication::style()->name()));
        partial->setParent(QCoreApplication::instance());
    }
    bar->setStyle(partial);
}

TScrollBar::TScrollBar(QWidget* parent) : TWinControl(parent) {
    Created();
}

TScrollBar::~TScrollBar() {
    DestroyWidget();
}

TScrollBarWidget* TScrollBar::Made() const {
    return static_cast<TScrollBarWidget*>(MadeWidget());
}

TScrollBarWidget* TScrollBar::Widget() {
    return static_cast<TScrollBarWidget*>(TWinControl::Widget());
}

QWidget* TScrollBar::NewWidget(QWidget* parent) {
    auto* w = new TScrollBarWidget(*this, parent);
    w->setOrientation(orientation_);
    w->setRange(min_, max_);
    w->setSingleStep(smallChange_);
    w->setPageStep(largeChange_);
    w->setValue(position_);
    return w;
}

TScrollBarKind TScrollBar::Kind() const {
    const Qt::Orientation o = Made() ? Made()->orientation() : orientation_;
    return o == Qt::Horizontal ? TScrollBarKind::sbHorizontal : TScrollBarKind::sbVertical;
}

void TScrollBar::SetKind(TScrollBarKind kind) {
    if (Kind() == kind)
        return;
    const Qt::Orientation o = kind == TScrollBarKind::sbHorizontal ? Qt::Horizontal : Qt::Vertical;
    if (Made())
        Made()->setOrientation(o);
    else
        orientation_ = o;
}

int TScrollBar::Min() const {
    return Made() ? Made()->minimum() : min_;
}

int TScrollBar::Max() const {
    return Made() ? Made()->maximum() : max_;
}

// Held as Qt's bar holds them: a maximum below the minimum is the minimum, the position stays in
// the range, and the steps are sizes, without a sign.
void TScrollBar::SetRange(int min, int max) {
    if (Made()) {
        Made()->setRange(min, max);
        return;
    }
    min_ = min;
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
}

int TScrollBar::SmallChange() const {
    return Made() ? Made()->singleStep() : smallChange_;
}

void TScrollBar::SetSmallChange(int v) {
    if (Made())
        Made()->setSingleStep(v);
    else
        smallChange_ = std::abs(v);
}

void TScrollBar::SetLargeChange(int v) {
    if (Made())
        Made()->setPageStep(v);
    else
        largeChange_ = std::abs(v);
}

int TScrollBar::Position() const {
    return Made() ? Made()->value() : position_;
}

void TScrollBar::SetPosition(int position) {
    if (Made())
        Made()->setValue(position);
    else
        position_ = std::clamp(position, min_, max_);
}

// An event that shows the held button up although its release never arrived ends the action as
// that release would have, so that a held arrow or trough stops stepping.
TScrollBarWidget::TScrollBarWidget(TScrollBar& bar, QWidget* parent)
    : QScrollBar(parent), bar_(bar), watch_([this](Qt::MouseButtons down, Qt::KeyboardModifiers) {
          if (!(down & held_))
              ReleaseLost();
      }) {
    UseBarStyle(this);
    setFocusPolicy(Qt::StrongFocus);
    // Qt's context menu would move the bar without a scroll action ("Scroll here" sets the value
    // directly), and the colour would not follow; the bar has no menu.
    setContextMenuPolicy(Qt::NoContextMenu);
    // Its own arrow, so that it does not take the shape its parent shows over a windowless control.
    setCursor(Qt::ArrowCursor);
    // actionTriggered comes only from user actions, never from setValue, and arrives before the
    // bar moves, with sliderPosition() already at the target.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { ActionTriggered(action); });
}

void TScrollBarWidget::ActionTriggered(int action) {
    TScrollCode code = TScrollCode::scTrack;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = TScrollCode::scLineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = TScrollCode::scLineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = TScrollCode::scPageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = TScrollCode::scPageDown;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = TScrollCode::scTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = TScrollCode::scBottom;
        break;
    case QAbstractSlider::SliderMove:
        code = TScrollCode::scTrack;
        break;
    default:
        return;
    }
    Report(code, sliderPosition());
}

void TScrollBarWidget::Report(TScrollCode code, int position) {
    acted_ = true;
    if (!bar_.OnScroll)
        return;
    int pos = std::clamp(position, minimum(), maximum());
    const int given = pos;
    bar_.OnScroll(&bar_, code, pos);
    if (pos == given || code == TScrollCode::scEndScroll)
        return;
    // During an action Qt takes the slider's position as the new value when the action is over;
    // the drop comes after the action, where the new position would be one more move.
    if (code == TScrollCode::scPosition)
        setValue(pos);
    else
        setSliderPosition(pos);
}

void TScrollBarWidget::EndScroll() {
    if (!acted_)
        return;
    Report(TScrollCode::scEndScroll, value());
    acted_ = false;
}

// Only the first button down starts an action and only the last one up ends it; Qt's bar ignores
// the others in between, and so do the reports.
void TScrollBarWidget::mousePressEvent(QMouseEvent* e) {
    if (!(e->buttons() & ~e->button())) {
        acted_ = false;
        held_ = e->button();
        WatchWindow(true);
    }
    pointer_ = e->position().toPoint();
    QScrollBar::mousePressEvent(e);
}

void TScrollBarWidget::mouseMoveEvent(QMouseEvent* e) {
    pointer_ = e->position().toPoint();
    QScrollBar::mouseMoveEvent(e);
}

// A repeat of a held trough steps only while the pointer is in the trough on the side it steps
// towards: once the thumb has reached the pointer the bar stands still, and it goes on if the
// pointer moves further on.
void TScrollBarWidget::timerEvent(QTimerEvent* e) {
    const SliderAction repeat = repeatAction();
    if (repeat == SliderPageStepAdd || repeat == SliderPageStepSub) {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QStyle::SubControl under =
            style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, pointer_, this);
        if (under !=
            (repeat == SliderPageStepAdd ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage))
            return;
    }
    QScrollBar::timerEvent(e);
}

void TScrollBarWidget::mouseReleaseEvent(QMouseEvent* e) {
    const bool dragged = isSliderDown();
    QScrollBar::mouseReleaseEvent(e);
    if (e->buttons() != Qt::NoButton)
        return;
    held_ = Qt::NoButton;
    WatchWindow(false);
    if (dragged && acted_)
        Report(TScrollCode::scPosition, value());
    EndScroll();
}

void TScrollBarWidget::keyPressEvent(QKeyEvent* e) {
    // The arrows step towards their own direction (Qt's scroll bars invert them for the wheel's
    // sake), the page keys by a large step, Home and End to the ends.
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = QAbstractSlider::SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        action = QAbstractSlider::SliderToMaximum;
        break;
    default:
        QScrollBar::keyPressEvent(e);
        return;
    }
    e->accept();
    Step([&] { triggerAction(action); });
}

void TScrollBarWidget::wheelEvent(QWheelEvent* e) {
    Step([&] { QScrollBar::wheelEvent(e); });
}

void TScrollBarWidget::Step(const std::function<void()>& act) {
    // While the mouse holds the bar, the step is part of the mouse's action and ends with it.
    if (held_ != Qt::NoButton) {
        act();
        return;
    }
    acted_ = false;
    act();
    EndScroll();
}

QRect TScrollBarWidget::ThumbRect() const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
}

void TScrollBarWidget::sliderChange(SliderChange change) {
    // A new position moves only the thumb: repaint where it was and where it is, not the arrows.
    if (change == SliderValueChange && !shownThumb_.isNull()) {
        const QRect now = ThumbRect();
        update(shownThumb_.united(now));
        shownThumb_ = now;
        return;
    }
    QScrollBar::sliderChange(change);
    shownThumb_ = ThumbRect();
}

void TScrollBarWidget::WatchWindow(bool watch) {
    watch_.Watch(watch ? window()->windowHandle() : nullptr);
}

void TScrollBarWidget::ReleaseLost() {
    if (held_ == Qt::NoButton)
        return;
    // Through the window, so that Qt also stops sending the pointer's events to the bar; straight
    // to the bar if that release does not reach it.
    const QPoint global = QCursor::pos();
    const QPoint local = mapFromGlobal(global);
    if (QWindow* w = watch_.Watched())
        EndImplicitGrab(w, mapTo(window(), local), global, held_);
    if (held_ != Qt::NoButton) {
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, held_, Qt::NoButton,
                            Qt::NoModifier);
        mouseReleaseEvent(&release);
    }
}

bool TScrollBarWidget::event(QEvent* e) {
    if (e->type() == QEvent::Hide)
        ReleaseLost();
    const bool handled = QScrollBar::event(e);
    // The whole bar is repainted on these; the thumb is drawn where they put it.
    if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutDirectionChange ||
        e->type() == QEvent::StyleChange)
        shownThumb_ = ThumbRect();
    return handled;
}

void TScrollBarWidget::paintEvent(QPaintEvent* e) {
    painting_ = e->region();
    QScrollBar::paintEvent(e);
    painting_ = QRegion();
}

// The style draws the focus frame inside the thumb, so only the thumb changes with the focus.
void TScrollBarWidget::focusInEvent(QFocusEvent*) {
    update(ThumbRect());
}

void TScrollBarWidget::focusOutEvent(QFocusEvent*) {
    update(ThumbRect());
}

void TScrollBarWidget::ActAsUser(QAbstractSlider::SliderAction action) {
    Step([&] { triggerAction(action); });
}

void TScrollBarWidget::DragThumbAsUser(int position) {
    // The same reports as a drag of the thumb: one while it moves, one where it is dropped, then
    // the end of the action. A drop where the thumb already stands reports nothing.
    acted_ = false;
    setSliderDown(true);
    setSliderPosition(std::clamp(position, minimum(), maximum()));
    setSliderDown(false);
    if (acted_)
        Report(TScrollCode::scPosition, value());
    EndScroll();
}
