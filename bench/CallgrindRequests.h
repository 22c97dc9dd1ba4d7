#pragma once
// Callgrind's client requests where valgrind's header was found; without it they do nothing, and
// the programs run the same, counting nothing.

#if defined(MIVELO_HAVE_CALLGRIND_H)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif
