#pragma once
// The ad service the game calls: initialise, show a banner (top, smart banner), hide it, show
// an interstitial. The desktop build shows house ads (the game's own promotion panels: a
// banner strip along the top and a full-screen interstitial the player closes), drawn by a
// presenter; headless the null presenter draws nothing. Every call is recorded, whether or not
// it showed anything. Ads can be switched off in data/services.json ("house_ads") or with
// SetEnabled; repeated initialise is harmless.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hm {

enum class AdPosition { Top, Bottom };
// SmartBanner: the full screen width, the height chosen by the service.
enum class AdSize { SmartBanner, Banner };
enum class AdCallKind { Initialize, ShowBanner, HideBanner, ShowInterstitial };

const char* ToString(AdCallKind k);

struct AdCall {
    AdCallKind kind;
    AdPosition position = AdPosition::Top;  // ShowBanner only
    AdSize size = AdSize::SmartBanner;      // ShowBanner only
    bool shown = false;                     // something appeared (or, for Hide, went away)
    std::uint64_t frame = 0;                // Time::frameCount() at the call
};

// Draws the ads. The banner stays up across scene loads until hidden, so a presenter that
// draws into scenes puts it back in each new scene.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void ShowBanner(AdPosition position, AdSize size) = 0;
    virtual void HideBanner() = 0;
    // A full-screen ad the player closes; false when none is ready.
    virtual bool ShowInterstitial() = 0;
};

// Draws nothing; house ads are always "ready".
class NullAdPresenter : public AdPresenter {
public:
    void ShowBanner(AdPosition, AdSize) override {}
    void HideBanner() override {}
    bool ShowInterstitial() override { return true; }
};

class AdService {
public:
    static AdService& instance();
    // The smart banner's height in reference units: the interface keeps clear of it while it
    // is up (SafeArea's top strip), shown or recorded alike.
    static constexpr float kBannerHeight = 100.0f;

    void Initialize();
    void ShowBanner(AdPosition position = AdPosition::Top, AdSize size = AdSize::SmartBanner);
    void HideBanner();
    // Fire and forget: no callback, nothing to wait for; when no ad is ready nothing happens.
    void ShowInterstitial();

    bool initialized() const { return initialized_; }
    // From "house_ads" in the settings unless SetEnabled said otherwise.
    bool enabled() const;
    void SetEnabled(bool on);
    bool bannerVisible() const { return bannerVisible_; }
    int interstitialsShown() const { return interstitials_; }

    const std::vector<AdCall>& calls() const { return calls_; }
    int count(AdCallKind k) const;

    void SetPresenter(std::unique_ptr<AdPresenter> p);
    AdPresenter& presenter() { return *presenter_; }

    // Not initialised, no banner, no calls, null presenter, enabled from the settings (tests).
    void Reset();

private:
    AdService();
    void record(AdCall c);

    std::unique_ptr<AdPresenter> presenter_;
    std::vector<AdCall> calls_;
    int enabledOverride_ = -1;  // -1: from the settings
    bool initialized_ = false;
    bool bannerVisible_ = false;
    AdPosition bannerPosition_ = AdPosition::Top;
    AdSize bannerSize_ = AdSize::SmartBanner;
    int interstitials_ = 0;
};

}  // namespace hm
