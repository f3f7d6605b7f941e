#pragma once
// Drives the full-screen fade image through its three animation states.
#include "core/PlayParts.h"

namespace hm {

class Animator;
class Image;

class ImageFader : public ScreenFader {
    HM_COMPONENT(ImageFader, ScreenFader)
public:
    Ref<Animator> anim;
    Ref<Image> img;

    static void RegisterMessages(MessageTable& t);
    void StartFadeIn() override;
    void StartFadeOut() override;
    void StartFadeIn_Out() override;

private:
    void fade(const char* state);
};

}  // namespace hm
