// Macros and macro steps of DeviceDatabase.
#include "store/BoundStatement.h"
#include "store/DeviceDatabase.h"
#include "store/SQLiteAutoTransaction.h"

namespace Tessera {

namespace {

// Same column order as the placeholders bound in AddMacroData and AddMacroWithRecords; SQLite
// assigns macro_id.
constexpr char const* kInsertMacro =
    "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) VALUES (?, ?, ?, ?, ?);";
constexpr char const* kInsertMacroRecord =
    "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) "
    "\t\t\t\t\t VALUES (?, ?, ?, ?, ?, ?);";
// Steps come back sorted by record_index, not by insert order; CountMacroKeyRecords reads column 2
// of these rows as the step type.
constexpr char const* kLoadMacroRecords = "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC";
// Steps of this type are pauses, not key events.
constexpr int kDelayStepType = 1;

// Reads a row of SELECT * FROM t_macro_data by position, so the table's columns must stay
// macro_id, play_times, delay_type, delay_time, link_count, name in that order.
MacroData ReadMacroData(BoundStatement const& sql)
{
    MacroData row;
    row.macro_id = sql.ColumnInt(0);
    row.play_times = sql.ColumnInt(1);
    row.delay_type = sql.ColumnInt(2);
    row.delay_time = sql.ColumnInt(3);
    row.link_count = sql.ColumnInt(4);
    row.name = sql.ColumnText(5);
    return row;
}

// Binds in the placeholder order of kInsertMacroRecord; record_id is never bound, and macro_id and
// record_index are taken from the record as they are.
void BindMacroRecord(BoundStatement& sql, MacroRecord const& record)
{
    sql.Int(record.macro_id).Int(record.type).Int(record.record_index).Text(record.desc);
    sql.Int(record.value).Int(record.delay_time);
}

// Inside the caller's transaction; false at the first failed insert.
bool InsertMacroRecords(SQLiteDB& db, std::vector<MacroRecord> const& records)
{
    // Made without SQL; each record first Resets it to the insert. The loop stops at the first
    // failed step and leaves the rollback to the caller.
    BoundStatement sql(db, nullptr);
    for (MacroRecord const& record : records) {
        sql.Reset(kInsertMacroRecord);
        BindMacroRecord(sql, record);
        if (!sql.StepWrite())
            return false;
    }
    return true;
}

}

// A new macro with play_times 1 and delay_type 1; the other fields keep MacroData's defaults.
int DeviceDatabase::AddMacro(std::wstring const& name)
{
    MacroData data;
    data.name = name;
    data.play_times = 1;
    data.delay_type = 1;
    return AddMacroData(data);
}

int DeviceDatabase::AddMacroData(MacroData const& data)
{
    Lock lock(m_lock);
    BoundStatement sql(m_db, kInsertMacro);
    sql.Int(data.play_times).Int(data.delay_type).Int(data.delay_time).Int(data.link_count).Text(data.name);
    // Step rather than StepWrite, because InsertResult takes the raw result code as well as the
    // success flag.
    int result = sql.Step();
    return InsertResult(IsWriteSuccess(result), result);
}

bool DeviceDatabase::RenameMacro(int macroId, std::wstring const& name)
{
    Lock lock(m_lock);
    BoundStatement sql(m_db, "UPDATE t_macro_data SET name = ? WHERE macro_id = ?");
    sql.Text(name).Int(macroId);
    return sql.StepWrite();
}

bool DeviceDatabase::UpdateMacroPlayback(MacroData const& data)
{
    Lock lock(m_lock);
    BoundStatement sql(m_db, "UPDATE t_macro_data SET play_times = ?, delay_type = ?, "
                             "\t\t\t\t\t delay_time = ? WHERE macro_id = ?");
    sql.Int(data.play_times).Int(data.delay_type).Int(data.delay_time).Int(data.macro_id);
    return sql.StepWrite();
}

// Two deletes with no transaction: when the first fails nothing is removed, and when only the
// second fails the macro row is gone but its steps remain.
bool DeviceDatabase::DeleteMacro(int macroId)
{
    Lock lock(m_lock);
    BoundStatement sql(m_db, "DELETE FROM t_macro_data WHERE macro_id = ?");
    sql.Int(macroId);
    if (!sql.StepWrite())
        return false;
    sql.Reset("DELETE FROM t_macrorecord WHERE macro_id = ?");
    sql.Int(macroId);
    return sql.StepWrite();
}

bool DeviceDatabase::GetMacroPlayTimes(int macroId, int& playTimes)
{
    Lock lock(m_lock);
    BoundStatement sql(m_db, "SELECT play_times FROM t_macro_data WHERE macro_id = ?");
    sql.Int(macroId);
    // No matching row returns false and leaves playTimes unchanged.
    if (!sql.StepRow())
        return false;
    playTimes = sql.ColumnInt(0);
    return true;
}

bool DeviceDatabase::GetMacroData(int macroId, MacroData& data)
{
    Lock lock(m_lock);
    BoundStatement sql(m_db, "SELECT * FROM t_macro_data WHERE macro_id = ?");
    sql.Int(macroId);
    if (!sql.StepRow())
        return false;
    data = ReadMacroData(sql);
    return true;
}

int DeviceDatabase::LoadMacroData(std::vector<MacroData>& list)
{
    Lock lock(m_lock);
    // Cleared first, so the returned count equals the rows read; with no ORDER BY the order is
    // SQLite's.
    list.clear();
    BoundStatement sql(m_db, "SELECT * FROM t_macro_data");
    while (sql.StepRow())
        list.push_back(ReadMacroData(sql));
    return static_cast<int>(list.size());
}

int DeviceDatabase::AddMacroRecord(MacroRecord const& record)
{
    Lock lock(m_lock);
    BoundStatement sql(m_db, kInsertMacroRecord);
    BindMacroRecord(sql, record);
    int result = sql.Step();
    return InsertResult(IsWriteSuccess(result), result);
}

bool DeviceDatabase::AddMacroRecords(std::vector<MacroRecord> const& records)
{
    Lock lock(m_lock);
    SQLiteAutoTransaction transaction(&m_db);
    // The explicit ROLLBACK discards every record inserted so far.
    if (!InsertMacroRecords(m_db, records)) {
        m_db.Exec("ROLLBACK");
        return false;
    }
    return transaction.Commit();
}

// macroId only picks the rows to delete; the new records keep their own macro_id, so callers set
// it. One transaction covers the delete and the inserts, so a failure keeps the old steps.
bool DeviceDatabase::ReplaceMacroRecords(int macroId, std::vector<MacroRecord> const& records)
{
    Lock lock(m_lock);
    SQLiteAutoTransaction transaction(&m_db);
    BoundStatement sql(m_db, "DELETE FROM t_macrorecord WHERE macro_id = ?");
    sql.Int(macroId);
    if (!sql.StepWrite() || !InsertMacroRecords(m_db, records)) {
        m_db.Exec("ROLLBACK");
        return false;
    }
    return transaction.Commit();
}

// records is taken by value, so its macro_id can be overwritten with the new id without touching
// the caller's vector; record_index stays as given.
int DeviceDatabase::AddMacroWithRecords(MacroData const& data, std::vector<MacroRecord> records)
{
    Lock lock(m_lock);
    SQLiteAutoTransaction transaction(&m_db);
    BoundStatement sql(m_db, kInsertMacro);
    sql.Int(data.play_times).Int(data.delay_type).Int(data.delay_time).Int(data.link_count).Text(data.name);
    int result = sql.Step();
    if (!IsWriteSuccess(result)) {
        m_db.Exec("ROLLBACK");
        // A failed macro insert returns the step result negated, for example 19 becomes -19.
        return result > 0 ? -result : result;
    }
    int macroId = static_cast<int>(m_db.LastInsertRowId());
    for (MacroRecord& record : records)
        record.macro_id = macroId;
    // A failed step insert or commit returns -1 after the rollback, so no macro row is left
    // without its steps.
    if (!InsertMacroRecords(m_db, records) || !transaction.Commit()) {
        m_db.Exec("ROLLBACK");
        return -1;
    }
    return macroId;
}

int DeviceDatabase::LoadMacroRecords(int macroId, std::vector<MacroRecord>& list)
{
    Lock lock(m_lock);
    list.clear();
    BoundStatement sql(m_db, kLoadMacroRecords);
    sql.Int(macroId);
    while (sql.StepRow()) {
        // Column positions follow t_macrorecord's layout: record_id, macro_id, type, record_index,
        // desc, value, delay_time.
        MacroRecord& row = list.emplace_back();
        row.record_id = sql.ColumnInt(0);
        row.macro_id = sql.ColumnInt(1);
        row.type = sql.ColumnInt(2);
        row.record_index = sql.ColumnInt(3);
        row.desc = sql.ColumnText(4);
        row.value = sql.ColumnInt(5);
        row.delay_time = sql.ColumnInt(6);
    }
    return static_cast<int>(list.size());
}

bool DeviceDatabase::DeleteMacroRecords(int macroId)
{
    Lock lock(m_lock);
    BoundStatement sql(m_db, "DELETE FROM t_macrorecord WHERE macro_id = ?");
    sql.Int(macroId);
    return sql.StepWrite();
}

// Counts the steps that are not pauses: steps of types 2, 1, 3 give 2, and an unknown macro gives
// 0.
int DeviceDatabase::CountMacroKeyRecords(int macroId)
{
    Lock lock(m_lock);
    BoundStatement sql(m_db, kLoadMacroRecords);
    sql.Int(macroId);
    int count = 0;
    while (sql.StepRow())
        count += sql.ColumnInt(2) != kDelayStepType ? 1 : 0;
    return count;
}

}
