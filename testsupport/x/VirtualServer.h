#pragma once
// A virtual X server of the tests' or the benchmarks' own, so that runs side by side never share
// a display, and nothing depends on the machine having one.

#include <string>
#include <vector>

#include "Process.h"

namespace xsupport {

// How a server's screen differs from the plain one: how many bits a pixel has, the class of
// the visual that windows get by default, and whether clients may share memory with the server
// (they cannot over a network, as with ssh -X).
struct ScreenSetup {
    int depth = 24;
    std::string visualClass; // Xvfb's number for it ("4" TrueColor); empty: the server's own choice
    bool sharedMemory = true;
};

// Xvfb on a display number it chooses itself among the free ones, 24 bits deep unless set up
// otherwise.
class VirtualServer {
public:
    // With an output file, the server's messages are appended to it; with cpus, the server runs
    // only on those processors.
    bool Start(int width, int height, std::string* error, const std::string& outputFile = {},
               const ScreenSetup& screen = {}, const std::vector<int>& cpus = {});
    void Stop();
    const std::string& Display() const { return display_; }

private:
    Process server_;
    std::string display_;
};

} // namespace xsupport
