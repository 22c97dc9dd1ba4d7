#pragma once
// Start-up of the program against its floors: the time to the first frame and the memory once
// shown, many start-ups of each in alternating order, and the processor time of the start-up
// executables, which end after their first frame.

#include <string>

#include "Damage.h"
#include "Options.h"

// Runs the start-ups and prints their table; gives whether every program came up at least once.
bool MeasureStartups(DamageWatch& watch, const Options& o, const std::string& display,
                     const std::string& log);

// The program's start-up and the label floor's, each at 1x and at a scale of 2, and what the
// scale costs each.
bool MeasureScaledStartups(DamageWatch& watch, const Options& o, const std::string& display,
                           const std::string& log);
