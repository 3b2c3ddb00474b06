#pragma once

#include "store/Records.h"
#include "store/SQLiteDB.h"
#include "store/StoreNotice.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Tessera {

// The configuration database of the current keyboard model: one SQLite file
// per model, "db/<model name>_data_v1.db" under the data folder, and every
// data operation the program runs on it.
//
// Threads: any thread may call any member. Each operation holds one
// recursive lock from before preparing until after finalising, so operations
// never interleave on the shared connection; opening, creating, closing and
// deleting take the same lock.
//
// Results on a closed database: queries find nothing (zero, false, empty
// list), bool writes return false, id-or-0 writes return 0 and id-or-code
// writes return 21 (SQLITE_MISUSE). Nothing throws and nothing is shown:
// what the user must know (a damaged file kept aside, a file that cannot be
// opened or written) is queued as a StoreNotice for the application, and
// every failed statement is logged on stderr (repeated failures of the same
// kind are counted and the count logged when the file is closed).
class DeviceDatabase {
public:
    DeviceDatabase();
    virtual ~DeviceDatabase();
    DeviceDatabase(DeviceDatabase const&) = delete;
    DeviceDatabase& operator=(DeviceDatabase const&) = delete;

    // The file of `modelName` under `dataFolder` (UTF-8 path).
    static std::string DatabaseFilePath(std::wstring const& dataFolder, std::wstring const& modelName);

    // Opens the model's file and makes sure it has every table and index:
    // a missing file is created, a file cut short (empty, or with only part
    // of the schema) is finished, an intact file is not changed. A file that
    // is not a database or fails its check is kept under a new name (see
    // KeepDamagedFile) and a new database is made. A connection to another
    // file is closed first. True when the connection is open with the full
    // schema; the result is also kept (IsOpened). Notices tell what happened.
    bool OpenDatabase(std::wstring const& dataFolder, std::wstring const& modelName);
    // Creates and opens the file at the path of the last OpenDatabase and
    // makes the schema in one transaction; true when it is complete (kept as
    // IsOpened). A file left without its tables keeps no connection, so the
    // next open or create tries again instead of taking it for finished.
    bool CreateDatabase();
    // Closes the connection if one is open, then deletes the model's file with
    // its WAL side files. False when the file could not be closed or removed.
    bool DeleteDatabaseFile(std::wstring const& dataFolder, std::wstring const& modelName);
    // Closes the connection (if open) and clears the opened flag.
    void CloseDatabase();
    bool IsOpened() const;
    std::string DatabasePath() const;

    // The notices raised since the last call, oldest first; each is handed
    // out once. "Cannot write" is raised once per file for the life of the
    // object, however many writes fail.
    [[nodiscard]] std::vector<StoreNotice> TakeNotices();
    // Called whenever a notice is raised, at once when notices are waiting,
    // on the thread of the operation that raised it and with the database
    // lock held: it must only hand the news over (post a message), never
    // call the database or show anything. Null removes it; once this returns,
    // the old listener is not running and is never called again.
    void SetNoticeListener(std::function<void()> listener);

    // Settings (t_configdata, always profile 1).
    bool GetConfigValue(std::wstring const& key, std::wstring& value);
    bool SetConfigValue(std::wstring const& key, std::wstring const& value);
    void InsertDefaultConfig();
    // Stores a setting, adding its row when the table has none yet.
    bool StoreConfigValue(std::wstring const& key, std::wstring const& value);

    // Profiles (t_profile_data).
    int AddProfile(ProfileData const& profile);
    bool DeleteProfile(int profile);
    bool RenameProfile(int profile, std::wstring const& name);
    bool GetProfileName(int profile, std::wstring& name);
    int LoadProfiles(std::vector<ProfileData>& profiles);
    bool SetActiveProfile(int profile);
    int GetActiveProfile();
    // The applications a profile follows (profiles/AppRules.h); false when
    // not stored.
    bool SetProfileApp(int profile, std::wstring const& app);

    // Key functions (t_key_macro_data, t_key_otherdata).
    int SaveKeyMacroData(KeyMacroData const& data);
    bool GetKeyMacroData(int profile, int fnLayer, int keyCode, KeyMacroData& data);
    int LoadLayerKeyMacroData(int profile, int fnLayer, std::vector<KeyMacroData>& list);
    int LoadProfileKeyMacroData(int profile, std::vector<KeyMacroData>& list);
    bool RenameMacroInKeys(int macroId, std::wstring const& name);
    bool DeleteMacroFromKeys(int macroId);
    void DeleteProfileKeyMacroData(int profile);
    int AddKeyOtherData(std::wstring const& macroDesc, std::wstring const& param, int type);
    // True whether or not the row exists; the outputs change only on a row.
    bool GetKeyOtherData(int id, std::wstring& macroDesc, std::wstring& param, int& type);

