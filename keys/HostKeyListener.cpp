/*
 * Keeps the grab's key set in step with the current profile's host-function keys and turns each
 * grabbed press into a call of the runner with its KeyOtherData row. m_rows is shared between the
 * window thread and the grab's thread under m_mutex.
 */
#include "keys/HostKeyListener.h"

#include "platform/HostKeyGrab.h"
#include "store/DeviceDatabase.h"

#include <vector>

namespace Tessera {

HostKeyListener::HostKeyListener(DeviceDatabase& database, HostKeyGrab& grab, Runner run)
    : m_database(database)
    , m_grab(grab)
    , m_run(std::move(run))
{
}

// Stops the grab, whose callback captures this.
HostKeyListener::~HostKeyListener() { Stop(); }

bool HostKeyListener::Start()
{
    return m_grab.Start([this](int usage) { OnPressed(usage); }) == HostKeyGrab::StartResult::Listening;
}

void HostKeyListener::Stop() { m_grab.Stop(); }

void HostKeyListener::Refresh(int profile)
{
    std::vector<KeyMacroData> records;
    m_database.LoadProfileKeyMacroData(profile, records);
    std::map<int, int> rows;
    std::vector<int> usages;
    for (HostKey const& key : HostKeysOf(records)) {
        // Two keys with one code (a hand-edited file): the first one counts.
        if (rows.emplace(key.keyCode, key.otherDataId).second)
            usages.push_back(key.keyCode);
    }
    {
        std::lock_guard lock(m_mutex);
        // An unchanged map skips SetKeys, so refreshing the same profile again does no grab work.
        // SetKeys runs after the lock is released.
        if (rows == m_rows)
            return;
        m_rows = std::move(rows);
    }
    m_grab.SetKeys(std::move(usages));
}

std::map<int, int> HostKeyListener::Keys() const
{
    std::lock_guard lock(m_mutex);
    return m_rows;
}

void HostKeyListener::OnPressed(int usage)
{
    int row = 0;
    {
        std::lock_guard lock(m_mutex);
        auto const found = m_rows.find(usage);
        if (found != m_rows.end())
            row = found->second;
    }
    // The runner is called after the lock is released, and only for a code that has a row.
    if (row > 0 && m_run)
        m_run(row);
}

}
