// The program under test started, found, waited for and ended.

#include "ProgramUnderTest.h"

namespace realwindow {

using namespace xsupport;

bool ProgramUnderTest::Start(const Process::Setup& setup, std::string* error) {
    // A status left from an earlier run would make Wait answer at once and AwaitWindow give up on
    // the new one.
    exitStatus_.reset();
    return process_.Start(MIVELO_PROGRAM, {}, setup, error);
}

std::optional<ProgramUnderTest::Window>
ProgramUnderTest::AwaitWindow(XSession& x, std::chrono::milliseconds timeout,
                              const std::function<bool(Window)>& ready, const std::function<void()>& pump) {
    std::optional<Window> window;
    PollUntil(timeout, [&] {
        if (pump)
            pump();
        window = x.FindWindow(kTitle);
        if (window && ready && !ready(*window))
            window.reset();
        // The program's end also stops the polling; Ended keeps the status, so ExitStatus then
        // tells an early end from a timeout.
        return window.has_value() || Ended();
    });
    return window;
}

std::optional<Picture> ProgramUnderTest::AwaitDrawn(XSession& x, Rect area, std::chrono::milliseconds timeout,
                                                    Point blank, const std::function<void()>& pump) {
    std::optional<Picture> last;
    const bool drawn = PollUntil(timeout, [&] {
        if (pump)
            pump();
        auto now = x.Grab(area);
        // The first round has no last shot, so at least two grabs are needed. Without the blank
        // test, two equal shots of the bare root would pass.
        const bool settled = now && last && *now == *last && now->At(blank) != Rgb{0, 0, 0};
        last = std::move(now);
        return settled;
    });
    return drawn ? last : std::nullopt;
}

std::optional<int> ProgramUnderTest::Wait(std::chrono::milliseconds timeout) {
    // A child can be reaped only once, so the first status is kept for later calls.
    if (!exitStatus_)
        exitStatus_ = process_.Wait(timeout);
    return exitStatus_;
}

void ProgramUnderTest::End(XSession* x, std::chrono::milliseconds timeout) {
    process_.Kill();
    // The server may drop the window a little after the kill, and the next AwaitWindow, which
    // searches by title, could find the old one.
    if (x != nullptr)
        PollUntil(timeout, [&] { return !x->FindWindow(kTitle); });
    exitStatus_.reset();
}

} // namespace realwindow
