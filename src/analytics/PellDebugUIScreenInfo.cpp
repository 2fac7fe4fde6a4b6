/*
 * Fills the information screen from the app's details, the shared settings and the
 * advertising-identifier service. UpdateInfo writes the plain texts first, then shows the stored
 * identifier or asks for one. An answer and a missing service both end in OnAdvertisingId, which
 * stores the result before UpdateGoogleAdId shows it.
 */
#include "analytics/PellDebugUIScreenInfo.h"

#include <algorithm>

#include "analytics/IdfaAuthorizationStatus.h"
#include "engine/Log.h"

namespace shopfloor {

namespace {

// UTF-8 continuation bytes have the top bits 10. In "é" (C3 A9), A9 & C0 gives 80 and C3 & C0
// gives C0, so only C3 counts as a character.
bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

// One pointer for all screens, not owned here: the provider must outlive its use or be replaced
// with null.
engine::AdvertisingIdProvider* PellDebugUIScreenInfo::advertisingIds_ = nullptr;

void PellDebugUIScreenInfo::UseAdvertisingIdProvider(engine::AdvertisingIdProvider* provider) {
    advertisingIds_ = provider;
}

std::string PellDebugUIScreenInfo::AppflyerTitle(const std::optional<std::string>& version) {
    if (!version || version->empty())
        return "Appflyer";
    const std::size_t first = version->find('@');
    if (first == std::string::npos)
        return "Appflyer - v. " + *version;
    const std::size_t second = version->find('@', first + 1);
    return "Appflyer - v. " + version->substr(first + 1, second - (first + 1));
}

std::string PellDebugUIScreenInfo::Masked(std::string_view secret) {
    if (secret.empty())
        return {};
    const auto characters = static_cast<std::size_t>(
        std::count_if(secret.begin(), secret.end(), [](char c) { return !IsUtf8Continuation(c); }));
    // Counted in characters, not bytes: 1 character shows none, 5 show 2, and 8 or more show 4.
    std::size_t shown = std::min<std::size_t>(4, characters / 2);
    // Walks back whole characters, so a multi-byte one is never cut in half.
    std::size_t cut = secret.size();
    while (shown > 0 && cut > 0) {
        --cut;
        if (!IsUtf8Continuation(secret[cut]))
            --shown;
    }
    // The number of dots is fixed, so the result does not tell how long the secret is.
    return "••••" + std::string(secret.substr(cut));
}

void PellDebugUIScreenInfo::UpdateInfo() {
    const PellSettings& keys = Settings();
    SetText(appName, appInfo.productName);
    SetText(appBundleID, appInfo.identifier);
    SetText(appVersion, appInfo.version);
    SetText(gaTitle, "GameAnalytics - v. " + appInfo.analyticsSdkVersion);
    SetText(gaIosGameKey, keys.gaIosGameKey);
    SetText(gaIosSecretKey, Masked(keys.gaIosSecretKey));
    SetText(gaAndroidGameKey, keys.gaAndroidGameKey);
    SetText(gaAndroidSecretKey, Masked(keys.gaAndroidSecretKey));
    SetText(fbTitle, "Facebook - v. " + appInfo.socialSdkVersion);
    SetText(fbAppID, keys.facebookAppId);
    SetText(appflyerTitle, AppflyerTitle(appInfo.attributionSdkVersion));
    SetText(appflyerDevKey, Masked(keys.appflyerDevKey));
    SetText(appflyerIosAppId, keys.appflyerIosAppId);
    SetText(idfaTitle, " Google AAID");
    SetText(idfaStatusTitle, "  AAID Status:");
    SetText(idfaIDTitle, "  AAID:");

    // A refusal stores notDeterminedText here, so it too counts as an answer and is not asked for
    // again, as long as that text is not empty.
    if (!googleAAID.empty()) {
        UpdateGoogleAdId();
        return;
    }
    // The answer may come after this screen is gone; the handle reads null then.
    const engine::Ref<PellDebugUIScreenInfo> self(this);
    const auto answer = [self](const std::string& advertisingId, bool trackingEnabled,
                               const std::string& error) {
        if (PellDebugUIScreenInfo* screen = self.get())
            screen->OnAdvertisingId(advertisingId, trackingEnabled, error);
    };
    // A false return is handled like a missing service, so the status lines are filled in either
    // way.
    if (!advertisingIds_ || !advertisingIds_->RequestAdvertisingIdentifierAsync(answer)) {
        engine::Log::Info("Pell info screen: no advertising identifier on this platform");
        OnAdvertisingId({}, false, "no advertising identifier service");
    }
}

void PellDebugUIScreenInfo::UpdateGoogleAdId() {
    SetText(idfaStatus, std::string(IdfaAuthorizationStatusName(
                            googleAAIDStatus ? IdfaAuthorizationStatus::Authorized
                                             : IdfaAuthorizationStatus::Denied)));
    SetText(idfaID, googleAAID);
}

void PellDebugUIScreenInfo::OnAdvertisingId(const std::string& advertisingId, bool trackingEnabled,
                                            const std::string& /*error*/) {
    googleAAIDStatus = trackingEnabled;
    googleAAID = trackingEnabled ? advertisingId : notDeterminedText;
    UpdateGoogleAdId();
}

}  // namespace shopfloor
