/*
 * Routes clicks on a label's named links to OsServices through the hyperLinkDetails table.
 * listener_ doubles as the subscribed flag, so OnEnable and Start can both subscribe without a
 * click being handled twice.
 */
#include "services/HrefManager.h"

#include "platform/scene/SceneObject.h"
#include "platform/services/OsServices.h"
#include "platform/ui/HyperlinkText.h"

namespace hm {

void HrefManager::RegisterMessages(MessageTable& t) { t.add("OnHrefClick", &HrefManager::OnHrefClick); }

void HrefManager::OnEnable() { subscribe(); }
// A second chance for a label that was not yet on the object at OnEnable.
void HrefManager::Start() { subscribe(); }
void HrefManager::OnDisable() { unsubscribe(); }

void HrefManager::subscribe() {
    if (listener_) return;
    HyperlinkText* label = gameObject().GetComponent<HyperlinkText>();
    if (!label) return;
    label_ = label;
    // The callback holds a Ref instead of a bare pointer and checks it before each use.
    Ref<HrefManager> self(this);
    listener_ = label->onLinkClicked.AddListener([self](std::string name) {
        if (HrefManager* m = self.get()) m->OnHrefClick(name);
    });
}

void HrefManager::unsubscribe() {
    if (HyperlinkText* label = label_.get()) label->onLinkClicked.RemoveListener(listener_);
    listener_ = 0;
}

void HrefManager::OnHrefClick(const std::string& hrefName) {
    for (const HyperLinkDetails& d : hyperLinkDetails)
        if (d.hyperlinkName == hrefName) {
            // A page takes precedence over the address.
            if (d.page)
                OsServices::OpenPage(*d.page);
            else
                OsServices::OpenURL(d.hyperlinkURL);
            return;
        }
}

}  // namespace hm
