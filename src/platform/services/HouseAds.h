#pragma once
// The desktop build's ads: our own promotion panels, drawn with the user interface. A banner
// strip along the top of the screen (full width: the smart banner) that stays up across scene
// loads until hidden, and a full-screen interstitial the player closes. Clicking either offers
// the game's store page. As an engine module it puts the banner back into each newly loaded
// scene at the start of the frame, before anything is drawn.
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/scene/Object.h"
#include "platform/services/AdService.h"

namespace hm {

class SceneObject;

class HouseAds : public EngineModule, public std::enable_shared_from_this<HouseAds> {
public:
    // Canvas orders: above every screen of the game.
    static constexpr int kBannerOrder = 900;
    static constexpr int kInterstitialOrder = 950;

    const char* name() const override { return "house ads"; }
    void BeginFrame() override;
    void Shutdown() override;

    // What AdService draws through; it does nothing once this module is gone.
    std::unique_ptr<AdPresenter> MakePresenter();

    void ShowBanner();
    void HideBanner();
    bool ShowInterstitial();
    void CloseInterstitial();

    // The panels in the active scene, or nullptr.
    SceneObject* banner() const { return banner_.get(); }
    SceneObject* interstitial() const { return interstitial_.get(); }

private:
    void placeBanner();
    Ref<SceneObject> banner_;
    Ref<SceneObject> interstitial_;
    bool bannerWanted_ = false;
};

}  // namespace hm
