/*
 * Splits trace text into lines and reads each one as time, direction, path and hex.
 */
#include "EmulatorTrace.h"

#include <sstream>

namespace WorkerEmulatorTest {

std::vector<ReceivedReport> ParseTrace(std::string const& text)
{
    std::vector<ReceivedReport> reports;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        ReceivedReport report;
        // A line with a missing field or a non-numeric time is skipped silently.
        if (fields >> report.milliseconds >> report.direction >> report.path >> report.hex)
            reports.push_back(report);
    }
    return reports;
}

}
