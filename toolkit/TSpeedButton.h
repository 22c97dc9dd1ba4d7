#pragma once
// A windowless push button drawn as a raised button face with a caption or a glyph centred on it.
// It never takes the keyboard focus. The glyph's bottom-left pixel names its transparent colour:
// pixels of that colour show the face instead.

#include <QFont>
#include <QImage>
#include <QPixmap>

#include "TGraphicControl.h"
#include "TGraphics.h"

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(QWidget* parent);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }
    QString AccessibleDefaultName() const override { return caption_; }

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);

    void SetGlyph(const QImage& glyph);

    // How many images stand side by side in the glyph; the first one is shown.
    void SetNumGlyphs(int n);

    // Fires when the left button, pressed on the button, is released over it.
    TNotifyEvent OnClick;

    void Paint(QPainter& p) const override;

protected:
    void MouseDown(TMouseButton button, const QPoint& p) override;
    void MouseMove(const QPoint& p) override;
    void MouseUp(TMouseButton button, const QPoint& p) override;
    void HoldLost(TMouseButton button) override;

private:
    void PrepareGlyph();
    void SetDown(bool down);

    QString caption_;
    TFont font_;
    QFont qtFont_;
    QImage glyph_;
    QPixmap shownGlyph_;
    int numGlyphs_ = 1;
    bool pressed_ = false; // left button went down on the button and is still held
    bool down_ = false;    // drawn sunken
};
