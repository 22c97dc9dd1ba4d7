#pragma once
// Clocks, medians and the number formats of the driver's tables.

#include <chrono>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Seconds since the epoch, to set beside other tools' time stamps.
double WallNow();

struct Stats {
    double median = 0, min = 0, max = 0;
    int n = 0;
};

Stats Summarise(std::vector<double> v);

std::string Fixed(double v, int decimals);
// "median (min-max)"
std::string Range(const Stats& s, int decimals);
std::string Verdict(double ratio, double target);
