#pragma once
// Shares the game's title and store address with another app: the share sheet on Android, the
// clipboard and a short notice on the desktop. One share at a time.
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class NativeShareScrript : public Behaviour {
    HM_COMPONENT(NativeShareScrript, Behaviour)
public:
    bool isProcessing = false;
    std::string shareText = "Harrowmere";
    // "Download the game on play store at \n " and the store page of the settings.
    std::string gameLink;

    static void RegisterMessages(MessageTable& t);
    void Awake() override;
    void shareImage();
    // The text that goes out: the title runs straight into the link, no separator.
    std::string SharedText() const { return shareText + gameLink; }

    static std::string DefaultGameLink();

private:
    Routine ShareTextInAnroid();
};

}  // namespace hm
