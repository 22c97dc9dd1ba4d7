#pragma once
// Instruction counts under valgrind --tool=callgrind, which repeat exactly from run to run: the
// start-ups to their first frame, and each interaction on Qt's offscreen platform beside the floor
// recolouring as many labels as the interaction repaints controls.

#include <string>

#include "Options.h"

void CountStartups(const Options& o, const std::string& display);
void CountInteractions(const Options& o);
