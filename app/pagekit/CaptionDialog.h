#pragma once

#include <lumoui/Dialog.h>

#include <string>

namespace Tessera {

// The look the pages' pop-up dialogs share: the dark back in the dialog
// frame, a caption band with the centred title and a close button (its
// tooltip from the language file), and a window that drags from any empty
// spot; Escape and the close button end it with Cancel. Window thread only.
class CaptionDialog : public LumoUI::MDialog {
public:
    // Creates the window titled `windowTitle`, `size` large, centred over
    // `parent` when it shows.
    bool CreateOver(LumoUI::MWindow* parent, wchar_t const* windowTitle, LumoUI::CSize size);
    int OnInitDialog() override;
    int OnKeyDown(LumoUI::WPARAM vk, LumoUI::LPARAM lParam) override;

    enum : unsigned { kIdCaption = 30, kIdTitle = 31, kIdCloseButton = 32 };
    // The colour of the caption band and of the frames the dialogs draw.
    static constexpr LumoUI::COLORREF kBandColor = 0x78500C;

protected:
    // Builds the back, the band, `title` and the close button over `client`.
    void BuildCaption(LumoUI::CRect client, std::wstring const& title);
    // Sets the caption's texts again: `title` and the close button's tooltip
    // in the current language.
    void ReloadCaption(std::wstring const& title);
};

}
