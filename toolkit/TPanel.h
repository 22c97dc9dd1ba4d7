#pragma once
// A windowed container with an optional bevel along its edge and a background in any colour. It
// never takes the keyboard focus; hiding it while one of its controls holds the focus moves the
// focus to the window first.

#include <QWidget>

#include "TControl.h"
#include "TGraphics.h"
#include "TTypes.h"

class TPanel : public TControlOf<QWidget> {
public:
    explicit TPanel(QWidget* parent);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // The font its controls take unless they are given their own. The panel shows no text.
    void SetFont(const TFont& font) { setFont(ToQFont(font)); }

    void SetBevelOuter(TBevelCut cut);

    QAccessible::Role AccessibleRole() const override { return QAccessible::Pane; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    TColor color_ = clBtnFace;
    TBevelCut bevelOuter_ = TBevelCut::bvRaised;
};
