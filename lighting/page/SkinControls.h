#pragma once

#include <lumoui/MSlider.h>
#include <lumoui/Panel.h>

namespace Tessera {

// Creates a control of class `cls` in `panel` (placed later by the page's
// layout); null when the class is unknown or not a T.
template<typename T>
T* Make(LumoUI::MPanel& panel, wchar_t const* cls, unsigned id, wchar_t const* title = L"")
{
    return dynamic_cast<T*>(panel.CreateControl(cls, id, LumoUI::CRect(), title, 1, 1));
}

// A slider in the light page's skin, from 0 to `maximum`.
inline LumoUI::MSlider* MakeSlider(LumoUI::MPanel& panel, unsigned id, int maximum)
{
    auto* slider = Make<LumoUI::MSlider>(panel, L"MSlider", id);
    if (slider) {
        slider->SetImage(L"img_slider_back.png", 2);
        slider->SetThumbImage(L"img_thumb.png");
        slider->SetRange(0, maximum);
    }
    return slider;
}

}
