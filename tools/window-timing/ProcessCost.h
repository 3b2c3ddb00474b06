#pragma once

#include <sys/types.h>

#include <optional>

namespace WindowTiming {

// What a process has used so far, summed over all its threads.
struct ProcessCost {
    double cpuMs { 0 };           // user + system processor time
    long voluntarySwitches { 0 }; // the thread gave up the processor: a sleep, a wait
    long forcedSwitches { 0 };    // the scheduler took it away
};

// Read from /proc/<pid>; nothing when the process is gone.
std::optional<ProcessCost> ReadProcessCost(pid_t pid);

}
