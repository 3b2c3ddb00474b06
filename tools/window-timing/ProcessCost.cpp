/*
 * Sums what a Linux process has used so far by reading /proc: its resident memory from the process
 * status file, then, for each thread directory under its task folder, processor time from
 * schedstat and both kinds of context switch from that thread's status file. AddSwitches adds into
 * the running totals and takes each thread's own share as the rise it caused in them.
 */
#include "ProcessCost.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace WindowTiming {

namespace {

// The first field of schedstat: nanoseconds spent on a processor.
double CpuMs(std::filesystem::path const& task)
{
    std::ifstream in(task / "schedstat");
    double nanoseconds = 0;
    in >> nanoseconds;
    // Nanoseconds to milliseconds. An unreadable file, as for a thread that just ended, leaves 0
    // and so adds nothing.
    return nanoseconds / 1e6;
}

std::string ThreadName(std::filesystem::path const& task)
{
    std::ifstream in(task / "comm");
    std::string name;
    std::getline(in, name);
    // The thread id keeps threads that share a name apart.
    return name + "/" + task.filename().string();
}

void AddSwitches(std::filesystem::path const& task, ProcessCost& cost)
{
    std::ifstream in(task / "status");
    long before = cost.voluntarySwitches + cost.forcedSwitches;
    std::string line;
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        if (key == "voluntary_ctxt_switches")
            cost.voluntarySwitches += std::stol(line.substr(colon + 1));
        else if (key == "nonvoluntary_ctxt_switches")
            cost.forcedSwitches += std::stol(line.substr(colon + 1));
    }
    // The thread's own count is how far this call raised the shared sums: the sum of both totals
    // now, minus the sum taken before.
    cost.threadSwitches[ThreadName(task)] = cost.voluntarySwitches + cost.forcedSwitches - before;
}

}

std::optional<ProcessCost> ReadProcessCost(pid_t pid)
{
    std::error_code error;
    // The error code keeps a missing task folder (the process is gone) from throwing and turns it
    // into the empty result.
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    if (error)
        return std::nullopt;
    ProcessCost cost;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // Matches only at the start of a line. std::stol skips the spaces after the colon and
        // stops at " kB". Without such a line residentKb stays 0.
        if (line.rfind("VmRSS:", 0) == 0)
            cost.residentKb = std::stol(line.substr(6));
    }
    for (auto const& task : tasks) {
        cost.cpuMs += CpuMs(task.path());
        AddSwitches(task.path(), cost);
    }
    return cost;
}

}
