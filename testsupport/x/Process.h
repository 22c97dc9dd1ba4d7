#pragma once
// A child program started without a shell, from an argument vector, with a few environment
// variables set or removed on top of this process's own. The child is killed if this process dies
// first, so a crashed or timed-out test or benchmark run leaves no X server or program behind.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace xsupport {

class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process() { Kill(); }

    // What a child gets besides its arguments. Each entry of env is "NAME=value", which replaces
    // any inherited variable of that name, or a bare "NAME", which removes it. keepFd, if not -1,
    // stays open in the child. The child's standard output and error are appended to the output
    // file if there is one, and its standard error to the error file instead if there is one;
    // where there is none, the child shares this process's. With cpus, the child runs only on
    // those processors from its first instruction on (benchmarks keep it off the driver's).
    struct Setup {
        std::vector<std::string> env;
        int keepFd = -1;
        std::string outputFile;
        std::string errorFile;
        std::vector<int> cpus;
    };

    // program is a path, or a bare name looked up on PATH.
    bool Start(const std::string& program, const std::vector<std::string>& args, const Setup& setup,
               std::string* error);
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, int keepFd, std::string* error) {
        Setup setup;
        setup.env = env;
        setup.keepFd = keepFd;
        return Start(program, args, setup, error);
    }

    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Waits up to timeout for the child to end; gives its wait status, or nothing if it still runs.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

    // The processor time (user and system) of the last child this object saw end through Wait.
    std::chrono::microseconds CpuTime() const { return cpu_; }

    // Asks the child to end with SIGTERM, then kills it if it has not ended within grace.
    void Stop(std::chrono::milliseconds grace);

    // Kills the child at once and reaps it.
    void Kill();

private:
    pid_t pid_ = -1;
    std::chrono::microseconds cpu_{0};
};

// Reads one line that a child writes to the pipe fd, without its newline, within the timeout;
// nothing if the pipe ends or the time runs out first.
std::optional<std::string> ReadLine(int fd, std::chrono::milliseconds timeout);

} // namespace xsupport
