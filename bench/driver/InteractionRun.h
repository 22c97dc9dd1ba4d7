#pragma once
// The interactions on the real X server: what each input event repaints and how long the window
// takes to answer it, against a full repaint of the window and against the floor recolouring its
// labels. With --probe, only clicks at one point of any program's window.

#include <optional>
#include <string>

#include "Damage.h"
#include "Options.h"

// Prints the table; gives how many interactions repainted outside their controls or ended wrong,
// one more when the text floor does not draw the program's window as it comes up, or nothing when
// the program could not be measured at all.
std::optional<int> MeasureInteractions(DamageWatch& watch, const Options& o, const std::string& display,
                                       const std::string& log);
