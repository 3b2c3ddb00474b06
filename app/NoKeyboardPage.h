#pragma once

#include "app/pagekit/MainWindowIds.h"
#include "app/pagekit/PageController.h"

namespace Tessera {

// The page shown while no keyboard is linked (tab item 0, which the tab bar
// does not show): it says how to connect the keyboard, or that the attached
// keyboard does not answer.
class NoKeyboardPage final : public PageController {
public:
    // Clear of the pages' container, title and picture ids (1000-1005,
    // 1100-1105, 1200-1205): 1201 is the key page's keyboard picture.
    static constexpr unsigned kIdMessage = 1250;
    // The message when the program's files are damaged and no keyboard can
    // ever be found (instead of how to connect the keyboard).
    static constexpr int kTextProgramFilesDamaged = 560;
    NoKeyboardPage();
    void ReloadTexts() override;
    // The text the page shows: 61 (connect the keyboard) or 570 (attached
    // but silent).
    void SetMessageText(int textId);

protected:
    void BuildContent(LumoUI::MPanel& container) override;
    void LayoutContent(LumoUI::CRect area) override;

private:
    LumoUI::MControlFont* m_message { nullptr };
    int m_textId;
};

}
