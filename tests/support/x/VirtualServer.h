#pragma once
// A virtual X server of the tests' or the benchmarks' own, so that runs side by side never share
// a display, and nothing depends on the machine having one.

#include <string>

#include "Process.h"

namespace xsupport {

// Xvfb on a display number it chooses itself among the free ones, 24 bits deep.
class VirtualServer {
public:
    // With an output file, the server's messages are appended to it.
    bool Start(int width, int height, std::string* error, const std::string& outputFile = {});
    void Stop();
    const std::string& Display() const { return display_; }

private:
    Process server_;
    std::string display_;
};

} // namespace xsupport
