#pragma once
// The look the controls are drawn in, as Qt names and holds it: the classic style and its shortest
// scroll bar thumb, Qt's own light palette, and Qt's translations of its own texts.

#include <QPalette>
#include <QStyle>
#include <QTranslator>

// The classic style, or null where this Qt has none.
// Qt: the style's name "Windows" in its style factory. Pinned by
// ScrollBarTest.LooksLikeAPlainBarOfTheApplicationsStyleButForItsArrows and
// WholeScaledDesktop.ThePanelAndTheButtonAreThe1xPixelsEnlarged.
QStyle* MakeClassicStyle();

// The shortest thumb of a scroll bar in the classic style, in pixels at 96 dots per inch.
// Qt: the classic style's PM_ScrollBarSliderMin. Pinned by
// ScrollBarTest.LooksLikeAPlainBarOfTheApplicationsStyleButForItsArrows.
inline constexpr int kClassicThumbMin = 9;

// Qt's own light palette, the one it gives programs where no desktop theme sets one: the face
// #efefef with its bevel colours, and dimmed text where a control is disabled.
// Qt: those colours, written out as its default palette has them. Pinned by
// SchemeTest.TheFaceFollowsOnlyASchemeThatBlackCanBeReadOn.
QPalette QtLightPalette();

// Loads Qt's translations of its own texts (the edit boxes' standard menu) for the user's
// languages, from the environment's locale settings as Qt reads them; false without one.
// Qt: its catalogue "qtbase_<language>.qm" in its translations folder. Pinned by
// MenuLanguage.TheMenuFollowsTheUsersLanguageTheWindowStaysLeftToRight.
bool LoadQtTexts(QTranslator& texts);
