#include "services/NativeShareScrript.h"

#include "platform/services/OsServices.h"

namespace hm {

void NativeShareScrript::RegisterMessages(MessageTable& t) {
    t.add("shareImage", &NativeShareScrript::shareImage);
    t.add("ShareTextInAnroid", &NativeShareScrript::ShareTextInAnroid);
}

std::string NativeShareScrript::DefaultGameLink() {
    return "Download the game on play store at \n " + OsServices::PageAddress(Page::Store);
}

void NativeShareScrript::Awake() {
    if (gameLink.empty()) gameLink = DefaultGameLink();
}

void NativeShareScrript::shareImage() {
    if (isProcessing) return;
    StartCoroutine(ShareTextInAnroid());
}

Routine NativeShareScrript::ShareTextInAnroid() {
    isProcessing = true;
    co_await EndOfFrame{};
    // Idle again whether or not the share could be made: a failed share must not leave the
    // button dead for the rest of the run.
    if (OsServices::ShareAvailable()) OsServices::ShareText(SharedText());
    isProcessing = false;
}

}  // namespace hm
