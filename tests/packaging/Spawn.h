#pragma once

// Runs other programs for the packaging tests: straight from an argument list, with no shell in
// between, and with everything they print kept so a failing check can show it.

#include <string>
#include <vector>

struct RunResult {
    // The program's exit status; -1 when it could not be started or did not exit normally.
    int exitCode = -1;
    // Standard output and standard error, interleaved as the program wrote them.
    std::string output;
};

// Runs command[0], looked up on PATH unless it contains a slash, with the rest as its arguments.
// Standard input is /dev/null.
RunResult RunProgram(const std::vector<std::string>& command);

// Whether a program of that name is on PATH and executable.
bool ProgramOnPath(const std::string& name);