    // Light modes (t_light_data).
    int CountLightData(int profile);
    int AddLightData(LightData const& data);
    bool UpdateLightData(int profile, int mode, LightData const& data);
    bool SetActiveLightMode(int profile, int mode);
    int GetActiveLightMode(int profile);
    bool GetLightData(int profile, int mode, LightData& data);
    int LoadLightData(int profile, std::vector<LightData>& list);

    // Per-key colours (t_key_light_data).
    int SaveKeyLightData(std::vector<KeyLightData> const& list);
    bool DeleteKeyLightData();
    int LoadKeyLightData(int lightId, std::vector<KeyLightData>& list);

    // Macros (t_macro_data, t_macrorecord).
    int AddMacro(std::wstring const& name);
    int AddMacroData(MacroData const& data);
    bool RenameMacro(int macroId, std::wstring const& name);
    bool UpdateMacroPlayback(MacroData const& data);
    bool DeleteMacro(int macroId);
    bool GetMacroPlayTimes(int macroId, int& playTimes);
    bool GetMacroData(int macroId, MacroData& data);
    int LoadMacroData(std::vector<MacroData>& list);
    int AddMacroRecord(MacroRecord const& record);
    // All or nothing: false (and nothing written) when one insert fails.
    [[nodiscard]] bool AddMacroRecords(std::vector<MacroRecord> const& records);
    // The macro's events replaced by `records` in one transaction.
    [[nodiscard]] bool ReplaceMacroRecords(int macroId, std::vector<MacroRecord> const& records);
    // A macro with its events (their macro_id is set to the new id) in one
    // transaction; the new id, or <= 0 with nothing written.
    [[nodiscard]] int AddMacroWithRecords(MacroData const& data, std::vector<MacroRecord> records);
    int LoadMacroRecords(int macroId, std::vector<MacroRecord>& list);
    bool DeleteMacroRecords(int macroId);
    int CountMacroKeyRecords(int macroId);

    // Music layers (t_musiclayer_data, profile 1, layer 1).
    int CountMusicLayers();
    int AddMusicLayer(std::wstring const& name, int foremode);
    bool GetMusicLayer(int layerId, MusicLayerData& data);
    bool UpdateMusicLayer(MusicLayerData const& data);
    bool SelectMusicLayer();
    int GetSelectedMusicLayer();

    // Several operations as one (DeviceDatabaseImport.cpp).
    // Runs `body` with the database lock held, inside one transaction: when
    // `body` returns true the changes are committed together, otherwise (or
    // when the commit fails) every change it made is rolled back. False then,
    // and when the database is closed. Operations that begin a transaction of
    // their own (AddMacroRecords, SaveKeyLightData) must not run inside.
    bool RunInTransaction(std::function<bool()> const& body);
    // A new macro row with its steps (their macro_id and record_index are set
    // here, in list order); no transaction of its own. The new id, or 0 when
    // any insert failed.
    int InsertMacroWithSteps(MacroData const& data, std::vector<MacroRecord> const& steps);

private:
    using Lock = std::lock_guard<std::recursive_mutex>;
    // id of the row just inserted, or `failure` when the insert failed.
    int InsertResult(bool succeeded, int failure);
    // Opening steps (lock held).
    bool OpenExistingFile();
    bool ReplaceDamagedFile();
    bool EnsureSchema();
    // Failed statements (lock held): logged, and storage failures raise
    // "cannot write" once.
    void OnStatementFailure(int result);
    // Logs how many statements failed (when more than the one logged) and
    // starts counting again.
    void FlushFailureLog();
    void ReportCannotWrite();
    void AddNotice(StoreNoticeKind kind, std::string keptPath = {});

    mutable std::recursive_mutex m_lock;
    SQLiteDB m_db;
    std::string m_path;
    std::string m_key;
    bool m_opened { false };
    bool m_opening { false }; // failures while opening are the open's own business
    int m_failedStatements { 0 }; // since the file was opened
    bool m_loggedMisuse { false };
    bool m_loggedStatementFault { false };
    bool m_loggedStorageFailure { false };
    std::vector<StoreNotice> m_notices;
    std::function<void()> m_noticeListener;
    std::set<std::string> m_toldCannotWrite; // files whose "cannot write" was raised
};

// The process-wide database, created on first use.
DeviceDatabase& GetDeviceDatabase();

}
