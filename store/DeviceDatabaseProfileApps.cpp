// The applications of profiles in DeviceDatabase.
#include "store/BoundStatement.h"
#include "store/DeviceDatabase.h"

namespace Tessera {

// Sets the app of an existing profile row; an UPDATE inserts nothing, so an unknown profile
// changes no row.
bool DeviceDatabase::SetProfileApp(int profile, std::wstring const& app)
{
    Lock lock(m_lock);
    BoundStatement sql(m_db, "UPDATE t_profile_data SET app = ? WHERE profile = ?");
    sql.Text(app).Int(profile);
    return sql.StepWrite();
}

}
