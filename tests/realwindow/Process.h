#pragma once
// A child program started without a shell, from an argument vector, with a few environment
// variables set on top of this process's own. The child is killed if this process dies first, so
// a crashed or timed-out test run leaves no X server or program behind.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() { Kill(); }

    // program is a path, or a bare name looked up on PATH. Each entry of env is "NAME=value" and
    // replaces any inherited variable of that name. keepFd, if not -1, stays open in the child.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, int keepFd, std::string* error);

    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Waits up to timeout for the child to end; gives its wait status, or nothing if it still runs.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

    // Asks the child to end with SIGTERM, then kills it if it has not ended within grace.
    void Stop(std::chrono::milliseconds grace);

    // Kills the child at once and reaps it.
    void Kill();

private:
    pid_t pid_ = -1;
};
