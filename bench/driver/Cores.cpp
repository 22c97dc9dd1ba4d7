/*
 * Splits the allowed processors between the driver and the programs it measures, and keeps the
 * choice for later starts. ChooseCores only decides; UseCores pins the driver and fills the two
 * lists the getters return.
 */
#include "Cores.h"

#include <algorithm>
#include <sched.h>

namespace {

// Both stay empty until UseCores runs.
std::vector<int> programCores, allowedCores;

} // namespace

Cores ChooseCores(bool wanted) {
    Cores c;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (!wanted || sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return c;
    std::vector<int> cpus;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &allowed))
            cpus.push_back(i);
    c.allowed = cpus;
    // The allowed list is filled even here; the empty driver list is what means "not pinned".
    if (cpus.size() < 3)
        return c;
    c.driver = {cpus[0]};
    // Eight processors give the programs indices 1 to 3; three give 1 and 2.
    c.programs.assign(cpus.begin() + 1, cpus.begin() + std::min<std::ptrdiff_t>(4, std::ssize(cpus)));
    return c;
}

void UseCores(const Cores& cores) {
    if (!cores.driver.empty()) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int c : cores.driver)
            CPU_SET(c, &set);
        sched_setaffinity(0, sizeof set, &set);
    }
    programCores = cores.programs;
    allowedCores = cores.driver.empty() ? std::vector<int>{} : cores.allowed;
}

const std::vector<int>& AllowedCores() {
    return allowedCores;
}

const std::vector<int>& ProgramCores() {
    return programCores;
}

// Expects ascending numbers: {2,3,4,7} gives "2-4,7".
std::string CoreList(const std::vector<int>& cpus) {
    std::string s;
    for (std::size_t i = 0; i < cpus.size();) {
        std::size_t j = i;
        while (j + 1 < cpus.size() && cpus[j + 1] == cpus[j] + 1)
            ++j;
        s += (s.empty() ? "" : ",") + std::to_string(cpus[i]);
        if (j > i)
            s += "-" + std::to_string(cpus[j]);
        i = j + 1;
    }
    return s;
}
