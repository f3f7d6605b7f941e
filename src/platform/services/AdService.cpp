/*
 * Stands between the game and the presenter that draws: a show request is checked against
 * initialisation and the enabled setting, handed to the presenter, and logged with its outcome.
 * Initialize has to come first, or a show request is recorded with nothing shown. The visible flag
 * and SafeArea's top strip are changed together, so the interface makes room while a banner is up.
 */
#include "platform/services/AdService.h"

#include <algorithm>
#include <spdlog/spdlog.h>

#include "platform/services/ServiceSettings.h"
#include "platform/ui/SafeArea.h"
#include "platform/time/Time.h"

namespace hm {

const char* ToString(AdCallKind k) {
    switch (k) {
        case AdCallKind::Initialize: return "initialise";
        case AdCallKind::ShowBanner: return "show banner";
        case AdCallKind::HideBanner: return "hide banner";
        case AdCallKind::ShowInterstitial: return "show interstitial";
    }
    return "?";
}

AdService::AdService() : presenter_(std::make_unique<NullAdPresenter>()) {}

AdService& AdService::instance() {
    static AdService s;
    return s;
}

bool AdService::enabled() const {
    // Three states: -1 falls through to the settings, while 0 and 1 win over them, so
    // SetEnabled(false) turns ads off even with houseAds set.
    return enabledOverride_ >= 0 ? enabledOverride_ == 1 : ServiceSettings::Current().houseAds;
}

void AdService::SetEnabled(bool on) {
    enabledOverride_ = on ? 1 : 0;
    // Only a visible banner needs taking down. Switching ads on again does not bring it back; that
    // takes a new ShowBanner.
    if (!on && bannerVisible_) {
        presenter_->HideBanner();
        bannerVisible_ = false;
        SafeArea::SetTopStrip(0);
    }
}

void AdService::record(AdCall c) {
    // The frame is stamped here, so callers leave that field at its default.
    c.frame = Time::frameCount();
    spdlog::debug("ads: {}{}", ToString(c.kind), c.shown ? "" : " (nothing shown)");
    calls_.push_back(c);
}

void AdService::Initialize() {
    // Called on every visit to the main menu; after the first call it only records.
    initialized_ = true;
    record({AdCallKind::Initialize, {}, {}, enabled()});
}

void AdService::ShowBanner(AdPosition position, AdSize size) {
    AdCall c{AdCallKind::ShowBanner, position, size, false};
    if (!initialized_) {
        spdlog::warn("ads: show banner before initialise; nothing shown");
    } else if (enabled()) {
        presenter_->ShowBanner(position, size);
        bannerVisible_ = true;
        bannerPosition_ = position;
        bannerSize_ = size;
        c.shown = true;
        SafeArea::SetTopStrip(kBannerHeight);
    }
    record(c);
}

void AdService::HideBanner() {
    // Reads the flag before it is cleared below, so hiding with no banner up is recorded as shown
    // = false.
    AdCall c{AdCallKind::HideBanner, {}, {}, bannerVisible_};
    if (bannerVisible_) presenter_->HideBanner();
    bannerVisible_ = false;
    SafeArea::SetTopStrip(0);
    record(c);
}

void AdService::ShowInterstitial() {
    AdCall c{AdCallKind::ShowInterstitial, {}, {}, false};
    if (!initialized_)
        spdlog::warn("ads: show interstitial before initialise; nothing shown");
    else if (enabled())
        c.shown = presenter_->ShowInterstitial();
    if (c.shown) ++interstitials_;
    record(c);
}

int AdService::count(AdCallKind k) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [k](const AdCall& c) { return c.kind == k; }));
}

void AdService::SetPresenter(std::unique_ptr<AdPresenter> p) {
    if (bannerVisible_) presenter_->HideBanner();
    // A null argument becomes the null presenter, so presenter_ can be used without a check. A
    // visible banner moves across: the old presenter hides it, the new one shows it with the
    // remembered position and size.
    presenter_ = p ? std::move(p) : std::make_unique<NullAdPresenter>();
    if (bannerVisible_) presenter_->ShowBanner(bannerPosition_, bannerSize_);
}

void AdService::Reset() {
    presenter_ = std::make_unique<NullAdPresenter>();
    calls_.clear();
    enabledOverride_ = -1;
    initialized_ = false;
    bannerVisible_ = false;
    SafeArea::SetTopStrip(0);
    interstitials_ = 0;
}

}  // namespace hm
