#pragma once
// The processors the driver and the programs it measures run on: the driver on one of this
// process's allowed processors, each measured program and the X server it draws on together on
// others of their own, so that the driver's polling and the programs never take turns on one.

#include <string>
#include <vector>

struct Cores {
    std::vector<int> allowed;  // all this process may use
    std::vector<int> driver;   // empty: not pinned
    std::vector<int> programs; // the programs and the driver's own X server; empty: not pinned
};

// With wanted and at least three allowed processors: the first for the driver, the next (up to
// three) for the programs and their server. Otherwise nothing is pinned.
Cores ChooseCores(bool wanted);

// Pins this process to cores.driver; every program started through Logged() later runs on
// cores.programs.
void UseCores(const Cores& cores);
const std::vector<int>& ProgramCores();
// Every processor the driver was allowed at the start, for work that runs side by side (callgrind).
const std::vector<int>& AllowedCores();

// "3-5", "2,7", or "" for none.
std::string CoreList(const std::vector<int>& cpus);
