/*
 * Makes the style, the palette and the translations independently of one another, with no state
 * kept between calls. The palette starts as a table of roles, which a loop then spreads over Qt's
 * three colour groups.
 */
#include "Look.h"

#include <QColor>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>

// The factory makes a new style object at each call, and the caller owns it until handing it on.
QStyle* MakeClassicStyle() {
    return QStyleFactory::create(QStringLiteral("Windows"));
}

QPalette QtLightPalette() {
    const QColor face(0xef, 0xef, 0xef), black(Qt::black), white(Qt::white), dimmed(0xbe, 0xbe, 0xbe);
    struct Role {
        QPalette::ColorRole role;
        QColor normal, disabled;
    };
    const Role roles[] = {
        {QPalette::WindowText, black, dimmed},
        {QPalette::Button, face, face},
        {QPalette::Light, white, white},
        {QPalette::Midlight, QColor(0xca, 0xca, 0xca), QColor(0xca, 0xca, 0xca)},
        {QPalette::Dark, QColor(0x9f, 0x9f, 0x9f), dimmed},
        {QPalette::Mid, QColor(0xb8, 0xb8, 0xb8), QColor(0xb8, 0xb8, 0xb8)},
        {QPalette::Text, black, dimmed},
        {QPalette::BrightText, white, white},
        {QPalette::ButtonText, black, dimmed},
        {QPalette::Base, white, face},
        {QPalette::Window, face, face},
        {QPalette::Shadow, QColor(0x76, 0x76, 0x76), QColor(0xb1, 0xb1, 0xb1)},
        {QPalette::Highlight, QColor(0x30, 0x8c, 0xc6), QColor(0x91, 0x91, 0x91)},
        {QPalette::HighlightedText, white, white},
        {QPalette::Link, QColor(0x00, 0x00, 0xff), QColor(0x00, 0x00, 0xff)},
        {QPalette::LinkVisited, QColor(0xff, 0x00, 0xff), QColor(0xff, 0x00, 0xff)},
        {QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7), QColor(0xf7, 0xf7, 0xf7)},
        {QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc), QColor(0xff, 0xff, 0xdc)},
        {QPalette::ToolTipText, black, black},
        {QPalette::PlaceholderText, QColor(0, 0, 0, 128), QColor(0, 0, 0, 128)},
    };
    QPalette palette;
    for (const Role& r : roles) {
        // Active and Inactive share one colour, so a control keeps its look when its window loses
        // the focus: Highlight stays #308cc6 there and turns #919191 only when disabled.
        palette.setColor(QPalette::Active, r.role, r.normal);
        palette.setColor(QPalette::Inactive, r.role, r.normal);
        palette.setColor(QPalette::Disabled, r.role, r.disabled);
    }
    return palette;
}

// Qt tries longer names before shorter ones, so de_AT can end at qtbase_de. Loading changes no
// text until the translator is installed.
bool LoadQtTexts(QTranslator& texts) {
    return texts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
