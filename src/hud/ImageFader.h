#pragma once
// Drives the full-screen fade image through its three animation states.
#include "platform/scene/Component.h"

namespace hm {

class Animator;
class Image;

class ImageFader : public Behaviour {
    HM_COMPONENT(ImageFader, Behaviour)
public:
    Ref<Animator> anim;
    Ref<Image> img;

    static void RegisterMessages(MessageTable& t);
    void StartFadeIn();
    void StartFadeOut();
    void StartFadeIn_Out();

private:
    void fade(const char* state);
};

}  // namespace hm
