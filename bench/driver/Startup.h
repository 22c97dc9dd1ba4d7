#pragma once
// Start-up of the program against its floors: the time to the first frame and the memory once
// shown, many start-ups of each in alternating order, and the processor time of the start-up
// executables, which end after their first frame; and, after the program's first frame, the time
// from a press of Liga Seletor to the selector panel on the screen.

#include <string>

#include "Damage.h"
#include "Options.h"
#include "Stats.h"

// The figures the driver reports first: the program's first frame and private memory as ratios to
// the text floor's within each round, and the first press of Liga Seletor, each its median with
// the median's 95 % interval.
struct Headline {
    Stats frame, privateMemory, privateDirty, press;
};

// Runs the start-ups and prints their table; gives whether every program came up at least once.
// With a second build of the program, also the two builds paired within rounds of their own.
bool MeasureStartups(DamageWatch& watch, const Options& o, const std::string& display, const std::string& log,
                     Headline* headline);

// The program's start-up and the label floor's, each at 1x and at a scale of 2, and what the
// scale costs each.
bool MeasureScaledStartups(DamageWatch& watch, const Options& o, const std::string& display,
                           const std::string& log);
