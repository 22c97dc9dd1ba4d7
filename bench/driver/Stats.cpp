/*
 * Boils a list of samples down to a median, its range and a 95 % interval, and turns numbers into
 * the text of table cells. Range and Interval print what Summarise filled in, through Fixed.
 */
#include "Stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double WallNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Stats Summarise(std::vector<double> v) {
    Stats s;
    s.n = static_cast<int>(v.size());
    // No samples leave every figure at 0, n included.
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.min = v.front();
    s.max = v.back();
    // The largest k with P(fewer than k of n samples below the median) <= 2.5 %; the interval
    // runs from the k-th smallest to the k-th largest sample.
    double below = 0;
    std::size_t k = 0;
    // With 10 samples the sums are 0.001, 0.011 and 0.055, so k stops at 2 and the interval runs
    // from the 2nd to the 9th value. lgamma keeps the factorials as logarithms, where a large n
    // does not overflow them.
    for (std::size_t j = 0; j < n; ++j) {
        const double dn = static_cast<double>(n), dj = static_cast<double>(j);
        below += std::exp(std::lgamma(dn + 1) - std::lgamma(dj + 1) - std::lgamma(dn - dj + 1) -
                          dn * std::log(2.0));
        if (below > 0.025)
            break;
        k = j + 1;
    }
    s.lo = k > 0 ? v[k - 1] : v.front();
    s.hi = k > 0 ? v[n - k] : v.back();
    return s;
}

std::string Fixed(double v, int decimals) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

std::string Range(const Stats& s, int decimals) {
    return Fixed(s.median, decimals) + " (" + Fixed(s.min, decimals) + "-" + Fixed(s.max, decimals) + ")";
}

std::string Interval(const Stats& s, int decimals) {
    return Fixed(s.median, decimals) + " [" + Fixed(s.lo, decimals) + "-" + Fixed(s.hi, decimals) + "]";
}

std::string Verdict(double ratio, double target) {
    return ratio <= target ? "met" : "MISSED";
}
