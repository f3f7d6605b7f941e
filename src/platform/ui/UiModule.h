#pragma once
// The interface's part of every frame, the same with a window or headless. Added right after
// the renderer: at the start of the frame, once the window has turned its events into input,
// the frame's pointer events are hit-tested against the layout that was last drawn and
// delivered; after the renderer has drawn, the interface is laid out again, so the scene dump
// and the next frame's hit tests see what was drawn. Renderers only draw.
#include "platform/engine/Engine.h"

namespace hm {

class UiModule : public EngineModule {
public:
    const char* name() const override { return "ui"; }
    void BeginFrame() override;
    void Render(Scene& scene) override;
};

}  // namespace hm
