#pragma once
// What the system and the desktops know the program by: the name Qt is given for it (its argv[0],
// from which X window managers take the window's class) and the name of its menu entry's desktop
// file, which desktops match the window to.

inline constexpr char kProgramName[] = "mivelo";
inline constexpr char kDesktopFileName[] = "io.github.mivelo.Mivelo";
