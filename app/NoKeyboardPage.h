#pragma once

#include "app/MainWindowIds.h"
#include "app/PageController.h"

namespace Tessera {

// The page shown while no keyboard is linked (tab item 0, which the tab bar
// does not show): it says how to connect the keyboard.
class NoKeyboardPage final : public PageController {
public:
    static constexpr unsigned kIdMessage = 1201;
    // The message when the program's files are damaged and no keyboard can
    // ever be found (instead of how to connect the keyboard).
    static constexpr int kTextProgramFilesDamaged = 560;

    NoKeyboardPage();
    void ReloadTexts() override;
    // Shows text `number` as the message, now and after every text reload.
    void SetMessageText(int number);

protected:
    void BuildContent(LumoUI::MPanel& container) override;
    void LayoutContent(LumoUI::CRect area) override;

private:
    LumoUI::MControlFont* m_message { nullptr };
    int m_messageText { kTextStatusNoKeyboard };
};

}
