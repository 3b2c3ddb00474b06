#pragma once

#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <memory>

namespace E2e {

// A base for end-to-end fixtures: skips the case when a tool of the desktop
// is missing, and shows the program's log when the case failed.
class DesktopTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::string missing = DesktopSession::MissingTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
    }

    void TearDown() override
    {
        if (HasFailure() && m_session) {
            std::ifstream log(m_session->Folder() / "tessera.log");
            std::cerr << "--- tessera.log\n" << log.rdbuf() << "---\n";
        }
    }

    std::unique_ptr<DesktopSession> m_session;
};

}
