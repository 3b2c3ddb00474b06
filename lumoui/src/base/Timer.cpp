/*
 * Runs each periodic timer on a thread of its own, which waits on a condition variable until the
 * next steady-clock deadline and then calls OnMTimer. A timer's state lives in a shared Record
 * held both by the owner's m_records and by its thread, and a process-wide map from id to owner
 * backs GetFSTimer. A kill removes the record from both, sets stop, wakes the thread and joins it.
 * When a timer's own callback does the kill, its thread is parked in m_finished instead and joined
 * later by JoinFinished, KillTimer() or the destructor.
 */
#include <lumoui/Timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>

namespace LumoUI {

// stop and sleeping are read and written only under mutex and signalled through cv; thread is
// moved out under the same mutex, so only one StopRecord ever gets a joinable thread.
struct RKTimer::Record {
    unsigned id { 0 };
    CString name;
    int app_flag { 0 };
    // SetTimer always overwrites this with the requested period, clamped to at least 1 ms.
    std::chrono::milliseconds period { 10 };
    std::mutex mutex;
    std::condition_variable cv;
    bool stop { false };
    bool sleeping { false };
    std::thread thread;
};

namespace {

// Shared by every owner, so ids are unique across all RKTimer objects; atomic because owners may
// start timers from different threads. The first id handed out is 1.
std::atomic<unsigned> s_next_id { 1 };

// Maps each running timer id to its owner; entries are added by SetTimer and removed by
// KillTimer(id), guarded by mutex.
struct Owners {
    std::mutex mutex;
    std::map<unsigned, RKTimer*> map;
};

// Never destroyed: timer threads may still look owners up while the
// process exits.
Owners& owners()
{
    static Owners* s_owners = new Owners;
    return *s_owners;
}

}

void RKTimer::StopRecord(std::shared_ptr<Record> const& record)
{
    std::thread thread;
    {
        std::lock_guard lock(record->mutex);
        record->stop = true;
        // A second StopRecord for the same record finds an empty std::thread here and returns at
        // the joinable check below.
        thread = std::move(record->thread);
    }
    // Called after the lock is released; it ends both the sleeping wait and the deadline wait,
    // whose predicates both test stop.
    record->cv.notify_all();
    if (!thread.joinable())
        return;
    // A timer killed from its own callback cannot join itself: its thread
    // ends on its own and is joined later by the owner.
    if (thread.get_id() == std::this_thread::get_id()) {
        std::lock_guard lock(m_mutex);
        m_finished.push_back(std::move(thread));
    } else {
        thread.join();
    }
}

// Joins every parked thread except the caller's own. The joins happen outside m_mutex because a
// parked thread may still be inside its callback calling members that take m_mutex.
void RKTimer::JoinFinished()
{
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(m_mutex);
        auto self = std::this_thread::get_id();
        for (auto it = m_finished.begin(); it != m_finished.end();) {
            if (it->get_id() != self) {
                finished.push_back(std::move(*it));
                it = m_finished.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& thread : finished)
        thread.join();
}

RKTimer::RKTimer() = default;

RKTimer::~RKTimer()
{
    KillTimer();
    // Catches threads that other timer callbacks parked while KillTimer was running.
    JoinFinished();
    // A thread still in the list here is this destructor's own caller.
    for (auto& thread : m_finished)
        thread.detach();
}

unsigned RKTimer::SetTimer(unsigned periodMs, CString const& name, int appFlag)
{
    auto record = std::make_shared<Record>();
    // Post-increment: the first timer gets id 1, the next 2, and so on.
    record->id = s_next_id++;
    record->name = name;
    record->app_flag = appFlag;
    // A period of 0 becomes 1 ms, so the deadline always moves forward.
    record->period = std::chrono::milliseconds(std::max(periodMs, 1u));
    {
        std::lock_guard lock(owners().mutex);
        owners().map[record->id] = this;
    }
    {
        std::lock_guard lock(m_mutex);
        m_records.push_back(record);
    }
    // The thread keeps its record alive; `this` outlives it because every
    // owner kills its timers before it is destroyed. The record's mutex is
    // held until the thread object is stored, and the thread takes that mutex
    // before its first tick, so a kill from the first tick finds the thread.
    std::unique_lock start_lock(record->mutex);
    record->thread = std::thread([this, record] {
        // The first tick comes one period after the thread starts.
        auto next = std::chrono::steady_clock::now() + record->period;
        for (;;) {
            {
                std::unique_lock lock(record->mutex);
                // A sleeping timer blocks with no deadline until it is woken or stopped; the
                // deadline then restarts one period from the wake-up.
                if (record->sleeping) {
                    record->cv.wait(lock, [&] { return record->stop || !record->sleeping; });
                    next = std::chrono::steady_clock::now() + record->period;
                }
                // True means the predicate held (stopped, or put to sleep) rather than a timeout;
                // a sleep loops back to the indefinite wait above.
                if (record->cv.wait_until(lock, next, [&] { return record->stop || record->sleeping; })) {
                    if (record->stop)
                        return;
                    continue;
                }
            }
            // No lock is held during the callbacks, so they may kill, sleep or query this very
            // timer.
            OnMTimer(record->id);
            if (record->app_flag)
                OnMTimer(record->id, record->name);
            // Deadlines advance from the previous deadline, not from now, so callback time does
            // not drift the ticks. Example: period 10, next 100, callback ends at 135: next
            // becomes 110 < 135, so next = 145.
            next += record->period;
            auto now = std::chrono::steady_clock::now();
            if (next < now)
                next = now + record->period; // skip missed ticks rather than bursting
        }
    });
    // A kill from another thread that came before the thread object was
    // stored found nothing to join; the thread stops at once and is joined here.
    std::thread stopped_early;
    if (record->stop)
        stopped_early = std::move(record->thread);
    start_lock.unlock();
    if (stopped_early.joinable())
        stopped_early.join();
    return record->id;
}

// Returns the number of timers left even when id is not found. The owner map entry goes first, so
// GetFSTimer stops returning this owner before the thread is stopped.
int RKTimer::KillTimer(unsigned id)
{
    std::shared_ptr<Record> record;
    int left = 0;
    {
        std::lock_guard lock(m_mutex);
        auto it = std::find_if(m_records.begin(), m_records.end(), [id](auto const& r) { return r->id == id; });
        if (it != m_records.end()) {
            record = *it;
            m_records.erase(it);
        }
        left = static_cast<int>(m_records.size());
    }
    if (record) {
        {
            std::lock_guard lock(owners().mutex);
            owners().map.erase(id);
        }
        StopRecord(record);
    }
    return left;
}

int RKTimer::KillTimer(CString const& name)
{
    // Every timer with that name is killed. The ids are collected first because KillTimer(id)
    // takes m_mutex itself.
    std::vector<unsigned> ids;
    {
        std::lock_guard lock(m_mutex);
        for (auto const& r : m_records)
            if (r->name == name)
                ids.push_back(r->id);
    }
    // With no matching name this count is returned unchanged.
    int left = static_cast<int>(GetTimerCount());
    for (unsigned id : ids)
        left = KillTimer(id);
    return left;
}

void RKTimer::KillTimer()
{
    // Joins threads parked by earlier self-kills, then kills from a snapshot of ids, since each
    // KillTimer(id) edits m_records.
    JoinFinished();
    std::vector<unsigned> ids;
    {
        std::lock_guard lock(m_mutex);
        for (auto const& r : m_records)
            ids.push_back(r->id);
    }
    for (unsigned id : ids)
        KillTimer(id);
}

std::shared_ptr<RKTimer::Record> RKTimer::FindRecord(unsigned id) const
{
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_records.begin(), m_records.end(), [id](auto const& r) { return r->id == id; });
    return it == m_records.end() ? nullptr : *it;
}

void RKTimer::SetSleeping(unsigned id, bool sleeping)
{
    std::shared_ptr<Record> record = FindRecord(id);
    if (!record)
        return;
    {
        std::lock_guard lock(record->mutex);
        // An unknown id or an unchanged state returns without notifying the thread.
        if (record->sleeping == sleeping)
            return;
        record->sleeping = sleeping;
    }
    record->cv.notify_all();
}

void RKTimer::SleepTimer(unsigned id) { SetSleeping(id, true); }

void RKTimer::WakeTimer(unsigned id) { SetSleeping(id, false); }

bool RKTimer::IsTimerSleeping(unsigned id) const
{
    std::shared_ptr<Record> record = FindRecord(id);
    if (!record)
        return false;
    std::lock_guard lock(record->mutex);
    return record->sleeping;
}

// Only checks that the id is still listed, so a sleeping timer also counts as running.
bool RKTimer::GetTimerIsRun(unsigned id) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_records.begin(), m_records.end(), [id](auto const& r) { return r->id == id; });
}

bool RKTimer::GetTimerIsRun(CString const& name) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_records.begin(), m_records.end(), [&](auto const& r) { return r->name == name; });
}

CString RKTimer::GetTimerName(unsigned id) const
{
    std::lock_guard lock(m_mutex);
    for (auto const& r : m_records)
        if (r->id == id)
            return r->name;
    return {};
}

bool RKTimer::IsAppTimer(unsigned id) const
{
    std::lock_guard lock(m_mutex);
    for (auto const& r : m_records)
        if (r->id == id)
            return r->app_flag != 0;
    return false;
}

size_t RKTimer::GetTimerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_records.size();
}

RKTimer* RKTimer::GetFSTimer(unsigned id)
{
    std::lock_guard lock(owners().mutex);
    auto it = owners().map.find(id);
    return it == owners().map.end() ? nullptr : it->second;
}

// Default handlers do nothing; derived classes override the ones they need.
void RKTimer::OnMTimer(unsigned, CString const&) { }
void RKTimer::OnMTimer(unsigned) { }

}
