#include "store/ModelDatabaseSwitch.h"

#include "store/DeviceDatabase.h"

#include <utility>

namespace Tessera {

ModelDatabaseSwitch::ModelDatabaseSwitch(DeviceDatabase& database, std::wstring dataFolder)
    : m_database(database)
    , m_dataFolder(std::move(dataFolder))
{
}

void ModelDatabaseSwitch::SwitchToModel(std::wstring const& modelName)
{
    // One call, one hold of the database lock: OpenDatabase closes the other
    // model's file itself, so no statement of another thread falls between
    // the close and the open and finds no database. A failed open raises the
    // store's notices, which the window shows.
    m_database.OpenDatabase(m_dataFolder, modelName);
}

}
