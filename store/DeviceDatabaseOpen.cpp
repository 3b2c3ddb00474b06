// Opening DeviceDatabase's file: finishing a file cut short, keeping a
// damaged one aside, and telling the application what it cannot do.
#include "store/DatabaseFile.h"
#include "store/DeviceDatabase.h"
#include "store/SQLiteStatement.h"
#include "store/Schema.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Tessera {

namespace {

enum class PageCheck { Sound, Damaged, Unusable };

__attribute__((format(printf, 1, 2))) void Log(char const* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("tessera: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
}

// Results that say the file cannot be written or read as it stands, as
// opposed to a fault of the statement itself.
bool IsStorageFailure(int result)
{
    switch (result & 0xFF) {
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

bool IsDamage(int result)
{
    int primary = result & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite's own check of every page (without the slower index cross-check),
// on a read-only connection of its own: nothing is written to the file
// before it is known to be sound, so a damaged file is kept as it was found.
// A file that cannot be read now (locked, no permission) is not damaged.
PageCheck CheckPages(std::string const& path)
{
    SQLiteDB database;
    if (!database.Open(path.c_str(), "", kOpenReadOnly)) {
        Log("cannot check the configuration database %s", path.c_str());
        return PageCheck::Unusable;
    }
    SQLiteStatement check;
    int result = database.Prepare(check, "PRAGMA quick_check");
    if (result == SQLITE_OK)
        result = check.Step();
    if (result == SQLITE_ROW) {
        char const* verdict = check.ColumnText(0);
        return verdict && std::strcmp(verdict, "ok") == 0 ? PageCheck::Sound : PageCheck::Damaged;
    }
    if (IsDamage(result))
        return PageCheck::Damaged;
    // Locked or unreadable for now: the file is left as it is, and the
    // schema step tells whether it can be used.
    Log("cannot check the configuration database %s: %s", path.c_str(), database.ErrorMessage());
    return PageCheck::Unusable;
}

}

bool DeviceDatabase::OpenDatabase(std::wstring const& dataFolder, std::wstring const& modelName)
{
    Lock lock(m_lock);
    std::string path = DatabaseFilePath(dataFolder, modelName);
    // A connection to another model's file must not answer for this one,
    // nor one whose open did not finish.
    if (m_db.IsOpen() && (path != m_path || !m_opened))
        CloseDatabase();
    m_path = path;
    if (m_db.IsOpen() && m_opened)
        return true;
    bool const wasOpening = std::exchange(m_opening, true);
    FlushFailureLog();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), error);
    bool result = false;
    switch (InspectDatabaseFile(m_path)) {
    case DatabaseFileKind::Missing:
        result = CreateDatabase();
        break;
    case DatabaseFileKind::NotADatabase:
        result = ReplaceDamagedFile();
        break;
    case DatabaseFileKind::Empty:
    case DatabaseFileKind::SqliteHeader:
        result = OpenExistingFile();
        break;
    case DatabaseFileKind::Unreadable:
        Log("cannot read the configuration database %s: %s", m_path.c_str(), std::strerror(errno));
        AddNotice(StoreNoticeKind::CannotOpen);
        break;
    }
    m_opening = wasOpening;
    m_opened = result;
    return result;
}

bool DeviceDatabase::CreateDatabase()
{
    Lock lock(m_lock);
    if (m_db.IsOpen() && m_opened)
        return true;
    bool const wasOpening = std::exchange(m_opening, true);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), error);
    bool result = false;
    if (m_db.Open(m_path.c_str(), m_key.c_str(), kOpenCreate)) {
        result = EnsureSchema();
    } else {
        Log("cannot create the configuration database %s", m_path.c_str());
        AddNotice(StoreNoticeKind::CannotOpen);
    }
    m_opening = wasOpening;
    m_opened = result;
    return result;
}

bool DeviceDatabase::OpenExistingFile()
{
    if (CheckPages(m_path) == PageCheck::Damaged)
        return ReplaceDamagedFile();
    if (!m_db.Open(m_path.c_str(), m_key.c_str(), kOpenExisting)) {
        Log("cannot open the configuration database %s", m_path.c_str());
        AddNotice(StoreNoticeKind::CannotOpen);
        return false;
    }
    return EnsureSchema();
}

bool DeviceDatabase::ReplaceDamagedFile()
{
    m_db.Close();
    std::optional<std::string> kept = KeepDamagedFile(m_path);
    if (!kept) {
        Log("the configuration database %s is damaged and cannot be moved aside: %s", m_path.c_str(), std::strerror(errno));
        AddNotice(StoreNoticeKind::DamagedFileNotKept);
        return false;
    }
    Log("the configuration database %s was damaged; it is kept as %s and a new one is made", m_path.c_str(), kept->c_str());
    AddNotice(StoreNoticeKind::DamagedFileKept, *kept);
    return CreateDatabase();
}

// Every table and index in one transaction: a start cut short leaves either
// the whole schema or none of it, and the next open finishes the job. On an
// intact file the statements find everything there and write nothing.
bool DeviceDatabase::EnsureSchema()
{
    int result = m_db.Exec("BEGIN");
    for (char const* statement : kSchemaStatements) {
        if (result != SQLITE_OK)
            break;
        result = m_db.Exec(statement);
    }
    if (result == SQLITE_OK)
        result = m_db.Exec("COMMIT");
    if (result != SQLITE_OK) {
        Log("cannot complete the tables of the configuration database %s: %s", m_path.c_str(), m_db.ErrorMessage());
        if (m_db.InTransaction())
            m_db.Exec("ROLLBACK");
        ReportCannotWrite();
        // A connection to a file without its tables must not stay: the next
        // open of the same file would take it for a finished one.
        m_db.Close();
        return false;
    }
    if (m_db.IsReadOnly())
        ReportCannotWrite();
    return true;
}

void DeviceDatabase::OnStatementFailure(int result)
{
    if (m_opening || m_path.empty())
        return;
    // The first failure of each kind is logged in full, the rest counted
    // (CloseDatabase logs the count): a full disk must not flood the log.
    ++m_failedStatements;
    if (result == kSqliteMisuse) {
        if (std::exchange(m_loggedMisuse, true) == false)
            Log("the configuration database %s is not open; changes are not saved", m_path.c_str());
        return;
    }
    if (!IsStorageFailure(result)) {
        if (std::exchange(m_loggedStatementFault, true) == false)
            Log("a statement on the configuration database %s failed: %s", m_path.c_str(), m_db.ErrorMessage());
        return;
    }
    if (std::exchange(m_loggedStorageFailure, true) == false)
        Log("cannot write the configuration database %s: %s; changes are not saved", m_path.c_str(), m_db.ErrorMessage());
    ReportCannotWrite();
}

void DeviceDatabase::ReportCannotWrite()
{
    if (m_toldCannotWrite.insert(m_path).second)
        AddNotice(StoreNoticeKind::CannotWrite);
}

void DeviceDatabase::AddNotice(StoreNoticeKind kind, std::string keptPath)
{
    m_notices.push_back(StoreNotice { kind, m_path, std::move(keptPath) });
    if (m_noticeListener)
        m_noticeListener();
}

std::vector<StoreNotice> DeviceDatabase::TakeNotices()
{
    Lock lock(m_lock);
    return std::exchange(m_notices, {});
}

void DeviceDatabase::SetNoticeListener(std::function<void()> listener)
{
    Lock lock(m_lock);
    m_noticeListener = std::move(listener);
    if (m_noticeListener && !m_notices.empty())
        m_noticeListener();
}

}
