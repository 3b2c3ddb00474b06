#pragma once

#include "store/DeviceDatabase.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A data folder with an opened database of model "KB301".
class ProfileDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_db.OpenDatabase(m_dir.path().wstring(), L"KB301")); }

    std::wstring Path(std::string const& name) const { return (m_dir / name).wstring(); }
    std::string DatabaseFile() const { return (m_dir.path() / "db" / "KB301_data_v1.db").string(); }
    // Every row of the profile, key, macro and macro step tables, as text.
    std::vector<std::string> Rows() const { return DumpTables(DatabaseFile()); }

    static std::vector<std::string> DumpTables(std::string const& file);
    // Runs SQL through a connection of its own; true on success.
    static bool ExecOn(std::string const& file, std::string const& sql);

    TestSupport::TempDir m_dir;
    Tessera::DeviceDatabase m_db;
};
