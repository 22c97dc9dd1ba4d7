#include "TGraphics.h"

QColor ToQColor(TColor color, const QPalette& palette) {
    if (IsSystemColor(color)) {
        switch (color) {
        case clWindowText:
            return palette.color(QPalette::WindowText);
        case clBtnFace:
        default:
            return palette.color(QPalette::Button);
        }
    }
    // A colour whose top byte is set (a join of oversized components) is drawn by its low 24 bits.
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QFont ToQFont(const TFont& font) {
    // A font of its own rather than a copy of the application's: a desktop's chosen font may be
    // italic, underlined, in capitals, spaced or condensed, and whatever this font leaves unset
    // would be taken from it where the font is used.
    QFont f(QString(), -1, -1, false);
    if (font.Name == QLatin1String("System")) {
        // The desktop's default font, which menus keep, is "Sans Serif" with no style hint, and
        // Qt asks fontconfig for a family's substitutes once per family and hint. The face is the
        // same either way, so leaving the hint out lets both share that answer.
        f.setFamilies({QStringLiteral("Sans Serif")});
    } else {
        f.setFamilies({font.Name});
    }
    f.setPixelSize(font.Height);
    f.setBold(font.Style == TFontStyle::fsBold);
    f.setKerning(false);
    f.setResolveMask(QFont::AllPropertiesResolved);
    return f;
}
