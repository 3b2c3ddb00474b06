#include "ProcessCost.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace WindowTiming {

namespace {

// utime and stime: fields 14 and 15 of /proc/<pid>/stat, after the
// parenthesised command name (which may hold spaces).
std::optional<double> CpuMs(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long ticks = 0;
    // Field 3 (state) is the first after the name.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14 || index == 15)
            ticks += std::stol(field);
    }
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void AddSwitches(std::filesystem::path const& status, ProcessCost& cost)
{
    std::ifstream in(status);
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
}

}

std::optional<ProcessCost> ReadProcessCost(pid_t pid)
{
    auto cpu = CpuMs(pid);
    if (!cpu)
        return std::nullopt;
    ProcessCost cost;
    cost.cpuMs = *cpu;
    std::error_code error;
    for (auto const& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
        AddSwitches(task.path() / "status", cost);
    return cost;
}

}
