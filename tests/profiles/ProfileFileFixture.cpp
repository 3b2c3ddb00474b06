/*
 * Reaches the fixture's database file directly through SQLite, outside the program's own database
 * class. DumpTables turns each row of four tables into "table|value|value…" so tests can compare a
 * whole database before and after. ExecOn runs raw SQL on the file.
 */
#include "ProfileFileFixture.h"

#include <sqlite3.h>

std::vector<std::string> ProfileDatabaseTest::DumpTables(std::string const& file)
{
    std::vector<std::string> rows;
    sqlite3* handle = nullptr;
    // sqlite3_open_v2 may hand back a handle even when the open fails, so the handle is closed
    // before returning no rows.
    if (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return rows;
    }
    for (char const* table : { "t_profile_data", "t_key_macro_data", "t_macro_data", "t_macrorecord" }) {
        std::string sql = std::string("SELECT * FROM ") + table;
        sqlite3_stmt* statement = nullptr;
        // A table that cannot be prepared, such as one that does not exist, is skipped rather than
        // failing the dump.
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row = table;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                auto text = sqlite3_column_text(statement, column);
                row += "|";
                // NULL and an empty text value both show as nothing between the separators.
                row += text ? reinterpret_cast<char const*>(text) : "";
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return rows;
}

bool ProfileDatabaseTest::ExecOn(std::string const& file, std::string const& sql)
{
    sqlite3* handle = nullptr;
    // The SQL runs only if the open succeeded, and the handle is closed in either case.
    bool ok = sqlite3_open(file.c_str(), &handle) == SQLITE_OK
        && sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return ok;
}
