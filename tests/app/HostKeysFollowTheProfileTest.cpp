// The keys whose functions the program carries out are listened for per
// profile: whatever makes another profile current (a click, the active
// application, a script) moves the grab to that profile's keys.
#include "MainWindowFixture.h"

#include "keys/KeyFunction.h"
#include "platform/FakeHostKeyGrab.h"

namespace {

using namespace MainWindowTest;

constexpr int kF5 = 0x3E;
constexpr int kF13 = 0x68;
constexpr int kF14 = 0x69;

class HostKeysFollowTheProfileTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        m_adjustServices = [this](MainWindowServices& services) {
            services.makeHostKeyGrab = [this] {
                auto grab = std::make_unique<FakeHostKeyGrab>();
                m_grab = grab.get();
                return grab;
            };
        };
        Open(1);
        ASSERT_NE(m_grab, nullptr);
        // Profile 1 types a text on F5 through F13; profile 2 on F5 through F14.
        StoreTypeText(1, kF13);
        StoreTypeText(2, kF14);
    }
    void StoreTypeText(int profile, int code)
    {
        int const row = m_database.AddKeyOtherData(L"hello", L"", FuncTypeText);
        ASSERT_GT(row, 0);
        KeyMacroData key;
        key.profile = profile;
        key.key_code = kF5;
        key.macro_type = FuncTypeText;
        key.macro_value = row;
        key.macro_value2 = code;
        ASSERT_GT(m_database.SaveKeyMacroData(key), 0);
    }

    FakeHostKeyGrab* m_grab { nullptr };
};

TEST_F(HostKeysFollowTheProfileTest, AnotherCurrentProfileMovesTheGrabToItsKeys)
{
    ASSERT_EQ(m_window->CurrentProfile(), 1);
    m_window->SetCurrentProfile(2);
    EXPECT_EQ(m_grab->Keys(), std::vector<int> { kF14 });
    m_window->SetCurrentProfile(1);
    EXPECT_EQ(m_grab->Keys(), std::vector<int> { kF13 });
}

}
