#pragma once

#include <cstdint>
#include <functional>

struct sqlite3;

namespace Tessera {

class SQLiteStatement;

// Open flags the program uses: an existing file, or create it.
constexpr int kOpenExisting = 65538; // SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX
constexpr int kOpenCreate = 65542;   // ... | SQLITE_OPEN_CREATE
constexpr int kOpenReadOnly = 65537; // SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX

// SQLite result codes the callers look at.
constexpr int kSqliteOk = 0;
constexpr int kSqliteMisuse = 21;
constexpr int kSqliteRow = 100;
constexpr int kSqliteDone = 101;

// How long a statement waits for another connection's lock before it gives
// up with SQLITE_BUSY. Long enough for any other program's short write,
// short enough that a locked file never freezes the window for long. Once a
// statement has given up, the following ones fail at once until a write
// lands again: a file locked for good costs this wait once, not per edit.
constexpr int kBusyTimeoutMs = 1000;
// The wait is taken in steps of this length.
constexpr int kBusyStepMs = 10;

// One SQLite connection. Thin: forwards to SQLite, returns its result codes,
// never throws. Not thread-safe by itself; DeviceDatabase serialises callers.
class SQLiteDB {
public:
    SQLiteDB() = default;
    virtual ~SQLiteDB();
    SQLiteDB(SQLiteDB const&) = delete;
    SQLiteDB& operator=(SQLiteDB const&) = delete;

    // Opens `path` (UTF-8). An open connection is interrupted and closed first.
    // Every connection that may write runs in WAL mode with synchronous =
    // NORMAL: a commit survives a crash of the program, and a power loss
    // never corrupts the file. A read-only connection leaves every byte of
    // the file as it is, its journal mode too. `key` is accepted for compatibility; only the empty key is
    // supported, because the files are plain SQLite files.
    bool Open(char const* path, char const* key, int flags);
    // True when no connection remains. A close refused by SQLite (a statement
    // still open) keeps the handle, and the next Open closes again.
    bool Close();
    bool IsOpen() const { return m_handle != nullptr; }
    // True when the connection can only read (the file or its folder is
    // write-protected, or the file was opened read-only).
    bool IsReadOnly() const;
    // True while a transaction is open (the connection is not in autocommit).
    bool InTransaction() const;
    // SQLite's text for the connection's last failure; empty without a connection.
    char const* ErrorMessage() const;

    // Finalises what `statement` held, then prepares `sql`. A negative
    // length means the whole text with its terminator. 21 without a
    // connection or without SQL.
    int Prepare(SQLiteStatement& statement, char const* sql, int length = -1);
    // sqlite3_exec; callback and argument may be null. 21 without a connection.
    int Exec(char const* sql, int (*callback)(void*, int, char**, char**) = nullptr, void* argument = nullptr);
    // -1 without a connection.
    std::int64_t LastInsertRowId() const;

    // Results of statements stepped on this connection pass through here
    // (Exec does it by itself): every result other than OK, ROW and DONE
    // goes to the failure handler, then `result` is returned unchanged.
    int Checked(int result);
    // Receives the failures Checked sees, on the thread of the failing call.
    // Null removes it.
    using FailureHandler = std::function<void(int result)>;
    void SetFailureHandler(FailureHandler handler) { m_failureHandler = std::move(handler); }

    // How many steps of kBusyStepMs statements on this connection have
    // slept waiting for another connection's lock.
    int BusyWaits() const { return m_busyWaits; }

private:
    static int OnBusy(void* self, int attempt);
    // Tracks whether statements wait for a lock (see kBusyTimeoutMs).
    void NoteResult(int result);

    sqlite3* m_handle { nullptr };
    bool m_failFast { false };          // a statement gave up waiting; no write landed since
    std::int64_t m_changesAtGiveUp { 0 };
    int m_busyWaits { 0 };
    FailureHandler m_failureHandler;
};

}
