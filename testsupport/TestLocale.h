#pragma once
// Puts a test program, and every program it starts, in one locale whatever the machine's or the
// user's: fontconfig turns font names into faces by the language, and Qt translates its own texts
// and turns its layout direction for some languages. Called first thing in a test program's main.

#include <cstdlib>

inline void PinTestLocale() {
    // LC_ALL overrides LANG and every other LC_ variable; Qt reads LANGUAGE and fontconfig FC_LANG
    // before any of them.
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
    unsetenv("FC_LANG");
}
