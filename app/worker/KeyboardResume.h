#pragma once

#include "device/ProtocolFamily.h"

#include <vector>

namespace Tessera {

// What the program owes the keyboard around the computer's sleep and the
// keyboard's reconnections: which light writes to queue and whether live
// frames may stream.
//
// A keyboard that lost its power (cable pulled, switched off behind its
// receiver, the computer asleep) comes back in its firmware's own light
// state; the database is the truth, so the current light mode is written
// again when it returns. The first connection of a run is left as it is:
// the start-up already does what it does there. While the computer prepares
// for sleep no live frame goes out, and while the keyboard is away there is
// nobody to stream to.
//
// Plain logic, no threads: the window thread feeds it the sleep signal and
// the worker's link changes, in the order they happened, and carries out
// the answers.
class KeyboardResume {
public:
    struct Actions {
        // Queue the light write of the current mode (the light page's own
        // path: armed writes, then task 9).
        bool restoreLights { false };
        // Whether live frames may stream from now on.
        bool streaming { false };
        bool operator==(Actions const&) const = default;
    };

    // The computer is about to sleep (true) or has woken (false).
    Actions PrepareForSleep(bool sleeping);
    // The keyboard answers as linked, or no longer does. A keyboard that
    // comes back while the computer sleeps is written on the wake.
    Actions LinkChanged(bool linked);

    bool Streaming() const { return !m_asleep && m_linked; }
    bool Asleep() const { return m_asleep; }

private:
    Actions Answer(bool restore) const { return { restore, Streaming() }; }

    bool m_asleep { false };
    bool m_linked { false };
    bool m_everLinked { false };
};

// The light write tasks that bring a keyboard of `family` in line with the
// database: task 9 with the writes armed (the mode, and for a per-key mode
// the stored key colours behind it); the 100 family takes the mode and its
// parameters in two writes.
std::vector<int> LightRestoreTasks(ProtocolFamily family);

}
