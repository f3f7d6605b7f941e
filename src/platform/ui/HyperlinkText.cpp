/*
 * Turns a click's screen point into local units, finds the link laid out there and reports its
 * name.
 */
#include "platform/ui/HyperlinkText.h"

#include "platform/ui/RectTransform.h"

namespace hm {

std::optional<std::string> HyperlinkText::LinkAtScreenPoint(const Vec2& screen) const {
    RectTransform* rt = rectTransform();
    Vec2 local;
    if (!rt || !rt->ScreenToLocal(screen, local)) return std::nullopt;
    const int link = linkAt(local);
    // A negative or out-of-range index counts as no link.
    if (link < 0 || link >= static_cast<int>(parsed().links.size())) return std::nullopt;
    return parsed().links[static_cast<size_t>(link)];
}

void HyperlinkText::OnPointerClick(const PointerEventData& e) {
    // A click beside the links leaves lastClickedLink unchanged.
    if (auto name = LinkAtScreenPoint(e.position)) {
        lastClickedLink = *name;
        onLinkClicked.Invoke(*name);
    }
}

}  // namespace hm
