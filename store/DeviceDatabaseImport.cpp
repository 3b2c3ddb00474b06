// Operations that run several writes as one: importing files.
#include "store/BoundStatement.h"
#include "store/DeviceDatabase.h"

#include <cstdio>

namespace Tessera {

namespace {

constexpr char const* kInsertImportedMacro =
    "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) VALUES (?, ?, ?, ?, ?);";
constexpr char const* kInsertImportedStep =
    "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) VALUES (?, ?, ?, ?, ?, ?);";

}

// Runs body between BEGIN and COMMIT and returns true only when both body and COMMIT succeed.
// Without a connection, or with a transaction already open, it returns false at once, so bodies
// never nest.
bool DeviceDatabase::RunInTransaction(std::function<bool()> const& body)
{
    Lock lock(m_lock);
    if (!m_db.IsOpen() || m_db.InTransaction())
        return false;
    if (m_db.Exec("BEGIN") != kSqliteOk)
        return false;
    if (body() && m_db.Exec("COMMIT") == kSqliteOk)
        return true;
    // A failed COMMIT can leave the transaction open; every later write of
    // the connection would join it and never reach the file.
    if (m_db.InTransaction() && m_db.Exec("ROLLBACK") != kSqliteOk)
        std::fprintf(stderr, "tessera: database: a failed transaction could not be rolled back\n");
    return false;
}

// Inserts the macro, then each step with record_index 0, 1, 2 in vector order, and returns the new
// id, or 0 at the first failure. It opens no transaction itself, so only inside RunInTransaction
// does a failed import leave no partial rows.
int DeviceDatabase::InsertMacroWithSteps(MacroData const& data, std::vector<MacroRecord> const& steps)
{
    Lock lock(m_lock);
    BoundStatement sql(m_db, kInsertImportedMacro);
    sql.Int(data.play_times).Int(data.delay_type).Int(data.delay_time).Int(data.link_count).Text(data.name);
    if (!sql.StepWrite())
        return 0;
    // Every step row gets this id; step.macro_id and step.record_index are never read.
    int macroId = static_cast<int>(m_db.LastInsertRowId());
    int index = 0;
    for (MacroRecord const& step : steps) {
        sql.Reset(kInsertImportedStep);
        sql.Int(macroId).Int(step.type).Int(index++).Text(step.desc).Int(step.value).Int(step.delay_time);
        if (!sql.StepWrite())
            return 0;
    }
    return macroId;
}

}
