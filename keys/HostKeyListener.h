#pragma once

#include "keys/HostKeyCodes.h"

#include <functional>
#include <map>
#include <mutex>

namespace Tessera {

class DeviceDatabase;
class HostKeyGrab;

// Carries the keyboard's requests for the functions the program performs
// to the main window: listens (through the grab) for the F13-F24 codes that
// the current profile's host-function keys send, and on a press of one of
// them hands its KeyOtherData row to `run`.
//
// Start, Refresh and Stop: window thread. `run` is called on the grab's
// thread; it must only hand the row on (post window message 1092).
class HostKeyListener {
public:
    using Runner = std::function<void(int otherDataId)>;

    HostKeyListener(DeviceDatabase& database, HostKeyGrab& grab, Runner run);
    ~HostKeyListener();
    HostKeyListener(HostKeyListener const&) = delete;
    HostKeyListener& operator=(HostKeyListener const&) = delete;

    // False when there is no display to listen on (nothing is listened for).
    bool Start();
    // Reads the keys of `profile` (both layers) again and listens for
    // exactly their codes.
    void Refresh(int profile);
    void Stop();

    // The listened codes and their rows (for tests and the log).
    std::map<int, int> Keys() const;

private:
    void OnPressed(int usage);

    DeviceDatabase& m_database;
    HostKeyGrab& m_grab;
    Runner m_run;
    mutable std::mutex m_mutex;
    std::map<int, int> m_rows; // F13-F24 code → KeyOtherData row; guarded by m_mutex
};

}
