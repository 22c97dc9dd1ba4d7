#pragma once
// A text label: paints an opaque background in its colour and draws its caption from the top,
// aligned left, right or centred, broken into lines at word boundaries where wider than its box.
// With AutoSize on it takes the size of its caption.

#include <QFont>
#include <QRect>
#include <utility>

#include "TGraphicControl.h"
#include "TGraphics.h"

class QTextLayout;
class QTextLine;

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
    QAccessible::Role AccessibleRole() const override { return QAccessible::StaticText; }
    QString AccessibleDefaultName() const override { return caption_.trimmed(); }

    // The caption as Paint lays it out, in the label's coordinates: where the character at offset
    // is drawn (nothing past the caption), the first and past-the-last offsets of the line that
    // holds it, and the character drawn at a point (-1 where none is).
    QRect CharacterRect(int offset) const;
    std::pair<int, int> LineOf(int offset) const;
    int OffsetAt(QPoint p) const;
    // The font as Qt draws it, with the face it found.
    const QFont& DrawnFont() const { return qtFont_; }

private:
    void AdjustSize();
    // Lays the caption out into layout as Paint's drawing breaks and places it.
    void LayOut(QTextLayout& layout) const;
    // Where a line of that layout starts, for the alignment.
    qreal LineLeft(const QTextLine& line) const;

    QString caption_;
    TFont font_;
    QFont qtFont_; // the font, as Qt draws it
    TColor color_ = clBtnFace;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool autoSize_ = true;
};
