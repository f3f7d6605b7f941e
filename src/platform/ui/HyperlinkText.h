#pragma once
// A text whose <link="name">...</link> parts can be clicked: a click on one reports the link's
// name through onLinkClicked (the scene binds it to open the matching page).
#include <optional>
#include <string>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace hm {

class HyperlinkText : public Text, public PointerTarget {
    HM_COMPONENT(HyperlinkText, Text)
public:
    HyperlinkText() { color = Color(0.1f, 0.35f, 0.8f, 1.0f); }

    UiEvent<std::string> onLinkClicked;
    std::string lastClickedLink;

    // The name of the link under a screen point, if any.
    std::optional<std::string> LinkAtScreenPoint(const Vec2& screen) const;
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace hm
