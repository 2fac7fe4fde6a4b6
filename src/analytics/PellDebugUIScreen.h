#pragma once
#include <memory>
#include <string>

#include "analytics/PellSettings.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace shopfloor {

/// One screen of the kit's debug panel. The panel hands every screen the
/// one settings object it loaded and calls `UpdateInfo` to refresh it.
class PellDebugUIScreen : public engine::Component {
public:
    PellDebugUIScreen() : Component(DataOnly{}) {}

    /// Shared by all screens of the panel; empty settings when absent.
    std::shared_ptr<const PellSettings> settings;

    virtual void UpdateInfo() = 0;

protected:
    /// The settings, or empty ones when the panel gave none.
    const PellSettings& Settings() const;
    /// Writes `value` into `target`; a text the scene did not set is skipped.
    static void SetText(const engine::Ref<engine::Text>& target, std::string value);
};

}  // namespace shopfloor
