/*
 * Starts a fade by blending the animator into a named state, with one shared helper behind the
 * three entry points.
 */
#include "hud/ImageFader.h"

#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"

namespace hm {

void ImageFader::RegisterMessages(MessageTable& t) {
    t.add("StartFadeIn", &ImageFader::StartFadeIn);
    t.add("StartFadeOut", &ImageFader::StartFadeOut);
    t.add("StartFadeIn_Out", &ImageFader::StartFadeIn_Out);
}

void ImageFader::fade(const char* state) {
    // Enabled first, since the animation would not be seen on a disabled image.
    if (Image* i = img.get()) i->setEnabled(true);
    if (Animator* a = anim.get()) a->CrossFade(state, 0.1f, 0);
}

void ImageFader::StartFadeIn() { fade("FadeIn"); }
void ImageFader::StartFadeOut() { fade("FadeOut"); }
void ImageFader::StartFadeIn_Out() { fade("FadeInOut.FadeIn"); }

}  // namespace hm
