#pragma once
// What a running program holds in memory, from /proc.

#include <sys/types.h>

struct Memory {
    long rssKiB = -1;
    long privateKiB = -1; // Private_Clean + Private_Dirty
    // Private_Dirty alone: what the program wrote itself. Private_Clean also holds pages of files
    // (libraries, fonts) that no other process happens to map at the time, so it moves with
    // whatever else runs on the machine.
    long privateDirtyKiB = -1;
};

Memory ReadMemory(pid_t pid);
