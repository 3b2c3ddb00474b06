#pragma once

#include <test_support/ScopedEnv.h>

namespace UpdateTest {

// The machine's proxy settings must not send the tests' requests for the
// local server elsewhere: a member of every fixture that talks to it.
struct NoProxyEnvironment {
    TestSupport::ScopedEnv httpProxy { "http_proxy", std::nullopt };
    TestSupport::ScopedEnv httpProxyUpper { "HTTP_PROXY", std::nullopt };
    TestSupport::ScopedEnv allProxy { "ALL_PROXY", std::nullopt };
    TestSupport::ScopedEnv allProxyLower { "all_proxy", std::nullopt };
    TestSupport::ScopedEnv noProxy { "no_proxy", std::nullopt };
};

}
