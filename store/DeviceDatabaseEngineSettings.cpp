/*
 * Saves one configuration value under profile 1: when GetConfigValue finds the key, SetConfigValue
 * rewrites it, and an absent key is inserted.
 */
#include "store/BoundStatement.h"
#include "store/DeviceDatabase.h"

namespace Tessera {

namespace {

constexpr int kSettingsProfile = 1;

}

bool DeviceDatabase::StoreConfigValue(std::wstring const& key, std::wstring const& value)
{
    Lock lock(m_lock);
    std::wstring stored;
    if (GetConfigValue(key, stored))
        return stored == value || SetConfigValue(key, value);
    BoundStatement sql(m_db, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);");
    sql.Int(kSettingsProfile).Text(key).Text(value);
    return sql.StepWrite();
}

}
