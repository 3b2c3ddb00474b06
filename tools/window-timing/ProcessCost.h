#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>

namespace WindowTiming {

// What a process has used so far, summed over all its threads.
struct ProcessCost {
    double cpuMs { 0 };           // time on a processor (scheduler statistics, nanosecond exact)
    long voluntarySwitches { 0 }; // the thread gave up the processor: a sleep, a wait
    long forcedSwitches { 0 };    // the scheduler took it away
    long residentKb { 0 };        // resident memory now (VmRSS)
    // Per thread ("name/tid"): its context switches, both kinds.
    std::map<std::string, long> threadSwitches;
};

// Read from /proc/<pid>/task: the threads alive now (a thread that ended
// takes its share with it); nothing when the process is gone.
std::optional<ProcessCost> ReadProcessCost(pid_t pid);

}
