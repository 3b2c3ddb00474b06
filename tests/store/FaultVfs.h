#pragma once

#include <atomic>

// A SQLite file layer over the system's own that counts writes and injects
// the faults of an unlucky machine. While a FaultVfs lives it is SQLite's
// default, so every connection opened meanwhile (the store's too) uses it.
// One at a time per process.
struct FaultPlan {
    // The process kills itself (SIGKILL) at this write, 1-based, counting
    // every write to the database, its journal and its WAL; half of the
    // write's bytes reach the file first. 0: never.
    int killAtWrite { 0 };
    // Writes fail with `failure` (SQLITE_FULL: the disk is full) while set.
    std::atomic<bool> failWrites { false };
    int failure { 13 };
    // The database file opens read-only, as a write-protected file does.
    bool readOnlyDatabase { false };
};

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(FaultVfs const&) = delete;
    FaultVfs& operator=(FaultVfs const&) = delete;

    FaultPlan& plan();
    int writes() const;
};
