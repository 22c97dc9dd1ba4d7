#pragma once
// What a running program holds in memory, from /proc.

#include <sys/types.h>

struct Memory {
    long rssKiB = -1;
    long privateKiB = -1; // Private_Clean + Private_Dirty
};

Memory ReadMemory(pid_t pid);
