/*
 * Reads one process's memory totals from the kernel's smaps_rollup, leaving -1 for any figure that
 * could not be read, so a failed read is never mistaken for zero.
 */
#include "Memory.h"

#include <fstream>
#include <sstream>
#include <string>

Memory ReadMemory(pid_t pid) {
    Memory m;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    long priv = 0;
    int privSeen = 0;
    // After the heading line, "Name:   value kB" lines.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        long value = 0;
        if (!(fields >> key >> value))
            continue;
        if (key == "Rss:")
            m.rssKiB = value;
        else if (key == "Private_Clean:" || key == "Private_Dirty:") {
            priv += value;
            ++privSeen;
            if (key == "Private_Dirty:")
                m.privateDirtyKiB = value;
        }
    }
    // Both private lines must have been read; with only one, the sum would be too low.
    if (privSeen == 2)
        m.privateKiB = priv;
    return m;
}
