#pragma once

#include "config/KeyboardModel.h"

#include <string>

namespace Tessera {

class DeviceDatabase;

// The database switch of a model load: opens (or creates) the file of the
// new model under the data folder in place of the open one, under one hold
// of the database lock.
class ModelDatabaseSwitch : public ModelDatabase {
public:
    ModelDatabaseSwitch(DeviceDatabase& database, std::wstring dataFolder);
    void SwitchToModel(std::wstring const& modelName) override;

private:
    DeviceDatabase& m_database;
    std::wstring m_dataFolder;
};

}
