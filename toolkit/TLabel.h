#pragma once
// A text label: paints an opaque background in its colour and draws its caption from the top,
// aligned left, right or centred, broken into lines at word boundaries where wider than its box.
// With AutoSize on it takes the size of its caption.

#include <QFont>

#include "TGraphicControl.h"
#include "TGraphics.h"

class TLabel : public TGraphicControl {
public:
    explicit TLabel(QWidget* parent);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    void SetFontColor(TColor color);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    void SetAlignment(TAlignment alignment);

    void SetAutoSize(bool autoSize);

    void Paint(QPainter& p) const override;

private:
    void AdjustSize();

    QString caption_;
    TFont font_;
    QFont qtFont_; // the font, as Qt draws it
    TColor color_ = clBtnFace;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool autoSize_ = true;
};
