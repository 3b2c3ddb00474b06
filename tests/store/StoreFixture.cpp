/*
 * Shared helpers of the store tests. They hold the schema a new file must have, a fixture that
 * opens model KB301 in a temporary folder, and two ways to look into a file from outside the
 * store: a separate read-only sqlite connection and the sqlite3 command-line program. SchemaOf
 * builds on QueryFile and reads the stored CREATE statements in rowid order, so comparing its
 * result with kExpectedSchema checks both the text and the creation order.
 */
#include "StoreFixture.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>

// Each index follows the table it belongs to. The runs of tabs are part of the stored text, so any
// change in the store's SQL strings breaks the comparison.
std::vector<std::string> const kExpectedSchema = {
    "CREATE TABLE t_configdata(config_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  profile INTEGER, key TEXT, value TEXT)",
    "CREATE TABLE t_profile_data(profile INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  name TEXT, status INTEGER, app TEXT, type INTEGER)",
    "CREATE INDEX profileindex ON t_profile_data(profile)",
    "CREATE TABLE t_key_macro_data(key_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\tprofile INTEGER, fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, layout_desc TEXT, \t\t\t\t\t\t\t\tmacro_type INTEGER, macro_value INTEGER, macro_value2 INTEGER, macro_value3 INTEGER, macro_desc TEXT)",
    "CREATE INDEX keyindex ON t_key_macro_data(key_id)",
    "CREATE TABLE t_key_otherdata(macro_value INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  macro_desc TEXT, param TEXT, type INTEGER)",
    "CREATE INDEX otheridindex ON t_key_otherdata(macro_value)",
    "CREATE TABLE t_macro_data(macro_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  play_times INTEGER, delay_type INTEGER, delay_time INTEGER, link_count INTEGER, name TEXT)",
    "CREATE INDEX macroidindex ON t_macro_data(macro_id)",
    "CREATE TABLE t_macrorecord(record_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t  macro_id INTEGER, type INTEGER, record_index INTEGER, desc TEXT, value INTEGER, delay_time INTEGER)",
    "CREATE INDEX macrorecordindex ON t_macrorecord(record_id)",
    "CREATE TABLE t_light_data(light_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t\t\t  profile INTEGER, name TEXT, mode INTEGER, brightness INTEGER, speed INTEGER, \t\t\t\t\t\t\t\t\t\tdirection INTEGER, colorful INTEGER, colorindex INTEGER, \t\t\t\t\t\t\t\t\t\tcolor_value INTEGER, config_func INTEGER, reserved INTEGER, status INTEGER)",
    "CREATE INDEX lightindex ON t_light_data(light_id)",
    "CREATE TABLE t_key_light_data(keylight_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t   profile INTEGER, light_id INTEGER, key_code INTEGER, key_rgb INTEGER)",
    "CREATE INDEX keylightindex ON t_key_light_data(keylight_id)",
    "CREATE TABLE t_musiclayer_data(layer_id INTEGER PRIMARY KEY AUTOINCREMENT, \t\t\t\t\t\t\t\t   profile INTEGER, name TEXT, deviceindex INTEGER, foremode INTEGER, fore_amplitude INTEGER,\t\t\t\t\t\t\t\t   backmode INTEGER, backb_right INTEGER, sel INTEGER)",
    "CREATE INDEX musiclayerindex ON t_musiclayer_data(layer_id)",
};

std::vector<std::string> SchemaOf(std::string const& path)
{
    // NOT LIKE 'sqlite_%' drops sqlite's internal entries, such as sqlite_sequence, which have no
    // statement the store sent.
    return QueryFile(path, "SELECT sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid");
}

void StoreTest::SetUp()
{
    // The file is created as db/KB301_data_v1.db under folder(), the path dbPath() builds. A
    // failed open stops the test before its body runs.
    ASSERT_TRUE(m_db.OpenDatabase(folder(), L"KB301"));
}

std::vector<std::string> QueryFile(std::string const& path, std::string const& sql)
{
    std::vector<std::string> rows;
    sqlite3* handle = nullptr;
    // READONLY stops these checks from creating a file that is missing. sqlite may still hand back
    // a handle when the open fails; it is closed here, and the result is empty.
    if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    // A statement that fails to prepare yields no rows, the same as an empty result.
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            // All columns are joined with "|", and a NULL becomes an empty field. For example, the
            // row (1, NULL, 'a') gives "1||a".
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (column)
                    row += "|";
                auto text = sqlite3_column_text(statement, column);
                row += text ? reinterpret_cast<char const*>(text) : "";
            }
            rows.push_back(row);
        }
    }
    // Finalizing a null statement does nothing, so this line also covers a failed prepare.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return rows;
}

bool RunSqliteTool(std::string const& path, std::string const& script)
{
    std::string scriptPath = path + ".sql";
    // The script is written to a file beside the database and fed to the tool on standard input.
    // The file is removed whatever the outcome.
    std::ofstream(scriptPath) << script;
    std::string command = "sqlite3 '" + path + "' < '" + scriptPath + "'";
    int status = std::system(command.c_str());
    std::remove(scriptPath.c_str());
    // The result is true only when std::system reports a status of zero.
    return status == 0;
}
