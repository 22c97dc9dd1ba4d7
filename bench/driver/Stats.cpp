/*
 * Reduces samples to a median and extremes, then formats those as text with fixed decimals.
 */
#include "Stats.h"

#include <algorithm>
#include <cstdio>

double WallNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Stats Summarise(std::vector<double> v) {
    Stats s;
    s.n = static_cast<int>(v.size());
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // Needs the sorted order: an even count averages the two middle values, so 1, 2, 4, 9 gives 3.
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.min = v.front();
    s.max = v.back();
    return s;
}

std::string Fixed(double v, int decimals) {
    // snprintf cuts longer text to 63 characters.
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

std::string Range(const Stats& s, int decimals) {
    return Fixed(s.median, decimals) + " (" + Fixed(s.min, decimals) + "-" + Fixed(s.max, decimals) + ")";
}

std::string Verdict(double ratio, double target) {
    return ratio <= target ? "met" : "MISSED";
}
