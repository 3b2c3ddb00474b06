/*
 * Builds FaultVfs as a SQLite VFS over the process's default one. The constructor copies the
 * default VFS, replaces its open call and registers the copy as the new default; the destructor
 * puts the saved one back. Each file opened meanwhile gets a FaultFile whose methods forward to
 * the wrapped file, except Write, which counts every write and applies the shared FaultPlan. The
 * plan, the counter and the saved base VFS are file-level statics, so plan() changes what every
 * open file sees.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace {

// Handed out by reference through plan(), so a test can change faults while connections stay open.
FaultPlan s_plan;
// Counts writes to all files since the last FaultVfs was built; being atomic, writes made at the
// same time from two threads are each counted once.
std::atomic<int> s_writes { 0 };
sqlite3_vfs* s_base = nullptr;
sqlite3_vfs s_vfs;

// The file handle SQLite sees; the system layer's handle follows it in the
// same allocation.
struct FaultFile {
    // Kept first, so the sqlite3_file pointer SQLite passes in can be cast back to FaultFile.
    sqlite3_file base;
    // Points just past this struct, into the room szOsFile reserves for the base VFS's own file.
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->real; }

int Write(sqlite3_file* file, void const* data, int amount, sqlite3_int64 offset)
{
    // The pre-increment makes the count 1-based to match killAtWrite; with killAtWrite 0, no count
    // ever matches.
    int const count = ++s_writes;
    if (s_plan.killAtWrite == count) {
        // Half the bytes are written before the kill, so the file is left with a partly written
        // block.
        Real(file)->pMethods->xWrite(Real(file), data, amount / 2, offset);
        std::raise(SIGKILL);
    }
    // The write is counted before this check, so failed writes still add to writes().
    if (s_plan.failWrites)
        return s_plan.failure;
    return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
}

int Close(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }
int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) { return Real(file)->pMethods->xRead(Real(file), data, amount, offset); }
int Truncate(sqlite3_file* file, sqlite3_int64 size) { return Real(file)->pMethods->xTruncate(Real(file), size); }
int Sync(sqlite3_file* file, int flags) { return Real(file)->pMethods->xSync(Real(file), flags); }
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int lock) { return Real(file)->pMethods->xLock(Real(file), lock); }
int Unlock(sqlite3_file* file, int lock) { return Real(file)->pMethods->xUnlock(Real(file), lock); }
int CheckReservedLock(sqlite3_file* file, int* out) { return Real(file)->pMethods->xCheckReservedLock(Real(file), out); }
int FileControl(sqlite3_file* file, int op, void* arg) { return Real(file)->pMethods->xFileControl(Real(file), op, arg); }
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) { return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out); }
int ShmLock(sqlite3_file* file, int offset, int n, int flags) { return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags); }
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) { return Real(file)->pMethods->xFetch(Real(file), offset, amount, out); }
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) { return Real(file)->pMethods->xUnfetch(Real(file), offset, page); }

sqlite3_io_methods const kMethods {
    3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch,
};

int Open(sqlite3_vfs*, char const* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* fault = reinterpret_cast<FaultFile*>(file);
    // fault + 1 is the first byte after the FaultFile, inside the one allocation SQLite sized by
    // szOsFile.
    fault->real = reinterpret_cast<sqlite3_file*>(fault + 1);
    // Only the main database file is forced read-only; journals and WAL files open as asked.
    if (s_plan.readOnlyDatabase && (flags & SQLITE_OPEN_MAIN_DB))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    int result = s_base->xOpen(s_base, name, fault->real, flags, outFlags);
    // SQLite calls xClose only on a handle whose methods are set.
    fault->base.pMethods = fault->real->pMethods ? &kMethods : nullptr;
    return result;
}

}

FaultVfs::FaultVfs()
{
    // nullptr asks SQLite for the current default VFS, which becomes the layer every call is
    // forwarded to.
    s_base = sqlite3_vfs_find(nullptr);
    s_vfs = *s_base;
    s_vfs.zName = "fault";
    // Each handle needs room for the FaultFile plus the base VFS's file, which Open places right
    // after it.
    s_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + s_base->szOsFile;
    s_vfs.xOpen = Open;
    // Resets the shared plan and counter, so a new FaultVfs starts without the previous one's
    // faults; failure is left as it was.
    s_plan.killAtWrite = 0;
    s_plan.failWrites = false;
    s_plan.readOnlyDatabase = false;
    s_writes = 0;
    // The 1 makes this VFS the default, so connections opened while it lives use it without naming
    // it.
    sqlite3_vfs_register(&s_vfs, 1);
}

FaultVfs::~FaultVfs()
{
    sqlite3_vfs_unregister(&s_vfs);
    // Makes the saved base VFS the default again for connections opened from now on.
    sqlite3_vfs_register(s_base, 1);
}

FaultPlan& FaultVfs::plan() { return s_plan; }

int FaultVfs::writes() const { return s_writes; }
