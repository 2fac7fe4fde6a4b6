#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "analytics/PellAppInfo.h"
#include "analytics/PellDebugUIScreen.h"
#include "engine/AdvertisingIdProvider.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace shopfloor {

/// The debug panel's information screen: the app's identity, the configured
/// analytics keys (secrets masked) and the phone's advertising-identifier
/// state. The identifier is asked for once; later refreshes show the answer.
class PellDebugUIScreenInfo : public PellDebugUIScreen {
public:
    engine::Ref<engine::Text> appName;
    engine::Ref<engine::Text> appBundleID;
    engine::Ref<engine::Text> appVersion;
    engine::Ref<engine::Text> gaTitle;
    engine::Ref<engine::Text> gaIosGameKey;
    engine::Ref<engine::Text> gaIosSecretKey;
    engine::Ref<engine::Text> gaAndroidGameKey;
    engine::Ref<engine::Text> gaAndroidSecretKey;
    engine::Ref<engine::Text> fbTitle;
    engine::Ref<engine::Text> fbAppID;
    engine::Ref<engine::Text> adjustTitle;
    engine::Ref<engine::Text> adjustIosToken;
    engine::Ref<engine::Text> adjustAndroidToken;
    engine::Ref<engine::Text> appflyerTitle;
    engine::Ref<engine::Text> appflyerDevKey;
    engine::Ref<engine::Text> appflyerIosAppId;
    engine::Ref<engine::Text> idfaTitle;
    engine::Ref<engine::Text> idfaStatusTitle;
    engine::Ref<engine::Text> idfaIDTitle;
    engine::Ref<engine::Text> idfaStatus;
    engine::Ref<engine::Text> idfaID;

    /// Shown as the identifier when tracking is not allowed.
    std::string notDeterminedText = "Not determined";
    /// Whether ad tracking is enabled, as last answered.
    bool googleAAIDStatus = false;
    /// The identifier as last answered; empty until the first answer.
    std::string googleAAID;

    /// The app's identity and the services' version texts.
    PellAppInfo appInfo;

    /// The platform's identifier service for every screen (null: none, which
    /// reads as tracking not allowed).
    static void UseAdvertisingIdProvider(engine::AdvertisingIdProvider* provider);

    void UpdateInfo() override;

    /// "Appflyer - v. " and the second "@"-piece of `version`; "Appflyer"
    /// without a version. A version without "@" is shown whole.
    static std::string AppflyerTitle(const std::optional<std::string>& version);
    /// The secret's last characters behind "••••": at most four and at most
    /// half of it, so it is never shown in the clear. Empty stays empty.
    static std::string Masked(std::string_view secret);

private:
    void UpdateGoogleAdId();
    void OnAdvertisingId(const std::string& advertisingId, bool trackingEnabled,
                         const std::string& error);

    static engine::AdvertisingIdProvider* advertisingIds_;
};

}  // namespace shopfloor
