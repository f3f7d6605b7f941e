#pragma once
// Makes the named links of a hyperlink label on the same object open their pages, through a
// table of link names and addresses set in the scene. The first entry of a name wins.
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/services/OsServices.h"

namespace hm {

class HyperlinkText;

struct HyperLinkDetails {
    std::string hyperlinkName;  // as written in the label's <link="..."> tag
    std::string hyperlinkURL;
    // Or one of the game's pages, its address read from the settings in force when clicked.
    std::optional<Page> page;
};

class HrefManager : public Behaviour {
    HM_COMPONENT(HrefManager, Behaviour)
public:
    std::vector<HyperLinkDetails> hyperLinkDetails;

    static void RegisterMessages(MessageTable& t);
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnHrefClick(const std::string& hrefName);

    bool subscribed() const { return listener_ != 0; }

private:
    // Subscribed on every activation, not only at start: a panel hidden once and shown again
    // keeps its links working.
    void subscribe();
    void unsubscribe();
    Ref<HyperlinkText> label_;
    int listener_ = 0;
};

}  // namespace hm
