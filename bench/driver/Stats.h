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

// The median with its 95 % interval: the order statistics around it that hold the true median
// with at least 95 % probability whatever the distribution (from the binomial law of how many
// samples fall below it); with fewer than six samples, the whole range.
struct Stats {
    double median = 0, min = 0, max = 0;
    double lo = 0, hi = 0; // the median's 95 % interval
    int n = 0;
};

Stats Summarise(std::vector<double> v);

std::string Fixed(double v, int decimals);
// "median (min-max)"
std::string Range(const Stats& s, int decimals);
// "median [lo-hi]", the 95 % interval
std::string Interval(const Stats& s, int decimals);
std::string Verdict(double ratio, double target);
