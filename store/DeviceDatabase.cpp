/*
 * Builds the per-model database path, closes and deletes the file, keeps the failed-statement log
 * and provides the process-wide instance. Closing always flushes the failure log first, so the
 * counts of one file are logged before the next is opened.
 */
#include "store/DeviceDatabase.h"

#include "platform/base/PathText.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Tessera {

namespace fs = std::filesystem;

DeviceDatabase::DeviceDatabase()
{
    m_db.SetFailureHandler([this](int result) { OnStatementFailure(result); });
}

DeviceDatabase::~DeviceDatabase()
{
    CloseDatabase();
}

// Example: folder "/home/u/data" and model "K1" give "/home/u/data/db/K1_data_v1.db"; an empty
// folder gives the relative "db/K1_data_v1.db".
std::string DeviceDatabase::DatabaseFilePath(std::wstring const& dataFolder, std::wstring const& modelName)
{
    std::string path = ToNativePath(dataFolder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + "db/" + ToNativePath(modelName) + "_data_v1.db";
}

bool DeviceDatabase::DeleteDatabaseFile(std::wstring const& dataFolder, std::wstring const& modelName)
{
    Lock lock(m_lock);
    CloseDatabase();
    // A connection still open after closing keeps the file where it is.
    if (m_db.IsOpen())
        return false;
    std::string path = DatabaseFilePath(dataFolder, modelName);
    std::error_code error;
    // True only when the file existed and was removed; a missing file gives false.
    bool removed = fs::remove(fs::path(path), error) && !error;
    // A WAL file left beside a new database of the same name would be
    // replayed into it; the side files go with the database.
    fs::remove(fs::path(path + "-wal"), error);
    // Errors of the side-file removals do not change the result.
    fs::remove(fs::path(path + "-shm"), error);
    return removed;
}

void DeviceDatabase::CloseDatabase()
{
    Lock lock(m_lock);
    FlushFailureLog();
    m_db.Close();
    m_opened = false;
}

void DeviceDatabase::FlushFailureLog()
{
    if (m_failedStatements > 1)
        std::fprintf(stderr, "tessera: %d statements on the configuration database %s failed\n", m_failedStatements, m_path.c_str());
    m_failedStatements = 0;
    // The flags are cleared so the next file logs its first failure of each kind again.
    m_loggedMisuse = false;
    m_loggedStatementFault = false;
    m_loggedStorageFailure = false;
}

bool DeviceDatabase::IsOpened() const
{
    Lock lock(m_lock);
    return m_opened;
}

std::string DeviceDatabase::DatabasePath() const
{
    Lock lock(m_lock);
    return m_path;
}

int DeviceDatabase::InsertResult(bool succeeded, int failure)
{
    // The 64-bit row id is narrowed to int.
    return succeeded ? static_cast<int>(m_db.LastInsertRowId()) : failure;
}

DeviceDatabase& GetDeviceDatabase()
{
    // A function-local static: made on the first call, with thread-safe initialisation, and closed
    // by its destructor at exit.
    static DeviceDatabase database;
    return database;
}

}
