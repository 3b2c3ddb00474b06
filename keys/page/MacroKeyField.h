#pragma once

#include <lumoui/MEdit.h>

#include <functional>

namespace Tessera {

// The key field of the macro page's event-entry group: while it has the
// focus, the next key pressed in the window is named in it instead of
// being typed (the window's own key events, left and right modifiers apart).
class MacroKeyField final : public LumoUI::MEdit {
public:
    // Called with the virtual key of every key pressed while focused.
    explicit MacroKeyField(std::function<void(unsigned virtualKey)> captured);

    int OnControlKeyDown(unsigned vk, unsigned repeat, unsigned modifiers) override;
    int OnControlChar(unsigned ch) override;
    int OnControlComposition(LumoUI::CString const& text, int cursor) override;

private:
    std::function<void(unsigned)> m_captured;
};

}
