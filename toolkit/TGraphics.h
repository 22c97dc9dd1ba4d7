#pragma once
// Colours and fonts as the program states them, turned into what Qt paints with. System colours
// are resolved against a palette at paint time, so they follow the user's colour scheme.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include "TColor.h"

enum class TFontStyle { fsRegular, fsBold };

// A font by name, character height in pixels, style and colour.
struct TFont {
    QString Name = QStringLiteral("System");
    int Height = 13;
    TFontStyle Style = TFontStyle::fsRegular;
    TColor Color = clWindowText;

    bool operator==(const TFont&) const = default;
};

QColor ToQColor(TColor color, const QPalette& palette);

// "System" is the classic UI font, mapped to a sans-serif of the same pixel height; other names
// go to fontconfig, which maps "Arial" to its metric-compatible family.
QFont ToQFont(const TFont& font);
